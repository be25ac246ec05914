// The results grid without widgets: cell texts, write-back, status bar, key filter.

#include "beispielfinale.h"
#include "results/ergebnisraster.h"

#include "core/text1252.h"

#include <QMap>
#include <QTest>
#include <cstring>

using namespace tarvik;

namespace {

using Zellen = QMap<QPair<int, int>, QString>;

// The grid as the record fills it, with some cells replaced.
Zellen GefuelltesRaster(const Zustand& z, const Zellen& geaendert = {}) {
    // Keys are (grid row, column). Data rows start at 1 and hold the participant at index row - 1;
    // shot columns start at 3, so column 7 is Schuss[4]. Row 0 is the heading and stays out of the
    // map.
    Zellen zellen;
    for (int r = 1; r <= MaxTeilnehmer; ++r)
        for (int c = 0; c < RasterSpalten; ++c)
            zellen[{r, c}] = ZellenText(z, r, c);
    // The replacements go in after the fill, so a replaced cell wins over the text taken from the
    // record, and all other cells read as unchanged.
    for (auto it = geaendert.begin(); it != geaendert.end(); ++it)
        zellen[it.key()] = it.value();
    return zellen;
}

// The map stands in for the grid as the cell reader. A key that is missing reads as an empty
// string, which counts as a cleared cell, so callers normally pass a complete map from
// GefuelltesRaster. An empty optional means that no cell was refused.
std::optional<Umwandlungsfehler> Schreiben(Zustand& z, const Zellen& zellen) {
    return Zurueckschreiben(z, [&](int r, int c) { return zellen.value({r, c}); });
}

} // namespace

// QTest runs each private slot as a test and calls a slot once per row of the matching _data
// function. The tests build their own Zustand, so no result carries over from one slot or data row
// to the next.
class TestErgebnisraster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kopfzeile();
    void zellenTexte_data();
    void zellenTexte();
    void zurueckschreiben_data();
    void zurueckschreiben();
    void ungueltigeZahlSpeichertNurDieZellenDavor();
    void ringwertAusserhalb_data();
    void ringwertAusserhalb();
    void aenderungenGezaehlt();
    void ohneTeilnehmerWirdNichtsGeschrieben();
    void leereZeileBehaeltGetippteWerte();
    void bisSchuss_data();
    void bisSchuss();
    void statusleiste_data();
    void statusleiste();
    void alleLoeschenBehaeltTeilnehmer();
    void zeichenfilter_data();
    void zeichenfilter();
};

void TestErgebnisraster::kopfzeile() {
    QStringList texte;
    for (int c = 0; c < RasterSpalten; ++c)
        texte << KopfText(c);
    // The blanks in front of Vk are part of the expected text. Comparing whole lists also pins the
    // number of columns: 3 fixed ones, 10 E shots and 5 S shots make 18.
    QCOMPARE(texte, QStringList({"Nr.", "Name", "  Vk", "E 1", "E 2", "E 3", "E 4", "E 5", "E 6",
                                 "E 7", "E 8", "E 9", "E 10", "S 1", "S 2", "S 3", "S 4", "S 5"}));
}

