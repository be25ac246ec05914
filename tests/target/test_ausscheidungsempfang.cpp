// The cursor rule of the elimination final as a table of situations, and what storing a
// machine shot there does: tenths kept, the slot chosen, machine, time and replaced value kept,
// the journal line.

#include "target/ausscheidungsempfang.h"

#include "support/achterfinale.h"
#include "support/skriptplattform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;

namespace {

// Builds a shot that carries only a ring value, in hundredths, so 1010 is 10.1; its other fields
// keep their defaults.
AFSchuss Wert(int32_t ringe) {
    AFSchuss s;
    s.Ringe = ringe;
    return s;
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, calling it once per row. Each test builds its own final from the fixtures, so no state
// passes between rows. Slots are written as finalist, shot, point, shoot-off shot: finalists and
// shoot-off shots count from 0, shots from 1, and a shoot-off slot has shot 0 and the point it
// follows.
class TestAusscheidungsempfang : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cursor_data();
    void cursor();
    void stechenUmGold();
    void dreierStechen_data();
    void dreierStechen();
    void speichern_data();
    void speichern();
    void journal();
};

// Each row starts from a final filled up to shot "bis", adds shots and shoot-off values, and names
// the slot the cursor must take next.
void TestAusscheidungsempfang::cursor_data() {
    QTest::addColumn<int>("bis");
    QTest::addColumn<QList<int>>("dazu");     // more shots: finalist, shot, ...
    QTest::addColumn<QList<int>>("stechen");  // shoot-off shots after 16: finalist, value, ...
    QTest::addColumn<int>("folge");           // 0 nach Schütze, 1 nach Schuss
    QTest::addColumn<QList<int>>("erwartet"); // finalist, shot, point, shoot-off shot; {} none

    using L = QList<int>;
    QTest::newRow("leer, nach Schütze") << 0 << L{} << L{} << 0 << L{0, 1, 0, 0};
    QTest::newRow("leer, nach Schuss") << 0 << L{} << L{} << 1 << L{0, 1, 0, 0};
    QTest::newRow("Serie nach Schütze: erst alle des ersten")
        << 0 << L{0, 1, 0, 2, 0, 3} << L{} << 0 << L{0, 4, 0, 0};
    QTest::newRow("Serie nach Schütze: dann der nächste")
        << 0 << L{0, 1, 0, 2, 0, 3, 0, 4, 0, 5} << L{} << 0 << L{1, 1, 0, 0};
    QTest::newRow("Serie nach Schuss: der nächste Schütze")
        << 0 << L{0, 1} << L{} << 1 << L{1, 1, 0, 0};
    // All eight have fired shot 1, so the order by shot wraps to finalist 0 with shot 2.
    QTest::newRow("Serie nach Schuss: nach dem letzten der nächste Schuss")
        << 0 << L{0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1} << L{} << 1 << L{0, 2, 0, 0};
    // Finalist 1 has shots 1, 2, 4 and 5: the gap at 3 comes before anything later in the series.
    QTest::newRow("Serie: eine Lücke zuerst")
        << 0 << L{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 1, 1, 1, 2, 1, 4, 1, 5} << L{} << 0
        << L{1, 3, 0, 0};
    QTest::newRow("zweite Serie") << 5 << L{} << L{} << 0 << L{0, 6, 0, 0};
    QTest::newRow("zweite Serie nach Schuss") << 5 << L{0, 6} << L{} << 1 << L{1, 6, 0, 0};
    // From shot 11 on the finalists take turns after each shot even in the order by finalist:
    // finalist 3 is due for shot 11, not finalist 0 for shot 12.
    QTest::newRow("Einzelschuss: nach Startfolge")
        << 10 << L{0, 11, 1, 11, 2, 11} << L{} << 0 << L{3, 11, 0, 0};
    QTest::newRow("Einzelschuss: gleich in beiden Folgen")
        << 10 << L{0, 11, 1, 11, 2, 11} << L{} << 1 << L{3, 11, 0, 0};
    // Seven values for shot 13 complete the round because finalist 7 went out after 12; the next
    // slot is shot 14 of finalist 0.
    QTest::newRow("Ausgeschiedener übersprungen")
        << 12 << L{0, 13, 1, 13, 2, 13, 3, 13, 4, 13, 5, 13, 6, 13} << L{} << 0 << L{0, 14, 0, 0};
    QTest::newRow("Stechen: nur die Gleichen") << 16 << L{} << L{} << 0 << L{4, 0, 16, 0};
    QTest::newRow("Stechen: der zweite Gleiche") << 16 << L{} << L{4, 1000} << 0 << L{5, 0, 16, 0};
    // With 10.0 each the tie stands, so the cursor returns to finalist 4 with shoot-off index 1,
    // the second shoot-off shot.
    QTest::newRow("Stechen: wieder gleich, noch ein Schuss")
        << 16 << L{} << L{4, 1000, 5, 1000} << 1 << L{4, 0, 16, 1};
    QTest::newRow("Stechen entschieden: weiter mit 17")
        << 16 << L{} << L{4, 1020, 5, 980} << 0 << L{0, 17, 0, 0};
    // Finalist 5 lost the shoot-off with 9.8 against 10.2, so five values for shot 17 are enough
    // to move on to 18.
    QTest::newRow("nach dem Stechen ohne den Ausgeschiedenen")
        << 16 << L{0, 17, 1, 17, 2, 17, 3, 17, 4, 17} << L{4, 1020, 5, 980} << 0 << L{0, 18, 0, 0};
    QTest::newRow("alles geschossen") << 24 << L{} << L{} << 0 << L{};
}

void TestAusscheidungsempfang::cursor() {
    QFETCH(int, bis);
    QFETCH(QList<int>, dazu);
    QFETCH(QList<int>, stechen);
    QFETCH(int, folge);
    QFETCH(QList<int>, erwartet);
    Ausscheidungsfinale f = test::AusscheidungBis(bis);
    // The list is read in pairs. Shots count from 1 in the table but from 0 in the array, hence
    // the minus 1. The values come from the fixture so that the totals, and with them the ties and
    // eliminations, stay as the rows expect.
    for (int i = 0; i + 1 < dazu.size(); i += 2)
        f.Teilnehmer[size_t(dazu[i])].Schuesse[size_t(dazu[i + 1] - 1)].Ringe =
            test::AusscheidungWert(dazu[i], dazu[i + 1]);
    // The shoot-off values belong to the point after shot 16, and their order in the list is the
    // order of the rounds.
    for (int i = 0; i + 1 < stechen.size(); i += 2)
        f.Teilnehmer[size_t(stechen[i])].Stechschuesse[16].push_back(Wert(stechen[i + 1]));
    const AFStelle s =
        NaechsteStelle(f, folge == 0 ? Serienfolge::NachSchuetze : Serienfolge::NachSchuss);
    if (erwartet.isEmpty()) {
        QVERIFY(!s.Gueltig());
        return;
    }
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QList<int>{s.Teilnehmer, s.Schuss, s.Punkt, s.Stechschuss}), erwartet);
}

