// The older RM III link: its settings text, whole lines, "ENDE", and the DSR watch (DSR faked,
// as a pseudo-terminal has no modem lines).

#include "hilfen.h"
#include "rm3com.h"

#include "maschinensim/simulator.h"

#include <QTest>

using namespace tarvik;
using namespace std::chrono_literals;
using sim::Simulator;

// Runs TRm3Com against a simulated machine on a pseudo-terminal and compares what both ends saw.
// Opening the port sends the settings text plus CR; lines from the machine come back through
// OnData, and test::Ereignisse records them together with the errors. QTRY_COMPARE and qWait keep
// processing events while they wait. The DSR tests set the limit before they open the port, then
// drop and raise the line by hand.
class TestRm3Com : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void einstellstring();
    void zeilen();
    void endeSendetEinstellstringZuerst();
    void dsrWache_data();
    void dsrWache();
    void zweiterAbfallStartetNeu();
};

void TestRm3Com::einstellstring() {
    Simulator m(sim::Typ::Rm3Alt);
    TRm3Com k;
    QCOMPARE(k.Einstellstring(), QStringLiteral("131501121"));
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Empfangen(), QByteArray("131501121\r"));
    // While the port is open a new text goes out at once. Empfangen() keeps the earlier bytes, so
    // the first text still stands in front.
    k.SetInitString(QStringLiteral("999"));
    QTRY_COMPARE(m.Empfangen(), QByteArray("131501121\r999\r"));
    k.SetConnected(false);
    k.SetInitString(QStringLiteral("12")); // closed: only stored
    QTest::qWait(30);
    QCOMPARE(m.Empfangen(), QByteArray("131501121\r999\r"));
    QCOMPARE(k.Einstellstring(), QStringLiteral("12"));
    k.SetConnected(true);
    // Reopening sends the text stored while closed; Inhalte() lists it without the CR.
    QTRY_COMPARE(m.Inhalte("nachricht").last(), QByteArray("12"));
}

void TestRm3Com::zeilen() {
    Simulator m(sim::Typ::Rm3Alt);
    TRm3Com k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    // The length is passed because a plain C string would end at the NUL. "abc" stays buffered
    // until "d" and CR complete it to "abcd".
    m.RohSenden(QByteArray("ab\0c", 4)); // NUL is dropped, the line waits for its CR
    QTest::qWait(50);
    QVERIFY(e.daten.isEmpty());
    m.RohSenden("d\rSCH=1;10.4\r");
    QTRY_COMPARE(e.daten.size(), 2);
    QCOMPARE(e.daten, (QStringList{"abcd", "SCH=1;10.4"})); // nothing removed
    QVERIFY(e.fehler.isEmpty());
}

void TestRm3Com::endeSendetEinstellstringZuerst() {
    Simulator m(sim::Typ::Rm3Alt);
    TRm3Com k;
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    int beimEnde = -1;
    // The handler blocks its thread while it waits, so a second text can arrive only if it was
    // written before OnData was raised.
    connect(&k, &TCustomComPort::OnData, this, [&](TCustomComPort*, const QString& d) {
        if (d != QLatin1String("ENDE")) return;
        // The text was written before this handler runs; it reaches the machine meanwhile.
        QElapsedTimer uhr;
        uhr.start();
        while (m.Anzahl("nachricht") < 2 && uhr.elapsed() < 5000)
            std::this_thread::sleep_for(2ms);
        beimEnde = m.Anzahl("nachricht");
    });
    m.TextSenden("ENDE");
    // -1 means the handler has not run. 2 is one text from opening and one sent on "ENDE"; in the
    // reverse order the wait would run out at 1.
    QTRY_COMPARE(beimEnde, 2);
    QCOMPARE(m.Inhalte("nachricht").last(), QByteArray("131501121"));
}

void TestRm3Com::dsrWache_data() {
    QTest::addColumn<int>("ausMs"); // DSR off for this long, then on again; -1: stays off
    QTest::addColumn<int>("fehler");
    QTest::newRow("kurz aus, keine Meldung") << 100 << 0;
    QTest::newRow("bleibt aus, eine Meldung") << -1 << 1;
}

void TestRm3Com::dsrWache() {
    QFETCH(int, ausMs);
    QFETCH(int, fehler);
    Simulator m(sim::Typ::Rm3Alt);
    TRm3Com k;
    k.SetDsrGrenze(1000ms);
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QElapsedTimer uhr;
    uhr.start();
    k.Schnittstelle().fakeDsr(false);
    if (ausMs >= 0) {
        QTest::qWait(ausMs);
        k.Schnittstelle().fakeDsr(true);
    }
    // Longer than the 1000 ms limit, so a watch still running after the short drop would have
    // reported by now.
    QTest::qWait(1800);
    QCOMPARE(int(e.fehler.size()), fehler);
    if (fehler) {
        QCOMPARE(e.fehler.first(), int(kFehlerDsr));
        QVERIFY(e.fehlerMs.first() >= 1000);
    }
    QVERIFY(k.Connected()); // the error closes nothing
    // Closing cancels a running watch.
    k.Schnittstelle().fakeDsr(true);
    k.Schnittstelle().fakeDsr(false);
    QTest::qWait(50);
    k.SetConnected(false);
    // The watch was 50 ms old at closing; 1200 ms more takes it past its limit, and the count must
    // not move.
    QTest::qWait(1200);
    QCOMPARE(int(e.fehler.size()), fehler);
    k.Schnittstelle().fakeDsr(std::nullopt);
}

void TestRm3Com::zweiterAbfallStartetNeu() {
    Simulator m(sim::Typ::Rm3Alt);
    TRm3Com k;
    k.SetDsrGrenze(800ms);
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    k.Schnittstelle().fakeDsr(false);
    QTest::qWait(500);
    k.Schnittstelle().fakeDsr(true);
    QTest::qWait(20);
    QElapsedTimer seitZweitem;
    seitZweitem.start();
    k.Schnittstelle().fakeDsr(false);
    // DSR returns after 500 ms and drops again about 20 ms later. A watch still counting from the
    // first drop would report some 280 ms into the second one, well short of 800.
    QTRY_COMPARE_WITH_TIMEOUT(e.fehler.size(), 1, 5000);
    QVERIFY2(seitZweitem.elapsed() >= 800, "the limit counts from the second drop");
    QTest::qWait(1000);
    QCOMPARE(e.fehler.size(), 1); // once per drop
    k.Schnittstelle().fakeDsr(std::nullopt);
}

QTEST_GUILESS_MAIN(TestRm3Com)
#include "test_rm3com.moc"
