// The SAM 4000 link over a pseudo-terminal with the simulated machine: polling, records and
// their acknowledgement, a silent machine, the probe.

#include "hilfen.h"
#include "samcom.h"

#include "maschinensim/simulator.h"

#include <QTest>

#include <cmath>

using namespace tarvik;
using namespace std::chrono_literals;
using sim::Simulator;

// Checks the polling link of TSamCom against a simulated machine, and the simulator's own records.
// An open component sends ENQ again and again: NAK means nothing is waiting, while a record is
// delivered through OnData and acknowledged after a pause. Opening writes 0xB2 first and closing
// writes 0xB0 last. The last two tests open no port; they check that positions survive the fixed
// columns and their scaling.
class TestSamCom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pollMitNak();
    void satzUndAck_data();
    void satzUndAck();
    void stummeMaschine();
    void probe_data();
    void probe();
    void weiteLageImSimulator();
    void lageHinUndZurueck();
};

void TestSamCom::pollMitNak() {
    Simulator m(sim::Typ::Sam);
    TSamCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_VERIFY(m.Polls() >= 3);
    QVERIFY(m.Empfangen().startsWith("\xB2\x05"));
    const int anfang = m.Polls();
    QElapsedTimer uhr;
    uhr.start();
    QTest::qWait(300);
    const int polls = m.Polls() - anfang;
    // 10 ms between a NAK and the next ENQ.
    QVERIFY2(polls >= 2 && polls <= uhr.elapsed() / 10 + 1, qPrintable(QString::number(polls)));
    QVERIFY(e.daten.isEmpty());
    QVERIFY(e.fehler.isEmpty());
    k.SetConnected(false);
    QTRY_VERIFY(m.Empfangen().endsWith('\xB0'));
}

void TestSamCom::satzUndAck_data() {
    QTest::addColumn<bool>("handler");
    QTest::newRow("mit OnData") << true;
    QTest::newRow("ohne OnData") << false;
}

