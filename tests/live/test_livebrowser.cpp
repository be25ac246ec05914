// The live page in a real browser: headless Chromium loads it from the server, a shot is
// stored, and the page shows the new standings within 2 s (read from its DOM over the DevTools
// protocol on a pipe).

#include "chromium.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/liveserver.h"
#include "ranking/beispielfinale.h"
#include "support/ausscheidungsbeispiel.h"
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
    void ausscheidungsfinaleInDenMomenten();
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

void TestLiveBrowser::ausscheidungsfinaleInDenMomenten() {
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (programm.isEmpty()) QSKIP("chromium ist nicht installiert (apt-get install chromium)");

    Zustand z;
    KonfigVorgaben(z);
    z.Ausscheidung = test::AusscheidungsBeispiel(0);
    LiveServer server(z);
    QVERIFY(server.Starten(QHostAddress::LocalHost, 0));
    QTemporaryDir profil;
    Chromium browser;
    QVERIFY(browser.Starten(programm, profil.path()));
    const QJsonObject ziel = browser.Befehl(
        QStringLiteral("Target.createTarget"),
        {{"url", QStringLiteral("http://127.0.0.1:%1/").arg(server.Port())}}, {}, 30000);
    const QString zielId = ziel["result"].toObject()["targetId"].toString();
    QVERIFY(!zielId.isEmpty());
    const QString sitzung = browser
                                .Befehl(QStringLiteral("Target.attachToTarget"),
                                        {{"targetId", zielId}, {"flatten", true}})["result"]
                                .toObject()["sessionId"]
                                .toString();
    QVERIFY(!sitzung.isEmpty());
    auto wert = [&](const QString& ausdruck) {
        const QJsonObject a =
            browser.Befehl(QStringLiteral("Runtime.evaluate"),
                           {{"expression", ausdruck}, {"returnByValue", true}}, sitzung);
        return a["result"].toObject()["result"].toObject()["value"].toString();
    };
    // One line per table row, then the banners, the podium and the grey rows.
    const QString zustand =
        QString::fromLatin1(kZeilen) +
        QStringLiteral(" + '\\n#' + document.getElementById('kommando').textContent"
                       " + '\\n#' + document.getElementById('stechschuss').textContent"
                       " + '\\n#' + document.getElementById('meldung').textContent"
                       " + '\\n#' + Array.from(document.querySelectorAll('#podest .stufe'))"
                       "     .map(function (e) { return e.className + ' ' + "
                       "e.innerText.replace(/\\s+/g, ' '); }).join(', ')"
                       " + '\\n#' + document.querySelectorAll('#zeilen tr.raus').length");
    QElapsedTimer uhr;
    uhr.start();
    QString text;
    while (uhr.elapsed() < 20000 &&
           (server.Ereignisklienten() < 1 || !text.contains(QStringLiteral("Hanna"))))
        text = wert(zustand), QTest::qWait(20);
    QVERIFY2(text.startsWith(QStringLiteral(" Anna Berger")), qPrintable(text));
    QCOMPARE(server.Ereignisklienten(), 1);

    struct Moment {
        int bisSchuss;
        bool stechen;
        const char* kommando;
        QStringList erwartet; // lines of the state, each must be contained in its line
    };
    const QList<Moment> momente{
        {0,
         false,
         "Vorbereitungs- und Probezeit – Start",
         {" Anna Berger", "", "", "", "", "", "", "", "#Vorbereitungs- und Probezeit – Start", "#",
          "#", "#", "#0"}},
        {5,
         false,
         "Für die zweite Wettkampfserie – Laden",
         {"1. Hanna Iser 10.7 10.7 10.7 10.7 10.7 53.5 +3.5", "", "", "", "", "", "7. Anna Berger",
          "7. Bernd Christ", "#Für die zweite Wettkampfserie – Laden", "#", "#", "#", "#0"}},
        {12,
         false,
         "",
         {"1. Hanna Iser 10.7 128.4 +8.4", "", "", "", "", "", "7. Anna Berger 10.0 120.0 -2.4",
          "7. Bernd Christ 10.0 120.0 -2.4", "#",
          "#Stechen um Platz 8: Anna Berger und Bernd Christ", "#", "#", "#0"}},
        {22,
         true,
         "Für den nächsten Wettkampfschuss – Laden",
         {"1. Hanna Iser 10.7 235.4", "2. Gerd Hahn 10.6 233.2 -2.2",
          "3. Felix Graf 10.5 231.0 ausgeschieden nach 22", "", "", "", "",
          "8. Anna Berger 120.0 ausgeschieden nach 12", "#Für den nächsten Wettkampfschuss – Laden",
          "#", "#Platz 3: Felix Graf ausgeschieden", "#", "#6"}},
        {24,
         true,
         "",
         {"1. Hanna Iser 10.7 256.8", "2. Gerd Hahn 10.6 254.4", "3. Felix Graf", "", "", "", "",
          "", "#", "#", "#",
          "#stufe p2 Gerd Hahn 254.4 2, stufe p1 Hanna Iser 256.8 1, stufe p3 Felix Graf 231.0 3",
          "#6"}},
    };
    // At a projector's 1024 x 768 and at 1920 x 1080: the same content, and nothing wider than
    // the screen.
    for (const QSize groesse : {QSize(1024, 768), QSize(1920, 1080)}) {
        browser.Befehl(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                       {{"width", groesse.width()},
                        {"height", groesse.height()},
                        {"deviceScaleFactor", 1},
                        {"mobile", false}},
                       sitzung);
        for (const Moment& m : momente) {
            z.Ausscheidung = test::AusscheidungsBeispiel(m.bisSchuss, m.stechen);
            z.Melder->MeldeKommando(QString::fromUtf8(m.kommando));
            AenderungMelden(z, Aenderung::Schuss);
            uhr.restart();
            QStringList zeilen;
            bool passt = false;
            while (!passt && uhr.elapsed() < 3000) {
                zeilen = wert(zustand).split(QLatin1Char('\n'));
                passt = zeilen.size() == m.erwartet.size();
                for (int i = 0; passt && i < zeilen.size(); ++i)
                    passt = m.erwartet[i].isEmpty() || zeilen[i].startsWith(m.erwartet[i]);
                // Lines that must be empty banners stand as a bare "#".
                for (int i = 0; passt && i < zeilen.size(); ++i)
                    if (m.erwartet[i] == QLatin1String("#"))
                        passt = zeilen[i] == QLatin1String("#");
                if (!passt) QTest::qWait(20);
            }
            QVERIFY2(passt, qPrintable(QStringLiteral("%1x%2 nach %3: ")
                                           .arg(groesse.width())
                                           .arg(groesse.height())
                                           .arg(m.bisSchuss) +
                                       zeilen.join(QStringLiteral(" | "))));
            QCOMPARE(wert(QStringLiteral("String(document.documentElement.scrollWidth)")).toInt(),
                     groesse.width());
        }
    }
}

QTEST_GUILESS_MAIN(TestLiveBrowser)
#include "test_livebrowser.moc"