void TestErgebnisraster::zellenTexte_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<int>("ringe"); // stored in the cell's slot before reading
    QTest::addColumn<QString>("text");
    QTest::newRow("startnummer") << 2 << 0 << 0 << "2";
    QTest::newRow("name mit umlaut") << 2 << 1 << 0 << QStringLiteral("Öztürk, Bernd");
    QTest::newRow("vorkampf mit blank") << 2 << 2 << 0 << " 389";
    // Ringe holds hundredths of a ring, so 1040 reads as 10.4.
    QTest::newRow("zehn vier") << 1 << 3 << 1040 << "10.4";
    QTest::newRow("einstellig mit fuehrendem blank") << 1 << 4 << 980 << " 9.8";
    // The second decimal is dropped from the display: 985 gives the same text as 980. The cell
    // text alone therefore cannot restore the stored value.
    QTest::newRow("zwei dezimalen zeigt eine") << 1 << 5 << 985 << " 9.8";
    QTest::newRow("null ist leer") << 1 << 6 << 0 << "";
    QTest::newRow("negativ ist leer") << 1 << 7 << -100 << "";
    QTest::newRow("stechschuss s 5") << 3 << 17 << 1090 << "10.9";
    QTest::newRow("leere zeile ohne teilnehmerdaten") << 5 << 1 << 0 << "";
    // Name and shots are independent: row 5 has no participant, yet a value stored there must
    // still show, or the next write-back would read an empty cell and clear it.
    QTest::newRow("leere zeile zeigt getippten schuss") << 5 << 3 << 1010 << "10.1";
    QTest::newRow("kopfzeile ist keine datenzeile") << 0 << 3 << 0 << "";
}

void TestErgebnisraster::zellenTexte() {
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(int, ringe);
    QFETCH(QString, text);
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", QStringLiteral("Öztürk, Bernd"), "Weiß, Carla"});
    // Row 0 and the fixed columns have no shot slot; without this check the index would become
    // negative.
    if (zeile >= 1 && spalte >= ErsteSchussSpalte)
        z.WettkampfDaten.Teilnehmer[zeile - 1].Schuss[spalte - ErsteSchussSpalte].Ringe = ringe;
    QCOMPARE(ZellenText(z, zeile, spalte), text);
}

void TestErgebnisraster::zurueckschreiben_data() {
    QTest::addColumn<int>("vorher"); // Ringe with a machine position
    QTest::addColumn<QString>("zelle");
    QTest::addColumn<int>("nachher");
    QTest::addColumn<bool>("lageBleibt");
    QTest::newRow("unveraendert behaelt lage") << 1020 << "10.2" << 1020 << true;
    QTest::newRow("unveraendert mit blanks") << 980 << " 9.8 " << 980 << true;
    // The text differs from the shown 10.2, but both come to 1020. The comparison is by value, so
    // the position is kept.
    QTest::newRow("gleicher wert neu getippt") << 1020 << "10.20" << 1020 << true;
    QTest::newRow("anderer wert verliert lage") << 1020 << "10.3" << 1030 << false;
    QTest::newRow("geleert loescht schuss") << 1020 << "" << 0 << false;
    QTest::newRow("nur blanks wie leer") << 1020 << "   " << 0 << false;
    QTest::newRow("null getippt") << 1020 << "0" << 0 << false;
    QTest::newRow("zehn vier") << 0 << "10.4" << 1040 << false;
    QTest::newRow("zwei dezimalen wie getippt") << 0 << "9.85" << 985 << false;
    // Digits past the hundredths are cut, not rounded: 9.999 becomes 999, where rounding would
    // give 1000.
    QTest::newRow("dritte dezimale abgeschnitten") << 0 << "9.999" << 999 << false;
    QTest::newRow("ohne nachkomma") << 0 << "10" << 1000 << false;
    QTest::newRow("punkt am ende") << 0 << "10." << 1000 << false;
    QTest::newRow("punkt am anfang") << 0 << ".5" << 50 << false;
    // After a refill 9.85 shows as 9.8; writing that back stores the shown value.
    QTest::newRow("gefuellte 9.85 wird 980") << 985 << RingText(985) << 980 << false;
}

