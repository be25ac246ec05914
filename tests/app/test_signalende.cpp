// The program ended from outside while a grid cell holds a text that is no number and its
// error box has been seen: it ends at once, without a box, with both files written, the
// confirmed value in the working file and the dropped text in the shot journal.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tarvik;

class TestSignalende : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endeMitUnlesbarerZelle_data();
    void endeMitUnlesbarerZelle();
};

void TestSignalende::endeMitUnlesbarerZelle_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestSignalende::endeMitUnlesbarerZelle() {
    QFETCH(int, signal);
    QTemporaryDir ordner;
    Zustand z;
    KonfigVorgaben(z);
    NeueFinaldaten(z);
    for (int i = 0; i < 3; ++i) {
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Schütze %1").arg(i + 1));
    }
    const QString int_ = ordner.filePath(QStringLiteral("Finaldat.int"));
    const QString cnf = ordner.filePath(QStringLiteral("Finaldat.cnf"));
    QVERIFY(FinaldateiSchreiben(z, int_));

    QProcess programm;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), ordner.path());
    programm.setProcessEnvironment(umgebung);
    programm.setProcessChannelMode(QProcess::SeparateChannels);
    programm.start(QStringLiteral(ENDEKIND), {ordner.path()});
    QVERIFY(programm.waitForStarted());
    QByteArray ausgabe;
    QTRY_VERIFY_WITH_TIMEOUT((ausgabe += programm.readAllStandardOutput()).contains("bereit") ||
                                 programm.state() != QProcess::Running,
                             5000);
    QCOMPARE(programm.state(), QProcess::Running);
    QFile::remove(cnf); // written again at the end

    QElapsedTimer uhr;
    uhr.start();
    ::kill(pid_t(programm.processId()), signal);
    // A box shown now would wait for ever; the end takes a fraction of a second.
    QVERIFY(programm.waitForFinished(10000));
    qInfo("beendet nach %lld ms", uhr.elapsed());
    QCOMPARE(programm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programm.exitCode(), 0);
    const QByteArray fehler = programm.readAllStandardError();

    Zustand gelesen;
    QVERIFY(FinaldateiLesen(gelesen, int_));
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[1].Schuss[1].Ringe, 980);
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[1].Schuss[2].Ringe, 0);
    QVERIFY(QFile::exists(cnf));
    QFile journal(ordner.filePath(QStringLiteral("Finaldat.log")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray zeilen = journal.readAll();
    QVERIFY2(zeilen.contains("\t-\tVERWORFEN\tTln 2 (Schütze 2) E 3: \"10..4\" beim Programmende "
                             "nicht gespeichert"),
             zeilen.constData());
    // Asked nothing: the refused cell was not shown a second time.
    QVERIFY2(!fehler.contains("kein gültiger Gleitkommawert"), fehler.constData());
}

QTEST_GUILESS_MAIN(TestSignalende)
#include "test_signalende.moc"
