// The port layer over real pseudo-terminals: names, line settings, open errors, waits that
// end on a stop request, NUL handling, loss of the device, DSR reports.

#include "hilfen.h"
#include "serial/port.h"

#include <QTest>

#include <atomic>
#include <thread>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace tarvik;
using namespace tarvik::serial;
using namespace std::chrono_literals;
using test::StillesGeraet;

// Exercises serial::Port on pseudo-terminals, with the test holding the master end and playing the
// device. A port is opened by name, or throws PortError with a German text; after that its waits
// end with ready, timeout, stopped or lost. Handlers for received bytes, a lost device and DSR are
// set before opening and counted in atomics, as reports may come from another thread. A stop
// request or a loss stays in force while the port is open, and closing ends both the lock on the
// device and a stop.
class TestSchnittstelle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namen_data();
    void namen();
    void leitungseinstellungen_data();
    void leitungseinstellungen();
    void oeffnenScheitert_data();
    void oeffnenScheitert();
    void oeffnenFehlertext_data();
    void oeffnenFehlertext();
    void zugriffVerweigert();
    void belegteSchnittstelle();
    void lesenUndLeeren();
    void nulBytes_data();
    void nulBytes();
    void wartenEndetBeimStopp_data();
    void wartenEndetBeimStopp();
    void empfangsmeldung();
    void geraetVerschwindet();
    void dsrMeldung();
};

// COM numbers start at 1 and ttyS numbers at 0, so COM12 becomes ttyS11. Names without a leading
// slash or dot are placed under /dev.
void TestSchnittstelle::namen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pfad");
    QTest::newRow("COM1 ist die erste Schnittstelle") << "COM1"
                                                      << "/dev/ttyS0";
    QTest::newRow("com12 klein geschrieben") << "com12"
                                             << "/dev/ttyS11";
    QTest::newRow("Name ohne Pfad") << "ttyUSB0"
                                    << "/dev/ttyUSB0";
    QTest::newRow("Name mit Ordner") << "pts/7"
                                     << "/dev/pts/7";
    QTest::newRow("voller Pfad bleibt") << "/dev/pts/7"
                                        << "/dev/pts/7";
    QTest::newRow("Verweis im Arbeitsordner") << "./m"
                                              << "./m";
    // There is no number before ttyS0, so COM0 is treated as an ordinary device name.
    QTest::newRow("COM0 gibt es nicht") << "COM0"
                                        << "/dev/COM0";
    QTest::newRow("Leerzeichen am Rand") << " COM2 "
                                         << "/dev/ttyS1";
}

void TestSchnittstelle::namen() {
    QFETCH(QString, name);
    QFETCH(QString, pfad);
    QCOMPARE(Port::resolveName(name), pfad);
}

void TestSchnittstelle::leitungseinstellungen_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("konstante");
    QTest::newRow("RM III 38400") << 38400 << int(B38400);
    QTest::newRow("Rika und SAM 9600") << 9600 << int(B9600);
    QTest::newRow("alte RM III 2400") << 2400 << int(B2400);
}