// The ACK must not depend on anyone listening: without a handler the record still has to be
// acknowledged, or the machine would keep it.
void TestSamCom::satzUndAck() {
    QFETCH(bool, handler);
    Simulator m(sim::Typ::Sam);
    TSamCom k;
    std::unique_ptr<test::Ereignisse> e;
    if (handler) e = std::make_unique<test::Ereignisse>(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    const sim::Schuss schuss{104, 96, -240, '?'};
    m.Schiessen(schuss);
    QTRY_COMPARE(m.Anzahl("abgeholt"), 1);
    const QList<sim::Ereignis> ereignisse = m.Ereignisse();
    sim::Uhr::time_point gesendet{}, abgeholt{};
    // Both times come from the simulator's own event list, so delays in this thread do not distort
    // the 300 ms.
    for (const sim::Ereignis& x : ereignisse) {
        if (x.art == "gesendet") gesendet = x.zeit;
        if (x.art == "abgeholt") abgeholt = x.zeit;
    }
    QVERIFY2(abgeholt - gesendet >= 300ms, "ACK comes 300 ms after the record");
    QCOMPARE(m.Anzahl("gesendet"), 1);
    if (!handler) return;
    QTRY_COMPARE(e->daten.size(), 1);
    const QString s = e->daten.first();
    const QByteArray satz = sim::SamSatz(1, schuss);
    QCOMPARE(s.size(), satz.size());
    // CR inside the record becomes a semicolon, one character for one, so the column positions
    // used below stay valid.
    QCOMPARE(s, QString::fromLatin1(QByteArray(satz).replace('\r', ';')));
    QCOMPARE(s[15], QLatin1Char(';'));
    QCOMPARE(s.mid(31, 4), QStringLiteral("10.4"));          // characters 32 to 35
    QCOMPARE(s[36], QLatin1Char('?'));                       // 37
    // 96 is sent as 101, because reading back gives 101 × 0.96 = 96.96, cut to 96. The vertical
    // value has its sign reversed: -240 becomes 251, and 251 × 0.96 = 240.96.
    QCOMPARE(s.mid(43, 5).trimmed(), QStringLiteral("101")); // 44 to 48
    QCOMPARE(s.mid(49, 5).trimmed(), QStringLiteral("251")); // 50 to 54
    QVERIFY(e->fehler.isEmpty());
}

void TestSamCom::stummeMaschine() {
    Simulator m(sim::Typ::Sam);
    m.SetStumm(true);
    TSamCom k;
    // Shortened so that several silent polls fit into the test.
    k.SetAntwortGrenze(200ms);
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    // Every silent poll raises the error again.
    QTRY_VERIFY(e.fehler.size() >= 2);
    QVERIFY(e.fehlerMs[0] >= 200);
    QVERIFY(e.fehlerMs[1] - e.fehlerMs[0] >= 200);
    QVERIFY(k.Connected());
    QElapsedTimer uhr;
    uhr.start();
    k.SetConnected(false);
    // Closing must interrupt the running wait instead of sitting out its 200 ms.
    QVERIFY(uhr.elapsed() < 200);
    QTest::qWait(50);
    const int bisher = int(e.fehler.size());
    // Two full limits long, so polling that went on after closing would add errors.
    QTest::qWait(400);
    QCOMPARE(int(e.fehler.size()), bisher);
    for (int c : e.fehler)
        QCOMPARE(c, int(kFehlerKeineAntwort));
}

// The probe accepts NAK or ACK as an answer to ENQ. STX does not count, so a machine with a record
// waiting is reported as not found.
void TestSamCom::probe_data() {
    QTest::addColumn<int>("antwort");
    QTest::addColumn<bool>("satzWartet");
    QTest::addColumn<bool>("gefunden");
    QTest::newRow("NAK") << 0x15 << false << true;
    QTest::newRow("ACK") << 0x06 << false << true;
    QTest::newRow("STX, ein Satz wartet") << 0x15 << true << false;
    QTest::newRow("anderes Byte") << 0x41 << false << false;
}

void TestSamCom::probe() {
    QFETCH(int, antwort);
    QFETCH(bool, satzWartet);
    QFETCH(bool, gefunden);
    Simulator m(sim::Typ::Sam);
    m.SetEnqAntwort(char(antwort));
    if (satzWartet) m.Schiessen({100, 0, 0, ' '});
    TSamCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    QCOMPARE(k.Test(), gefunden);
    QVERIFY(!k.Connected());
    QTRY_VERIFY(m.Empfangen().endsWith('\xB0'));
    // One ENQ between the opening and closing bytes, and no ACK, even when a record is waiting.
    QCOMPARE(m.Empfangen(), QByteArray("\xB2\x05\xB0"));
    QVERIFY(e.daten.isEmpty() && e.fehler.isEmpty());
}

// A shot far off the target keeps the fixed columns of both records: the value is clamped
// to the column, not cut off to a wrong number.
void TestSamCom::weiteLageImSimulator() {
    const sim::Schuss weit{50, -20000, 20000, ' '};
    const QByteArray sam = sim::SamSatz(1, weit);
    QCOMPARE(sam.size(), 55);
    // -20000 / 0.96 is about -20834, six characters for a column of five, so it becomes -9999. The
    // vertical value is reversed first and ends at the same limit.
    QCOMPARE(sam.mid(43, 5), QByteArray("-9999"));
    QCOMPARE(sam.mid(49, 5), QByteArray("-9999"));
    const QByteArray rika = sim::RikaSatz(1, {50, 2000000, -2000000, ' '});
    QCOMPARE(rika.size(), 56);
    // 2000000 / 0.98 has seven digits and the column has six.
    QCOMPARE(rika.mid(42, 6), QByteArray("999999"));
    QCOMPARE(rika.mid(49, 6), QByteArray("999999"));
}

// The program reads the simulator's position columns (trunc(trunc(v × 100 × f) × 0.01) in
// extended precision, f = 0.96 for the SAM and 0.98 for the Rika) back as the shot's position.
void TestSamCom::lageHinUndZurueck() {
    auto lesen = [](const QByteArray& feld, double f, bool umkehren) {
        // long double matters: 0.96 is stored slightly too small, so a column of 100 gives just
        // under 9600 here, is cut to 9599 and read as 95. In double the product would round to
        // 9600 and hide this.
        const long double v = feld.trimmed().toInt();
        const long double roh = std::trunc((umkehren ? -(v * 100) : v * 100) * f);
        return static_cast<int>(std::trunc(roh * 0.01L));
    };
    // Steps of 7 take x through both signs, while y falls from 2400 to 3.
    for (int x = -2400; x <= 2400; x += 7) {
        const int y = 1200 - x / 2;
        const QByteArray sam = sim::SamSatz(1, {100, x, y, ' '});
        QCOMPARE(lesen(sam.mid(43, 5), 0.96, false), x);
        QCOMPARE(lesen(sam.mid(49, 5), 0.96, true), y);
        const QByteArray rika = sim::RikaSatz(1, {100, x, y, ' '});
        QCOMPARE(lesen(rika.mid(42, 6), 0.98, false), x);
        QCOMPARE(lesen(rika.mid(49, 6), 0.98, true), y);
    }
}

QTEST_GUILESS_MAIN(TestSamCom)
#include "test_samcom.moc"
