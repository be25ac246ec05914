// Each component's own line settings: what it hands to the port, and what the port then set
// on the device. A pseudo-terminal carries bytes at any rate, so only this catches a wrong
// constant; the slave keeps the termios it was given, so they can be read back.

#include "hilfen.h"
#include "rikacom.h"
#include "rm3com.h"
#include "rm3wincom.h"
#include "samcom.h"

#include <QTest>
#include <functional>
#include <memory>

using namespace tarvik;

using Bauer = std::function<std::unique_ptr<TCustomComPort>()>;
Q_DECLARE_METATYPE(Bauer)

class TestLeitung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void einstellungen_data();
    void einstellungen();
};

void TestLeitung::einstellungen_data() {
    QTest::addColumn<Bauer>("bauen");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("geschwindigkeit"); // termios speed_t
    QTest::addColumn<bool>("nulVerwerfen");
    QTest::addColumn<bool>("dsrBeobachten");
    QTest::newRow("TRm3WinCom") << Bauer([] { return std::make_unique<TRm3WinCom>(); }) << 38400
                                << int(B38400) << true << false;
    QTest::newRow("TRikaCom") << Bauer([] { return std::make_unique<TRikaCom>(); }) << 9600
                              << int(B9600) << false << false;
    QTest::newRow("TSamCom") << Bauer([] { return std::make_unique<TSamCom>(); }) << 9600
                             << int(B9600) << false << false;
    QTest::newRow("TRm3Com") << Bauer([] { return std::make_unique<TRm3Com>(); }) << 2400
                             << int(B2400) << true << true;
}

void TestLeitung::einstellungen() {
    QFETCH(Bauer, bauen);
    QFETCH(int, baud);
    QFETCH(int, geschwindigkeit);
    QFETCH(bool, nulVerwerfen);
    QFETCH(bool, dsrBeobachten);
    const std::unique_ptr<TCustomComPort> k = bauen();
    QCOMPARE(k->Leitung().baud, baud);
    QCOMPARE(k->Leitung().discardNull, nulVerwerfen);
    QCOMPARE(k->Leitung().watchDsr, dsrBeobachten);

    test::StillesGeraet geraet;
    // The slave starts at another rate, so that a port that sets none is caught.
    {
        const int fd = ::open(geraet.Pfad().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        termios t{};
        QCOMPARE(::tcgetattr(fd, &t), 0);
        ::cfsetispeed(&t, B1200);
        ::cfsetospeed(&t, B1200);
        t.c_cflag |= PARENB | CSTOPB;
        QCOMPARE(::tcsetattr(fd, TCSANOW, &t), 0);
        ::close(fd);
    }
    k->SetPort(geraet.Pfad());
    k->SetConnected(true);
    QVERIFY(k->Connected());
    const int fd = ::open(geraet.Pfad().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios t{};
    QCOMPARE(::tcgetattr(fd, &t), 0);
    ::close(fd);
    k->SetConnected(false);
    QCOMPARE(int(::cfgetospeed(&t)), geschwindigkeit);
    QCOMPARE(int(::cfgetispeed(&t)), geschwindigkeit);
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));                // 8 data bits
    QCOMPARE(t.c_cflag & PARENB, tcflag_t(0));                 // no parity
    QCOMPARE(t.c_cflag & CSTOPB, tcflag_t(0));                 // 1 stop bit
    QCOMPARE(t.c_cflag & CRTSCTS, tcflag_t(0));                // no hardware handshake
    QCOMPARE(t.c_iflag & (IXON | IXOFF | IXANY), tcflag_t(0)); // no XON/XOFF
    QCOMPARE(t.c_iflag & (INPCK | PARMRK), tcflag_t(0));       // no parity check or marking
}

QTEST_MAIN(TestLeitung)
#include "test_leitung.moc"
