// Reading the machines' texts, the resume position, storing at the cursor and the journal.

#include "target/schussempfang.h"
#include "target/schussjournal.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

using namespace tarvik;

namespace {

// A record of the given length with the fields at their 1-based columns, blanks elsewhere.
QString Satz(int laenge, std::initializer_list<std::pair<int, QString>> felder) {
    // The record keeps its length as long as a text ends inside it: replacing text.size()
    // characters by the text itself overwrites blanks and shifts nothing. {32, "10.4"} fills
    // columns 32 to 35, which are indices 31 to 34.
    QString s(laenge, QLatin1Char(' '));
    for (const auto& [spalte, text] : felder)
        s.replace(spalte - 1, text.size(), text);
    return s;
}

// A fresh final with default configuration and n finalists. Start numbers run from 1 and the names
// are "Schütze 1", "Schütze 2" and so on; the journal tests depend on exactly these names, because
// the replay compares them with the line.
Zustand Finale(int n) {
    Zustand z;
    KonfigVorgaben(z.Konfiguration);
    NeueFinaldaten(z);
    z.TeilnehmerAnzahl = n;
    for (int i = 0; i < n; ++i) {
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Schütze %1").arg(i + 1));
    }
    return z;
}

// Both indices are 0-based, while messages and journal lines count from 1. Shots 0 to 9 are E 1 to
// E 10, shots 10 to 14 are S 1 to S 5. The result is a reference into z, so assigning to it
// changes the state.
TSchuss& Slot(Zustand& z, int t, int s) {
    return z.WettkampfDaten.Teilnehmer[t].Schuss[s];
}

// One journal line as the journal writes it.
QByteArray Zeile(const char* maschine, const char* ereignis, const QString& inhalt) {
    // Four fields separated by tabs: time, machine, event, content. The newline belongs to the
    // line; a test that wants a cut line has to take it off again.
    return "2026-12-24 14:05:06.007\t" + QByteArray(maschine) + '\t' + ereignis + '\t' +
           inhalt.toUtf8() + '\n';
}
// A SCHUSS line whose new shot always has X 1, Y 2 and Lage 1, so a test that wants the slot to
// count as already stored must fill in the same values. A previous ring value above 0 is written
// as a machine shot (Lage 1), 0 as an empty slot. The text must not contain %1 to %8, since the
// later arg() calls would replace them.
QByteArray Schusszeile(const QString& text, int tln, const QString& name, int e, int ringe,
                       int vorher, const QString& finale = QStringLiteral("F.fin")) {
    return Zeile("SAM 4000", "SCHUSS",
                 QStringLiteral("\"%1\" -> Tln %2 (%3) E %4: Ringe %5 X 1 Y 2 Lage 1; vorher Ringe "
                                "%6 X 0 Y 0 Lage %7; Finale \"%8\"")
                     .arg(text)
                     .arg(tln)
                     .arg(name)
                     .arg(e)
                     .arg(ringe)
                     .arg(vorher)
                     .arg(vorher > 0 ? 1 : 0)
                     .arg(finale));
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot once per row when a partner with the
// suffix _data exists. Every test builds its own Zustand, so none relies on the order in which
// they run.
class TestSchussempfang : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lesen_data();
    void lesen();
    void fortsetzPosition_data();
    void fortsetzPosition();
    void speichern_data();
    void speichern();
    void stechen_data();
    void stechen();
    void getippterStechschussBleibt();
    void ohneTeilnehmer();
    void journal();
    void journalFehlerEinmalGemeldet();
    void abgeschnitteneZeile();
    void volleFestplatte_data();
    void volleFestplatte();
    void nachtragen_data();
    void nachtragen();
};

// One row per text. Ring values are expected in hundredths (10.4 gives 1040), y grows downwards.
// For the rows that are not a shot, ringe, x, y and frage are fillers that lesen() does not
// compare.
void TestSchussempfang::lesen_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("art");
    QTest::addColumn<int>("ringe");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("frage");
    QTest::addColumn<QString>("fehler");
    // The kinds travel through the table as int, and lesen() casts its result the same way before
    // comparing.
    const int schuss = int(Lesung::Art::Schuss), kein = int(Lesung::Art::KeinSchuss),
              fehler = int(Lesung::Art::Fehler), neu = int(Lesung::Art::Neustart);
    const QString leer;
    // Direction 0 points up, so a distance of 100 becomes y -100. The angle runs clockwise: 90 is
    // right (x positive), 180 down (y positive), 270 left (x negative).
    QTest::newRow("RM III 100/0 ein mm darueber")
        << 0 << "SCH=1;10.4;100.0;0.00;100;N" << schuss << 1040 << 0 << -100 << false << leer;
    QTest::newRow("RM III 90 Grad rechts")
        << 0 << "SCH=2;9.8;250;90;250;N" << schuss << 980 << 249 << 0 << false << leer;
    // The angle in single precision lies just off the axis: truncation gives 999, not 1000.
    QTest::newRow("RM III 180 Grad unten, abgeschnitten")
        << 0 << "SCH=3; 7.0 ;1000;180;1000;N" << schuss << 700 << 0 << 999 << false << leer;
    // A ring value of 0 is still a shot, not an error. The distance 5000 at 270 degrees again
    // loses one unit to truncation and gives -4999.
    QTest::newRow("RM III Ring 0")
        << 0 << "SCH=4;0;5000;270;0;N" << schuss << 0 << -4999 << 0 << false << leer;
    QTest::newRow("RM III Ringwert keine Zahl") << 0 << "SCH=5;x;1;2;3" << fehler << 0 << 0 << 0
                                                << false << "'x' ist kein gültiger Gleitkommawert";
    // The decimal separator of this machine is the point. A comma makes the whole field
    // unreadable, and the message quotes the field as it came.
    QTest::newRow("RM III Komma statt Punkt") << 0 << "SCH=5;10,4;1;2;3" << fehler << 0 << 0 << 0
                                              << false << "'10,4' ist kein gültiger Gleitkommawert";
    // A field counts only when a semicolon ends it. Without one after the 45 the direction reads
    // as empty, hence the empty quotes in the message.
    QTest::newRow("RM III ohne Semikolon nach der Richtung")
        << 0 << "SCH=6;10.0;100;45" << fehler << 0 << 0 << 0 << false
        << "'' ist kein gültiger Gleitkommawert";
    QTest::newRow("RM III STA") << 0 << "STA" << kein << 0 << 0 << 0 << false << leer;
    QTest::newRow("RM III WSC=") << 0 << "WSC=-" << kein << 0 << 0 << 0 << false << leer;
    QTest::newRow("RM III WSE") << 0 << "WSE" << neu << 0 << 0 << 0 << false << leer;
    // Coordinates that do not fit an int are clamped to its limits, each axis for itself. At 180
    // degrees the sine in single precision is a tiny negative number, but times 1e30 it is still
    // far below the int range. The lower limit is written as -2147483647 - 1 because 2147483648 is
    // no int literal.
    QTest::newRow("RM III riesiger Abstand") << 0 << "SCH=7;10;1e30;180;1;N" << schuss << 1000
                                             << -2147483647 - 1 << 2147483647 << false << leer;

