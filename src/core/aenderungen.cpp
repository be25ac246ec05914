#include "aenderungen.h"

#include "ausscheidungsdatei.h"
#include "finaldatei.h"
#include "konfiguration.h"
#include "plattform.h"
#include "text1252.h"
#include "zustand.h"

#include <QDir>
#include <QStringList>

#include <cstdio>

namespace tarvik {

QString Aenderungsmelder::Schreibfehler() const {
    return m_fehler.values().join(QLatin1Char('\n'));
}

void Aenderungsmelder::SetzeSchreibfehler(const QString& text) {
    SchreibergebnisMerken(QString(), text);
}

bool Aenderungsmelder::SchreibergebnisMerken(const QString& pfad, const QString& fehler) {
    const QString vorher = Schreibfehler();
    const bool erster = !fehler.isEmpty() && !m_fehler.contains(pfad);
    if (fehler.isEmpty())
        m_fehler.remove(pfad);
    else
        m_fehler.insert(pfad, fehler);
    const QString jetzt = Schreibfehler();
    if (jetzt != vorher) Q_EMIT SchreibfehlerGeaendert(jetzt);
    return erster;
}

void Aenderungsmelder::MeldeZeit(Zeitart art, const QString& text, bool laeuft) {
    m_zeitart = art;
    m_zeit = text;
    m_zeitLaeuft = laeuft;
    Q_EMIT Zeitanzeige(art, text, laeuft);
}

void Aenderungsmelder::MeldeKommando(const QString& text) {
    m_kommando = text;
    Q_EMIT Geaendert(Aenderung::Kommando, -1, -1);
}

// The two files must never disagree about which final is loaded: after a restart "Speichern"
// writes the working file's final to the file the settings name, so a working file holding
// one final under the name of another would overwrite that other one. Each file is replaced
// atomically, so a kill leaves one of the pairs the writes pass through, and every such pair
// is safe:
//  - the settings name the final the working file holds (a final and its edits; a change that
//    keeps the name, an import or "Neu" under the same name, is such an edit), or
//  - the settings name no final at all ("Speichern" then fails until "Speichern unter...").
// So before the working file takes another final, the settings file is written without a name
// (unless it names no final or this one already), then the working file, and only then the
// settings file with the new name. The state remembers what the files hold
// (GesicherteFinaldatei, ArbeitsdateiAktuell), so a write that failed is made up for by the
// next one in the same order. A failed step stops the ones after it.
namespace {

// Tells a failed write once per streak (through the platform, or on stderr at the end) and
// keeps it in the melder until a write of that file succeeds.
void Melden(Zustand& z, Plattform* p, const QString& pfad, bool ok, const QString& grund) {
    Aenderungsmelder& m = *z.Melder;
    if (ok) {
        m.SchreibergebnisMerken(pfad, {});
        return;
    }
    const QString text = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2.")
                             .arg(QDir::toNativeSeparators(pfad), grund);
    const bool erster = m.SchreibergebnisMerken(pfad, text);
    if (!p) {
        std::fprintf(stderr, "tarvik: %s\n", text.toUtf8().constData());
        return;
    }
    if (erster)
        p->Meldung(nullptr,
                   text + QStringLiteral("\nDie Änderungen sind nur im Speicher, bis ein "
                                         "Schreiben wieder gelingt."),
                   QStringLiteral("Fehler"), Symbol::Fehler);
}

QString NameImSpeicher(const Zustand& z) {
    return TextLesen(z.Konfiguration.Finaldatei);
}

bool KonfigSichern(Zustand& z, Plattform* p) {
    if (z.KonfigdateiPfad.isEmpty()) return true;
    const QString name = NameImSpeicher(z);
    // The settings may name the final in memory once the working file holds it.
    const bool nennen =
        z.ArbeitsdateiAktuell || z.ArbeitsdateiPfad.isEmpty() || z.GesicherteFinaldatei == name;
    TKonfiguration k = z.Konfiguration;
    if (!nennen) k.Finaldatei[0] = '\0';
    QString grund;
    const bool ok = KonfigSchreiben(k, z.KonfigdateiPfad, &grund);
    Melden(z, p, z.KonfigdateiPfad, ok, grund);
    if (ok) z.GesicherteFinaldatei = nennen ? name : QString();
    return ok;
}

bool ArbeitsdateiSichern(Zustand& z, Plattform* p) {
    // While an elimination final is loaded, its .tfinale is the working file.
    const bool ausscheidung = z.Ausscheidung.has_value();
    if ((ausscheidung ? z.AusscheidungsPfad : z.ArbeitsdateiPfad).isEmpty()) return true;
    const QString name = NameImSpeicher(z);
    const auto& gesichert = z.GesicherteFinaldatei;
    const bool nenntAnderes = !z.KonfigdateiPfad.isEmpty() &&
                              !(gesichert && (gesichert->isEmpty() || *gesichert == name));
    if (nenntAnderes && !KonfigSichern(z, p)) return false;
    QString grund;
    if (ausscheidung) {
        const bool ok = AusscheidungSichern(z, &grund);
        Melden(z, p, z.AusscheidungsPfad, ok, grund);
        if (ok) z.ArbeitsdateiAktuell = true;
        return ok;
    }
    const bool ok = FinaldateiSchreiben(z, z.ArbeitsdateiPfad, &grund);
    Melden(z, p, z.ArbeitsdateiPfad, ok, grund);
    if (ok) z.ArbeitsdateiAktuell = true;
    return ok;
}

bool NameNachtragen(Zustand& z, Plattform* p) {
    if (z.KonfigdateiPfad.isEmpty() || z.GesicherteFinaldatei == NameImSpeicher(z)) return true;
    return KonfigSichern(z, p);
}

bool BeideSichern(Zustand& z, Plattform* p) {
    // Settings first, then the final, as at every end; the name follows when it had to wait.
    const bool konfig = KonfigSichern(z, p);
    const bool finale = ArbeitsdateiSichern(z, p);
    return konfig && finale && NameNachtragen(z, p);
}

} // namespace

bool FinaleGeaendert(Zustand& z, Plattform& p, Aenderung art, int teilnehmer, int schuss) {
    if (art == Aenderung::Finale) z.ArbeitsdateiAktuell = false;
    bool ok = ArbeitsdateiSichern(z, &p);
    if (ok) ok = art == Aenderung::Finale ? KonfigSichern(z, &p) : NameNachtragen(z, &p);
    Q_EMIT z.Melder->Geaendert(art, teilnehmer, schuss);
    return ok;
}

bool EinstellungenGeaendert(Zustand& z, Plattform& p) {
    const bool ok = KonfigSichern(z, &p);
    Q_EMIT z.Melder->Geaendert(Aenderung::Einstellungen, -1, -1);
    return ok;
}

bool DateienSichern(Zustand& z, Plattform& p) {
    return BeideSichern(z, &p);
}

bool DateienZumSchluss(Zustand& z) {
    return BeideSichern(z, nullptr);
}

void AenderungMelden(Zustand& z, Aenderung art, int teilnehmer, int schuss) {
    Q_EMIT z.Melder->Geaendert(art, teilnehmer, schuss);
}

} // namespace tarvik
