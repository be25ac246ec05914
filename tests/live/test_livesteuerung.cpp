// The range officer's switch: "Live-Ergebnisse" in the main window's file menu, port and
// address from the settings folder, tarvik --live [PORT], and failures told in German.

#include "httpklient.h"

#include "app/fensterliste.h"
#include "live/livesteuerung.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

quint16 FreierPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

LiveSteuerung* Steuerung(TForm1& haupt) {
    return haupt.findChild<LiveSteuerung*>();
}

} // namespace

class TestLiveSteuerung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void argumente_data();
    void argumente();
    void einstellungen();
    void menuepunktSchaltetEinUndAus();
    void fehlerWerdenGemeldet_data();
    void fehlerWerdenGemeldet();
    void startMitLive();

private:
    QTemporaryDir m_einstellungen;
    QTemporaryDir m_start;
};

void TestLiveSteuerung::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_einstellungen.path());
}

void TestLiveSteuerung::init() {
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Tarvik")).clear();
}

void TestLiveSteuerung::argumente_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("port"); // -1: without the option
    QTest::newRow("ohne") << QStringList{"tarvik"} << -1;
    QTest::newRow("nur --live") << QStringList{"tarvik", "--live"} << 0;
    QTest::newRow("mit Port") << QStringList{"tarvik", "--live", "8090"} << 8090;
    QTest::newRow("mit =") << QStringList{"tarvik", "--live=18080"} << 18080;
    QTest::newRow("andere Option danach") << QStringList{"tarvik", "--live", "--ordner", "x"} << 0;
    QTest::newRow("Port zu groß") << QStringList{"tarvik", "--live", "70000"} << 0;
    QTest::newRow("keine Zahl") << QStringList{"tarvik", "--live", "acht"} << 0;
}

void TestLiveSteuerung::argumente() {
    QFETCH(QStringList, argumente);
    QFETCH(int, port);
    const std::optional<quint16> live = LiveAusArgumenten(argumente);
    QCOMPARE(live ? int(*live) : -1, port);
}

void TestLiveSteuerung::einstellungen() {
    LiveEinstellungen e = LiveEinstellungenLesen();
    QCOMPARE(e.Port, quint16(8080));
    QCOMPARE(e.Adresse, QString());
    LiveEinstellungenSchreiben({QStringLiteral("192.168.1.20"), 9000});
    e = LiveEinstellungenLesen();
    QCOMPARE(e.Port, quint16(9000));
    QCOMPARE(e.Adresse, QStringLiteral("192.168.1.20"));
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Tarvik"))
        .setValue(QStringLiteral("Live/Port"), QStringLiteral("viele"));
    QCOMPARE(LiveEinstellungenLesen().Port, quint16(8080));
}

void TestLiveSteuerung::menuepunktSchaltetEinUndAus() {
    const quint16 port = FreierPort();
    LiveEinstellungenSchreiben({QStringLiteral("127.0.0.1"), port});
    SkriptPlattform p;
    Programmstart start(p, m_start.path());
    QVERIFY(start.Starten(AlleFenster()));
    TForm1& haupt = *start.Hauptfenster();
    LiveSteuerung* s = Steuerung(haupt);
    QVERIFY(s);
    // Off by default, in the file menu just before the separator above "Programm beenden",
    // followed by the item that publishes to a web server.
    QVERIFY(!s->Server().Laeuft());
    QMenu* datei = haupt.menuBar()->actions().first()->menu();
    const QList<QAction*> eintraege = datei->actions();
    const qsizetype i = eintraege.indexOf(s->Aktion());
    QVERIFY(i > 0);
    QCOMPARE(s->Aktion()->text(), QStringLiteral("&Live-Ergebnisse"));
    QVERIFY(eintraege[i - 1]->isSeparator());
    QCOMPARE(eintraege[i + 1], s->VeroeffentlichenAktion());
    QVERIFY(eintraege[i + 2]->isSeparator());
    QCOMPARE(eintraege[i + 3]->text(), QStringLiteral("Programm b&eenden"));

    s->Aktion()->trigger();
    QVERIFY(s->Server().Laeuft());
    QVERIFY(s->Aktion()->isChecked());
    QCOMPARE(p.fragen.size(), 1);
    QCOMPARE(p.fragen[0].titel, QStringLiteral("Info"));
    QVERIFY(p.fragen[0].text.contains(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    QCOMPARE(Holen(port, "/").status, 200);

    s->Aktion()->trigger();
    QVERIFY(!s->Server().Laeuft());
    QVERIFY(!s->Aktion()->isChecked());
    QCOMPARE(Holen(port, "/").status, 0);
    start.Beenden();
}

void TestLiveSteuerung::fehlerWerdenGemeldet_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<bool>("belegt");
    QTest::addColumn<QString>("grund");
    QTest::newRow("Port belegt")
        << QStringLiteral("127.0.0.1") << true
        << QStringLiteral("Der Port ist schon belegt (von einem anderen Programm oder einem "
                          "zweiten Tarvik).");
    QTest::newRow("fremde Adresse")
        << QStringLiteral("192.0.2.123") << false
        << QStringLiteral("Die Adresse gehört nicht zu diesem Rechner.");
    QTest::newRow("keine Adresse")
        << QStringLiteral("halle.local") << false
        << QStringLiteral("Die Adresse \"halle.local\" ist keine IP-Adresse.");
}

void TestLiveSteuerung::fehlerWerdenGemeldet() {
    QFETCH(QString, adresse);
    QFETCH(bool, belegt);
    QFETCH(QString, grund);
    QTcpServer anderer;
    quint16 port = FreierPort();
    if (belegt) {
        QVERIFY(anderer.listen(QHostAddress::LocalHost, 0));
        port = anderer.serverPort();
    }
    LiveEinstellungenSchreiben({adresse, port});
    SkriptPlattform p;
    QMainWindow haupt;
    haupt.menuBar()->addMenu(QStringLiteral("&Datei"))->addSeparator();
    Zustand z;
    LiveSteuerung s(z, p, haupt);
    s.Aktion()->trigger();
    QVERIFY(!s.Server().Laeuft());
    QVERIFY(!s.Aktion()->isChecked());
    QCOMPARE(p.fragen.size(), 1);
    QCOMPARE(p.fragen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(p.fragen[0].symbol, Symbol::Fehler);
    QVERIFY(p.fragen[0].text.startsWith(
        QStringLiteral("Die Live-Ergebnisse können auf Port %1 nicht gestartet werden.\n")
            .arg(port)));
    if (!grund.isEmpty()) QVERIFY(p.fragen[0].text.endsWith(grund));
}

void TestLiveSteuerung::startMitLive() {
    // tarvik --live PORT: on from the start, without a box.
    const quint16 port = FreierPort();
    SkriptPlattform p;
    Programmstart start(p, m_start.path());
    QVERIFY(start.Starten(AlleFenster(port)));
    LiveSteuerung* s = Steuerung(*start.Hauptfenster());
    QVERIFY(s && s->Server().Laeuft());
    QCOMPARE(s->Server().Port(), port);
    QVERIFY(s->Aktion()->isChecked());
    QVERIFY(p.fragen.isEmpty());
    // Off and on again from the menu: the same port for the rest of the run.
    s->Aktion()->trigger();
    QVERIFY(!s->Server().Laeuft());
    s->Aktion()->trigger();
    QVERIFY(s->Server().Laeuft());
    QCOMPARE(s->Server().Port(), port);
    start.Beenden();
}

QTEST_MAIN(TestLiveSteuerung)
#include "test_livesteuerung.moc"