    // The ring value starts at column 32, x at 44 and y at 50. Coordinates are scaled down and
    // truncated, and y changes its sign: 100 gives 95, -250 gives 239, 1000 gives 959.
    QTest::newRow("SAM 100/-250") << 2 << Satz(54, {{32, "10.4"}, {44, "  100"}, {50, " -250"}})
                                  << schuss << 1040 << 95 << 239 << false << leer;
    QTest::newRow("SAM 1000 und Fragezeichen")
        << 2 << Satz(54, {{32, " 9.1"}, {37, "?"}, {44, " 1000"}, {50, "-1000"}}) << schuss << 910
        << 959 << 959 << true << leer;
    // A bad coordinate does not reject the shot, it counts as 1000. That applies to "12x4" and
    // also to "100  ", whose trailing blanks make it no number, while leading blanks are accepted.
    // So x becomes 959 and y -959.
    QTest::newRow("SAM Lage keine Zahl zaehlt 1000")
        << 2 << Satz(54, {{32, "10.0"}, {44, " 12x4"}, {50, "100  "}}) << schuss << 1000 << 959
        << -959 << false << leer;
    QTest::newRow("SAM -100") << 2 << Satz(54, {{32, "10.0"}, {44, " -100"}, {50, "    0"}})
                              << schuss << 1000 << -95 << 0 << false << leer;
    // The record ends before the ring column, so the ring field is empty. Unlike a bad coordinate,
    // a bad ring value is an error.
    QTest::newRow("SAM kurzer Satz") << 2 << QString("SAM") << fehler << 0 << 0 << 0 << false
                                     << "'' ist kein gültiger Gleitkommawert";
    QTest::newRow("SAM Ring keine Zahl") << 2 << Satz(54, {{32, "1O.4"}}) << fehler << 0 << 0 << 0
                                         << false << "'1O.4' ist kein gültiger Gleitkommawert";

    // This machine sends the ring value in tenths without a point, so "104" becomes 1040. Its
    // columns are 33, 43 and 50, and its scale differs from that of the SAM: 100 gives 97, 1000
    // gives 979.
    QTest::newRow("Rika 104") << 1 << Satz(55, {{33, "104"}, {43, "   100"}, {50, "  -100"}})
                              << schuss << 1040 << 97 << 97 << false << leer;
    QTest::newRow("Rika 1000 und Fragezeichen")
        << 1 << Satz(55, {{33, "095"}, {37, "?"}, {43, "  1000"}, {50, "  1000"}}) << schuss << 950
        << 979 << -979 << true << leer;
    // 9e9 is a valid number, but times ten it exceeds an int; the result is clamped to the largest
    // int instead of wrapping around.
    QTest::newRow("Rika Ring ueber int32")
        << 1 << Satz(55, {{33, "9e9"}, {43, "     0"}, {50, "     0"}}) << schuss << 2147483647 << 0
        << 0 << false << leer;
    QTest::newRow("Rika Ring keine Zahl") << 1 << Satz(55, {{33, "1-4"}}) << fehler << 0 << 0 << 0
                                          << false << "'1-4' ist kein gültiger Gleitkommawert";
    // The text would be a good shot for type 0. With an unknown type it is ignored without an
    // error.
    QTest::newRow("unbekannte Maschine")
        << 3 << "SCH=1;10.4;1;1;1" << kein << 0 << 0 << 0 << false << leer;
}

