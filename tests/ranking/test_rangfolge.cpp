// Ranking: the three keys, the exchange procedure, ties after shot 10 and their shoot-off
// within each group, the shown values.

#include "beispielfinale.h"

#include "ranking/rangfolge.h"
#include "ranking/rangtexte.h"

#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <functional>
#include <set>

using namespace tarvik;
using namespace tarvik::test;

using Aufbau = std::function<void(Zustand&)>;
// QTest stores test data in a QVariant, so the setup function type has to be a declared metatype
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Aufbau)

namespace {

// Start numbers in place order.
QList<int> Reihenfolge(const Rangliste& r) {
    // Rangfolge holds zero-based slots, so 1 is added to get the start number. Only the first
    // Teilnehmer places are read, because the places behind them hold -1.
    QList<int> nr;
    for (int platz = 0; platz < r.Teilnehmer; ++platz)
        nr << r.Rangfolge[platz] + 1;
    return nr;
}

// Indexed by place, not by finalist: 0 means no shoot-off, any other value is the first place of
// the tie, counted from 1. A tie for places 2-3 reads 0, 2, 2.
QList<int> Stechplaetze(const Rangliste& r) {
    QList<int> s;
    for (int platz = 0; platz < r.Teilnehmer; ++platz)
        s << r.StechPlatz[platz];
    return s;
}

// Eight finalists in order 1; after shot 10 the places are taken by the start numbers
// 1, 2, 4, 5, 3, 7, 8, 6, with 2 and 4 tied for places 2-3 and 7 and 8 for places 6-7.
// stech holds shot 11 of the finalists on places 2, 3, 6 and 7.
void AchtMitZweiGruppen(Zustand& z, std::array<int, 4> stech = {}) {
    // Nine shots of 10.0 make 9000, and the tenth carries the rest, for example 10400 - 9000 =
    // 1400. Only the sum after shot 10 matters here, so the tenth may be higher than a real shot.
    const int summe[8] = {10400, 10200, 10000, 10200, 10100, 9800, 9900, 9900};
    for (int i = 0; i < 8; ++i) {
        Finalist(z, "x", 390, 975,
                 {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, summe[i] - 9000});
    }
    // Schuss takes a zero-based slot and a shot number counted from 1. Slots 1, 3, 6 and 7 are
    // start numbers 2, 4, 7 and 8, the members of the two ties.
    Schuss(z, 1, 11, stech[0]);
    Schuss(z, 3, 11, stech[1]);
    Schuss(z, 6, 11, stech[2]);
    Schuss(z, 7, 11, stech[3]);
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which QTest then runs
// once per row. Every test builds its own Zustand, so no row depends on another.
class TestRangfolge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tauschverfahren();
    void rangfolge_data();
    void rangfolge();
    void anzeigewerte_data();
    void anzeigewerte();
    void beispielFinale();
    void angezeigterPlatz_data();
    void angezeigterPlatz();
    void zufallsFinalsHaltenDieRegeln();
};

// Pins the order of equal keys, which later decides who stands first in a tie. For 5 3 3 4, place
// 2 is exchanged directly with place 4, which throws element 2 behind element 3 and gives 1 4 3 2.
// A stable sort would give 1 4 2 3 and break the expected order.
void TestRangfolge::tauschverfahren() {
    int e1[] = {1, 2, 3, 4};
    int64_t k1[] = {5, 3, 3, 4};
    Tauschsortieren(e1, k1, 4);
    QCOMPARE(QList<int>(std::begin(e1), std::end(e1)), QList<int>({1, 4, 3, 2}));
    int e2[] = {1, 2, 3};
    int64_t k2[] = {3, 3, 5};
    Tauschsortieren(e2, k2, 3);
    QCOMPARE(QList<int>(std::begin(e2), std::end(e2)), QList<int>({3, 2, 1}));
}

void TestRangfolge::rangfolge_data() {
    QTest::addColumn<Aufbau>("aufbau");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<QList<int>>("reihenfolge"); // start numbers in place order
    // Groups always come from the standings after shot 10, so rows that differ only in bisSchuss
    // expect the same list here.
    QTest::addColumn<QList<int>>("stechPlatz");

    const Aufbau ohneSchuesse = [](Zustand& z) {
        Finalist(z, "a", 390, 975);
        Finalist(z, "b", 395, 987);
        Finalist(z, "c", 392, 980);
    };
    // All keys are 0 without shots. Equal keys of 0 leave the slot order alone and open no
    // shoot-off.
    QTest::newRow("keine Schuesse, Ordnung 1")
        << ohneSchuesse << 1 << 10 << QList<int>{1, 2, 3} << QList<int>{0, 0, 0};
    QTest::newRow("keine Schuesse, Ordnung 2")
        << ohneSchuesse << 2 << 15 << QList<int>{1, 2, 3} << QList<int>{0, 0, 0};
    // Order 0 starts from the qualification result, so 395, 392 and 390 already rank the finalists
    // before the first shot.
    QTest::newRow("keine Schuesse, Ordnung 0 nach Vorkampf")
        << ohneSchuesse << 0 << 10 << QList<int>{2, 3, 1} << QList<int>{0, 0, 0};
    // A shared key above 0 is a tie even without a final shot: 396 leads, and the two with 395
    // share places 2-3.
    QTest::newRow("Ordnung 0 ohne Finalschuss, gleiches Vorergebnis") << Aufbau([](Zustand& z) {
        Finalist(z, "a", 395, 987);
        Finalist(z, "b", 396, 990);
        Finalist(z, "c", 395, 987);
    }) << 0 << 10 << QList<int>{2, 1, 3} << QList<int>{0, 2, 2};
    // The averages minus the qualification averages are 980 - 990 = -10, 990 - 1000 = -10 and 1000
    // - 950 = 50. The equal keys lie below 0, so no shoot-off follows, and the exchange of first
    // and last leaves 3 2 1.
    QTest::newRow("Ordnung 2 gleiche negative Differenz ist kein Stechen")
        << Aufbau([](Zustand& z) {
               Finalist(z, "a", 395, 990, {980, 980});
               Finalist(z, "b", 395, 1000, {990, 990});
               Finalist(z, "c", 395, 950, {1000});
           })
        << 2 << 10 << QList<int>{3, 2, 1} << QList<int>{0, 0, 0};
    // Start number 2 has 2000 / 2 - 950 = 50 and beats 990 - 950 = 40. Dividing by all three shots
    // would push him far below 0 and turn the order round.
    QTest::newRow("Ordnung 2 Nullschuss zaehlt nicht im Teiler") << Aufbau([](Zustand& z) {
        Finalist(z, "a", 380, 950, {990, 990, 990});
        Finalist(z, "b", 380, 950, {1000, 0, 1000});
    }) << 2 << 3 << QList<int>{2, 1} << QList<int>{0, 0};
    QTest::newRow("Tausch 5 3 3 4") << Aufbau([](Zustand& z) {
        for (int w : {500, 300, 300, 400})
            Finalist(z, "x", 0, 0, {w});
    }) << 1 << 1 << QList<int>{1, 4, 3, 2}
                                    << QList<int>{0, 0, 3, 3};
    QTest::newRow("Tausch 3 3 5") << Aufbau([](Zustand& z) {
        for (int w : {300, 300, 500})
            Finalist(z, "x", 0, 0, {w});
    }) << 1 << 1 << QList<int>{3, 2, 1}
                                  << QList<int>{0, 2, 2};

    // The returned function runs only when the row is executed, so it holds its own copy of stech.
    const auto gruppen = [](std::array<int, 4> stech) {
        return Aufbau([stech](Zustand& z) { AchtMitZweiGruppen(z, stech); });
    };
    const QList<int> stechPlaetze{0, 2, 2, 0, 0, 6, 6, 0};
    // Exchanging by the sums moves start number 3 behind 4 and then behind 5, and 6 behind 7 and
    // then behind 8. That yields the two ties in the order 2, 4 and 7, 8.
    QTest::newRow("zwei Gruppen nach Schuss 10")
        << gruppen({}) << 1 << 10 << QList<int>{1, 2, 4, 5, 3, 7, 8, 6} << stechPlaetze;
    // Shot 11 of 9.0, 10.0, 10.5 and 8.0 for places 2, 3, 6 and 7: 2-3 swap, 6-7 stay.
    QTest::newRow("jede Gruppe sticht fuer sich")
        << gruppen({900, 1000, 1050, 800}) << 1 << 11 << QList<int>{1, 4, 2, 5, 3, 7, 8, 6}
        << stechPlaetze;
    // 10.9 is the best shot 11 of all, yet it only lifts start number 8 from place 7 to 6, since a
    // shoot-off never moves anyone out of his group.
    QTest::newRow("bester Stechschuss vom sechsten Platz bleibt auf Platz 6")
        << gruppen({900, 910, 950, 1090}) << 1 << 11 << QList<int>{1, 4, 2, 5, 3, 8, 7, 6}
        << stechPlaetze;
    // Nobody has fired shots 12 to 15, and these empty shots must not disturb the order shot 11
    // has settled.
    QTest::newRow("nach Schuss 15 wie nach Schuss 11")
        << gruppen({900, 1000, 1050, 800}) << 1 << 15 << QList<int>{1, 4, 2, 5, 3, 7, 8, 6}
        << stechPlaetze;
    // Only the order follows N. The shoot-off places still describe the ties after shot 10.
    QTest::newRow("N = 0 ist die Startreihenfolge")
        << gruppen({900, 1000, 1050, 800}) << 0 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
        << stechPlaetze;

    // All four have 10.0 after shot 10. Shot 11 then gives 0, 10.0, 9.5 and 10.0, so start numbers
    // 2 and 4 stay level, 3 follows, and 1, who has not fired, comes last.
    const Aufbau dreiGleich = [](Zustand& z) {
        Finalist(z, "a", 0, 0, {1000});
        Finalist(z, "b", 0, 0, {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 990});
        Finalist(z, "c", 0, 0, {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 950});
        Finalist(z, "d", 0, 0, {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 1010});
    };
    QTest::newRow("Gleichstand nach Schuss 11, Schuss 12 noch offen")
        << dreiGleich << 1 << 11 << QList<int>{2, 4, 3, 1} << QList<int>{1, 1, 1, 1};
    // Shot 12 compares only those still level after shot 11: 10.1 puts start number 4 before 2
    // with 9.9. Places 3 and 4 keep what shot 11 decided.
    QTest::newRow("Schuss 12 entscheidet den Rest")
        << dreiGleich << 1 << 12 << QList<int>{4, 2, 3, 1} << QList<int>{1, 1, 1, 1};
    // After shot 10 the exchange leaves 3 2 1. From shot 11 on the group is ranked afresh from
    // slot order, so with no shot fired start number 1 stands before 2.
    QTest::newRow("Stechen ohne Schuss 11 in Slot-Reihenfolge") << Aufbau([](Zustand& z) {
        for (int w : {300, 300, 500})
            Finalist(z, "x", 0, 0, {w});
    }) << 1 << 11 << QList<int>{3, 1, 2} << QList<int>{0, 2, 2};
    // Both are level at 10 after shot 10 (1000 - 990 and 960 - 950). In the shoot-off 970 - 950 =
    // 20 beats 1000 - 990 = 10, although the shot itself is lower.
    QTest::newRow("Ordnung 2 Stechschuss minus Schnitt") << Aufbau([](Zustand& z) {
        Finalist(z, "a", 0, 990, {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000});
        Finalist(z, "b", 0, 950, {960, 0, 0, 0, 0, 0, 0, 0, 0, 0, 970});
    }) << 2 << 11 << QList<int>{2, 1} << QList<int>{1, 1};
}

void TestRangfolge::rangfolge() {
    QFETCH(Aufbau, aufbau);
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    QFETCH(QList<int>, reihenfolge);
    QFETCH(QList<int>, stechPlatz);
    Zustand z;
    aufbau(z);
    Rangliste r;
    BerechneRangfolge(z, r, sortierung, bisSchuss);
    QCOMPARE(Reihenfolge(r), reihenfolge);
    QCOMPARE(Stechplaetze(r), stechPlatz);
    int anzahl = 0;
    for (int p = 0; p < r.Teilnehmer; ++p) {
        // Shoot-off places and their finalists are those after shot 10, whatever N is.
        const bool sticht = r.StechPlatz[r.PlatzNachSchuss[p][10]] > 0;
        if (sticht) ++anzahl;
        // ImStechen is indexed by slot and StechPlatz by place, so the finalist's place after shot
        // 10 links the two.
        QCOMPARE(r.ImStechen[p], sticht ? 1 : 0);
    }
    QCOMPARE(int(r.AnzahlStechPlaetze), anzahl);
    // Column 0 is the state before the first shot, where each finalist stands on the place of his
    // own slot.
    for (int p = 0; p < r.Teilnehmer; ++p)
        QCOMPARE(r.PlatzNachSchuss[p][0], p);
    // Places without a finalist must hold -1, since 0 would be read as the first slot.
    for (int platz = r.Teilnehmer; platz < MaxTeilnehmer; ++platz)
        QCOMPARE(r.Rangfolge[platz], -1);
}

void TestRangfolge::anzeigewerte_data() {
    QTest::addColumn<Aufbau>("aufbau");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<QList<float>>("wert");
    QTest::addColumn<QList<float>>("schnitt");
    // The gap is the shown value minus that of the next place. The last place has no one behind it
    // and expects 0.
    QTest::addColumn<QList<float>>("abstand");

    // Expected values are computed in long double and rounded to float once; the gaps are then
    // differences of the rounded values.
    const auto f = [](long double x) { return static_cast<float>(x); };
    const Aufbau zwei = [](Zustand& z) {
        Finalist(z, "a", 390, 975, {1000, 0, 1050, 0, 0, 0, 0, 0, 0, 0, 1090});
        Finalist(z, "b", 392, 980, {990, 1010});
    };
    // Keys are 39200 + 2000 = 41200 and 39000 + 2050 = 41050. Were the 10.9 of shot 11 added,
    // start number 1 would lead with 42140. The average divides the whole key by the two shots
    // that are not 0.
    QTest::newRow("Ordnung 0, Schuss 11 zaehlt nicht")
        << zwei << 0 << 11 << QList<float>{f(41200 * 0.01L), f(41050 * 0.01L)}
        << QList<float>{f(41200 * 0.01L / 2), f(41050 * 0.01L / 2)}
        << QList<float>{f(41200 * 0.01L) - f(41050 * 0.01L), 0};
    QTest::newRow("Ordnung 1") << zwei << 1 << 3 << QList<float>{f(2050 * 0.01L), f(2000 * 0.01L)}
                               << QList<float>{f(2050 * 0.01L / 2), f(2000 * 0.01L / 2)}
                               << QList<float>{f(2050 * 0.01L) - f(2000 * 0.01L), 0};
    // The keys are 2050 / 2 - 975 = 50 and 2000 / 2 - 980 = 20. The average column keeps the plain
    // shot average, 10.25 and 10.00, without the subtraction.
    QTest::newRow("Ordnung 2 ganzzahlige Division")
        << zwei << 2 << 3 << QList<float>{f(50 * 0.01L), f(20 * 0.01L)}
        << QList<float>{f(2050 * 0.01L / 2), f(2000 * 0.01L / 2)}
        << QList<float>{f(50 * 0.01L) - f(20 * 0.01L), 0};
    // At N = 0 the places follow the slots and not the keys, so the gap 390 - 392 = -2 may be
    // negative.
    QTest::newRow("N = 0, Ordnung 0 zeigt den Vorkampf")
        << zwei << 0 << 0 << QList<float>{390, 392} << QList<float>{0, 0} << QList<float>{-2, 0};
    QTest::newRow("N = 0, Ordnung 2 zeigt 0")
        << zwei << 2 << 0 << QList<float>{0, 0} << QList<float>{0, 0} << QList<float>{0, 0};
    // An import file's signed field allows qualification results below 0: the key is shown.
    const Aufbau negativ = [](Zustand& z) {
        Finalist(z, "a", -5, 0);
        Finalist(z, "b", -3, 0, {0, 250});
    };
    // Start number 2 has -300 + 250 = -50 and one counted shot, so value and average are both
    // -0.5. Start number 1 has no shot: he shows -5, with average 0 instead of a division by zero.
    QTest::newRow("Ordnung 0, Schluessel unter 0")
        << negativ << 0 << 10 << QList<float>{f(-50 * 0.01L), -5} << QList<float>{f(-50 * 0.01L), 0}
        << QList<float>{f(-50 * 0.01L) + 5, 0};
    // The only shot up to N is a 0, which does not count, so both show their qualification result
    // and the averages stay 0.
    QTest::newRow("Ordnung 0, Schluessel 0")
        << negativ << 0 << 1 << QList<float>{-3, -5} << QList<float>{0, 0} << QList<float>{2, 0};
}

void TestRangfolge::anzeigewerte() {
    QFETCH(Aufbau, aufbau);
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    QFETCH(QList<float>, wert);
    QFETCH(QList<float>, schnitt);
    QFETCH(QList<float>, abstand);
    Zustand z;
    aufbau(z);
    Rangliste r;
    r.Anzeigewerte[5].Wert = 7; // cleared by the computation
    // The ranking has to come first, because the shown values are listed by place and each gap
    // needs the next place.
    BerechneRangfolge(z, r, sortierung, bisSchuss);
    BerechneAnzeigewerte(z, r, sortierung, bisSchuss);
    for (int platz = 0; platz < wert.size(); ++platz) {
        QCOMPARE(r.Anzeigewerte[platz].Wert, wert[platz]);
        QCOMPARE(r.Anzeigewerte[platz].Schnitt, schnitt[platz]);
        QCOMPARE(r.Anzeigewerte[platz].Abstand, abstand[platz]);
    }
    // Place 6 lies behind both finalists, so the 7 written above must be gone when a Rangliste is
    // used again.
    QCOMPARE(r.Anzeigewerte[5].Wert, 0.0f);
}

void TestRangfolge::beispielFinale() {
    Zustand z;
    BeispielFinale(z);
    const Rangliste nach10 = Berechne(z, srtSumme, 10);
    QCOMPARE(Reihenfolge(nach10), QList<int>({1, 2, 4, 3, 8, 7, 5, 6}));
    QCOMPARE(Stechplaetze(nach10), QList<int>({0, 2, 2, 0, 0, 6, 6, 0}));
    QCOMPARE(nach10.Anzeigewerte[0].Wert, 500.5f);
    const Rangliste nach11 = Berechne(z, srtSumme, 11);
    QCOMPARE(Reihenfolge(nach11), QList<int>({1, 4, 2, 3, 8, 5, 7, 6}));
    // Start numbers 4 and 2 have changed places through shot 11, but it is not added to their
    // sums, so the gap between them stays 0.
    QCOMPARE(nach11.Anzeigewerte[1].Abstand, 0.0f);
}

void TestRangfolge::angezeigterPlatz_data() {
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<QList<int>>("stech");      // shots 11 and 12 of a, b, c
    QTest::addColumn<QList<int>>("platz");      // place shown, per slot a, b, c, d
    QTest::addColumn<QStringList>("tabelle");   // place column in place order
    QTest::addColumn<QStringList>("stechwert"); // in place order
    // The list is flat, two values per finalist: a fires 10.5 and no shot 12, b 10.0 and 9.5, c
    // 10.0 and 9.8.
    const QList<int> beide{1050, 0, 1000, 950, 1000, 980};
    // A shared place is given to every member per slot, but the table prints it only in the first
    // row of the tie and leaves the others blank.
    QTest::newRow("vor dem Stechen")
        << 10 << beide << QList<int>{1, 1, 1, 4} << QStringList{"1", "", "", "4"}
        << QStringList{"", "", "", ""};
    // A tie waits for the shot until all of it have fired it.
    QTest::newRow("Ss1 erst von einem geschossen")
        << 11 << QList<int>{1050, 0, 0, 0, 0, 0} << QList<int>{1, 1, 1, 4}
        << QStringList{"1", "", "", "4"} << QStringList{"", "", "", ""};
    // a wins with 10.5 and shows that shot. b and c are level at 10.0, so they share place 2 and
    // show no shoot-off value yet.
    QTest::newRow("Ss1 entscheidet einen")
        << 11 << beide << QList<int>{1, 2, 2, 4} << QStringList{"1", "2", "", "4"}
        << QStringList{"Ss1 10.5", "", "", ""};
    // c beats b by 9.8 to 9.5. Each row names the shot that settled its own place, so a keeps Ss1
    // while the other two show Ss2.
    QTest::newRow("Ss2 entscheidet den Rest")
        << 12 << beide << QList<int>{1, 3, 2, 4} << QStringList{"1", "2", "3", "4"}
        << QStringList{"Ss1 10.5", "Ss2 9.8", "Ss2 9.5", ""};
    QTest::newRow("gleiche Stechschuesse")
        << 12 << QList<int>{1000, 1000, 1000, 1000, 1000, 1000} << QList<int>{1, 1, 1, 4}
        << QStringList{"1", "", "", "4"} << QStringList{"", "", "", ""};
}

// Three finalists tied after shot 10 (order 1), a fourth behind them: a place is shared only
// while no shoot-off shot up to N tells them apart.
void TestRangfolge::angezeigterPlatz() {
    QFETCH(int, bisSchuss);
    QFETCH(QList<int>, stech);
    QFETCH(QList<int>, platz);
    QFETCH(QStringList, tabelle);
    QFETCH(QStringList, stechwert);
    Zustand z;
    for (const char* name : {"a", "b", "c"})
        Finalist(z, name, 390, 975, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
    // A tenth shot of 9.0 gives 99.0 against 100.0, which keeps d on place 4 and out of the
    // shoot-off.
    Finalist(z, "d", 390, 975, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 900});
    for (int slot = 0; slot < 3; ++slot) {
        Schuss(z, slot, 11, stech[slot * 2]);
        Schuss(z, slot, 12, stech[slot * 2 + 1]);
    }
    QList<int> plaetze;
    for (int slot = 0; slot < 4; ++slot)
        plaetze << AngezeigterPlatz(z, srtFinalergebnis, bisSchuss, slot);
    QCOMPARE(plaetze, platz);
    // Slot 4 holds no finalist, and the answer for such a slot is 0, which is no valid place.
    QCOMPARE(AngezeigterPlatz(z, srtFinalergebnis, bisSchuss, 4), 0);
    const Rangliste r = Berechne(z, srtFinalergebnis, bisSchuss);
    QStringList spalte, werte;
    for (const Tabellenzeile& zeile : Tabellenzeilen(z, r, srtFinalergebnis)) {
        spalte << zeile.Platz;
        werte << zeile.Stechwert;
        // The sums stay as they are.
        QVERIFY2(zeile.Spalte3 == "100.0" || zeile.Spalte3 == "99.0", qPrintable(zeile.Spalte3));
    }
    QCOMPARE(spalte, tabelle);
    QCOMPARE(werte, stechwert);
}

// Random finals, also with values no window would store: every column is a permutation of
// the places, a finalist outside a tie keeps his place through the shoot-off, a tied one
// stays within the places of his group, and no gap is negative once a shot is counted.
void TestRangfolge::zufallsFinalsHaltenDieRegeln() {
    // The fixed seed repeats the same 400 finals on every run, so a failure can be reproduced.
    QRandomGenerator zufall(4711);
    for (int lauf = 0; lauf < 400; ++lauf) {
        Zustand z;
        const int n = zufall.bounded(0, 21);
        for (int i = 0; i < n; ++i) {
            // Half of the results come from 390 to 392 to make ties frequent. The other half are
            // arbitrary 32-bit patterns, including negative ones.
            Finalist(z, "x", zufall.bounded(2) ? 390 + zufall.bounded(3) : zufall.generate(),
                     zufall.bounded(2) ? 975 : int(zufall.generate()));
            for (int k = 1; k <= SchussAnzahl; ++k) {
                // One shot in ten is 0, one is arbitrary, and the other eight are 10.0, 10.1 or
                // 10.2, so that many sums meet.
                const int art = zufall.bounded(10);
                Schuss(z, i, k,
                       art == 0   ? 0
                       : art == 1 ? int(zufall.generate())
                                  : 1000 + 10 * zufall.bounded(3));
            }
        }
        if (lauf % 7 == 0) z.TeilnehmerAnzahl = 99; // a count a broken file could leave
        // The ranking must cut an excessive count to MaxTeilnehmer, otherwise it would run past
        // the end of its arrays.
        const int m = std::min(z.TeilnehmerAnzahl, MaxTeilnehmer);
        for (int sortierung = 0; sortierung <= 2; ++sortierung) {
            const int bisSchuss = zufall.bounded(16);
            const Rangliste r = Berechne(z, sortierung, bisSchuss);
            QCOMPARE(r.Teilnehmer, m);
            // N = 0 is left out because slot order can give negative gaps, and the last place
            // because nobody follows it.
            for (int platz = 0; platz + 1 < m && bisSchuss > 0; ++platz)
                QVERIFY(r.Anzeigewerte[platz].Abstand >= 0);
            for (int s = 0; s <= SchussAnzahl; ++s) {
                std::set<int> plaetze;
                for (int p = 0; p < m; ++p)
                    plaetze.insert(r.PlatzNachSchuss[p][s]);
                // m different values whose smallest is 0 and largest is m - 1 can only be a
                // permutation of the places.
                QCOMPARE(int(plaetze.size()), m);
                if (m > 0) QVERIFY(*plaetze.begin() == 0 && *plaetze.rbegin() == m - 1);
            }
            for (int p = 0; p < m; ++p) {
                const int platz10 = r.PlatzNachSchuss[p][10];
                for (int s = 11; s <= SchussAnzahl; ++s) {
                    const int platz = r.PlatzNachSchuss[p][s];
                    if (!r.ImStechen[p]) {
                        QCOMPARE(platz, platz10);
                    } else {
                        QVERIFY(platz >= 0 && platz < m);
                        // StechPlatz names the first place of a group on all its places, so equal
                        // values mean the finalist is still within his own group.
                        QCOMPARE(r.StechPlatz[platz], r.StechPlatz[platz10]);
                    }
                }
            }
        }
    }
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestRangfolge)
#include "test_rangfolge.moc"
