// tarvikfinal maschine test|suche|empfang against the simulator running as its own process.

#include "hilfen.h"

#include "maschinensim/saetze.h"
#include "target/schussempfang.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tarvik;

namespace {

// The simulator as a process; the first line of its output is the device path.
class SimProzess {
public:
    // Starts the simulator and blocks until it has printed its device path, or for at most 10
    // seconds. If nothing arrives in that time, the path stays empty; test() checks for this
    // before using it.
    explicit SimProzess(const QStringList& argumente) {
        // Keeping stderr apart means a diagnostic message can neither be mistaken for the path in
        // the first line nor be counted in Ausgabe().
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        m_p.start(QStringLiteral(MASCHINENSIM), argumente);
        // Only the first line is consumed here. Whatever else has arrived stays in the process
        // buffer for Ausgabe(). Trimming drops the newline, which would otherwise become part of
        // the port name.
        if (m_p.waitForReadyRead(10000)) m_pfad = QString::fromUtf8(m_p.readLine()).trimmed();
    }
    // Asks the simulator to end and gives it up to 5 seconds, so that it does not outlive the test
    // that started it.
    ~SimProzess() {
        m_p.terminate();
        m_p.waitForFinished(5000);
    }
    QString Pfad() const { return m_pfad; }
    // Reading drains the process buffer, so the text is accumulated and each call returns
    // everything since the path line. The QTRY macros call this repeatedly and count over the
    // whole output, which would fail if only the newest piece were returned.
    QString Ausgabe() {
        m_ausgabe += QString::fromUtf8(m_p.readAllStandardOutput());
        return m_ausgabe;
    }

private:
    QProcess m_p;
    QString m_pfad;
    QString m_ausgabe;
};

struct Ergebnis {
    // Stays -1 when the program could not be started, ran into the time limit or crashed, so it
    // cannot be confused with the exit codes 0 to 3 that the tests expect.
    int code = -1;
    QString aus;
    QString fehler;
};

// Runs one "maschine" subcommand to its end and collects both output channels. It suits only
// commands that finish by themselves: after 60 seconds the process is killed and the default
// result returned, without any output.
Ergebnis Tarvikfinal(const QStringList& argumente) {
    QProcess p;
    p.start(QStringLiteral(TARVIKFINAL), QStringList{QStringLiteral("maschine")} + argumente);
    Ergebnis e;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return e;
    }
    e.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.aus = QString::fromUtf8(p.readAllStandardOutput());
    e.fehler = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Maps the number used by the program's --typ to the simulator's name for it: 0 is rm3, 1 is rika,
// and any other value gives sam.
QString SimTyp(int typ) {
    return typ == 0   ? QStringLiteral("rm3")
           : typ == 1 ? QStringLiteral("rika")
                      : QStringLiteral("sam");
}

// Rows shared by test() and empfang(). The latter fetches only the type and leaves the message
// unused.
void Typen() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("meldung"); // %1: the port
    QTest::newRow("RM III") << 0 << "Auswertmaschine Disag Modell RM III\nan %1 gefunden!";
    QTest::newRow("Rika") << 1 << "Auswertmaschine Rika SAG Version V2.01\nan %1 gefunden!";
    QTest::newRow("SAM") << 2 << "Auswertmaschine SAM 4000\nan %1 gefunden!";
}

} // namespace

class TestMaschineCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void test_data() { Typen(); }
    void test();
    void testOhneMaschine();
    void suche_data();
    void suche();
    void empfang_data() { Typen(); }
    void empfang();
    void empfangWiederholung();
};

void TestMaschineCli::test() {
    QFETCH(int, typ);
    QFETCH(QString, meldung);
    SimProzess sim(
        {QStringLiteral("--typ"), SimTyp(typ), QStringLiteral("--intervall"), QStringLiteral("0")});
    QVERIFY(!sim.Pfad().isEmpty());
    const Ergebnis e = Tarvikfinal({QStringLiteral("test"), QStringLiteral("--typ"),
                                    QString::number(typ), QStringLiteral("--port"), sim.Pfad()});
    QCOMPARE(e.code, 0);
    QVERIFY2(e.aus.startsWith(QStringLiteral("Ergebnis: gefunden\n")), qPrintable(e.aus));
    QVERIFY2(e.aus.contains(meldung.arg(sim.Pfad())), qPrintable(e.aus));
}