void TestAusscheidungsempfang::stechenUmGold() {
    // Bea fires 10.8 from shot 19 on and is level with Anna after 24 (252.0 each): the shoot-off
    // for first place is theirs alone, shot by shot until one is higher.
    Ausscheidungsfinale f = test::AusscheidungBis(24);
    for (int s = 19; s <= 24; ++s)
        f.Teilnehmer[1].Schuesse[size_t(s - 1)].Ringe = 1080;
    // The level totals are the precondition for everything below: without them there is no
    // shoot-off slot after 24.
    QCOMPARE(AusscheidungsSumme(f.Teilnehmer[0], 24), AusscheidungsSumme(f.Teilnehmer[1], 24));
    QCOMPARE(NaechsteStelle(f, Serienfolge::NachSchuss), (AFStelle{0, 0, 24, 0}));
    f.Teilnehmer[0].Stechschuesse[24] = {Wert(1010)};
    QCOMPARE(NaechsteStelle(f, Serienfolge::NachSchuss), (AFStelle{1, 0, 24, 0}));
    // Both now have 10.1, so the first round decides nothing and the next slot is Anna's second
    // shoot-off shot.
    f.Teilnehmer[1].Stechschuesse[24] = {Wert(1010)};
    QCOMPARE(NaechsteStelle(f, Serienfolge::NachSchuss), (AFStelle{0, 0, 24, 1}));
    f.Teilnehmer[0].Stechschuesse[24].push_back(Wert(990));
    f.Teilnehmer[1].Stechschuesse[24].push_back(Wert(1030));
    // The second round, 9.9 against 10.3, breaks the tie, and after 24 shots no slot is left.
    QVERIFY(!NaechsteStelle(f, Serienfolge::NachSchuss).Gueltig());
    const AusscheidungsStand st = BerechneAusscheidung(f, 24);
    QVERIFY(st.Beendet);
    QCOMPARE(st.Von(1)->Platz, 1);
    QCOMPARE(st.Von(0)->Platz, 2);
    // Nobody else may fire there.
    QCOMPARE(
        Sperrgrund(f, st, {2, 0, 24, 0}),
        QStringLiteral("Cora Dahl ist nach Schuss 22 ausgeschieden (Platz 3): kein St24/1 mehr."));
}

