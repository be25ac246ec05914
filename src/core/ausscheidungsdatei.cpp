#include "ausscheidungsdatei.h"

#include "ablauf/tfinaledatei.h"
#include "text1252.h"

#include <QFileInfo>

namespace tarvik {

namespace {

// A write failure of a file that is no longer the loaded one is no longer told.
void AltenFehlerVergessen(Zustand& z, const QString& neuerPfad) {
    if (!z.AusscheidungsPfad.isEmpty() && z.AusscheidungsPfad != neuerPfad)
        z.Melder->SchreibergebnisMerken(z.AusscheidungsPfad, {});
}

} // namespace

QString FinalartText(FinalArt art) {
    return art == FinalArt::Ausscheidung
               ? QStringLiteral("Finale ISSF (24 Schuss, Ausscheidung)")
               : QStringLiteral("Finale klassisch (10 Schuss + Vorkampf)");
}

QString GeladeneFinalart(const Zustand& z) {
    if (!z.Ausscheidung) return FinalartText(FinalArt::Klassisch);
    return FinalartText(FinalArt::Ausscheidung) + QStringLiteral(" – ") +
           z.Ausscheidung->Kurs.Bezeichnung;
}

bool AusscheidungSichern(Zustand& z, QString* grund) {
    if (!z.Ausscheidung || z.AusscheidungsPfad.isEmpty()) return true;
    auto& d = z.AusscheidungsDatei;
    // A file removed or moved away while open would take the writes with it unseen: the
    // final is then written anew where it belongs.
    if (!d || !d->IstOffen() || d->Pfad() != z.AusscheidungsPfad || !d->NochDa()) {
        if (d) d->Schliessen();
        d = std::make_shared<TFinaleDatei>();
        const QFileInfo info(z.AusscheidungsPfad);
        // A file there that is not a final of ours is never overwritten.
        const bool ok = info.exists() || info.isSymLink()
                            ? d->Oeffnen(z.AusscheidungsPfad, grund)
                            : d->Anlegen(z.AusscheidungsPfad, *z.Ausscheidung, grund);
        if (!ok) {
            d.reset();
            return false;
        }
    }
    return d->Abgleichen(*z.Ausscheidung, grund);
}

bool AusscheidungNeu(Zustand& z, const QString& pfad, const Ausscheidungsfinale& f,
                     QString* fehler) {
    // The file open now may be the one replaced: its connection goes first.
    if (z.AusscheidungsDatei) z.AusscheidungsDatei->Schliessen();
    auto d = std::make_shared<TFinaleDatei>();
    if (!d->Anlegen(pfad, f, fehler)) {
        z.AusscheidungsDatei.reset();
        return false;
    }
    AltenFehlerVergessen(z, pfad);
    z.Ausscheidung = d->Stand();
    z.AusscheidungsPfad = pfad;
    z.AusscheidungsDatei = std::move(d);
    return true;
}

bool AusscheidungLaden(Zustand& z, const QString& pfad, QString* fehler) {
    auto d = std::make_shared<TFinaleDatei>();
    if (!d->Oeffnen(pfad, fehler)) return false;
    if (z.AusscheidungsDatei) z.AusscheidungsDatei->Schliessen();
    AltenFehlerVergessen(z, pfad);
    z.Ausscheidung = d->Stand();
    z.AusscheidungsPfad = pfad;
    z.AusscheidungsDatei = std::move(d);
    return true;
}

void AusscheidungEntladen(Zustand& z) {
    if (z.AusscheidungsDatei) z.AusscheidungsDatei->Schliessen();
    z.AusscheidungsDatei.reset();
    AltenFehlerVergessen(z, QString());
    z.Ausscheidung.reset();
    z.AusscheidungsPfad.clear();
}

bool AusscheidungKopieren(Zustand& z, const QString& ziel, QString* fehler) {
    QString grund;
    if (!AusscheidungSichern(z, &grund) || !z.AusscheidungsDatei ||
        !z.AusscheidungsDatei->KopieSpeichern(ziel, &grund)) {
        if (fehler) *fehler = grund;
        return false;
    }
    return AusscheidungLaden(z, ziel, fehler);
}

void AusscheidungBeimStart(Zustand& z, const QString& name, QStringList& hinweise) {
    if (!IstTFinaleName(name)) return;
    QString fehler;
    if (AusscheidungLaden(z, name, &fehler)) {
        TextSchreiben(z.Konfiguration.Finaldatei, name);
        return;
    }
    // The classic final of the working file is loaded, under no name: "Speichern" must not
    // write it to the .tfinale's name.
    z.Konfiguration.Finaldatei[0] = '\0';
    hinweise << fehler + QStringLiteral("\nDas klassische Finale der Arbeitsdatei wurde geladen.");
}

} // namespace tarvik
