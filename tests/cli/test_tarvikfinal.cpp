// tarvikfinal as a user calls it: the usage on request and on a wrong call. (The machine
// commands are tested with the simulator in tests/machines.)

#include <QProcess>
#include <QTest>

class TestTarvikfinal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hilfe_data();
    void hilfe();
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

QTEST_GUILESS_MAIN(TestTarvikfinal)
#include "test_tarvikfinal.moc"