// An empty "grund" means the slot may be fired. A third number of -1 in "stelle" marks an ordinary
// shot, and the second number is then the shot instead of the point.
void TestAusscheidungsempfang::dreierStechen_data() {
    QTest::addColumn<int>("runden");        // shoot-off shots fired
    QTest::addColumn<QList<int>>("stelle"); // finalist, point, shoot-off shot
    QTest::addColumn<QString>("grund");
    using L = QList<int>;
    QTest::newRow("alle drei schießen den ersten") << 0 << L{6, 12, 0} << "";
    QTest::newRow("nicht gleich") << 0 << L{0, 12, 0}
                                  << "Anna Berger ist nicht im Stechen nach Schuss 12.";
    // Fritz's 10.5 beats the two 10.0, so he is saved and may not fire in the second round.
    QTest::newRow("der Höchste ist heraus")
        << 1 << L{5, 12, 1} << "Fritz Gran schießt im Stechen nach Schuss 12 nicht mehr mit.";
    QTest::newRow("die zwei Tiefsten weiter") << 1 << L{7, 12, 1} << "";
    // Shoot-off index 2 is the third shot, as the message counts it; 9.0 against 10.0 has settled
    // the tie one round earlier.
    QTest::newRow("nach der Entscheidung")
        << 2 << L{7, 12, 2} << "Das Stechen nach Schuss 12 ist vor dem 3. Stechschuss entschieden.";
    QTest::newRow("der Ausgeschiedene")
        << 2 << L{6, 13, -1}
        << "Gerd Hahn ist nach Schuss 12 ausgeschieden (Platz 8): kein Schuss 13 mehr.";
    QTest::newRow("der Gerettete schießt weiter") << 2 << L{7, 13, -1} << "";
}

void TestAusscheidungsempfang::dreierStechen() {
    // Fritz, Gerd and Hugo level on 120.0 after 12; the first shoot-off shot (10.5, 10.0, 10.0)
    // leaves Gerd and Hugo, the second (9.0, 10.0) takes Gerd out in place 8.
    QFETCH(int, runden);
    QFETCH(QList<int>, stelle);
    QFETCH(QString, grund);
    Ausscheidungsfinale f = test::AusscheidungBis(12);
    for (int t : {5, 6, 7})
        for (int s = 0; s < 12; ++s)
            f.Teilnehmer[size_t(t)].Schuesse[size_t(s)].Ringe = 1000;
    // One row per round, columns for finalists 5, 6 and 7. KeinWert is negative, so the check
    // below leaves Fritz without a second shoot-off shot.
    const int32_t werte[2][3] = {{1050, 1000, 1000}, {KeinWert, 900, 1000}};
    for (int r = 0; r < runden; ++r)
        for (int t : {5, 6, 7})
            if (werte[r][t - 5] >= 0)
                f.Teilnehmer[size_t(t)].Stechschuesse[12].push_back(Wert(werte[r][t - 5]));
    const AusscheidungsStand st = AktuellerStand(f);
    const AFStelle s = stelle[2] < 0 ? AFStelle{stelle[0], stelle[1]}
                                     : AFStelle{stelle[0], 0, stelle[1], stelle[2]};
    QCOMPARE(Sperrgrund(f, st, s), grund);
    // The cursor goes to the first of those still level, or on to shot 13.
    const AFStelle naechste = NaechsteStelle(f, Serienfolge::NachSchuetze);
    // Indexed by the number of rounds fired: first Fritz opens the shoot-off, then Gerd opens the
    // second round without him, then Anna goes on with shot 13.
    const AFStelle soll[3] = {{5, 0, 12, 0}, {6, 0, 12, 1}, {0, 13}};
    QCOMPARE(naechste, soll[runden]);
}