void TestSchussempfang::lesen() {
    QFETCH(int, typ);
    QFETCH(QString, text);
    QFETCH(int, art);
    QFETCH(int, ringe);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, frage);
    QFETCH(QString, fehler);
    const Lesung l = MaschinentextLesen(typ, text);
    QCOMPARE(int(l.art), art);
    QCOMPARE(l.fehler, fehler);
    // The error text was compared before this, so a row without an error also proves that none was
    // reported. The values mean something for a shot only.
    if (l.art != Lesung::Art::Schuss) return;
    QCOMPARE(l.schuss.Ringe, ringe);
    QCOMPARE(l.schuss.X, x);
    QCOMPARE(l.schuss.Y, y);
    QCOMPARE(l.schuss.Frage, frage);
}

// The expected cursor is the first free place, shot by shot across all finalists. With three shots
// each and a fourth for finalists 0 to 4, it is finalist 5, shot 3 (both 0-based).
void TestSchussempfang::fortsetzPosition_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("alleBis"); // every finalist has shots 0..alleBis-1
    QTest::addColumn<int>("weitere"); // finalists 0..weitere-1 also have shot alleBis
    QTest::addColumn<int>("teilnehmer");
    QTest::addColumn<int>("schuss");
    QTest::newRow("keine Schuesse") << 8 << 0 << 0 << 0 << 0;
    QTest::newRow("8 mit 3, fuenf mit 4") << 8 << 3 << 5 << 5 << 3;
    QTest::newRow("alle 8 mit 4") << 8 << 4 << 0 << 0 << 4;
    // All equal: everyone is tied after shot 10.
    QTest::newRow("alle 10: erster Stechschuss") << 3 << 10 << 0 << 0 << 10;
    // Finalists 0 and 1 have 990 in S 1. The third is tied with them after ten shots and has not
    // fired yet, so the cursor goes to finalist 2, shot 10.
    QTest::newRow("zwei mit S 1: der dritte") << 3 << 10 << 2 << 2 << 10;
    // No slot is left after the fifth shoot-off shot, so the cursor stays on the last finalist's
    // last slot even though the tie is still open.
    QTest::newRow("alle 15 gleich: bleibt auf dem letzten") << 3 << 15 << 0 << 2 << 14;
}

void TestSchussempfang::fortsetzPosition() {
    QFETCH(int, n);
    QFETCH(int, alleBis);
    QFETCH(int, weitere);
    QFETCH(int, teilnehmer);
    QFETCH(int, schuss);
    Zustand z = Finale(n);
    for (int i = 0; i < n; ++i)
        for (int s = 0; s < alleBis; ++s)
            Slot(z, i, s).Ringe = 1000;
    // The row with all 15 shots must keep weitere at 0, since alleBis would otherwise name a slot
    // behind the last shoot-off shot.
    for (int i = 0; i < weitere; ++i)
        Slot(z, i, alleBis).Ringe = 990;
    // The resume position is a pair of finalist and shot. The rows state the cursor as it stands
    // after both this call and CursorNormalisieren.
    std::tie(z.AktTeilnehmer, z.AktSchuss) = FortsetzPosition(z);
    CursorNormalisieren(z);
    QCOMPARE(z.AktTeilnehmer, teilnehmer);
    QCOMPARE(z.AktSchuss, schuss);
}

// Where a shot goes: the slot at the cursor and what it held.
void TestSchussempfang::speichern_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("lageAmCursor"); // 0 typed, 1 machine shot, -1 empty
    QTest::addColumn<bool>("naechsterBelegt");
    QTest::addColumn<int>("ringe");
    QTest::addColumn<int>("zielT");
    QTest::addColumn<int>("zielS");
    QTest::addColumn<int>("lageNachher");
    QTest::addColumn<bool>("ersetzt");
    QTest::newRow("leerer Slot") << 3 << 1 << 0 << -1 << false << 1040 << 1 << 0 << 1 << false;
    // The cursor stays on the shot stored last and moves on only when the next one arrives. Here
    // 0/0 already holds a machine shot, so the new one goes to finalist 1, same shot.
    QTest::newRow("Maschinenschuss am Cursor: weiter")
        << 3 << 0 << 0 << 1 << false << 1040 << 1 << 0 << 1 << false;
    QTest::newRow("letzter Teilnehmer: naechster Schuss")
        << 3 << 2 << 4 << 1 << false << 1000 << 0 << 5 << 1 << false;
    // The operator has gone back to finalist 0. The shot moves on to finalist 1 and overwrites the
    // machine shot there; this is the one row that must report a replacement.
    QTest::newRow("zurueckgegangen: naechster ersetzt")
        << 3 << 0 << 3 << 1 << true << 980 << 1 << 3 << 1 << true;
    // A typed value has Lage 0 and does not push the cursor on. The machine's shot takes its slot,
    // and that does not count as replacing a machine shot.
    QTest::newRow("getippter Wert wird ueberschrieben")
        << 3 << 1 << 2 << 0 << false << 1010 << 1 << 2 << 1 << false;
    QTest::newRow("Ring 0: Lage bleibt 0")
        << 3 << 1 << 2 << -1 << false << 0 << 1 << 2 << 0 << false;
    // With three finalists, index 7 is past the end; the shot goes to the first finalist's next
    // shot, 2 becoming 3.
    QTest::newRow("Cursor hinter dem letzten")
        << 3 << 7 << 2 << -1 << false << 1000 << 0 << 3 << 1 << false;
}

