// The live page in a real browser: headless Chromium loads it from the server, a shot is
// stored, and the page shows the new standings within 2 s (read from its DOM over the DevTools
// protocol on a pipe).

#include "chromium.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/liveserver.h"
#include "ranking/beispielfinale.h"
#include "support/skriptplattform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::test::Chromium;

namespace {

// The text of the table's rows, one line per row.
const char kZeilen[] = "Array.from(document.querySelectorAll('#zeilen tr'))"
                       ".map(function (tr) { return tr.innerText.replace(/\\s+/g, ' '); })"
                       ".join('\\n')";

} // namespace

class TestLiveBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seiteZeigtJedenSchuss();
};

void TestLiveBrowser::seiteZeigtJedenSchuss() {
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (programm.isEmpty())
        QSKIP("chromium ist nicht installiert (apt-get install chromium); ohne ihn fehlt der "
              "Browsertest der Live-Seite");

    Zustand z;
    KonfigVorgaben(z);
    NeueFinaldaten(z);
    test::BeispielFinale(z);
    test::SkriptPlattform p;
    LiveServer server(z);
    QVERIFY(server.Starten(QHostAddress::LocalHost, 0));

    QTemporaryDir profil;
    Chromium browser;
    QVERIFY(browser.Starten(programm, profil.path()));
    const QJsonObject ziel = browser.Befehl(
        QStringLiteral("Target.createTarget"),
        {{"url", QStringLiteral("http://127.0.0.1:%1/").arg(server.Port())}}, {}, 30000);
    const QString zielId = ziel["result"].toObject()["targetId"].toString();
    QVERIFY2(!zielId.isEmpty(), QJsonDocument(ziel).toJson().constData());
    const QJsonObject angehaengt = browser.Befehl(QStringLiteral("Target.attachToTarget"),
                                                  {{"targetId", zielId}, {"flatten", true}});
    const QString sitzung = angehaengt["result"].toObject()["sessionId"].toString();
    QVERIFY(!sitzung.isEmpty());

    auto zeilen = [&] {
        const QJsonObject a = browser.Befehl(
            QStringLiteral("Runtime.evaluate"),
            {{"expression", QString::fromLatin1(kZeilen)}, {"returnByValue", true}}, sitzung);
        return a["result"].toObject()["result"].toObject()["value"].toString().split(
            QLatin1Char('\n'));
    };

    // The page is there and follows the events.
    QElapsedTimer uhr;
    uhr.start();
    QStringList vorher;
    while (uhr.elapsed() < 20000 && (vorher.size() < 8 || server.Ereignisklienten() < 1)) {
        vorher = zeilen();
        QTest::qWait(20);
    }
    QCOMPARE(vorher.size(), 8);
    QCOMPARE(server.Ereignisklienten(), 1);
    QVERIFY2(vorher[5].contains(QStringLiteral("Sabine Hoffmann")), qPrintable(vorher[5]));
    QVERIFY2(vorher[7].contains(QStringLiteral("Peter Schröder")), qPrintable(vorher[7]));

    // Peter Schröder's tenth shot corrected from 9.2 to 10.9: 496.7, place 6.
    z.WettkampfDaten.Teilnehmer[5].Schuss[9].Ringe = 1090;
    FinaleGeaendert(z, p, Aenderung::Schuss, 5, 9);
    uhr.restart();
    QStringList nachher;
    while (uhr.elapsed() < 2000) {
        nachher = zeilen();
        if (nachher.size() == 8 && nachher[5].contains(QStringLiteral("Peter Schröder"))) break;
        QTest::qWait(20);
    }
    const qint64 dauer = uhr.elapsed();
    QVERIFY2(nachher.size() == 8 && nachher[5].contains(QStringLiteral("Peter Schröder")),
             qPrintable(nachher.join(QStringLiteral(" | "))));
    QVERIFY2(dauer < 2000, qPrintable(QString::number(dauer)));
    QVERIFY(nachher[5].contains(QStringLiteral("496.7")));
    QVERIFY(nachher[5].contains(QStringLiteral("E 10 10.9")));
    qInfo("neuer Stand im Browser nach %lld ms", dauer);

    // The timer window's seconds, then the graphic chosen in the sorted output.
    auto wert = [&](const char* ausdruck) {
        const QJsonObject a = browser.Befehl(
            QStringLiteral("Runtime.evaluate"),
            {{"expression", QString::fromLatin1(ausdruck)}, {"returnByValue", true}}, sitzung);
        return a["result"].toObject()["result"].toObject()["value"].toString();
    };
    z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("37"), true);
    const char kZeit[] = "document.getElementById('zeit').className + ' ' + "
                         "document.getElementById('zeittext').textContent";
    QTRY_COMPARE_WITH_TIMEOUT(wert(kZeit), QStringLiteral("an 37"), 2000);
    z.Melder->MeldeZeit(Zeitart::Keine, QString(), false);
    QTRY_COMPARE_WITH_TIMEOUT(wert(kZeit), QStringLiteral(" "), 2000);
    z.AnsichtGrafik = true;
    AenderungMelden(z, Aenderung::Ansicht);
    QTRY_COMPARE_WITH_TIMEOUT(wert("String(document.querySelectorAll('#grafik polyline').length)"),
                              QStringLiteral("8"), 2000);
}

QTEST_GUILESS_MAIN(TestLiveBrowser)
#include "test_livebrowser.moc"