void TestAusscheidungsempfang::speichern_data() {
    QTest::addColumn<int>("bis");
    QTest::addColumn<QList<int>>("cursor");   // finalist, shot, point, shoot-off shot
    QTest::addColumn<int>("dort");            // typed (-2: machine 9.9) value at the cursor first
    QTest::addColumn<int>("ringe");           // sent by the machine
    QTest::addColumn<QList<int>>("erwartet"); // slot it goes to; {} none
    QTest::addColumn<int>("gespeichert");
    QTest::addColumn<int>("ersetzt");

    using L = QList<int>;
    // 10.47 becomes 10.4: the hundredth is cut off, where rounding would give 10.5.
    QTest::newRow("Hundertstel abgeschnitten")
        << 0 << L{0, 1, 0, 0} << KeinWert << 1047 << L{0, 1, 0, 0} << 1040 << KeinWert;
    // A ring value of 0 must stay distinct from KeinWert, or a miss would leave its slot open.
    QTest::newRow("eine Null ist ein Schuss")
        << 0 << L{0, 1, 0, 0} << KeinWert << 0 << L{0, 1, 0, 0} << 0 << KeinWert;
    QTest::newRow("getippter Wert am Cursor ersetzt")
        << 0 << L{2, 3, 0, 0} << 1000 << 1050 << L{2, 3, 0, 0} << 1050 << 1000;
    // A machine shot is not overwritten. The new one goes to the first open slot, which was empty,
    // so no replaced value is recorded.
    QTest::newRow("Maschinenschuss am Cursor bleibt")
        << 0 << L{2, 3, 0, 0} << -2 << 1050 << L{0, 1, 0, 0} << 1050 << KeinWert;
    QTest::newRow("nach dem Ausscheiden: zur nächsten Stelle")
        << 12 << L{7, 13, 0, 0} << KeinWert << 1010 << L{0, 13, 0, 0} << 1010 << KeinWert;
    // Finalist 0 is not among those level after 16, so the shot goes to the first of them,
    // finalist 4.
    QTest::newRow("nicht im Stechen: zu den Gleichen")
        << 16 << L{0, 0, 16, 0} << KeinWert << 1010 << L{4, 0, 16, 0} << 1010 << KeinWert;
    // The last two zeros are not compared, because speichern returns early when no slot is
    // expected.
    QTest::newRow("nichts mehr offen") << 24 << L{7, 24, 0, 0} << -2 << 1010 << L{} << 0 << 0;
}

