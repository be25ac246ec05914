// tarvikfinal scheibe: the target window's picture of one finalist and shot as a PNG file.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "target/scheibenbild.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;

namespace {

// Puts "scheibe" in front of the arguments and returns the exit code, or -1 after a timeout or a
// crash. fehler is filled only when the process has ended in time, and stays untouched otherwise.
int Aufrufen(const QStringList& argumente, QString* fehler = nullptr) {
    QProcess p;
    p.start(QStringLiteral(TARVIKFINAL), QStringList{QStringLiteral("scheibe")} + argumente);
    if (!p.waitForFinished(30000)) return -1;
    if (fehler) *fehler = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// initTestCase() runs first and builds one final that exists twice, in memory as m_z and on disk
// as m_datei. bild() lets the program draw from the file and draws the same from m_z itself, so
// the tests must not change m_z.
class TestScheibe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bild_data();
    void bild();
    void fehler_data();
    void fehler();

private:
    QTemporaryDir m_ordner;
    QString m_datei;
    Zustand m_z;
};

void TestScheibe::initTestCase() {
    KonfigVorgaben(m_z.Konfiguration);
    NeueFinaldaten(m_z);
    m_z.TeilnehmerAnzahl = 2;
    auto& t = m_z.WettkampfDaten.Teilnehmer;
    TextSchreiben(t[0].Name, QStringLiteral("Gewehr"));
    TextSchreiben(t[1].Name, QStringLiteral("Pistole"));
    t[1].Scheibentyp = 1;
    // Both finalists get the same shots, so only the target type tells their pictures apart. For s
    // = 0, 1, 2 the values are 1000, 990, 980 at (-300, 0), (0, 200), (300, 400), three positions
    // that do not coincide.
    for (int i = 0; i < 2; ++i)
        for (int s = 0; s < 3; ++s)
            t[i].Schuss[s] = TSchuss{1000 - 10 * s, 300 * s - 300, 200 * s, 1, {}};
    m_datei = m_ordner.filePath(QStringLiteral("final.fin"));
    QVERIFY(FinaldateiSchreiben(m_z, m_datei));
}

void TestScheibe::bild_data() {
    QTest::addColumn<int>("teilnehmer");
    QTest::addColumn<int>("schuss");
    QTest::addColumn<bool>("alle");
    QTest::newRow("Gewehr, Schuss 2") << 1 << 2 << false;
    QTest::newRow("Gewehr, alle bis 3") << 1 << 3 << true;
    QTest::newRow("Pistole, alle bis 3") << 2 << 3 << true;
    // Only three shots were written, so shot 15 is an empty slot. That is no error: the call
    // succeeds and still gives a picture.
    QTest::newRow("leerer Schuss 15") << 2 << 15 << false;
}

// The same pixels as the window's drawing of the same final.
void TestScheibe::bild() {
    QFETCH(int, teilnehmer);
    QFETCH(int, schuss);
    QFETCH(bool, alle);
    const QString png = m_ordner.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    QStringList argumente{m_datei,
                          QStringLiteral("--teilnehmer"),
                          QString::number(teilnehmer),
                          QStringLiteral("--schuss"),
                          QString::number(schuss),
                          QStringLiteral("--png"),
                          png};
    if (alle) argumente << QStringLiteral("--alle");
    QString fehler;
    QCOMPARE(Aufrufen(argumente, &fehler), 0);
    QImage gelesen(png);
    // An image that could not be loaded has size 0 x 0, so it fails here with a clear message and
    // not in the comparison of pixels.
    QCOMPARE(gelesen.size(), QSize(525, 525));
    // The command line counts from 1, the function from 0.
    const QImage erwartet = ScheibenBild(m_z, teilnehmer - 1, schuss - 1, alle);
    // QImage compares the format too, and a PNG may load in a different one from the drawn image.
    QCOMPARE(gelesen.convertToFormat(QImage::Format_RGB32), erwartet);
}

// "F" is no real file. That these calls still give 1 and not 2 shows that the arguments are
// checked before the file is opened.
void TestScheibe::fehler_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("code");
    const QString png = QStringLiteral("/tmp/tarvik-test-scheibe-nie.png");
    QTest::newRow("ohne alles") << QStringList{} << 1;
    QTest::newRow("Teilnehmer 0") << QStringList{"F", "--teilnehmer", "0", "--schuss",
                                                 "1", "--png",        png}
                                  << 1;
    QTest::newRow("Teilnehmer 21")
        << QStringList{"F", "--teilnehmer", "21", "--schuss", "1", "--png", png} << 1;
    QTest::newRow("Schuss 16") << QStringList{"F",  "--teilnehmer", "1", "--schuss",
                                              "16", "--png",        png}
                               << 1;
    QTest::newRow("ohne png") << QStringList{"F", "--teilnehmer", "1", "--schuss", "1"} << 1;
    QTest::newRow("unbekannte Option")
        << QStringList{"F", "--teilnehmer", "1", "--schuss", "1", "--png", png, "--x"} << 1;
    QTest::newRow("Datei fehlt")
        << QStringList{"/nicht/da.fin", "--teilnehmer", "1", "--schuss", "1", "--png", png} << 2;
}

void TestScheibe::fehler() {
    QFETCH(QStringList, argumente);
    QFETCH(int, code);
    QString fehler;
    QCOMPARE(Aufrufen(argumente, &fehler), code);
    QVERIFY(!fehler.isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/tarvik-test-scheibe-nie.png")));
}

// The expected picture is drawn in the test process, so the test gets a GUI application object.
QTEST_MAIN(TestScheibe)
#include "test_scheibe.moc"