void TestSchnittstelle::leitungseinstellungen() {
    QFETCH(int, baud);
    QFETCH(int, konstante);
    StillesGeraet g;
    Port port;
    port.open(g.Pfad(), {baud, false, false});
    QVERIFY(port.isOpen());
    // Line settings belong to the terminal and not to the descriptor, so a second one can read
    // what Port has set. O_NOCTTY keeps the terminal from becoming the test's controlling
    // terminal.
    const int fd = ::open(g.Pfad().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios t{};
    QCOMPARE(::tcgetattr(fd, &t), 0);
    ::close(fd);
    QCOMPARE(int(cfgetispeed(&t)), konstante);
    QCOMPARE(int(cfgetospeed(&t)), konstante);
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    // No parity, one stop bit and no hardware flow control.
    QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    // CLOCAL makes the driver ignore the modem lines, so a missing carrier does not hang up the
    // line.
    QVERIFY(t.c_cflag & CLOCAL);
    // The protocols need each byte unchanged: ICRNL would turn the CR that ends a line into LF,
    // ISTRIP would cut 0xB2 to 0x32, and IXON would swallow the flow control characters.
    QCOMPARE(t.c_iflag & (IXON | IXOFF | INPCK | PARMRK | ICRNL | ISTRIP), tcflag_t(0));
    // ICANON would hold bytes back until a line feed, and ECHO would send the machine its own
    // bytes.
    QCOMPARE(t.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    // A pseudo-terminal has no modem lines: DSR reads as present.
    QVERIFY(port.dsr());
}

void TestSchnittstelle::oeffnenScheitert_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("grund");
    QTest::newRow("fehlt") << "/dev/tarvik-gibt-es-nicht"
                           << "nicht vorhanden";
    // The text must give both the name as entered and the path it led to: 99 - 1 = 98.
    QTest::newRow("COM9 fehlt, Name und Pfad genannt") << "COM99"
                                                       << "COM99 (/dev/ttyS98)";
    // /dev/null can be opened, so this row needs the check that the device is a terminal.
    QTest::newRow("keine serielle Schnittstelle") << "/dev/null"
                                                  << "keine serielle Schnittstelle";
    QTest::newRow("leerer Name") << ""
                                 << "nicht vorhanden";
}

void TestSchnittstelle::oeffnenScheitert() {
    QFETCH(QString, name);
    QFETCH(QString, grund);
    Port port;
    try {
        port.open(name, {});
        // Reached only if open() did not throw.
        QFAIL("geöffnet");
    } catch (const PortError& e) {
        QVERIFY2(e.meldung().contains(grund), qPrintable(e.meldung()));
        QVERIFY(e.meldung().startsWith(QStringLiteral("Die Schnittstelle ")));
        QVERIFY(e.systemFehler() != 0);
    }
    // A failed open must leave the port closed.
    QVERIFY(!port.isOpen());
}

// The error codes are passed in directly, so the wording is tested without a device in that state.
// The advice about the group belongs to the two permission errors; it would not help with a
// missing or busy device.
void TestSchnittstelle::oeffnenFehlertext_data() {
    QTest::addColumn<int>("fehler");
    QTest::addColumn<QString>("grund");
    QTest::addColumn<bool>("abhilfe");
    QTest::newRow("EACCES") << EACCES << "Zugriff verweigert" << true;
    QTest::newRow("EPERM") << EPERM << "Zugriff verweigert" << true;
    QTest::newRow("ENOENT ohne Abhilfe") << ENOENT << "nicht vorhanden" << false;
    QTest::newRow("EBUSY ohne Abhilfe") << EBUSY << "anderen Programm" << false;
}

void TestSchnittstelle::oeffnenFehlertext() {
    QFETCH(int, fehler);
    QFETCH(QString, grund);
    QFETCH(bool, abhilfe);
    const QString text =
        OeffnenFehlertext(QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), fehler);
    QVERIFY2(
        text.startsWith(QStringLiteral("Die Schnittstelle COM1 (/dev/ttyS0) kann nicht geöffnet "
                                       "werden: ")),
        qPrintable(text));
    QVERIFY2(text.contains(grund), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("(Systemfehler %1).").arg(fehler)), qPrintable(text));
    // Compares presence with the expected flag, so advice where none belongs fails too.
    QCOMPARE(text.contains(QStringLiteral("Benutzer zur Gruppe dialout hinzufügen")), abhilfe);
}

// A real device the user may not open. As root, only a process that gave up root is refused:
// the open runs in a child under the uid of nobody and sends the text back through a pipe.
void TestSchnittstelle::zugriffVerweigert() {
    StillesGeraet g;
    const QByteArray pfad = g.Pfad().toLocal8Bit();
    QString meldung;
    // Root ignores file modes, so taking the rights away works as a test for ordinary users only.
    if (::geteuid() != 0) {
        // Mode 0 shuts out the owner as well, which is the user running the test.
        QCOMPARE(::chmod(pfad.constData(), 0), 0);
        Port port;
        try {
            port.open(g.Pfad(), {});
            QFAIL("geöffnet");
        } catch (const PortError& e) {
            QCOMPARE(e.systemFehler(), EACCES);
            meldung = e.meldung();
        }
        ::chmod(pfad.constData(), 0600);
    } else {
        QCOMPARE(::chmod(pfad.constData(), 0600), 0);
        int rohr[2];
        QCOMPARE(::pipe(rohr), 0);
        // Giving up root cannot be undone, so it happens in a child and the test process keeps its
        // rights.
        const pid_t kind = ::fork();
        QVERIFY(kind >= 0);
        if (kind == 0) {
            ::close(rohr[0]);
            const uid_t niemand = 65534;
            // The order matters: changing the groups needs root, so setuid comes last. Exit code 3
            // tells this failure apart from a failed write.
            if (::setgroups(0, nullptr) != 0 || ::setgid(niemand) != 0 || ::setuid(niemand) != 0)
                ::_exit(3);
            // Stays like this if the open succeeds; it has no error number in front, so the check
            // in the parent fails.
            QByteArray antwort = "geöffnet";
            try {
                Port port;
                port.open(g.Pfad(), {});
            } catch (const PortError& e) {
                antwort = QByteArray::number(e.systemFehler()) + ' ' + e.meldung().toUtf8();
            }
            // The child ends with _exit, so it neither returns into the test run nor runs the
            // parent's exit handlers.
            const ssize_t n = ::write(rohr[1], antwort.constData(), size_t(antwort.size()));
            ::_exit(n == antwort.size() ? 0 : 4);
        }
        ::close(rohr[1]);
        QByteArray antwort;
        char b[1024];
        // Reads until the end of the pipe, which comes once the child has ended. The parent had to
        // close its own write end first, or this loop would wait for ever.
        for (ssize_t n; (n = ::read(rohr[0], b, sizeof b)) > 0;)
            antwort.append(b, n);
        ::close(rohr[0]);
        int status = 0;
        // Collected after reading, so a child blocked on a full pipe could not stall both sides.
        QCOMPARE(::waitpid(kind, &status, 0), kind);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY2(antwort.startsWith(QByteArray::number(EACCES) + ' '), antwort.constData());
        // Cuts off the number and the space, so both branches end with the plain error text.
        meldung = QString::fromUtf8(antwort.mid(antwort.indexOf(' ') + 1));
    }
    QVERIFY2(meldung.contains(QStringLiteral("Zugriff verweigert")), qPrintable(meldung));
    QVERIFY2(meldung.contains(QStringLiteral("Benutzer zur Gruppe dialout hinzufügen")),
             qPrintable(meldung));
}

