// The real program in a directory of its own: started offscreen, asked to terminate as the
// desktop does at logout, it must leave both working files behind, byte-correct.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tarvik;

namespace {

QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <typename T> QByteArray Bytes(const T& satz) {
    return QByteArray(reinterpret_cast<const char*>(&satz), sizeof satz);
}

// True once the process catches SIGTERM, i.e. its start-up has installed the handler.
bool FaengtSigterm(qint64 pid) {
    const QByteArray status = Lesen(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& zeile : status.split('\n')) {
        if (!zeile.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong maske = zeile.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (maske & (1ULL << (SIGTERM - 1)));
    }
    return false;
}

} // namespace

class TestProgrammende : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void Beenden(QProcess& programm) {
        QTRY_VERIFY_WITH_TIMEOUT(FaengtSigterm(programm.processId()), 20000);
        // A moment for the event loop to run and the window to be up.
        QTest::qWait(300);
        programm.terminate();
        QVERIFY(programm.waitForFinished(20000));
        QCOMPARE(programm.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programm.exitCode(), 0);
    }

private Q_SLOTS:
    void ersterStartUndWiederStart();
    void killGleichNachDemStart();
};

void TestProgrammende::killGleichNachDemStart() {
    // The settings name a saved final, but the working file is gone: the program starts with a
    // new final, which must not go by that name. Killed as soon as the start has written the
    // files, the next start must not find the empty final under the saved one's name.
    QTemporaryDir ordner;
    Zustand vorher;
    KonfigVorgaben(vorher);
    TextSchreiben(vorher.Konfiguration.Finaldatei, ordner.filePath(QStringLiteral("bezirk.fin")));
    const QString cnf = ordner.filePath(QStringLiteral("Finaldat.cnf"));
    QVERIFY(KonfigSchreiben(vorher, cnf));
    QProcess programm;
    programm.setProgram(QStringLiteral(TARVIK_PROGRAMM));
    programm.setWorkingDirectory(ordner.path());
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programm.setProcessEnvironment(umgebung);
    programm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programm.start();
    QVERIFY(programm.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Lesen(ordner.filePath(QStringLiteral("Finaldat.int"))).size() == 6484,
                             20000);
    programm.kill();
    QVERIFY(programm.waitForFinished(20000));
    Zustand danach;
    QVERIFY(KonfigLesen(danach, cnf));
    QCOMPARE(TextLesen(danach.Konfiguration.Finaldatei), QString());
    QVERIFY(FinaldateiLesen(danach, ordner.filePath(QStringLiteral("Finaldat.int"))));
    QCOMPARE(danach.TeilnehmerAnzahl, 0);
}

void TestProgrammende::ersterStartUndWiederStart() {
#ifndef Q_OS_LINUX
    QSKIP("reads /proc");
#endif
    QProcess programm;
    programm.setProgram(QStringLiteral(TARVIK_PROGRAMM));
    programm.setWorkingDirectory(m_dir.path());
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programm.setProcessEnvironment(umgebung);
    programm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QDate heute = QDate::currentDate();
    programm.start();
    QVERIFY(programm.waitForStarted());
    Beenden(programm);

    Zustand erwartet;
    KonfigVorgaben(erwartet);
    NeueFinaldaten(erwartet, heute);
    QCOMPARE(Lesen(m_dir.filePath(QStringLiteral("Finaldat.cnf"))), Bytes(erwartet.Konfiguration));
    QCOMPARE(Lesen(m_dir.filePath(QStringLiteral("Finaldat.int"))), Bytes(erwartet.WettkampfDaten));

    // The next start reads what the first one left and writes it back unchanged.
    QByteArray fin = Lesen(m_dir.filePath(QStringLiteral("Finaldat.int")));
    fin.replace(484 + 4, 6, QByteArray("Meier\0", 6));
    QFile datei(m_dir.filePath(QStringLiteral("Finaldat.int")));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write(fin);
    datei.close();
    programm.start();
    QVERIFY(programm.waitForStarted());
    Beenden(programm);
    QCOMPARE(Lesen(m_dir.filePath(QStringLiteral("Finaldat.int"))), fin);
}

QTEST_GUILESS_MAIN(TestProgrammende)
#include "test_programmende.moc"