void TestAusscheidungsempfang::speichern() {
    QFETCH(int, bis);
    QFETCH(QList<int>, cursor);
    QFETCH(int, dort);
    QFETCH(int, ringe);
    QFETCH(QList<int>, erwartet);
    QFETCH(int, gespeichert);
    QFETCH(int, ersetzt);
    Zustand z;
    z.Ausscheidung = test::AusscheidungBis(bis);
    const AFStelle c{cursor[0], cursor[1], cursor[2], cursor[3]};
    // Puts the earlier shot at the cursor. Apart from the value, only the source tells a machine
    // shot from a typed one here, so the source is set for -2 alone.
    if (dort != KeinWert) {
        AFSchuss vorher;
        vorher.Ringe = dort == -2 ? 990 : dort;
        if (dort == -2) vorher.Quelle = QStringLiteral("SAM 4000");
        if (AFWertAn(*z.Ausscheidung, c) < 0) QVERIFY(SchussAnStelle(*z.Ausscheidung, c, vorher));
    }
    const QDateTime zeit(QDate(2026, 5, 1), QTime(14, 3, 7));
    // Copied after the setup and before the store, so that a refused shot can be shown to have
    // changed none of the ordinary values.
    const Ausscheidungsfinale vorher = *z.Ausscheidung;
    const AFSpeicherung s = AusscheidungsschussSpeichern(z, c, Serienfolge::NachSchuetze,
                                                         Maschinenschuss{ringe, 120, -340, false},
                                                         QStringLiteral("Disag RM III"), zeit);
    if (erwartet.isEmpty()) {
        QVERIFY(!s.gespeichert);
        for (int t = 0; t < 8; ++t)
            for (int i = 1; i <= 24; ++i)
                QCOMPARE(z.Ausscheidung->Teilnehmer[size_t(t)].Wert(i),
                         vorher.Teilnehmer[size_t(t)].Wert(i));
        return;
    }
    QVERIFY(s.gespeichert);
    const AFStelle ziel{erwartet[0], erwartet[1], erwartet[2], erwartet[3]};
    QCOMPARE(s.stelle, ziel);
    // The pointer is checked before it is read. The time must be the one passed in, which is why a
    // fixed one is used.
    const AFSchuss* a = AFSchussAn(*z.Ausscheidung, ziel);
    QVERIFY(a);
    QCOMPARE(a->Ringe, gespeichert);
    QCOMPARE(a->X, 120);
    QCOMPARE(a->Y, -340);
    QVERIFY(a->LageGueltig);
    QCOMPARE(a->Quelle, QStringLiteral("Disag RM III"));
    QCOMPARE(a->Zeit, zeit);
    QCOMPARE(a->Ersetzt, ersetzt);
    QCOMPARE(s.nachher.Ringe, gespeichert);
    // The machine shot that stayed is still there.
    if (dort == -2) QCOMPARE(AFWertAn(*z.Ausscheidung, c), 990);
}

void TestAusscheidungsempfang::journal() {
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    Schussjournal j(p);
    j.SetPfad(ordner.filePath(QStringLiteral("Finaldat.log")));
    // The fixed clock makes the line stamps predictable to the millisecond; the shot's own time
    // below is the current one and does not appear in the lines.
    j.SetUhr([] { return QDateTime(QDate(2026, 5, 1), QTime(14, 3, 7, 250)); });
    Zustand z;
    z.Ausscheidung = test::AusscheidungBis(16);
    // The cursor is a default slot, so the shot goes to the next open one: after 16 that is Eva's
    // first shoot-off shot, written as St16/1.
    const AFSpeicherung s = AusscheidungsschussSpeichern(
        z, {}, Serienfolge::NachSchuetze, Maschinenschuss{1020, 5, -7, false},
        QStringLiteral("SAM 4000"), QDateTime::currentDateTime());
    QVERIFY(AFGespeichertJournalieren(j, *z.Ausscheidung, QStringLiteral("SAM 4000"),
                                      QStringLiteral("R\x01"), s));
    // Shot 3 is element 2 of the array. The call is given the old shot to write down as the value
    // before the deletion.
    QVERIFY(AFGeloeschtJournalieren(j, *z.Ausscheidung, {0, 3},
                                    z.Ausscheidung->Teilnehmer[0].Schuesse[2]));
    QFile datei(j.Pfad());
    QVERIFY(datei.open(QIODevice::ReadOnly));
    // The journal object still exists while the file is read, so both lines must already be in the
    // file. Fields are split by tabs, the raw byte 1 is written as readable \x01, finalists count
    // from 1, and an empty slot shows as Ringe -1.
    QCOMPARE(QString::fromUtf8(datei.readAll()),
             QStringLiteral("2026-05-01 14:03:07.250\tSAM 4000\tSCHUSS\t\"R\\x01\" -> Tln 5 (Eva "
                            "Falk) St16/1: Ringe 1020 X 5 Y -7 Lage 1; vorher Ringe -1 X 0 Y 0 "
                            "Lage 0\n"
                            "2026-05-01 14:03:07.250\t-\tGELOESCHT\tTln 1 (Anna Berger) Schuss "
                            "3: vorher Ringe 1050 X 0 Y 0 Lage 0\n"));
}

// The moc file included next is needed because the Q_OBJECT class is defined in this .cpp; without
// it the test does not link.
QTEST_MAIN(TestAusscheidungsempfang)
#include "test_ausscheidungsempfang.moc"
