// The elimination final's ranking against hand-checked finals: the places after every shot,
// the eliminations and shoot-offs, open shoot-offs sharing a place, the medals.

#include "ausscheidungsbeispiele.h"

#include "ranking/ausscheidungsrang.h"

#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

QString Zeile(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    QStringList teile;
    for (int t = 0; t < f.Anzahl(); ++t) {
        const AusscheidungsPlatz* p = st.Von(t);
        if (!p) return QStringLiteral("Teilnehmer %1 fehlt").arg(t);
        QString s = QString::number(p->Platz);
        if (p->ImStechen) s += QLatin1Char('*');
        if (p->AusgeschiedenNach) s += QStringLiteral("a%1").arg(p->AusgeschiedenNach);
        teile << s;
    }
    return teile.join(QLatin1Char(' '));
}

} // namespace

class TestAusscheidungsrang : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nachJedemSchuss_data();
    void nachJedemSchuss();
    void offenesStechenTeiltDenPlatz_data();
    void offenesStechenTeiltDenPlatz();
    void ablaufDerAusscheidungen();
    void spaetereSchuesseZaehlenNicht();
};

void TestAusscheidungsrang::nachJedemSchuss_data() {
    QTest::addColumn<int>("beispiel");
    QTest::addColumn<int>("schuss");
    const auto& bs = Ausscheidungsbeispiele();
    for (int b = 0; b < int(bs.size()); ++b)
        for (int k = 0; k <= 24; ++k)
            QTest::addRow("%s, nach %d", bs[size_t(b)].name, k) << b << k;
}

void TestAusscheidungsrang::nachJedemSchuss() {
    QFETCH(int, beispiel);
    QFETCH(int, schuss);
    const Ausscheidungsbeispiel& b = Ausscheidungsbeispiele()[size_t(beispiel)];
    QCOMPARE(int(b.plaetze.size()), 25);
    const Ausscheidungsfinale f = BeispielAufbauen(b);
    const AusscheidungsStand st = BerechneAusscheidung(f, schuss);
    QCOMPARE(Zeile(f, st), QString::fromLatin1(b.plaetze[size_t(schuss)]));
    QVERIFY(!st.Stechen);
    QCOMPARE(st.Beendet, schuss == 24 && b.beendet);
    // Place order: the list is sorted by place, the eliminated below those still in.
    for (size_t i = 1; i < st.Plaetze.size(); ++i)
        QVERIFY(st.Plaetze[i - 1].Platz <= st.Plaetze[i].Platz);
    if (schuss == 24) {
        std::vector<int> medaillen(4, 0);
        for (const AusscheidungsPlatz& p : st.Plaetze)
            if (p.Medaille) {
                QCOMPARE(p.Medaille, p.Platz);
                ++medaillen[size_t(p.Medaille)];
            }
        QCOMPARE(medaillen, (std::vector<int>{0, 1, 1, f.Anzahl() > 2 ? 1 : 0}));
    }
}

void TestAusscheidungsrang::offenesStechenTeiltDenPlatz_data() {
    QTest::addColumn<int>("beispiel");
    QTest::addColumn<int>("punkt");
    QTest::addColumn<int>("schuss"); // the standings after this shot
    QTest::addColumn<int>("weg");    // how many shoot-off shots of the last finalist are gone
    QTest::addColumn<QString>("plaetze");
    QTest::addColumn<int>("platz");
    QTest::addColumn<int>("naechster");
    // Without shoot-off shots: the tied finalists share the place, nobody is eliminated.
    QTest::newRow("12, acht") << 0 << 12 << 12 << 99 << "1 1 1 1 1 1 7* 7*" << 8 << 0;
    // Still open later: the elimination at 12 is not made, the totals move on (H has no 13th).
    QTest::newRow("12, nach 13") << 0 << 12 << 13 << 99 << "1 1 1 1 1 6 6* 8*" << 8 << 0;
    // One shot of a two-shot shoot-off fired by both: still level, next is the second.
    QTest::newRow("14, halb") << 0 << 14 << 14 << 1 << "1 1 1 1 1 6* 6* 8a12" << 7 << 1;
    // Three-way: after D's safe first shot E and G go on alone.
    QTest::newRow("16, drei") << 0 << 16 << 16 << 1 << "1 1 1 4 4* 7a14 4* 8a12" << 6 << 1;
    QTest::newRow("24, gold") << 0 << 24 << 24 << 99 << "1* 3a22 4a20 5a18 1* 7a14 6a16 8a12" << 1
                              << 0;
    QTest::newRow("24, zwei") << 2 << 24 << 24 << 1 << "1* 1*" << 1 << 1;
}

