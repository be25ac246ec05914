// The command line of tarvik and the working folder it leads to: terminal, menu, explicit.

#include "app/startordner.h"
#include "core/programmversion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using Art = Startaufruf::Art;

// Lets Art travel inside a QVariant, which is how addColumn() and QFETCH pass table values.
Q_DECLARE_METATYPE(Startaufruf::Art)

class TestStartordner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aufruf_data();
    void aufruf();
    void einrichten();
    void einrichtenScheitert();
    void version_data();
    void version();
};

// The expected folders assume the current folder /halle/stand and the home folder /home/anna that
// aufruf() passes in. fuerQt lists indices into argumente, not the arguments themselves.
void TestStartordner::aufruf_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<Art>("art");
    QTest::addColumn<QString>("ordner");
    QTest::addColumn<QList<int>>("fuerQt");
    const QString prog = QStringLiteral("tarvik");
    QTest::newRow("Terminal: aktueller Ordner")
        << QStringList{prog} << Art::Starten << "/halle/stand" << QList<int>{0};
    QTest::newRow("Menü: ~/Tarvik")
        << QStringList{prog, "--menue"} << Art::Starten << "/home/anna/Tarvik" << QList<int>{0};
    QTest::newRow("--ordner absolut") << QStringList{prog, "--ordner", "/srv/finale"}
                                      << Art::Starten << "/srv/finale" << QList<int>{0};
    // Resolved against /halle/stand, "../kreis/" must come out as /halle/kreis, with the parent
    // step worked in and the trailing slash gone.
    QTest::newRow("--ordner relativ zum aktuellen")
        << QStringList{prog, "--ordner", "../kreis/"} << Art::Starten << "/halle/kreis"
        << QList<int>{0};
    QTest::newRow("--ordner=DIR") << QStringList{prog, "--ordner=heute"} << Art::Starten
                                  << "/halle/stand/heute" << QList<int>{0};
    QTest::newRow("--ordner schlägt --menue, in jeder Reihenfolge")
        << QStringList{prog, "--ordner", "/srv/finale", "--menue"} << Art::Starten << "/srv/finale"
        << QList<int>{0};
    // Index 3 is --menue, which the program takes for itself, so it is the one index absent from
    // the list.
    QTest::newRow("Qt-Argumente bleiben für Qt")
        << QStringList{prog, "-platform", "offscreen", "--menue", "-style", "fusion"}
        << Art::Starten << "/home/anna/Tarvik" << QList<int>{0, 1, 2, 4, 5};
    QTest::newRow("--version") << QStringList{prog, "--ordner", "x", "--version"} << Art::Version
                               << "" << QList<int>{0};
    QTest::newRow("--help") << QStringList{prog, "-h"} << Art::Hilfe << "" << QList<int>{0};
    QTest::newRow("--ordner ohne Ordner")
        << QStringList{prog, "--ordner"} << Art::Fehler << "" << QList<int>{0};
    // An empty value is an error and does not fall back to the current folder.
    QTest::newRow("--ordner= leer")
        << QStringList{prog, "--ordner="} << Art::Fehler << "" << QList<int>{0};
}

void TestStartordner::aufruf() {
    QFETCH(QStringList, argumente);
    QFETCH(Art, art);
    QFETCH(QString, ordner);
    QFETCH(QList<int>, fuerQt);
    const Startaufruf a =
        StartaufrufLesen(argumente, QStringLiteral("/halle/stand"), QStringLiteral("/home/anna"));
    QCOMPARE(a.art, art);
    // Folder and Qt arguments matter only for a start; the other rows carry placeholders for them
    // that are not compared.
    if (art == Art::Starten) {
        QCOMPARE(a.ordner, ordner);
        QCOMPARE(a.fuerQt, fuerQt);
    }
    // A message is present exactly when the call is an error.
    QCOMPARE(a.fehler.isEmpty(), art != Art::Fehler);
}

// The first menu start makes ~/Tarvik and works there; the next start finds it.
void TestStartordner::einrichten() {
    QTemporaryDir heim;
    // The current folder belongs to the whole process and StartordnerEinrichten() changes it. It
    // is put back at the end, so that later tests do not run in a temporary folder that has been
    // deleted.
    const QString vorher = QDir::currentPath();
    const Startaufruf a = StartaufrufLesen({QStringLiteral("tarvik"), QStringLiteral("--menue")},
                                           heim.path(), heim.path());
    const QString ordner = QDir(heim.path()).filePath(QStringLiteral("Tarvik"));
    QCOMPARE(a.ordner, ordner);
    QCOMPARE(StartordnerEinrichten(a.ordner), QString());
    QVERIFY(QFileInfo(ordner).isDir());
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link.
    QCOMPARE(QDir::currentPath(), QFileInfo(ordner).canonicalFilePath());
    QCOMPARE(StartordnerEinrichten(a.ordner), QString());
    QDir::setCurrent(vorher);
}

// A plain file takes the place of the folder. The path itself then fails as "kein Ordner", and a
// path below it fails because nothing can be created under a file.
void TestStartordner::einrichtenScheitert() {
    QTemporaryDir heim;
    const QString vorher = QDir::currentPath();
    const QString datei = QDir(heim.path()).filePath(QStringLiteral("Tarvik"));
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString fehler = StartordnerEinrichten(datei);
    QVERIFY2(fehler.contains(QStringLiteral("kein Ordner")), qPrintable(fehler));
    const QString darunter = StartordnerEinrichten(datei + QStringLiteral("/finale"));
    QVERIFY2(darunter.contains(QStringLiteral("kann nicht angelegt werden")), qPrintable(darunter));
    // Neither failed call may have moved the process to another folder.
    QCOMPARE(QDir::currentPath(), vorher);
}

// Both programs print the version of the build, without a display and from any folder.
void TestStartordner::version_data() {
    QTest::addColumn<QString>("programm");
    QTest::addColumn<QString>("name");
    QTest::newRow("tarvik") << QStringLiteral(TARVIK) << "tarvik";
    QTest::newRow("tarvikfinal") << QStringLiteral(TARVIKFINAL) << "tarvikfinal";
}

void TestStartordner::version() {
    QFETCH(QString, programm);
    QFETCH(QString, name);
    QProcess p;
    p.setWorkingDirectory(QStringLiteral("/"));
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.remove(QStringLiteral("DISPLAY"));
    // A platform preset such as offscreen, inherited from the test run, would hide an attempt to
    // open a display.
    umgebung.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(umgebung);
    p.start(programm, {QStringLiteral("--version")});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    // The whole output is compared, so an extra line on stdout fails the test too.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("%1 %2\n").arg(name, QLatin1String(kProgrammversion)));
    // With an empty version the comparison above could still succeed, both sides being the name
    // and a space.
    QVERIFY(!QString::fromLatin1(kProgrammversion).isEmpty());
}

QTEST_GUILESS_MAIN(TestStartordner)
#include "test_startordner.moc"