void TestSchussempfang::speichern() {
    QFETCH(int, n);
    QFETCH(int, t);
    QFETCH(int, s);
    QFETCH(int, lageAmCursor);
    QFETCH(bool, naechsterBelegt);
    QFETCH(int, ringe);
    QFETCH(int, zielT);
    QFETCH(int, zielS);
    QFETCH(int, lageNachher);
    QFETCH(bool, ersetzt);
    Zustand z = Finale(n);
    if (lageAmCursor >= 0 && t < n) Slot(z, t, s) = TSchuss{950, 11, 22, int8_t(lageAmCursor), {}};
    // The occupied slot gets values of its own, so the test can tell that vorher holds the old
    // shot, and reserved bytes that are not 0, so it can tell that they survive.
    if (naechsterBelegt) Slot(z, zielT, zielS) = TSchuss{930, 33, 44, 1, {7, 8, 9}};
    z.AktTeilnehmer = t;
    z.AktSchuss = s;
    const Speicherung sp = SchussSchreiben(z, {ringe, 120, -35, false});
    QVERIFY(sp.gespeichert);
    QCOMPARE(z.AktTeilnehmer, zielT);
    QCOMPARE(z.AktSchuss, zielS);
    QCOMPARE(sp.teilnehmer, zielT);
    QCOMPARE(sp.schuss, zielS);
    const TSchuss& ziel = Slot(z, zielT, zielS);
    QCOMPARE(ziel.Ringe, ringe);
    QCOMPARE(ziel.X, 120);
    QCOMPARE(ziel.Y, -35);
    QCOMPARE(int(ziel.LageGueltig), lageNachher);
    QCOMPARE(sp.maschinenschussErsetzt, ersetzt);
    if (naechsterBelegt) {
        QCOMPARE(sp.vorher.Ringe, 930);
        QCOMPARE(ziel.reserviert[2], uint8_t(9)); // reserved bytes kept
    }
    // A shot with ring value 0 leaves the cursor, so the next one takes the same slot.
    if (ringe == 0) {
        // The slot now has Lage 0, just like a typed value, and is therefore filled again instead
        // of being passed over.
        SchussSchreiben(z, {1000, 0, 0, false});
        QCOMPARE(z.AktTeilnehmer, zielT);
        QCOMPARE(z.AktSchuss, zielS);
    }
}

// After the tenth shot of the last finalist the machine's shots go to the finalists of the
// open shoot-offs only, shot by shot; with none open they go nowhere.
void TestSchussempfang::stechen_data() {
    QTest::addColumn<QList<int>>("zehnter");  // shot 10 of each finalist; shots 1..9 are 10.0
    QTest::addColumn<QList<int>>("schuesse"); // what the machine sends afterwards
    QTest::addColumn<QStringList>("ziele");   // "2 S 1": finalist and slot; "-" for none
    // The totals are 10050, 10000 and 10000 in hundredths, so finalists 2 and 3 shoot off. 1040
    // against 1010 decides it, and the third shot finds no place.
    QTest::newRow("Bernd und Clara gleich, Anna nicht")
        << QList<int>{1050, 1000, 1000} << QList<int>{1040, 1010, 900}
        << QStringList{"2 S 1", "3 S 1", "-"};
    QTest::newRow("gleich im ersten Stechschuss: zweiter")
        << QList<int>{1050, 1000, 1000} << QList<int>{1000, 1000, 980, 1020, 1000}
        << QStringList{"2 S 1", "3 S 1", "2 S 2", "3 S 2", "-"};
    QTest::newRow("Anna und Clara gleich")
        << QList<int>{1000, 900, 1000} << QList<int>{1000, 990} << QStringList{"1 S 1", "3 S 1"};
    // After 1000, 1000 and 900 in S 1 the third finalist is last and out. The other two are still
    // level and go on to S 2, where 1020 against 1010 ends it.
    QTest::newRow("drei gleich, einer setzt sich ab")
        << QList<int>{1000, 1000, 1000} << QList<int>{1000, 1000, 900, 1020, 1010, 1000}
        << QStringList{"1 S 1", "2 S 1", "3 S 1", "1 S 2", "2 S 2", "-"};
    // Two ties are open at once, 1 with 2 and 3 with 4. S 1 is shot by all four before any S 2;
    // 1000 against 990 settles the first pair, so only 3 and 4 continue.
    QTest::newRow("zwei Gleichstaende: erst alle S 1")
        << QList<int>{1000, 1000, 900, 900} << QList<int>{1000, 990, 1000, 1000, 980, 970}
        << QStringList{"1 S 1", "2 S 1", "3 S 1", "4 S 1", "3 S 2", "4 S 2"};
    QTest::newRow("kein Gleichstand")
        << QList<int>{1050, 1000, 990} << QList<int>{1000, 1000} << QStringList{"-", "-"};
}

