/*
 * Shows the stored contents of a final or configuration file as JSON. BefehlZeige reads the start
 * of the file and tells the kinds apart by their first bytes: an SQLite database goes to
 * ZeigeAusscheidung, the two binary formats are copied into their structs and passed to
 * FinaleAlsJson or KonfigurationAlsJson. Both share MaschineBlock and VorgabenBlock for the
 * settings the two formats have in common. The JsonSchreiber is passed along by reference, so the
 * order of calls is the order of the keys.
 */
#include "zeige.h"

#include "ausgabe.h"
#include "ausscheidung.h"
#include "ranking/jsonschreiber.h"

#include "core/dateihilfen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cstring>

namespace tarvik::cli {

namespace {

// Writes a complete object under the given key, so the caller must have an object open. The key
// differs by source: "MaschineKopie" in a final, "Maschine" in a configuration.
void MaschineBlock(JsonSchreiber& j, const char* schluessel, const TMaschine& m) {
    j.ObjektAnfang(schluessel)
        .Text("ComPort", TextLesen(m.ComPort))
        .Zahl("ComPortIndex", m.ComPortIndex)
        .Zahl("MaschinenTyp", m.MaschinenTyp)
        .Zahl("VorgabeScheibentyp", m.VorgabeScheibentyp)
        .Zahl("ScheibendruckerEin", m.ScheibendruckerEin)
        .Text("Drucktext", TextLesen(m.Drucktext))
        .Zahl("Hundertstel", m.Hundertstel)
        .ObjektEnde();
}

void VorgabenBlock(JsonSchreiber& j, const char* schluessel, const TVorgaben& v) {
    j.ObjektAnfang(schluessel)
        .Zahl("VorgabeSchussanzahl", v.VorgabeSchussanzahl)
        .Zahl("AutoSchnitt", v.AutoSchnitt)
        .Zahl("AusgabeGrafik", v.AusgabeGrafik)
        .Zahl("AusgabeStart", v.AusgabeStart)
        .Zahl("AlleEinschuesse", v.AlleEinschuesse)
        .Zahl("GrafikStart", v.GrafikStart)
        .ObjektEnde();
}

} // namespace

// Expects a fully initialised record, since every field is written without any check of its value.
QByteArray FinaleAlsJson(const TWettkampfDaten& d) {
    TMaschine maschine;
    TVorgaben vorgaben;
    // The settings lie in the final as raw copies. Copying the bytes into typed objects makes the
    // fields readable by name; each source must hold at least as many bytes as its target struct.
    std::memcpy(&maschine, d.MaschineKopie, sizeof maschine);
    std::memcpy(&vorgaben, d.VorgabenKopie, sizeof vorgaben);

    JsonSchreiber j;
    j.ObjektAnfang()
        .Text("Kennung", TextLesen(d.Kennung))
        .Zahl("TimerStartwert", d.TimerStartwert)
        .Zahl("TimerTon", d.TimerTon)
        .Text("Kopfzeile1", TextLesen(d.Kopfzeile1))
        .Text("Kopfzeile2", TextLesen(d.Kopfzeile2))
        .Text("Kopfzeile3", TextLesen(d.Kopfzeile3))
        .Text("Kopfzeile4", TextLesen(d.Kopfzeile4));
    MaschineBlock(j, "MaschineKopie", maschine);
    VorgabenBlock(j, "VorgabenKopie", vorgaben);
    j.ListeAnfang("Teilnehmer");
    // Every slot of the array is written, filled or not, so a slot's position in the list is its
    // position in the file. The result of TeilnehmerZaehlen follows after the list.
    for (const TTeilnehmerSatz& t : d.Teilnehmer) {
        j.ObjektAnfang()
            .Zahl("StartNr", t.StartNr)
            .Text("Name", TextLesen(t.Name))
            .Zahl("VorkampfErgebnis", t.VorkampfErgebnis)
            .Zahl("VorkampfSchuss", t.VorkampfSchuss)
            .Zahl("Scheibentyp", t.Scheibentyp)
            .Zahl("Markiert", t.Markiert)
            .Zahl("VorkampfSchnitt", t.VorkampfSchnitt)
            .ListeAnfang("Schuss");
        for (const TSchuss& s : t.Schuss)
            j.ObjektAnfang()
                .Zahl("Ringe", s.Ringe)
                .Zahl("X", s.X)
                .Zahl("Y", s.Y)
                .Zahl("LageGueltig", s.LageGueltig)
                .ObjektEnde();
        // Closes the shot list first, then the participant's object; the outer list stays open for
        // the next one.
        j.ListeEnde().ObjektEnde();
    }
    j.ListeEnde().Zahl("TeilnehmerAnzahl", TeilnehmerZaehlen(d)).ObjektEnde();
    return j.Ergebnis();
}

QByteArray KonfigurationAlsJson(const TKonfiguration& k) {
    JsonSchreiber j;
    j.ObjektAnfang()
        .Text("Kennung", TextLesen(k.Kennung))
        .Text("Beschreibung", TextLesen(k.Beschreibung))
        .Zahl("TimerStartwert", k.TimerStartwert)
        .Zahl("TimerTon", k.TimerTon);
    // The chain is broken off here because the block helpers take the writer as an argument. The
    // object opened above is still open, so the blocks land inside it.
    MaschineBlock(j, "Maschine", k.Maschine);
    VorgabenBlock(j, "Vorgaben", k.Vorgaben);
    j.Text("Finaldatei", TextLesen(k.Finaldatei))
        .Zahl("Schriftgroesse", k.Schriftgroesse)
        .Zahl("StNrA4", k.StNrA4)
        .Zahl("StNrName", k.StNrName)
        .Zahl("StNrErgebnis", k.StNrErgebnis)
        .Zahl("StNrSchnitt", k.StNrSchnitt)
        .Zahl("StNrScheibentyp", k.StNrScheibentyp)
        .Zahl("StNrAlle", k.StNrAlle)
        .Zahl("StNrAb", k.StNrAb)
        .Zahl("TimerMitAufrufStarten", k.TimerMitAufrufStarten)
        .Zahl("TimerStartwertAnzeigen", k.TimerStartwertAnzeigen)
        .Zahl("TimerSchussnrAnzeigen", k.TimerSchussnrAnzeigen)
        .ListeAnfang("DruckAuswahl");
    // These entries are bare numbers without keys, so only their position tells them apart.
    for (int8_t wert : k.DruckAuswahl)
        j.Zahl(wert);
    j.ListeEnde()
        .Zahl("VorbereitungMinuten", k.VorbereitungMinuten)
        .Zahl("DialogAusblenden", k.DialogAusblenden)
        .Zahl("Hintergrundfarbe", k.Hintergrundfarbe)
        .Zahl("Schriftfarbe", k.Schriftfarbe)
        .Zahl("FarbenGesetzt", k.FarbenGesetzt)
        .Text("Programmtitel", TextLesen(k.Programmtitel))
        .ObjektEnde();
    return j.Ergebnis();
}

int BefehlZeige(const QStringList& argumente) {
    if (argumente.size() != 1) {
        Fehler("Aufruf: tarvikfinal zeige DATEI");
        return 1;
    }
    const QString pfad = argumente.constFirst();
    // The size asked for is that of the final's record, and the configuration is taken from the
    // same buffer. If TKonfiguration grew beyond TWettkampfDaten, its end would be reported as
    // missing.
    QByteArray roh;
    // The file is shown as it is stored: no repair of gaps, no defaults.
    if (!DateiAnfangLesen(pfad, sizeof(TWettkampfDaten), roh)) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(pfad));
        return 2;
    }
    // The signature of an SQLite file is 16 bytes long including its closing zero byte. The length
    // is given explicitly because a QByteArray made from the literal alone would stop before that
    // byte.
    if (roh.startsWith(QByteArray("SQLite format 3\0", 16))) return ZeigeAusscheidung(pfad);
    // A file cut short is shown (older tools write such files), the missing part as zeros,
    // but not without a word.
    auto kurzWarnen = [&](qsizetype soll) {
        // Warns only; the command goes on and still returns 0 for a short file.
        if (roh.size() < soll)
            Fehler(QStringLiteral("Warnung: Die Datei \"%1\" ist unvollständig (%2 von %3 Bytes); "
                                  "der fehlende Teil wird als Nullen gezeigt.")
                       .arg(pfad)
                       .arg(roh.size())
                       .arg(soll));
    };
    if (KennungPasst(roh, FinalKennung)) {
        kurzWarnen(sizeof(TWettkampfDaten));
        // The braces set the record to zero first, so fields beyond the end of a short file read
        // as 0 and not as leftover memory.
        TWettkampfDaten d{};
        // The smaller of the two sizes keeps the copy inside both buffers: with 100 bytes read,
        // 100 are copied and the rest of d keeps its zeros.
        std::memcpy(&d, roh.constData(), std::min<std::size_t>(roh.size(), sizeof d));
        Ausgeben(FinaleAlsJson(d));
        return 0;
    }
    if (KennungPasst(roh, KonfigKennung)) {
        kurzWarnen(sizeof(TKonfiguration));
        // Zeroed before the copy for the same reason as the final above. Here the buffer may well
        // be longer than the struct, and the surplus is left out.
        TKonfiguration k{};
        std::memcpy(&k, roh.constData(), std::min<std::size_t>(roh.size(), sizeof k));
        Ausgeben(KonfigurationAlsJson(k));
        return 0;
    }
    Fehler(
        QStringLiteral("Die Datei \"%1\" ist weder eine Finaldatei noch eine Konfigurationsdatei.")
            .arg(pfad));
    // A file that opens but carries neither mark gets the same exit code as one that cannot be
    // opened; only the message differs.
    return 2;
}

} // namespace tarvik::cli