void TestSchnittstelle::belegteSchnittstelle() {
    StillesGeraet g;
    Port erster, zweiter;
    erster.open(g.Pfad(), {});
    // The macro checks the exception type but does not hand the exception over, so the open is
    // tried again below to read its text.
    QVERIFY_THROWS_EXCEPTION(PortError, zweiter.open(g.Pfad(), {}));
    try {
        zweiter.open(g.Pfad(), {});
    } catch (const PortError& e) {
        QVERIFY2(e.meldung().contains(QStringLiteral("anderen Programm benutzt")),
                 qPrintable(e.meldung()));
    }
    erster.close();
    zweiter.open(g.Pfad(), {}); // free again after closing
    QVERIFY(zweiter.isOpen());
}

void TestSchnittstelle::lesenUndLeeren() {
    StillesGeraet g;
    Port port;
    port.open(g.Pfad(), {});
    QVERIFY(port.write("abc"));
    QByteArray geschrieben;
    // Each retry appends what has arrived since, so the text may come in pieces. Evaluating it
    // once more after success adds nothing.
    QTRY_COMPARE(geschrieben += g.Lesen(), QByteArray("abc"));
    QCOMPARE(::write(g.Master(), "xyz", 3), 3);
    QCOMPARE(port.waitForInput(2000ms), Wait::Ready);
    // waitForInput returns once something is there, which need not be all three bytes yet.
    QTRY_COMPARE(port.bytesWaiting(), 3);
    // peek leaves the byte in place; the read below gets the same 'x'.
    QCOMPARE(port.peek(), int('x'));
    QCOMPARE(port.read(1), QByteArray("x"));
    port.clear();
    // clear() must discard the remaining "yz", so the next wait runs into its timeout.
    QCOMPARE(port.bytesWaiting(), 0);
    QCOMPARE(port.waitForInput(30ms), Wait::Timeout);
    QCOMPARE(port.read(10), QByteArray());
    // -1 lies outside the byte range, so it cannot be taken for a received byte.
    QCOMPARE(port.readByte(), -1);
}

void TestSchnittstelle::nulBytes_data() {
    QTest::addColumn<bool>("verwerfen");
    QTest::addColumn<QByteArray>("erwartet");
    QTest::newRow("verworfen (RM III)") << true << QByteArray("ab");
    QTest::newRow("behalten (Rika, SAM)") << false << QByteArray("a\0\0b", 4);
}

void TestSchnittstelle::nulBytes() {
    QFETCH(bool, verwerfen);
    QFETCH(QByteArray, erwartet);
    StillesGeraet g;
    Port port;
    // The second setting decides whether NUL bytes are dropped on receipt.
    port.open(g.Pfad(), {9600, verwerfen, false});
    QCOMPARE(::write(g.Master(), "a\0\0b", 4), 4);
    QByteArray gelesen;
    // 'b' is the last byte sent, so once it is there the NULs before it have been kept or dropped.
    QTRY_VERIFY((gelesen += port.read(100)).endsWith('b'));
    QCOMPARE(gelesen, erwartet);
}

void TestSchnittstelle::wartenEndetBeimStopp_data() {
    QTest::addColumn<bool>("pause");
    QTest::newRow("Warten auf Eingang ohne Grenze") << false;
    QTest::newRow("Pause") << true;
}