void TestSchussempfang::stechen() {
    QFETCH(QList<int>, zehnter);
    QFETCH(QList<int>, schuesse);
    QFETCH(QStringList, ziele);
    const int n = int(zehnter.size());
    Zustand z = Finale(n);
    // Every slot gets Lage 1, as the machine would leave it. With Lage 0 at the cursor the first
    // shoot-off shot would overwrite E 10 instead of moving on.
    for (int i = 0; i < n; ++i)
        for (int s = 0; s < 10; ++s)
            Slot(z, i, s) = TSchuss{s == 9 ? zehnter[i] : 1000, 0, 0, 1, {}};
    // Just stored: E 10 of the last finalist.
    z.AktTeilnehmer = n - 1;
    z.AktSchuss = 9;
    QStringList wohin;
    for (int ringe : schuesse) {
        const Speicherung sp = SchussSchreiben(z, {ringe, 10, 20, false});
        // There are finalists in every row, so the one reason for not storing a shot is that no
        // shoot-off is open.
        QCOMPARE(sp.gespeichert, !sp.keinStechschuss);
        wohin << (sp.gespeichert ? QStringLiteral("%1 %2")
                                       .arg(sp.teilnehmer + 1)
                                       .arg(SchussBezeichnung(sp.schuss))
                                 : QStringLiteral("-"));
    }
    QCOMPARE(wohin, ziele);
    // Nothing landed in another slot.
    int gespeichert = 0;
    // Counting filled shoot-off slots works because every shot in the rows has a ring value above
    // 0. A shot written to a second place, or one stored despite "-", would change the count.
    for (int i = 0; i < n; ++i)
        for (int s = 10; s < 15; ++s)
            gespeichert += Slot(z, i, s).Ringe > 0;
    QCOMPARE(gespeichert, int(ziele.size() - ziele.count(QStringLiteral("-"))));
}

// Shoot-off shots typed in the grid decided the tie; the cursor resumes on the last of them,
// and a stray machine shot must not replace it.
void TestSchussempfang::getippterStechschussBleibt() {
    Zustand z = Finale(3);
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 10; ++s)
            Slot(z, i, s) = TSchuss{i == 0 ? 1050 : 1000, 0, 0, 1, {}};
    // The first finalist leads with 1050 per shot, the other two are level after ten. 1020 against
    // 1010 in S 1 settles their tie, and nothing is left to shoot.
    Slot(z, 1, 10).Ringe = 1020;
    Slot(z, 2, 10).Ringe = 1010;
    std::tie(z.AktTeilnehmer, z.AktSchuss) = FortsetzPosition(z);
    QCOMPARE(z.AktTeilnehmer, 2);
    QCOMPARE(z.AktSchuss, 10);
    // The slot at the cursor was typed, and during the ten regular shots a typed value would be
    // overwritten. Here the closed shoot-off must win over that rule.
    const Speicherung sp = SchussSchreiben(z, {980, 1, 2, false});
    QVERIFY(sp.keinStechschuss);
    QCOMPARE(Slot(z, 2, 10).Ringe, 1010);
    QCOMPARE(Slot(z, 0, 10).Ringe, 0);
}

// With no finalists there is no place for a shot. It must be reported as not stored and must not
// end up in the first slot of the array.
void TestSchussempfang::ohneTeilnehmer() {
    Zustand z = Finale(0);
    const Speicherung sp = SchussSchreiben(z, {1000, 1, 2, false});
    QVERIFY(!sp.gespeichert);
    QCOMPARE(Slot(z, 0, 0).Ringe, 0);
}

