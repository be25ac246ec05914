#include "aenderungen.h"

#include "finaldatei.h"
#include "konfiguration.h"
#include "plattform.h"
#include "zustand.h"

#include <QDir>

namespace tarvik {

void Aenderungsmelder::SetzeSchreibfehler(const QString& text) {
    if (text == m_schreibfehler) return;
    m_schreibfehler = text;
    Q_EMIT SchreibfehlerGeaendert(text);
}

void Aenderungsmelder::MeldeZeit(Zeitart art, const QString& text, bool laeuft) {
    m_zeitart = art;
    m_zeit = text;
    m_zeitLaeuft = laeuft;
    Q_EMIT Zeitanzeige(art, text, laeuft);
}

namespace {

// Tells the operator of the first failure of a streak; later failures only update the text.
void SchreibergebnisMelden(Zustand& z, Plattform& p, bool ok, const QString& pfad) {
    Aenderungsmelder& m = *z.Melder;
    if (ok) {
        m.SetzeSchreibfehler({});
        return;
    }
    const bool ersterFehler = m.Schreibfehler().isEmpty();
    const QString text = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                             .arg(QDir::toNativeSeparators(pfad));
    m.SetzeSchreibfehler(text);
    if (ersterFehler)
        p.Meldung(nullptr,
                  text + QStringLiteral("\nDie Eingaben sind nur im Speicher, bis ein Schreiben "
                                        "wieder gelingt."),
                  QStringLiteral("Fehler"), Symbol::Fehler);
}

} // namespace

bool FinaleGeaendert(Zustand& z, Plattform& p, Aenderung art, int teilnehmer, int schuss) {
    bool ok = true;
    if (!z.ArbeitsdateiPfad.isEmpty()) {
        ok = FinaldateiSchreiben(z, z.ArbeitsdateiPfad);
        SchreibergebnisMelden(z, p, ok, z.ArbeitsdateiPfad);
    }
    Q_EMIT z.Melder->Geaendert(art, teilnehmer, schuss);
    return ok;
}

bool EinstellungenGeaendert(Zustand& z, Plattform& p) {
    bool ok = true;
    if (!z.KonfigdateiPfad.isEmpty()) {
        ok = KonfigSchreiben(z, z.KonfigdateiPfad);
        SchreibergebnisMelden(z, p, ok, z.KonfigdateiPfad);
    }
    Q_EMIT z.Melder->Geaendert(Aenderung::Einstellungen, -1, -1);
    return ok;
}

void AenderungMelden(Zustand& z, Aenderung art, int teilnehmer, int schuss) {
    Q_EMIT z.Melder->Geaendert(art, teilnehmer, schuss);
}

} // namespace tarvik
