// The live page in a real browser: headless Chromium loads it from the server, a shot is
// stored, and the page shows the new standings within 2 s (read from its DOM over the DevTools
// protocol on a pipe).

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
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace tarvik;

namespace {

// Chromium with --remote-debugging-pipe: commands go to its fd 3, answers come from its fd 4,
// each message a JSON text ended by NUL.
class Chromium {
public:
    ~Chromium() { Beenden(); }

    // Puts the browser's pipe ends on its fds 3 and 4 and keeps the other two for Befehl. True
    // means only that the process was spawned; whether it answers shows with the first command.
    bool Starten(const QString& programm, const QString& profil) {
        int hin[2], her[2];
        if (::pipe2(hin, O_CLOEXEC) != 0 || ::pipe2(her, O_CLOEXEC) != 0) return false;
        // Above 4, so that dup2 onto 3 and 4 always makes fresh descriptors.
        m_schreiben = ::fcntl(hin[1], F_DUPFD_CLOEXEC, 10);
        m_lesen = ::fcntl(her[0], F_DUPFD_CLOEXEC, 10);
        // hin carries the commands and her the answers, so the child gets the read end of the
        // first and the write end of the second. These copies are close-on-exec; of the pipes,
        // only what dup2 makes at 3 and 4 outlives the exec.
        const int kindLesen = ::fcntl(hin[0], F_DUPFD_CLOEXEC, 10);
        const int kindSchreiben = ::fcntl(her[1], F_DUPFD_CLOEXEC, 10);
        for (int fd : {hin[0], hin[1], her[0], her[1]})
            ::close(fd);
        ::fcntl(m_lesen, F_SETFL, O_NONBLOCK);

        QList<QByteArray> argumente{programm.toLocal8Bit(),
                                    "--headless",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + profil.toLocal8Bit(),
                                    "--remote-debugging-pipe",
                                    "about:blank"};
        if (::geteuid() == 0) argumente.insert(1, "--no-sandbox");
        // argv holds pointers into the byte arrays, so argumente must stay unchanged from here
        // until the spawn is done.
        std::vector<char*> argv;
        for (QByteArray& a : argumente)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_adddup2(&aktionen, kindLesen, 3);
        posix_spawn_file_actions_adddup2(&aktionen, kindSchreiben, 4);
        posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, argv[0], &aktionen, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&aktionen);
        ::close(kindLesen);
        ::close(kindSchreiben);
        return rc == 0;
    }

    // Sends a command and waits for its answer, while the test's event loop keeps running
    // (the server lives on it).
    QJsonObject Befehl(const QString& methode, const QJsonObject& parameter = {},
                       const QString& sitzung = {}, int ms = 10000) {
        QJsonObject nachricht{{"id", ++m_id}, {"method", methode}, {"params", parameter}};
        if (!sitzung.isEmpty()) nachricht["sessionId"] = sitzung;
        // The NUL is part of text and counts in its size, so the write sends it too. A write that
        // fails or is cut short gives an empty object at once.
        QByteArray text = QJsonDocument(nachricht).toJson(QJsonDocument::Compact) + '\0';
        if (::write(m_schreiben, text.constData(), size_t(text.size())) != text.size()) return {};
        QElapsedTimer uhr;
        uhr.start();
        // Three things take turns until the time is up: messages already in the buffer, Qt's
        // events, and a wait of up to 5 ms on the pipe. Blocking on the pipe alone would stall the
        // server, and with it the page being asked.
        while (uhr.elapsed() < ms) {
            qsizetype ende;
            while ((ende = m_puffer.indexOf('\0')) >= 0) {
                const QJsonObject antwort = QJsonDocument::fromJson(m_puffer.left(ende)).object();
                m_puffer.remove(0, ende + 1);
                // A late answer to a command that timed out has a smaller id and is dropped here,
                // as are events.
                if (antwort["id"].toInt() == m_id) return antwort;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pollfd p{m_lesen, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                char block[65536];
                const ssize_t n = ::read(m_lesen, block, sizeof block);
                if (n > 0)
                    m_puffer.append(block, n);
                else if (n == 0)
                    return {};
            }
        }
        return {};
    }

    // Does nothing without a child, so the destructor may follow an explicit call without closing
    // the descriptors twice.
    void Beenden() {
        if (m_pid <= 0) return;
        Befehl(QStringLiteral("Browser.close"), {}, {}, 3000);
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            QTest::qWait(10);
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        ::close(m_schreiben);
        ::close(m_lesen);
    }

private:
    pid_t m_pid = -1;
    int m_schreiben = -1;
    int m_lesen = -1;
    int m_id = 0;
    // Bytes read but not yet taken as whole messages; kept between commands, since one read may
    // end in the middle of a text.
    QByteArray m_puffer;
};

// The text of the table's rows, one line per row.
const char kZeilen[] = "Array.from(document.querySelectorAll('#zeilen tr'))"
                       ".map(function (tr) { return tr.innerText.replace(/\\s+/g, ' '); })"
                       ".join('\\n')";

} // namespace