void TestErgebnisraster::zurueckschreiben() {
    QFETCH(int, vorher);
    QFETCH(QString, zelle);
    QFETCH(int, nachher);
    QFETCH(bool, lageBleibt);
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla"});
    // A reference into z, so the checks below see what the write-back did to the slot.
    TSchuss& s = z.WettkampfDaten.Teilnehmer[1].Schuss[4];
    s = TSchuss{vorher, 250, -130, 1, {7, 8, 9}};
    const TSchuss nachbar{1010, 11, 22, 1, {}};
    z.WettkampfDaten.Teilnehmer[1].Schuss[5] = nachbar;

    // Column 7 of row 2 is the slot set up above. Every other cell holds its own shown text, so
    // the neighbour in column 8 goes through the write-back as an unchanged value.
    QVERIFY(!Schreiben(z, GefuelltesRaster(z, {{{2, 7}, zelle}})));

    QCOMPARE(s.Ringe, nachher);
    QCOMPARE(s.LageGueltig, int8_t(lageBleibt ? 1 : 0));
    QCOMPARE(s.X, lageBleibt ? 250 : 0);
    QCOMPARE(s.Y, lageBleibt ? -130 : 0);
    // The reserved bytes must survive in every case, even when the shot is cleared. The octal
    // escapes are 7, 8 and 9.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(s.reserviert), 3), QByteArray("\7\10\11", 3));
    // The neighbour's 1010 reads back as 10.1, so its position has to stay as well.
    QVERIFY(std::memcmp(&z.WettkampfDaten.Teilnehmer[1].Schuss[5], &nachbar, sizeof nachbar) == 0);
}

void TestErgebnisraster::ungueltigeZahlSpeichertNurDieZellenDavor() {
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla"});
    z.WettkampfDaten.Teilnehmer[0].Schuss[9].Ringe = 900;
    z.WettkampfDaten.Teilnehmer[1].Schuss[0].Ringe = 950;
    // Cells are written row by row from left to right, and the first bad one ends the run. Columns
    // 5, 6, 7 and 12 of row 1 are Schuss[2], [3], [4] and [9].
    const Zellen zellen = GefuelltesRaster(z, {{{1, 5}, "10.1"},   // before: stored
                                               {{1, 6}, " 9..5 "}, // no number
                                               {{1, 7}, "10.3"},   // after: not stored
                                               {{1, 12}, ""},      // after: not cleared
                                               {{2, 3}, "10.9"}});
    const auto fehler = Schreiben(z, zellen);
    QVERIFY(fehler);
    QCOMPARE(fehler->zeile, 1);
    QCOMPARE(fehler->spalte, 6);
    // The reported text comes without the surrounding blanks of the cell.
    QCOMPARE(fehler->text, QStringLiteral("9..5"));
    QCOMPARE(UmwandlungsMeldung(fehler->text),
             QStringLiteral("'9..5' ist kein gültiger Gleitkommawert"));
    // There is no rollback: the 10.1 in front of the bad cell stays stored although the call as a
    // whole reports an error.
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[2].Ringe, 1010);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[3].Ringe, 0);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[4].Ringe, 0);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[9].Ringe, 900);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[1].Schuss[0].Ringe, 950);

    // Signs, a lone point or an unfinished exponent are no numbers, and neither is a decimal
    // comma: the write-back accepts only the point. Each pass refills from z, so only the cell in
    // row 2 is bad.
    for (const QString kaputt : {"1,5", "-", "+", ".", "1e", "x"}) {
        const auto f = Schreiben(z, GefuelltesRaster(z, {{{2, 3}, kaputt}}));
        QVERIFY2(f && f->text == kaputt, qPrintable(kaputt));
    }
}

