/*
 * Moves finals and participant lists between disk and the shared state. A final is the raw record:
 * writing refreshes its embedded settings copies first, and reading checks the magic, overlays the
 * bytes and recounts the finalists. An import instead has a 20-byte magic followed by small fixed
 * records, which fill one slot after another. The readers for files and for bytes in memory meet
 * in the same functions, so both follow the same rules.
 */
#include "finaldatei.h"

#include "dateihilfen.h"
#include "finaldaten.h"
#include "text1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

// 40 bytes of name followed by a 16-bit result.
constexpr qsizetype kImportSatz = 42;

// After the magic matched: clears the slots when replacing; the first slot to fill.
int ImportBeginnen(Zustand& z, int slot, bool ersetzen) {
    if (ersetzen) {
        std::memset(z.WettkampfDaten.Teilnehmer, 0, sizeof z.WettkampfDaten.Teilnehmer);
        z.TeilnehmerAnzahl = 0;
        return 0;
    }
    // A start of 20 is allowed and means that no slot is free: the reading loop then does not run.
    return std::clamp(slot, 0, MaxTeilnehmer);
}

// One 42-byte record into slot (below MaxTeilnehmer); the next slot to fill.
int SatzUebernehmen(Zustand& z, const char* satz, int slot) {
    const QString name = TextLesen(satz, 40);
    // A record without a name uses up no slot, so the imported finalists stay free of gaps.
    if (name.isEmpty()) return slot;
    int16_t ergebnis = 0;
    // Copied instead of cast, because the record may lie at any address in the buffer.
    std::memcpy(&ergebnis, satz + 40, sizeof ergebnis);
    const auto& k = z.Konfiguration;
    TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[slot];
    t.Markiert = 1;
    t.StartNr = slot + 1;
    std::memset(t.Name, 0, sizeof t.Name);
    TextSchreiben(t.Name, name);
    t.VorkampfErgebnis = ergebnis;
    t.VorkampfSchuss = k.Vorgaben.VorgabeSchussanzahl;
    t.Scheibentyp = k.Maschine.VorgabeScheibentyp;
    // A result of 570 with 60 preset shots gives 57000 / 60 = 950; the remainder is dropped. A
    // missing result or shot count gives 0 and avoids the division.
    t.VorkampfSchnitt =
        (t.VorkampfErgebnis > 0 && t.VorkampfSchuss > 0)
            ? static_cast<int32_t>(int64_t(t.VorkampfErgebnis) * 100 / t.VorkampfSchuss)
            : 0;
    return slot + 1;
}

} // namespace

bool FinaldateiSchreiben(Zustand& z, const QString& pfad, QString* grund) {
    KopienAktualisieren(z);
    return DateiErsetzen(
        pfad, QByteArray(reinterpret_cast<const char*>(&z.WettkampfDaten), sizeof z.WettkampfDaten),
        grund);
}

bool FinaldateiLesen(Zustand& z, const QString& pfad, qsizetype* laenge) {
    QByteArray roh;
    if (!DateiAnfangLesen(pfad, sizeof(TWettkampfDaten), roh) || !FinaleAusBytes(z, roh))
        return false;
    if (laenge) *laenge = roh.size();
    return true;
}

bool FinaleAusBytes(Zustand& z, const QByteArray& roh) {
    if (!KennungPasst(roh, FinalKennung)) return false;
    // Bytes beyond the record are ignored, and a shorter input leaves the tail of the record as it
    // was. A caller that wants empty slots there has to clear the record first.
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(roh.size()), sizeof z.WettkampfDaten);
    std::memcpy(&z.WettkampfDaten, roh.constData(), n);
    TeilnehmerNachzaehlen(z);
    return true;
}

bool TeilnehmerImportieren(Zustand& z, Plattform& plattform, QWidget* eltern, const QString& pfad) {
    bool ersetzen = false;
    int slot = 0;
    // With all 20 slots taken there is nothing to append to, so the only choice is to replace or
    // to stop.
    if (z.TeilnehmerAnzahl >= MaxTeilnehmer) {
        const Knopf antwort = plattform.Frage(
            eltern, QStringLiteral("Vorhandene Teilnehmer überschreiben ?"),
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
        // Appending starts behind the last finalist: with 5 present, the first record goes to slot
        // 5 and gets start number 6.
        if (!ersetzen) slot = z.TeilnehmerAnzahl;
    }

    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isFile()) return false;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) return false;
    return TeilnehmerEinlesen(z, datei, slot, ersetzen);
}

bool TeilnehmerEinlesen(Zustand& z, QIODevice& quelle, int slot, bool ersetzen) {
    // The magic is tested before any slot is cleared, so a foreign file leaves the finalists
    // untouched even when replacing.
    if (!KennungPasst(quelle.read(20), ImportKennung)) return false;
    slot = ImportBeginnen(z, slot, ersetzen);
    // Records are read one by one up to the end of the file or until slot 19 is filled,
    // however many empty names come before.
    while (slot < MaxTeilnehmer) {
        const QByteArray satz = quelle.read(kImportSatz);
        // An incomplete record at the end is dropped, and the import still counts as successful.
        if (satz.size() < kImportSatz) break;
        slot = SatzUebernehmen(z, satz.constData(), slot);
    }
    return true;
}

bool TeilnehmerAusBytes(Zustand& z, const QByteArray& roh, int slot, bool ersetzen) {
    QBuffer puffer;
    puffer.setData(roh);
    puffer.open(QIODevice::ReadOnly);
    return TeilnehmerEinlesen(z, puffer, slot, ersetzen);
}

} // namespace tarvik