// Both tests run the server and the polling on one thread. Waiting must therefore go through
// Befehl or QTest, which run the event loop; a plain sleep would leave the browser's requests
// unanswered.
class TestLiveBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seiteZeigtJedenSchuss();
    void ausscheidungsfinaleInDenMomenten();
};

// Changes the state in this process step by step (a corrected shot, the timer on and off, the
// graphic) and after each step asks the browser's DOM until it shows the change or the time is up.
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

    // Objects go in reverse order: the browser ends before its profile folder is removed, and
    // while the server and the state still exist.
    QTemporaryDir profil;
    Chromium browser;
    QVERIFY(browser.Starten(programm, profil.path()));
    // The first command also waits out the browser's start, hence 30 s instead of the default 10.
    const QJsonObject ziel = browser.Befehl(
        QStringLiteral("Target.createTarget"),
        {{"url", QStringLiteral("http://127.0.0.1:%1/").arg(server.Port())}}, {}, 30000);
    const QString zielId = ziel["result"].toObject()["targetId"].toString();
    QVERIFY2(!zielId.isEmpty(), QJsonDocument(ziel).toJson().constData());
    // With flatten the session is named in the message itself, as sessionId, which is how Befehl
    // addresses the page from now on.
    const QJsonObject angehaengt = browser.Befehl(QStringLiteral("Target.attachToTarget"),
                                                  {{"targetId", zielId}, {"flatten", true}});
    const QString sitzung = angehaengt["result"].toObject()["sessionId"].toString();
    QVERIFY(!sitzung.isEmpty());

    auto zeilen = [&] {
        const QJsonObject a = browser.Befehl(
            QStringLiteral("Runtime.evaluate"),
            {{"expression", QString::fromLatin1(kZeilen)}, {"returnByValue", true}}, sitzung);
        // The outer result is the protocol's, the inner one the evaluated value. A failed call
        // gives an empty text, and splitting that gives one empty line, so it cannot pass for
        // eight rows.
        return a["result"].toObject()["result"].toObject()["value"].toString().split(
            QLatin1Char('\n'));
    };

    // The page is there and follows the events.
    QElapsedTimer uhr;
    uhr.start();
    QStringList vorher;
    // Rows alone are not enough: the event stream must be open too, so that the change below finds
    // a listening page.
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
    // 5 and 9 count from 0 and mean the stored participant and his tenth shot, not a table row.
    // Rings are stored in hundredths: 1090 is 10.9, 1.7 more than 9.2, which lifts 495.0 to 496.7.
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
    // Not covered by the check before it: the loop looks at the clock only between questions, so
    // an answer asked for in time may still arrive too late.
    QVERIFY2(dauer < 2000, qPrintable(QString::number(dauer)));
    QVERIFY(nachher[5].contains(QStringLiteral("496.7")));
    QVERIFY(nachher[5].contains(QStringLiteral("E 10 10.9")));
    qInfo("neuer Stand im Browser nach %lld ms", dauer);

    // The timer window's seconds, then the graphic chosen in the sorted output.
    auto wert = [&](const char* ausdruck) {
        const QJsonObject a = browser.Befehl(
            QStringLiteral("Runtime.evaluate"),
            {{"expression", QString::fromLatin1(ausdruck)}, {"returnByValue", true}}, sitzung);
        // toString gives an empty text for anything but a JSON string, which is why a count is
        // wrapped in String(...) in the page.
        return a["result"].toObject()["result"].toObject()["value"].toString();
    };
    z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("37"), true);
    const char kZeit[] = "document.getElementById('zeit').className + ' ' + "
                         "document.getElementById('zeittext').textContent";
    // Each try evaluates the expression anew in the browser. "an 37" is the class and the text
    // joined by a blank; when both are empty, as after the timer's end, the blank alone is left.
    QTRY_COMPARE_WITH_TIMEOUT(wert(kZeit), QStringLiteral("an 37"), 2000);
    z.Melder->MeldeZeit(Zeitart::Keine, QString(), false);
    QTRY_COMPARE_WITH_TIMEOUT(wert(kZeit), QStringLiteral(" "), 2000);
    z.AnsichtGrafik = true;
    AenderungMelden(z, Aenderung::Ansicht);
    QTRY_COMPARE_WITH_TIMEOUT(wert("String(document.querySelectorAll('#grafik polyline').length)"),
                              QStringLiteral("8"), 2000);
}

