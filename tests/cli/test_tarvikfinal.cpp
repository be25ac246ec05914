// tarvikfinal as a user calls it: the usage on request, and a machine search over a simulated
// machine on a pseudo-terminal.

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestTarvikfinal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hilfe_data();
    void hilfe();
    void sucheFragtNicht();
};

void TestTarvikfinal::hilfe_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("code");
    QTest::newRow("--help") << QStringList{"--help"} << 0;
    QTest::newRow("-h") << QStringList{"-h"} << 0;
    QTest::newRow("ohne befehl") << QStringList{} << 1;
}

void TestTarvikfinal::hilfe() {
    // Asked for, the usage goes to stdout and the call succeeds; a wrong call gets it on stderr.
    QFETCH(QStringList, argumente);
    QFETCH(int, code);
    QProcess p;
    p.start(QStringLiteral(TARVIKFINAL), argumente);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), code);
    const QByteArray aus = p.readAllStandardOutput();
    const QByteArray fehler = p.readAllStandardError();
    const QByteArray& aufruf = code == 0 ? aus : fehler;
    QVERIFY(aufruf.startsWith("Aufruf: tarvikfinal BEFEHL"));
    for (const char* befehl : {"zeige", "rangliste", "maschine"})
        QVERIFY2(aufruf.contains(QByteArray("tarvikfinal ") + befehl), befehl);
    QVERIFY((code == 0 ? fehler : aus).isEmpty());
}

void TestTarvikfinal::sucheFragtNicht() {
    QProcess sim;
    sim.start(QStringLiteral(MASCHINENSIM), {"--typ", "sam"});
    QVERIFY(sim.waitForStarted());
    QString port;
    QRegularExpression muster(QStringLiteral("(/dev/pts/\\d+)"));
    while (port.isEmpty() && sim.waitForReadyRead(10000)) {
        const auto treffer = muster.match(
            QString::fromUtf8(sim.readAllStandardOutput() + sim.readAllStandardError()));
        if (treffer.hasMatch()) port = treffer.captured(1);
    }
    QVERIFY(!port.isEmpty());
    QProcess suche;
    suche.start(QStringLiteral(TARVIKFINAL), {"maschine", "suche", "--port", port});
    QVERIFY(suche.waitForFinished(60000));
    sim.terminate();
    sim.waitForFinished(5000);
    QCOMPARE(suche.exitCode(), 0);
    const QString aus = QString::fromUtf8(suche.readAllStandardOutput());
    QCOMPARE(aus, QStringLiteral(
                      "Auswertmaschine SAM 4000\nan %1 gefunden!\nMaschinenTyp: 2\nPort: %1\n")
                      .arg(port));
}

QTEST_GUILESS_MAIN(TestTarvikfinal)
#include "test_tarvikfinal.moc"