// Pins the exit codes for failures: 3 when the port opens but no machine answers, 2 when the port
// cannot be opened, 1 when the arguments are unusable. Both spellings, "--typ=2" and "--typ 1",
// are used.
void TestMaschineCli::testOhneMaschine() {
    test::StillesGeraet still;
    Ergebnis e = Tarvikfinal({QStringLiteral("test"), QStringLiteral("--typ=2"),
                              QStringLiteral("--port"), still.Pfad()});
    QCOMPARE(e.code, 3);
    QVERIFY(e.aus.contains(
        QStringLiteral("Auswertmaschine SAM 4000\nan %1 nicht gefunden!").arg(still.Pfad())));
    e = Tarvikfinal({QStringLiteral("test"), QStringLiteral("--typ"), QStringLiteral("1"),
                     QStringLiteral("--port"), QStringLiteral("/dev/tarvik-fehlt")});
    QCOMPARE(e.code, 2);
    QVERIFY2(e.fehler.contains(QStringLiteral("/dev/tarvik-fehlt kann nicht geöffnet werden")),
             qPrintable(e.fehler));
    // The port exists here, so the 1 comes from type 3, which lies outside 0 to 2. The next call
    // gets the same code for leaving out the port.
    QCOMPARE(Tarvikfinal({QStringLiteral("test"), QStringLiteral("--typ"), QStringLiteral("3"),
                          QStringLiteral("--port"), still.Pfad()})
                 .code,
             1);
    QCOMPARE(
        Tarvikfinal({QStringLiteral("empfang"), QStringLiteral("--typ"), QStringLiteral("0")}).code,
        1);
    QCOMPARE(Tarvikfinal({QStringLiteral("suche"), QStringLiteral("--port"),
                          QStringLiteral("/dev/tarvik-fehlt")})
                 .code,
             2);
}

// The search words its messages differently from the single test, for example "Version 201"
// instead of "V2.01", so it needs a table of its own.
void TestMaschineCli::suche_data() {
    QTest::addColumn<int>("typ");
    // %1: the port. Without the dialog's "Übernehmen ?": nobody can answer it here.
    QTest::addColumn<QString>("meldung");
    QTest::newRow("RM III") << 0 << "Disag Modell RM III an\n%1 gefunden !";
    QTest::newRow("Rika") << 1 << "Auswertmaschine Rika SAG Version 201\nan %1 gefunden!";
    QTest::newRow("SAM") << 2 << "Auswertmaschine SAM 4000\nan %1 gefunden!";
}

void TestMaschineCli::suche() {
    QFETCH(int, typ);
    QFETCH(QString, meldung);
    SimProzess sim(
        {QStringLiteral("--typ"), SimTyp(typ), QStringLiteral("--intervall"), QStringLiteral("0")});
    test::StillesGeraet still; // another port, probed first, where nothing answers
    const Ergebnis e = Tarvikfinal({QStringLiteral("suche"), QStringLiteral("--port"), still.Pfad(),
                                    QStringLiteral("--port"), sim.Pfad()});
    QCOMPARE(e.code, 0);
    // Compares the whole of stdout, so the silent port probed first must leave no trace there.
    // Progress belongs on stderr, which must begin with that port and the RM III.
    QCOMPARE(e.aus, meldung.arg(sim.Pfad()) +
                        QStringLiteral("\nMaschinenTyp: %1\nPort: %2\n").arg(typ).arg(sim.Pfad()));
    QVERIFY(e.fehler.startsWith(QStringLiteral("prüfe %1 auf Disag RM III\n").arg(still.Pfad())));
}

