#include "finaldatei.h"

#include "dateihilfen.h"
#include "finaldaten.h"
#include "text1252.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace tarvik {

bool FinaldateiSchreiben(Zustand& z, const QString& pfad) {
    KopienAktualisieren(z);
    return DateiErsetzen(pfad, QByteArray(reinterpret_cast<const char*>(&z.WettkampfDaten), sizeof z.WettkampfDaten));
}

bool FinaldateiLesen(Zustand& z, const QString& pfad) {
    QByteArray roh;
    return DateiAnfangLesen(pfad, sizeof(TWettkampfDaten), roh) && FinaleAusBytes(z, roh);
}

bool FinaleAusBytes(Zustand& z, const QByteArray& roh) {
    if (!KennungPasst(roh, FinalKennung)) return false;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(roh.size()), sizeof z.WettkampfDaten);
    std::memcpy(&z.WettkampfDaten, roh.constData(), n);
    TeilnehmerNachzaehlen(z);
    return true;
}

bool TeilnehmerImportieren(Zustand& z, Plattform& plattform, QWidget* eltern, const QString& pfad) {
    bool ersetzen = false;
    int slot = 0;
    if (z.TeilnehmerAnzahl >= MaxTeilnehmer) {
        const Knopf antwort =
            plattform.Frage(eltern, QStringLiteral("Vorhandene Teilnehmer überschreiben ?"),
                            QStringLiteral("Abrage"), Symbol::Frage, KnopfJa | KnopfNein, KnopfNein);
        if (antwort != KnopfJa) return true;
        ersetzen = true;
    } else if (z.TeilnehmerAnzahl > 0) {
        const Knopf antwort = plattform.Frage(
            eltern,
            QStringLiteral("Es sind bereits Teilnehmer vorhanden!\nSollen diese ersetzt werden?\n"
                           "Wählen Sie 'Ja' für ersetzen\noder 'Nein' für anfügen."),
            QStringLiteral("Abrage"), Symbol::Frage, KnopfJa | KnopfNein | KnopfAbbrechen, KnopfJa);
        if (antwort == KnopfAbbrechen) return true;
        ersetzen = antwort == KnopfJa;
        if (!ersetzen) slot = z.TeilnehmerAnzahl;
    }

    // An import file is small; records after the 20th usable one are never read, and
    // a file of many empty names is cut off at a few thousand records.
    QByteArray roh;
    if (!DateiAnfangLesen(pfad, 20 + 4096 * 42, roh)) return false;
    return TeilnehmerAusBytes(z, roh, slot, ersetzen);
}

bool TeilnehmerAusBytes(Zustand& z, const QByteArray& roh, int slot, bool ersetzen) {
    constexpr qsizetype kSatz = 42;
    if (!KennungPasst(roh, ImportKennung)) return false;
    if (ersetzen) slot = 0;
    slot = std::clamp(slot, 0, MaxTeilnehmer);
    auto& d = z.WettkampfDaten;
    if (ersetzen) {
        std::memset(d.Teilnehmer, 0, sizeof d.Teilnehmer);
        z.TeilnehmerAnzahl = 0;
    }
    const auto& vorgaben = z.Konfiguration;
    for (qsizetype pos = 20; pos + kSatz <= roh.size() && slot < MaxTeilnehmer; pos += kSatz) {
        const char* satz = roh.constData() + pos;
        const QString name = TextLesen(satz, 40);
        if (name.isEmpty()) continue;
        int16_t ergebnis = 0;
        std::memcpy(&ergebnis, satz + 40, sizeof ergebnis);
        TTeilnehmerSatz& t = d.Teilnehmer[slot];
        t.Markiert = 1;
        t.StartNr = slot + 1;
        std::memset(t.Name, 0, sizeof t.Name);
        TextSchreiben(t.Name, name);
        t.VorkampfErgebnis = ergebnis;
        t.VorkampfSchuss = vorgaben.Vorgaben.VorgabeSchussanzahl;
        t.Scheibentyp = vorgaben.Maschine.VorgabeScheibentyp;
        t.VorkampfSchnitt = (t.VorkampfErgebnis > 0 && t.VorkampfSchuss > 0)
                                ? static_cast<int32_t>(int64_t(t.VorkampfErgebnis) * 100 / t.VorkampfSchuss)
                                : 0;
        ++slot;
    }
    return true;
}

}  // namespace tarvik