void TestErgebnisraster::ringwertAusserhalb_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("gespeichert"); // stored before, in hundredths
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<int>("nachher"); // -1: refused
    QTest::addColumn<QString>("meldung");
    // 104 means 10400 hundredths, far above the limit of 1090. The message repeats the text as
    // typed and names the participant and the column heading.
    QTest::newRow("Komma vergessen")
        << 2 << 0 << "104" << -1 << "Ringwert 104 bei Weiß, Carla, E 5: erlaubt sind 0 bis 10,9";
    QTest::newRow("12.5") << 1 << 0 << "12.5" << -1
                          << "Ringwert 12.5 bei Meier, Anna, E 5: erlaubt sind 0 bis 10,9";
    // The limit is checked in hundredths: 1095 is over 1090 even though it is only half a tenth
    // too much.
    QTest::newRow("10.95") << 1 << 0 << "10.95" << -1
                           << "Ringwert 10.95 bei Meier, Anna, E 5: erlaubt sind 0 bis 10,9";
    // Without a participant name the message falls back to the grid row number.
    QTest::newRow("Zeile ohne Namen")
        << 7 << 0 << "11" << -1 << "Ringwert 11 bei Zeile 7, E 5: erlaubt sind 0 bis 10,9";
    QTest::newRow("10.9 gilt") << 1 << 0 << "10.9" << 1090 << "";
    QTest::newRow("0 gilt") << 1 << 950 << "0" << 0 << "";
    // A machine's value as the grid shows it stays what the machine sent.
    QTest::newRow("Maschinenwert bleibt") << 1 << 1100 << "11.0" << 1100 << "";
    // 1150 differs from the stored 1100, so the range check applies. The row above passes only
    // because an unchanged value is accepted before its range matters.
    QTest::newRow("Maschinenwert neu getippt")
        << 1 << 1100 << "11.5" << -1
        << "Ringwert 11.5 bei Meier, Anna, E 5: erlaubt sind 0 bis 10,9";
}

void TestErgebnisraster::ringwertAusserhalb() {
    QFETCH(int, zeile);
    QFETCH(int, gespeichert);
    QFETCH(QString, getippt);
    QFETCH(int, nachher);
    QFETCH(QString, meldung);
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla"});
    TSchuss& s = z.WettkampfDaten.Teilnehmer[zeile - 1].Schuss[4];
    s.Ringe = gespeichert;
    const auto fehler = Schreiben(z, GefuelltesRaster(z, {{{zeile, 7}, getippt}}));
    if (nachher < 0) {
        QVERIFY(fehler);
        QVERIFY(fehler->ausserhalb);
        QCOMPARE(fehler->zeile, zeile);
        QCOMPARE(fehler->spalte, 7);
        QCOMPARE(FehlerMeldung(z, *fehler), meldung);
        // A refused value leaves the slot as it was.
        QCOMPARE(s.Ringe, gespeichert);
    } else {
        QVERIFY(!fehler);
        QCOMPARE(s.Ringe, nachher);
    }
    // A text that is no number keeps the toolkit's message.
    const auto kaputt = Schreiben(z, GefuelltesRaster(z, {{{1, 3}, "1..2"}}));
    // Column 3 is read before column 7, so this error is met first, whatever the data row left in
    // the shot above.
    QVERIFY(kaputt && !kaputt->ausserhalb);
    QCOMPARE(FehlerMeldung(z, *kaputt), UmwandlungsMeldung("1..2"));
}

void TestErgebnisraster::aenderungenGezaehlt() {
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla"});
    z.WettkampfDaten.Teilnehmer[0].Schuss[0] = TSchuss{1020, 310, -120, 1, {}};
    // teilnehmer and schuss are zero-based indexes of the changed shot. They are set only when
    // exactly one shot changed, otherwise both are -1.
    struct Fall {
        Zellen zellen;
        int anzahl, teilnehmer, schuss;
    };
    // The cases build on each other through the shared z, so their order matters. The second
    // stores 9.7 in row 2, column 8, which is participant 1, shot 5; the third finds that value
    // already there and counts nothing.
    const QList<Fall> faelle = {
        {{}, 0, -1, -1},                                  // unchanged, position kept
        {{{{2, 8}, "9.7"}}, 1, 1, 5},                     // one typed value
        {{{{1, 3}, "10.2"}, {{2, 8}, "9.7"}}, 0, -1, -1}, // the same again
        {{{{1, 3}, ""}, {{2, 9}, "8"}}, 2, -1, -1},       // two at once
    };
    for (const Fall& fall : faelle) {
        Rueckschreibung r;
        QVERIFY(!Zurueckschreiben(
            z,
            [&](int c, int s) {
                // The map is rebuilt from z on each read. Here c is the row and s the column.
                return GefuelltesRaster(z, fall.zellen).value({c, s});
            },
            &r));
        QCOMPARE(r.anzahl, fall.anzahl);
        QCOMPARE(r.teilnehmer, fall.teilnehmer);
        QCOMPARE(r.schuss, fall.schuss);
    }
    // The cells before a refused one count: they are stored.
    Rueckschreibung r;
    QVERIFY(Zurueckschreiben(
        z,
        [&](int c, int s) {
            return GefuelltesRaster(z, {{{1, 4}, "10"}, {{1, 5}, "x"}}).value({c, s});
        },
        &r));
    // The 10 in column 4 is stored as Schuss[1] before the x in column 5 stops the run, so the one
    // change is still reported with its place.
    QCOMPARE(r.anzahl, 1);
    QCOMPARE(r.teilnehmer, 0);
    QCOMPARE(r.schuss, 1);
}

