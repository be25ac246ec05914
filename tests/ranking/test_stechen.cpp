// Shoot-offs: which ties after shot 10 are open, who fires which shot next, which shot
// decided a tie.

#include "beispielfinale.h"

#include "ranking/stechen.h"

#include <QTest>
#include <functional>

using namespace tarvik;
using namespace tarvik::test;

using Aufbau = std::function<void(Zustand&)>;
// Lets the setup functions pass through the QVariant columns of the test table.
Q_DECLARE_METATYPE(Aufbau)

namespace {

// "2:2,3" for the places and start numbers of a tie.
QString Liste(int erster, const QList<int>& slots) {
    QStringList nr;
    for (int s : slots)
        nr << QString::number(s + 1);
    // Places and slots are both zero-based inside and shown from 1, so place 1 with slots 1 and 2
    // becomes "2:2,3".
    return QStringLiteral("%1:%2").arg(erster + 1).arg(nr.join(','));
}

// One line per tie after shot 10: "2:2,3 offen 2:2,3@11" or "2:2,3 mit 12".
QStringList Beschrieben(const QList<Stechgruppe>& gruppen) {
    QStringList zeilen;
    for (const Stechgruppe& g : gruppen) {
        QString z = Liste(g.ErsterPlatz, g.Teilnehmer);
        if (g.IstOffen()) {
            z += QStringLiteral(" offen");
            // One tie can split into several open parts, each with its own first place, finalists
            // and next shot.
            for (const OffenesStechen& o : g.Offen)
                z += QStringLiteral(" %1@%2").arg(Liste(o.ErsterPlatz, o.Teilnehmer)).arg(o.Schuss);
        } else {
            z += QStringLiteral(" mit %1").arg(g.EntschiedenMit);
        }
        zeilen << z;
    }
    return zeilen;
}

// Ten shots of 10.0 each, plus the given last shot, plus shoot-off shots.
void Gleich(Zustand& z, int zehnter, std::initializer_list<int> stech = {}) {
    Finalist(z, "x", 390, 975, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, zehnter});
    int s = 11;
    for (int w : stech)
        Schuss(z, z.TeilnehmerAnzahl - 1, s++, w);
}

} // namespace

// Groups are compared as short text lines, so a row states its expectation readably and a mismatch
// shows the whole situation.
class TestStechen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stechgruppen_data();
    void stechgruppen();
    void offeneStechenUeberAlleGruppen();
};