// Walks the page through five chosen points of an elimination final at two screen sizes and
// compares rows, banners and podium with the expected lines.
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
    // Hanna's name shows that the rows are filled, the event client that the page will hear of the
    // moments to come.
    while (uhr.elapsed() < 20000 &&
           (server.Ereignisklienten() < 1 || !text.contains(QStringLiteral("Hanna"))))
        text = wert(zustand), QTest::qWait(20);
    QVERIFY2(text.startsWith(QStringLiteral(" Anna Berger")), qPrintable(text));
    QCOMPARE(server.Ereignisklienten(), 1);

    // bisSchuss and stechen choose the example's state. erwartet has 13 entries: eight table rows,
    // then the five lines marked # (command, shoot-off, message, podium, count of grey rows). An
    // entry is compared with the start of its line; an empty one accepts anything.
    struct Moment {
        int bisSchuss;
        bool stechen;
        const char* kommando;
        QStringList erwartet; // lines of the state, each must be contained in its line
    };
    // The totals can be followed by hand: Hanna Iser's 10.7 a shot makes 53.5 after 5, 128.4 after
    // 12 and 256.8 after 24. After 12, two at 120.0 share place 7 and a shoot-off is announced;
    // after 22, six of the eight rows are grey and two remain.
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
        // The second size starts again at shot 0 after shot 24, so the page must also take back
        // the podium and the grey rows.
        for (const Moment& m : momente) {
            z.Ausscheidung = test::AusscheidungsBeispiel(m.bisSchuss, m.stechen);
            z.Melder->MeldeKommando(QString::fromUtf8(m.kommando));
            // Comes after the state is replaced, so that whoever reacts to it already finds the
            // new moment.
            AenderungMelden(z, Aenderung::Schuss);
            uhr.restart();
            QStringList zeilen;
            bool passt = false;
            while (!passt && uhr.elapsed() < 3000) {
                // The page may still show the former moment; that is no failure until 3 s are
                // over. Equal sizes are checked first because the loops index both lists.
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
            // scrollWidth grows beyond the viewport when something sticks out to the right, so
            // equality means that nothing does.
            QCOMPARE(wert(QStringLiteral("String(document.documentElement.scrollWidth)")).toInt(),
                     groesse.width());
        }
    }
}

// A QCoreApplication is enough: the headless browser lays out the page, and the test itself needs
// no display.
QTEST_GUILESS_MAIN(TestLiveBrowser)
#include "test_livebrowser.moc"