void TestMaschineCli::empfang() {
    QFETCH(int, typ);
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("schuesse.txt"));
    {
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Five shots, including negative coordinates, the exact centre and a zero far outside. The
        // size check below also shows that the "#" line is not taken for a shot.
        f.write("# Ring X Y\n10.4 120 -35\n9.8 -250 400\n10.9 0 0\n0.0 3000 3000\n8.7 -700 -10\n");
    }
    QString fehler;
    const auto schuesse = sim::SchuesseLesen(datei, &fehler);
    QVERIFY2(schuesse && schuesse->size() == 5, qPrintable(fehler));
    QStringList erwartet;
    for (int i = 0; i < schuesse->size(); ++i) {
        QByteArray t = typ == 0   ? sim::Rm3Schusszeile(i + 1, (*schuesse)[i])
                       : typ == 1 ? sim::RikaSatz(i + 1, (*schuesse)[i])
                                  : sim::SamSatz(i + 1, (*schuesse)[i]);
        // A record can contain carriage returns, and the monitor is expected to show them as
        // semicolons so that each record stays on one line.
        erwartet << QStringLiteral("DATEN ") + QString::fromLatin1(t.replace('\r', ';'));
        // The simulator chooses the Rika's and SAM's columns so that they read back exactly;
        // the RM III's angle and distance pass through single precision.
        const sim::Schuss& s = (*schuesse)[i];
        const Lesung rm3 = Rm3TextLesen(QString::fromLatin1(sim::Rm3Schusszeile(i + 1, s)));
        // Rings are held in tenths and printed in hundredths: 10.4 is stored as 104 and appears as
        // Ringe=1040.
        erwartet << (typ == 0 ? QStringLiteral("SCHUSS Ringe=%1 X=%2 Y=%3")
                                    .arg(s.zehntel * 10)
                                    .arg(rm3.schuss.X)
                                    .arg(rm3.schuss.Y)
                              : QStringLiteral("SCHUSS Ringe=%1 X=%2 Y=%3")
                                    .arg(s.zehntel * 10)
                                    .arg(s.x)
                                    .arg(s.y));
    }

    SimProzess sim({QStringLiteral("--typ"), SimTyp(typ), QStringLiteral("--schuesse"), datei,
                    QStringLiteral("--intervall"), QStringLiteral("150")});
    // Reception runs until it is interrupted, so Tarvikfinal(), which waits for the end, cannot be
    // used.
    QProcess monitor;
    monitor.start(QStringLiteral(TARVIKFINAL),
                  {QStringLiteral("maschine"), QStringLiteral("empfang"), QStringLiteral("--typ"),
                   QString::number(typ), QStringLiteral("--port"), sim.Pfad()});
    QVERIFY(monitor.waitForStarted());
    QString aus;
    // Splits the text collected so far anew on each call. An unfinished last line counts too, so
    // the loop below may stop in the middle of the tenth line; the later reads complete it.
    auto zeilen = [&] { return aus.split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
    QElapsedTimer uhr;
    uhr.start();
    // Each line appears as it arrives, so the monitor is read while it runs.
    while (zeilen().size() < 10 && uhr.elapsed() < 30000) {
        monitor.waitForReadyRead(200);
        aus += QString::fromUtf8(monitor.readAllStandardOutput());
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(sim.Ausgabe().count(QStringLiteral("abgeholt:"))), 5, 10000);
    QTest::qWait(300); // nothing more may come
    // Anything surplus that arrived during the wait lands in aus and makes the comparison with
    // erwartet fail.
    aus += QString::fromUtf8(monitor.readAllStandardOutput());
    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    QVERIFY(monitor.waitForFinished(10000));
    // A process that simply dies from SIGINT would be reported as a crash, so this and the exit
    // code 0 show that the program handles the signal and shuts down in order.
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    aus += QString::fromUtf8(monitor.readAllStandardOutput());
    QCOMPARE(zeilen(), erwartet);
    QVERIFY(QString::fromUtf8(monitor.readAllStandardError())
                .contains(QStringLiteral("Verbindung geschlossen")));
    // Only for the Rika is the simulator expected to report the closing as well. Its output can
    // arrive after the monitor has ended, hence the retrying check.
    if (typ == 1) QTRY_VERIFY(sim.Ausgabe().contains(QStringLiteral("Verbindung geschlossen")));
}

// The RM III repeats a shot whose ACK got lost: one DATEN and SCHUSS, then the repeat shown.
void TestMaschineCli::empfangWiederholung() {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("schuss.txt"));
    {
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("10.4 120 -35\n");
    }
    // Makes the simulator lose one acknowledgement, so the only shot in the file is sent again.
    SimProzess sim({QStringLiteral("--typ"), QStringLiteral("rm3"), QStringLiteral("--schuesse"),
                    datei, QStringLiteral("--intervall"), QStringLiteral("300"),
                    QStringLiteral("--ack-verlieren"), QStringLiteral("1")});
    QProcess monitor;
    monitor.start(QStringLiteral(TARVIKFINAL),
                  {QStringLiteral("maschine"), QStringLiteral("empfang"), QStringLiteral("--typ"),
                   QStringLiteral("0"), QStringLiteral("--port"), sim.Pfad()});
    QVERIFY(monitor.waitForStarted());
    // Although the shot is transmitted twice, the simulator must count it as collected once.
    QTRY_COMPARE_WITH_TIMEOUT(int(sim.Ausgabe().count(QStringLiteral("abgeholt:"))), 1, 10000);
    QTest::qWait(300);
    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    QVERIFY(monitor.waitForFinished(10000));
    const QStringList zeilen = QString::fromUtf8(monitor.readAllStandardOutput())
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString text = QString::fromLatin1(sim::Rm3Schusszeile(1, {104, 120, -35, ' '}));
    // Three lines, not four: the repeat must not produce a second SCHUSS.
    QCOMPARE(zeilen.size(), 3);
    QCOMPARE(zeilen[0], QStringLiteral("DATEN ") + text);
    QVERIFY(zeilen[1].startsWith(QStringLiteral("SCHUSS Ringe=1040 ")));
    QCOMPARE(zeilen[2], QStringLiteral("WIEDERHOLUNG ") + text);
}

// Runs without a GUI application object, so no display is needed, while the event loop used by the
// QTRY macros and qWait is still available.
QTEST_GUILESS_MAIN(TestMaschineCli)
#include "test_maschine_cli.moc"