void TestStechen::stechgruppen_data() {
    QTest::addColumn<Aufbau>("aufbau");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<QStringList>("erwartet");

    // Start numbers 2 and 3 tied for place 2, with their shoot-off shots.
    auto zwei = [](QList<int> b, QList<int> c) {
        // The first finalist leads with 10.5 and the fourth trails with 9.0 as tenth shot, which
        // fixes the tie at places 2-3. The shot lists are copied, because the setup runs later
        // than this call.
        return Aufbau([=](Zustand& z) {
            Gleich(z, 1050);
            Gleich(z, 1000);
            Gleich(z, 1000);
            Gleich(z, 900);
            for (int i = 0; i < b.size(); ++i)
                Schuss(z, 1, 11 + i, b[i]);
            for (int i = 0; i < c.size(); ++i)
                Schuss(z, 2, 11 + i, c[i]);
        });
    };
    QTest::newRow("kein Gleichstand") << Aufbau([](Zustand& z) {
        Gleich(z, 1050);
        Gleich(z, 1000);
    }) << 1 << 15 << QStringList{};
    // Before shot 10 no tie is reported, although start numbers 2 and 3 are already level.
    QTest::newRow("vor dem zehnten Schuss nichts") << zwei({}, {}) << 1 << 9 << QStringList{};
    QTest::newRow("niemand hat gestochen")
        << zwei({}, {}) << 1 << 15 << QStringList{"2:2,3 offen 2:2,3@11"};
    // One shot decides nothing. Shot 11 stays the open one until both have fired it, and the list
    // still names both.
    QTest::newRow("einer hat gestochen, der andere noch nicht")
        << zwei({1040}, {}) << 1 << 15 << QStringList{"2:2,3 offen 2:2,3@11"};
    // Start number 3 wins with 10.4 to 9.9, but the group keeps the order it had after shot 10.
    QTest::newRow("erster Stechschuss entscheidet")
        << zwei({990}, {1040}) << 1 << 15 << QStringList{"2:2,3 mit 11"};
    QTest::newRow("gleich im ersten, entschieden im zweiten")
        << zwei({1000, 1030}, {1000, 1020}) << 1 << 15 << QStringList{"2:2,3 mit 12"};
    // With N = 11 the shots 12 already fired are ignored, so the tie is open again and waits for
    // shot 12.
    QTest::newRow("zweiter Stechschuss nach N zaehlt nicht")
        << zwei({1000, 1030}, {1000, 1020}) << 1 << 11 << QStringList{"2:2,3 offen 2:2,3@12"};
    QTest::newRow("gleich im ersten, zweiter noch offen")
        << zwei({1000, 1030}, {1000}) << 1 << 15 << QStringList{"2:2,3 offen 2:2,3@12"};
    // Shot 15 is the last one. A tie that outlasts it stays open with shot number 0, as there is
    // no further shot to name.
    QTest::newRow("gleich bis zum letzten Stechschuss")
        << zwei({1000, 1000, 1000, 1000, 1000}, {1000, 1000, 1000, 1000, 1000}) << 1 << 15
        << QStringList{"2:2,3 offen 2:2,3@0"};
    // Start number 2 leads with 10.5, so the tie begins at place 2. Shot 11 gives place 2 to start
    // number 3 with 10.4, and 1 and 4, both at 9.9, go on for place 3 with shot 12.
    QTest::newRow("drei gleich, einer setzt sich ab, zwei stechen weiter")
        << Aufbau([](Zustand& z) {
               Gleich(z, 1000, {990});
               Gleich(z, 1050);
               Gleich(z, 1000, {1040});
               Gleich(z, 1000, {990});
           })
        << 1 << 15 << QStringList{"2:1,3,4 offen 3:1,4@12"};
    // Shot 11 splits the four into 2 and 4 with 10.4 and 1 and 3 with 9.9. The first pair still
    // lacks a shot 12, the second is level in it and needs shot 13, so each part counts its shots
    // for itself.
    QTest::newRow("vier gleich, zwei Paare stechen weiter") << Aufbau([](Zustand& z) {
        Gleich(z, 1000, {990, 1000});
        Gleich(z, 1000, {1040});
        Gleich(z, 1000, {990, 1000});
        Gleich(z, 1000, {1040, 1030});
    }) << 1 << 15 << QStringList{"1:1,2,3,4 offen 1:2,4@12 3:1,3@13"};
    // 10.2 beats 10.1 in the first group. Start number 5 has not fired, so the second waits for
    // shot 11; neither affects the other.
    QTest::newRow("zwei Gruppen, eine entschieden, eine offen") << Aufbau([](Zustand& z) {
        Gleich(z, 1000, {1020});
        Gleich(z, 1000, {1010});
        Gleich(z, 900);
        Gleich(z, 800, {1000});
        Gleich(z, 800);
    }) << 1 << 15 << QStringList{"1:1,2 mit 11", "4:4,5 offen 4:4,5@11"};
    // After shot 10 the keys are 1000 - 975 = 25 and 990 - 965 = 25. Shot 11 gives the same 25 for
    // both, so different rings still leave the tie open.
    QTest::newRow("Differenz: gleicher Abstand zum Schnitt ist gleich") << Aufbau([](Zustand& z) {
        Finalist(z, "a", 390, 975,
                 {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
        Finalist(z, "b", 391, 965, {990, 990, 990, 990, 990, 990, 990, 990, 990, 990, 990});
    }) << 2 << 15 << QStringList{"1:1,2 offen 1:1,2@12"};
}

void TestStechen::stechgruppen() {
    QFETCH(Aufbau, aufbau);
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    QFETCH(QStringList, erwartet);
    Zustand z;
    aufbau(z);
    QCOMPARE(Beschrieben(Stechgruppen(z, sortierung, bisSchuss)), erwartet);
}

// Takes no shot limit and joins the open parts of all ties in one list in place order. Places 1-2
// lack a shot 11; places 3-4 are level in it and lack one shot 12.
void TestStechen::offeneStechenUeberAlleGruppen() {
    Zustand z;
    Gleich(z, 1000);
    Gleich(z, 1000, {1010});
    Gleich(z, 900, {1000, 1000});
    Gleich(z, 900, {1000});
    QList<QString> offen;
    for (const OffenesStechen& o : OffeneStechen(z, 1))
        offen << Liste(o.ErsterPlatz, o.Teilnehmer) + QStringLiteral("@%1").arg(o.Schuss);
    QCOMPARE(offen, (QList<QString>{"1:1,2@11", "3:3,4@12"}));
}

QTEST_GUILESS_MAIN(TestStechen)
#include "test_stechen.moc"