void TestSchussempfang::journal() {
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    Schussjournal j(p);
    j.SetPfad(Schussjournal::PfadZu(ordner.filePath(QStringLiteral("Finaldat.int"))));
    QCOMPARE(j.Pfad(), ordner.filePath(QStringLiteral("Finaldat.log")));
    // A fixed clock makes the time at the start of the line predictable, down to the milliseconds
    // padded to three digits.
    j.SetUhr([] { return QDateTime(QDate(2026, 12, 24), QTime(14, 5, 6, 7)); });
    Zustand z = Finale(2);
    Slot(z, 0, 0) = TSchuss{950, 1, 2, 1, {}};
    z.AktTeilnehmer = 1; // the operator went back to finalist 0 and the next slot is taken
    Slot(z, 1, 0) = TSchuss{930, 3, 4, 1, {}};
    z.AktTeilnehmer = 0;
    // The cursor stands on the machine shot of finalist 0, so this one moves on to finalist 1 and
    // replaces the 930 there. That is why the first journal line names Tln 2 and a previous value.
    const Speicherung sp = SchussSchreiben(z, {1040, 0, -100, false});
    QVERIFY(
        j.Gespeichert(z, QStringLiteral("Disag RM III"), QStringLiteral("SCH=1;10.4;100;0\r"), sp));
    QVERIFY(j.Wiederholung(QStringLiteral("Disag RM III"), QStringLiteral("SCH=1;10.4;100;0")));
    QVERIFY(j.Umwandlungsfehler(QStringLiteral("SAM 4000"), QStringLiteral("x"),
                                QStringLiteral("'x' ist kein gültiger Gleitkommawert")));
    // The journal only writes the line and gets the old shot handed in. Slot 1/0 still holds the
    // 1040 stored above, which the line has to show as the previous value.
    QVERIFY(j.Geloescht(z, 1, 0, Slot(z, 1, 0)));
    QFile datei(j.Pfad());
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(datei.readAll()).split(QLatin1Char('\n'));
    // Four lines, plus the empty part that split() yields after the last newline.
    QCOMPARE(zeilen.size(), 5);
    // The carriage return is written as \x0d, so a control character in a machine's text cannot
    // break the line apart.
    QCOMPARE(zeilen[0], QStringLiteral("2026-12-24 14:05:06.007\tDisag RM III\tSCHUSS\t"
                                       "\"SCH=1;10.4;100;0\\x0d\" -> Tln 2 (Schütze 2) E 1: "
                                       "Ringe 1040 X 0 Y -100 Lage 1; vorher Ringe 930 X 3 Y 4 "
                                       "Lage 1; Maschinenschuss ersetzt; Finale \"\""));
    QVERIFY(zeilen[1].endsWith(
        QStringLiteral("WIEDERHOLUNG\t\"SCH=1;10.4;100;0\": nicht noch einmal gespeichert")));
    QVERIFY(zeilen[2].contains(QStringLiteral("SAM 4000\tFEHLER\t\"x\": 'x' ist kein gültiger")));
    QVERIFY(zeilen[3].endsWith(
        QStringLiteral("GELOESCHT\tTln 2 (Schütze 2) E 1: vorher Ringe 1040 X 0 Y -100 Lage 1")));
    QCOMPARE(zeilen[4], QString());
    QVERIFY(p.fragen.isEmpty());
}

void TestSchussempfang::journalFehlerEinmalGemeldet() {
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    // Each dialog uses up one prepared answer. With a single answer for two failed writes, a
    // second dialog would be left without one and show up in unbeantwortet at the end.
    p.antworten << KnopfOk;
    Schussjournal j(p);
    // A folder where the journal should be: every write fails.
    const QString pfad = ordner.filePath(QStringLiteral("Finaldat.log"));
    QVERIFY(QDir().mkdir(pfad));
    j.SetPfad(pfad);
    QVERIFY(!j.NichtGespeichert(QStringLiteral("SAM 4000"), QStringLiteral("a"), {}));
    QVERIFY(!j.NichtGespeichert(QStringLiteral("SAM 4000"), QStringLiteral("b"), {}));
    QCOMPARE(p.fragen.size(), 1);
    QCOMPARE(p.fragen[0].titel, QStringLiteral("Fehler"));
    QVERIFY(
        p.fragen[0].text.startsWith(QStringLiteral("Fehler beim Schreiben des Schussprotokolls")));
    QVERIFY(p.fragen[0].text.contains(pfad));
    // Writable again: the next line goes in, and a later failure is told again.
    QVERIFY(QDir().rmdir(pfad));
    QVERIFY(j.NichtGespeichert(QStringLiteral("SAM 4000"), QStringLiteral("c"), {}));
    // Replacing the file by a folder makes writing fail again. The successful write in between has
    // reset the notice, so a second dialog is due.
    QVERIFY(QFile::remove(pfad) && QDir().mkdir(pfad));
    p.antworten << KnopfOk;
    QVERIFY(!j.NichtGespeichert(QStringLiteral("SAM 4000"), QStringLiteral("d"), {}));
    QCOMPARE(p.fragen.size(), 2);
    QVERIFY(!p.unbeantwortet);
}