void TestAusscheidungsrang::offenesStechenTeiltDenPlatz() {
    QFETCH(int, beispiel);
    QFETCH(int, punkt);
    QFETCH(int, schuss);
    QFETCH(int, weg);
    QFETCH(QString, plaetze);
    QFETCH(int, platz);
    QFETCH(int, naechster);
    Ausscheidungsfinale f = BeispielAufbauen(Ausscheidungsbeispiele()[size_t(beispiel)]);
    if (weg >= 99) {
        f = OhneStechen(f, punkt);
    } else {
        // The finalist who would fire last in the shoot-off has not yet: take the last shots
        // of the last finalist in start order with shots at this point.
        for (auto it = f.Teilnehmer.rbegin(); it != f.Teilnehmer.rend(); ++it)
            if (it->Stechschuesse.count(punkt)) {
                auto& liste = it->Stechschuesse[punkt];
                liste.resize(liste.size() - size_t(weg));
                break;
            }
    }
    const AusscheidungsStand st = BerechneAusscheidung(f, schuss);
    QCOMPARE(Zeile(f, st), plaetze);
    QVERIFY(st.Stechen);
    QCOMPARE(st.Stechen->Punkt, punkt);
    QCOMPARE(st.Stechen->Platz, platz);
    QCOMPARE(st.Stechen->NaechsterSchuss, naechster);
    QVERIFY(!st.Beendet);
}

void TestAusscheidungsrang::ablaufDerAusscheidungen() {
    const Ausscheidungsfinale f = BeispielAufbauen(Ausscheidungsbeispiele()[0]);
    const AusscheidungsStand st = BerechneAusscheidung(f, 24);
    // Point, place, who (start order), shoot-off shots, tied group.
    struct Soll {
        int punkt, platz, wer, schuesse;
        std::vector<int> gleich;
    };
    const std::vector<Soll> soll{{12, 8, 7, 1, {6, 7}},    {14, 7, 5, 2, {5, 6}},
                                 {16, 6, 6, 2, {3, 4, 6}}, {18, 5, 3, 1, {2, 3}},
                                 {20, 4, 2, 2, {1, 2}},    {22, 3, 1, 1, {1, 4}},
                                 {24, 2, 4, 1, {0, 4}}};
    QCOMPARE(st.Ausscheidungen.size(), soll.size());
    for (size_t i = 0; i < soll.size(); ++i) {
        const Ausscheidungsschritt& a = st.Ausscheidungen[i];
        QCOMPARE(a.Punkt, soll[i].punkt);
        QCOMPARE(a.Platz, soll[i].platz);
        QCOMPARE(a.Teilnehmer, soll[i].wer);
        QCOMPARE(a.Stechschuesse, soll[i].schuesse);
        QCOMPARE(a.Gleichstand, soll[i].gleich);
    }
    // Totals with the penalty: C after 20 is 201.0 - 2.0.
    QCOMPARE(st.Von(2)->Summe, 19900);
    QCOMPARE(AusscheidungsSumme(f.Teilnehmer[2], 16), 16000);
    QCOMPARE(AusscheidungsSumme(f.Teilnehmer[2], 17), 16810);
}

void TestAusscheidungsrang::spaetereSchuesseZaehlenNicht() {
    // Shots already in the file after k change nothing about the standings after k.
    const Ausscheidungsbeispiel& b = Ausscheidungsbeispiele()[0];
    Ausscheidungsfinale f = BeispielAufbauen(b);
    for (int k = 0; k < 24; ++k) {
        Ausscheidungsfinale g = f;
        for (AFTeilnehmer& t : g.Teilnehmer)
            for (int s = k + 1; s <= 24; ++s)
                t.Schuesse[size_t(s - 1)].Ringe = 1090 - s;
        QCOMPARE(Zeile(g, BerechneAusscheidung(g, k)), QString::fromLatin1(b.plaetze[size_t(k)]));
    }
}

QTEST_APPLESS_MAIN(TestAusscheidungsrang)
#include "test_ausscheidungsrang.moc"