void TestErgebnisraster::ohneTeilnehmerWirdNichtsGeschrieben() {
    Zustand z;
    test::FinaleMitTeilnehmern(z, {});
    z.WettkampfDaten.Teilnehmer[0].Schuss[0] = TSchuss{1000, 5, 6, 1, {}};
    const TWettkampfDaten vorher = z.WettkampfDaten;
    // The map is deliberately sparse. With no participants the cells are not evaluated at all: the
    // x raises no error, the 10.1 is not stored, and the missing cells clear nothing.
    QVERIFY(!Schreiben(z, {{{1, 3}, "x"}, {{1, 4}, "10.1"}}));
    QVERIFY(std::memcmp(&vorher, &z.WettkampfDaten, sizeof vorher) == 0);
}

void TestErgebnisraster::leereZeileBehaeltGetippteWerte() {
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla"});
    // Row 15 is Teilnehmer[14], and columns 3 and 17 are its first and last shot, Schuss[0] and
    // Schuss[14].
    QVERIFY(!Schreiben(z, GefuelltesRaster(z, {{{15, 3}, "10.4"}, {{15, 17}, "9.1"}})));
    const TTeilnehmerSatz& slot = z.WettkampfDaten.Teilnehmer[14];
    QCOMPARE(slot.Schuss[0].Ringe, 1040);
    QCOMPARE(slot.Schuss[14].Ringe, 910);
    QCOMPARE(slot.Name[0], '\0');
    // Filled anew (window reopened) and written back: the values survive.
    QVERIFY(!Schreiben(z, GefuelltesRaster(z)));
    QCOMPARE(slot.Schuss[0].Ringe, 1040);
    QCOMPARE(slot.Schuss[14].Ringe, 910);
}

void TestErgebnisraster::bisSchuss_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<int>("schuss");
    QTest::newRow("E 1") << 3 << 1;
    QTest::newRow("E 7") << 9 << 7;
    QTest::newRow("E 10") << 12 << 10;
    QTest::newRow("S 1") << 13 << 11;
    QTest::newRow("S 5") << 17 << 15;
    // Column 1 lies left of the shots and gives shot 1. For shot columns the result is the column
    // minus 2, so 17 gives 15.
    QTest::newRow("feste spalte wie E 1") << 1 << 1;
}

void TestErgebnisraster::bisSchuss() {
    QFETCH(int, spalte);
    QFETCH(int, schuss);
    QCOMPARE(BisSchuss(spalte), schuss);
}

void TestErgebnisraster::statusleiste_data() {
    QTest::addColumn<int>("aktTeilnehmer");
    QTest::addColumn<QStringList>("texte");
    // AktTeilnehmer is a zero-based index, so 1 is the second participant. The average is the
    // Vorkampf result divided by 40: 389 gives 9.725, shown as 9.72.
    QTest::newRow("finalist mit pistole")
        << 1
        << QStringList{"Weiß, Carla", "Luftpistole", "Ergebnis Vorkampf: 389",
                       "Ringschnitt Vorkampf: 9.72"};
    QTest::newRow("zeile ohne finalist")
        << 7 << QStringList{"", "Luftgewehr", "Ergebnis Vorkampf: 0", "Ringschnitt Vorkampf: 0.00"};
    QTest::newRow("letzte zeile") << 19
                                  << QStringList{"", "Luftgewehr", "Ergebnis Vorkampf: 0",
                                                 "Ringschnitt Vorkampf: 0.00"};
    // An index below zero is treated as 0, so the first participant is shown.
    QTest::newRow("ausserhalb wird begrenzt")
        << -3
        << QStringList{"Meier, Anna", "Luftgewehr", "Ergebnis Vorkampf: 390",
                       "Ringschnitt Vorkampf: 9.75"};
}