void TestSchnittstelle::wartenEndetBeimStopp() {
    QFETCH(bool, pause);
    StillesGeraet g;
    Port port;
    port.open(g.Pfad(), {});
    std::atomic<int> ergebnis{-1};
    // Both waits would far outlast the test, 60 s or no limit at all, so a quick return can come
    // only from the stop request.
    std::thread t([&] { ergebnis = int(pause ? port.pause(60s) : port.waitForInput(kNoLimit)); });
    // Gives the thread time to enter its wait. If it is late, the request still holds and the
    // result is the same.
    std::this_thread::sleep_for(20ms);
    QElapsedTimer uhr;
    uhr.start();
    port.requestStop();
    t.join();
    QVERIFY2(uhr.elapsed() < 1000, "the wait did not end on the stop request");
    QCOMPARE(ergebnis.load(), int(Wait::Stopped));
    // Sticky until the next open, and it wins over waiting bytes.
    QCOMPARE(::write(g.Master(), "x", 1), 1);
    QCOMPARE(port.waitForInput(10s), Wait::Stopped);
    port.close();
    port.open(g.Pfad(), {});
    // Timeout shows two things: the stop request is cleared, and the "x" written before closing is
    // no longer waiting.
    QCOMPARE(port.waitForInput(20ms), Wait::Timeout);
}

void TestSchnittstelle::empfangsmeldung() {
    StillesGeraet g;
    Port port;
    std::atomic<int> meldungen{0};
    std::atomic<int> zuletzt{0};
    // The handler gets the number of waiting bytes. Nothing is read in this test, so the last
    // report must reach 5 even if the bytes arrive in portions.
    port.setRxHandler([&](int n) {
        zuletzt = n;
        ++meldungen;
    });
    port.open(g.Pfad(), {});
    QCOMPARE(::write(g.Master(), "12345", 5), 5);
    QTRY_COMPARE(zuletzt.load(), 5);
    // Bytes left waiting are reported again on request only.
    const int bisher = meldungen;
    QTest::qWait(50);
    QCOMPARE(meldungen.load(), bisher);
    // Asks for a new report about the same five bytes, for a reader that left some behind.
    port.notifyRx();
    QTRY_COMPARE(meldungen.load(), bisher + 1);
}

void TestSchnittstelle::geraetVerschwindet() {
    auto g = std::make_unique<StillesGeraet>();
    Port port;
    std::atomic<int> verloren{0};
    port.setLostHandler([&] { ++verloren; });
    port.open(g->Pfad(), {});
    std::atomic<int> ergebnis{-1};
    // An unlimited wait, so the loss of the device has to end it.
    std::thread t([&] { ergebnis = int(port.waitForInput(kNoLimit)); });
    g->Schliessen();
    t.join();
    QCOMPARE(ergebnis.load(), int(Wait::Lost));
    QTRY_COMPARE(verloren.load(), 1);
    QVERIFY(port.isLost());
    // Returns at once instead of waiting 10 s.
    QCOMPARE(port.pause(10s), Wait::Lost);
    // Writing to a lost device is reported by the return value and not by an exception.
    QVERIFY(!port.write("x"));
    // Nothing spins while the dead port stays open.
    const double cpu = test::ProzessCpuMs();
    std::this_thread::sleep_for(300ms);
    // A thread polling the dead descriptor without pause would use about 300 ms of CPU time here.
    QVERIFY2(test::ProzessCpuMs() - cpu < 100, "a dead port keeps a thread busy");
    QCOMPARE(verloren.load(), 1);
    port.close();
    QVERIFY(!port.isOpen());
}

void TestSchnittstelle::dsrMeldung() {
    StillesGeraet g;
    Port port;
    std::atomic<int> aus{0}, an{0};
    // The handler counts reports in each direction, so a repeated state would show up as an extra
    // count.
    port.setDsrHandler([&](bool dsr) { ++(dsr ? an : aus); });
    port.open(g.Pfad(), {2400, true, true});
    port.fakeDsr(false);
    QTRY_COMPARE(aus.load(), 1);
    QVERIFY(!port.dsr());
    port.fakeDsr(false); // no change, no report
    port.fakeDsr(true);
    // Waiting for the report of DSR coming back gives an extra one from the repeated false time to
    // arrive before that count is checked.
    QTRY_COMPARE(an.load(), 1);
    QCOMPARE(aus.load(), 1);
    QVERIFY(port.dsr());
}

QTEST_GUILESS_MAIN(TestSchnittstelle)
#include "test_schnittstelle.moc"