// A writer killed in the middle of a line leaves it without its newline: the next line starts
// on a line of its own, so only the cut one is lost to the replay, not the new one too.
void TestSchussempfang::abgeschnitteneZeile() {
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    Schussjournal j(p);
    j.SetPfad(ordner.filePath(QStringLiteral("Finaldat.log")));
    QFile d(j.Pfad());
    QVERIFY(d.open(QIODevice::WriteOnly));
    d.write("2026-12-24 14:05:06.007\tSAM 4000\tSCHU");
    d.close();
    QVERIFY(j.Quittiert(QStringLiteral("SAM 4000"), QStringLiteral("A")));
    QVERIFY(d.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = d.readAll().split('\n');
    // The cut line, the new one and the empty part after the final newline. If the journal simply
    // appended, the two would run together and only two parts would come out.
    QCOMPARE(zeilen.size(), 3);
    QVERIFY(zeilen[1].endsWith("\tSAM 4000\tQUITTIERT\t\"A\""));
    Zustand z = Finale(3);
    // The cut line is refused, the new one read.
    const Nachtrag n = JournalNachtragen(z, zeilen.join('\n'));
    QCOMPARE(n.abgelehnt, QStringList{QStringLiteral("Zeile 1: unlesbar")});
}

// A full disk: the lines that cannot be written wait in memory, in order, and reach the file
// with the first write that succeeds; the operator is told once, with the system's reason.
void TestSchussempfang::volleFestplatte_data() {
    QTest::addColumn<bool>("tmpfs");
    QTest::newRow("Schreiber mit ENOSPC") << false;
    QTest::newRow("kleines tmpfs") << true;
}

void TestSchussempfang::volleFestplatte() {
    QFETCH(bool, tmpfs);
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    p.antworten << KnopfOk;
    Schussjournal j(p);
    const QString pfad = ordner.filePath(QStringLiteral("Finaldat.log"));
    j.SetPfad(pfad);
    // Read by the writer below through its reference capture, so clearing it later makes the same
    // writer succeed.
    bool voll = true;
    QString fueller;
    // Unmounts on every way out, including the early return of a failed check. It is declared
    // after the QTemporaryDir and thus destroyed before it, so the folder is no longer a mount
    // point when it gets removed.
    struct Aushaengen {
        QString ordner;
        ~Aushaengen() {
            if (!ordner.isEmpty()) ::umount(QFile::encodeName(ordner).constData());
        }
    } aushaengen;
    if (tmpfs) {
        if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(ordner.path()).constData(),
                                        "tmpfs", 0, "size=16k") != 0)
            QSKIP("a tmpfs needs root");
        aushaengen.ordner = ordner.path();
        fueller = ordner.filePath(QStringLiteral("fueller"));
        QFile f(fueller);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The flush matters: QFile buffers, so write() alone can report success although the disk
        // is full. The loop ends with the first block that does not reach the file system.
        while (f.write(QByteArray(4096, 'x')) > 0 && f.flush()) {
        }
        f.close();
    } else {
        j.SetSchreiber([&](const QString& ziel, const QByteArray& bytes, bool) {
            if (voll) {
                errno = ENOSPC;
                return false;
            }
            QFile d(ziel);
            return d.open(QIODevice::Append) && d.write(bytes) == bytes.size();
        });
    }
    // Each call returns false because its line is not in the file yet, but the line is kept.
    // Twenty failures in a row must lead to twenty waiting lines and one dialog.
    for (int i = 0; i < 20; ++i)
        QVERIFY(
            !j.NichtGespeichert(QStringLiteral("SAM 4000"), QStringLiteral("Zeile %1").arg(i), {}));
    QCOMPARE(j.Ausstehend(), 20);
    QCOMPARE(p.fragen.size(), 1);
    QVERIFY2(p.fragen[0].text.contains(QStringLiteral("Kein Speicherplatz auf dem Gerät")),
             qPrintable(p.fragen[0].text));
    QVERIFY(!p.fragen[0].text.contains(QStringLiteral("Unbekannter Fehler")));
    // Room again: the next line takes all the waiting ones with it.
    voll = false;
    if (tmpfs) QVERIFY(QFile::remove(fueller));
    QVERIFY(j.NichtGespeichert(QStringLiteral("SAM 4000"), QStringLiteral("Zeile 20"), {}));
    QCOMPARE(j.Ausstehend(), 0);
    QFile d(pfad);
    QVERIFY(d.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = d.readAll().split('\n');
    d.close();
    // The 21 lines numbered 0 to 20 and the empty part after the last newline. The loop below
    // checks the order as well, since each line must end with its own number.
    QCOMPARE(zeilen.size(), 22);
    for (int i = 0; i <= 20; ++i)
        QVERIFY2(zeilen[i].endsWith(QStringLiteral("\"Zeile %1\"").arg(i).toUtf8()),
                 zeilen[i].constData());
}