void TestErgebnisraster::statusleiste() {
    QFETCH(int, aktTeilnehmer);
    QFETCH(QStringList, texte);
    Zustand z;
    test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla"});
    z.AktTeilnehmer = aktTeilnehmer;
    QCOMPARE(StatusTexte(z), texte);
}

void TestErgebnisraster::alleLoeschenBehaeltTeilnehmer() {
    Zustand z;
    test::AchterFinale(z);
    z.WettkampfDaten.Teilnehmer[12].Schuss[3].Ringe = 1000; // typed into an empty row
    // Copied after the typed value is set and before the deletion, so the copy differs from the
    // expected result only in the shot fields zeroed below.
    TWettkampfDaten erwartet = z.WettkampfDaten;
    for (TTeilnehmerSatz& t : erwartet.Teilnehmer)
        for (TSchuss& s : t.Schuss) {
            // Only these four fields may change. Names, reserved bytes and everything else stay as
            // copied, and the byte comparison below would reveal any other change.
            s.Ringe = s.X = s.Y = 0;
            s.LageGueltig = 0;
        }
    AlleErgebnisseLoeschen(z);
    QVERIFY(std::memcmp(&erwartet, &z.WettkampfDaten, sizeof erwartet) == 0);
    QCOMPARE(TextLesen(z.WettkampfDaten.Teilnehmer[7].Name), QStringLiteral("Hoffmann, Heinz"));
}

void TestErgebnisraster::zeichenfilter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("filter");
    // The enum values travel through the data table as plain ints.
    const int durch = int(Zeichenfilter::Durchlassen);
    const int punkt = int(Zeichenfilter::AlsPunkt);
    const int weg = int(Zeichenfilter::Verwerfen);
    QTest::newRow("ziffer 0") << "0" << durch;
    QTest::newRow("ziffer 9") << "9" << durch;
    QTest::newRow("komma") << "," << punkt;
    QTest::newRow("punkt") << "." << punkt;
    // Control characters and keys without text pass, so that the filter does not swallow editing
    // and navigation keys.
    QTest::newRow("enter") << "\r" << durch;
    QTest::newRow("backspace") << "\b" << durch;
    QTest::newRow("tab ist keine eingabe") << "\t" << durch;
    QTest::newRow("taste ohne zeichen") << "" << durch;
    QTest::newRow("buchstabe") << "a" << weg;
    QTest::newRow("exponent") << "e" << weg;
    QTest::newRow("blank") << " " << weg;
    QTest::newRow("minus") << "-" << weg;
    QTest::newRow("plus") << "+" << weg;
    QTest::newRow("umlaut") << QStringLiteral("ä") << weg;
    // This is a digit by Unicode rules, but only 0 to 9 count here; a general digit test would let
    // it through.
    QTest::newRow("arabische ziffer") << QStringLiteral("٣") << weg;
    QTest::newRow("mehrere ziffern") << "12" << durch;
    // One unwanted character rejects the whole text, including the digit in front of it.
    QTest::newRow("zusammengesetzt") << QStringLiteral("1´") << weg;
}

void TestErgebnisraster::zeichenfilter() {
    QFETCH(QString, text);
    QFETCH(int, filter);
    QCOMPARE(int(ZeichenFiltern(text)), filter);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestErgebnisraster)
#include "test_ergebnisraster.moc"