// Each row replays a journal into a final whose first slot holds inDerDatei. A refused line leaves
// its slot alone and is named by its number in the journal, counted from 1.
void TestSchussempfang::nachtragen_data() {
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<int>("inDerDatei"); // Ringe of T1 E1 in the working file before
    QTest::addColumn<int>("uebernommen");
    QTest::addColumn<QStringList>("abgelehnt");
    QTest::addColumn<int>("t1e1");   // Ringe of T1 E1 afterwards
    QTest::addColumn<bool>("offen"); // a stored SAM record still unacknowledged
    const QString t1 = QStringLiteral("Schütze 1"), t2 = QStringLiteral("Schütze 2");
    const QByteArray a = Schusszeile(QStringLiteral("A"), 1, t1, 1, 1040, 0);
    const QByteArray b = Schusszeile(QStringLiteral("B"), 2, t2, 1, 980, 0);
    const QByteArray quittiertA = Zeile("SAM 4000", "QUITTIERT", QStringLiteral("\"A\""));
    const QByteArray gesichert = Zeile("-", "GESICHERT", QStringLiteral("Finaldat.int"));
    // Both shots are taken over. A has been acknowledged and B has not, so B stays open.
    QTest::newRow("vollstaendig") << a + quittiertA + b << 0 << 2 << QStringList{} << 1040 << true;
    QTest::newRow("schon in der Arbeitsdatei")
        << a + quittiertA << 1040 << 0 << QStringList{} << 1040 << false;
    // The checkpoint says that the shots before it are in the working file, so A is not replayed
    // even though the slot is empty. The acknowledgement after it still counts, and nothing stays
    // open.
    QTest::newRow("vor dem Pruefpunkt")
        << a + gesichert + quittiertA << 0 << 0 << QStringList{} << 0 << false;
    // Taking off 20 bytes removes the newline and the end of the text back into the last Lage. A
    // last line without its newline is reported as cut off; a damaged one that has its newline, as
    // in the next row, as unreadable.
    QTest::newRow("letzte Zeile abgeschnitten")
        << a + b.left(b.size() - 20) << 0 << 1
        << QStringList{QStringLiteral("Zeile 2: abgeschnitten")} << 1040 << true;
    QByteArray kaputt = b;
    kaputt.replace("Ringe 980", "Ringe 9x0");
    QTest::newRow("kaputter Wert")
        << a + kaputt << 0 << 1 << QStringList{QStringLiteral("Zeile 2: unlesbar")} << 1040 << true;
    QTest::newRow("anderes Finale")
        << Schusszeile(QStringLiteral("A"), 1, t1, 1, 1040, 0, QStringLiteral("Anders.fin")) << 0
        << 0 << QStringList{QStringLiteral("Zeile 1: anderes Finale")} << 0 << true;
    QTest::newRow("anderer Schuetze")
        << Schusszeile(QStringLiteral("A"), 1, QStringLiteral("Meier"), 1, 1040, 0) << 0 << 0
        << QStringList{QStringLiteral("Zeile 1: anderes Finale")} << 0 << true;
    // The line leads from 0 to 1040, but the slot holds 700, which is neither. The value came from
    // elsewhere, so the line is refused and 700 stays.
    QTest::newRow("Platz inzwischen anders belegt")
        << a << 700 << 0
        << QStringList{QStringLiteral("Zeile 1: Tln 1 (Schütze 1) E 1 inzwischen anders belegt")}
        << 700 << true;
    // The deletion applies to the 1040 it names. The slot holds 700 by now, so it is kept, and
    // this does not count as a refusal.
    QTest::newRow("geloescht, danach im Raster getippt")
        << Zeile("-", "GELOESCHT",
                 QStringLiteral("Tln 1 (Schütze 1) E 1: vorher Ringe 1040 X 1 Y 2 Lage 1"))
        << 700 << 0 << QStringList{} << 700 << false;
    // The lines are applied in order: the shot is taken over and counted, then deleted, which
    // leaves 0. Deleting does not acknowledge the record, so it stays open.
    QTest::newRow("danach geloescht")
        << a + Zeile("-", "GELOESCHT",
                     QStringLiteral("Tln 1 (Schütze 1) E 1: vorher Ringe 1040 X 1 Y 2 Lage 1"))
        << 0 << 1 << QStringList{} << 0 << true;
}

void TestSchussempfang::nachtragen() {
    QFETCH(QByteArray, journal);
    QFETCH(int, inDerDatei);
    QFETCH(int, uebernommen);
    QFETCH(QStringList, abgelehnt);
    QFETCH(int, t1e1);
    QFETCH(bool, offen);
    Zustand z = Finale(3);
    TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("F.fin"));
    // 1040 gets the same X, Y and Lage as the line from Schusszeile, so it is recognised as the
    // same shot. Any other value looks typed, with position 0 and Lage 0.
    if (inDerDatei > 0)
        Slot(z, 0, 0) = TSchuss{inDerDatei,
                                inDerDatei == 1040 ? 1 : 0,
                                inDerDatei == 1040 ? 2 : 0,
                                int8_t(inDerDatei == 1040),
                                {}};
    const Nachtrag n = JournalNachtragen(z, journal);
    QCOMPARE(n.uebernommen.size(), uebernommen);
    QCOMPARE(n.abgelehnt, abgelehnt);
    QCOMPARE(Slot(z, 0, 0).Ringe, t1e1);
    QCOMPARE(n.offen.contains(QStringLiteral("SAM 4000")), offen);
    // Two shots are taken over in the first row alone. The message shows ring values in tenths
    // with a decimal comma, 1040 as 10,4, and the open record keeps its quotes as in the journal.
    if (uebernommen == 2) {
        QCOMPARE(Slot(z, 1, 0).Ringe, 980);
        QCOMPARE(Slot(z, 1, 0).X, 1);
        QCOMPARE(NachtragMeldung(z, n),
                 QStringLiteral("2 Schüsse aus dem Schussprotokoll übernommen: Tln 1 (Schütze 1) "
                                "E 1: 10,4; Tln 2 (Schütze 2) E 1: 9,8"));
        QCOMPARE(n.offen.value(QStringLiteral("SAM 4000")), QStringLiteral("\"B\""));
    }
    // A refusal must also reach the operator, so its text has to appear in the message.
    if (!abgelehnt.isEmpty()) QVERIFY(NachtragMeldung(z, n).contains(abgelehnt.first()));
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included here, after the class.
QTEST_MAIN(TestSchussempfang)
#include "test_schussempfang.moc"
