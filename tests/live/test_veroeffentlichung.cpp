// Publishing to a real nginx with nchan on loopback, run from deploy/nginx/tarvik-live.conf:
// the standings reach a spectator's event stream and the page and pictures land in the web
// root; nginx stopped and started again mid-final costs one notice each way and nothing else;
// credentials never reach a log, a notice or a file; addresses that would send them in the
// clear are refused in German.

#include "chromium.h"
#include "httpklient.h"
#include "nginxlauf.h"

#include "core/aenderungen.h"
#include "core/hauptfenster.h"
#include "live/livestand.h"
#include "live/livesteuerung.h"
#include "live/liveveroeffentlichung.h"
#include "live/veroeffentlichungsdialog.h"
#include "ranking/beispielfinale.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

struct SseEreignis {
    QByteArray name;
    QByteArray id;
    QByteArray daten;
};

// A spectator as the page is one: it reads the stream of /ereignisse and, when the connection
// ends, comes back after a moment with a new one (no Last-Event-ID: nchan then starts with the
// newest standings).
class Zuschauer : public QObject {
public:
    explicit Zuschauer(quint16 port) : m_port(port) {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_socket.write("GET /ereignisse HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Accept: text/event-stream\r\n\r\n");
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, &Zuschauer::Lesen);
        connect(&m_socket, &QTcpSocket::disconnected, this, &Zuschauer::Spaeter);
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_socket.state() == QAbstractSocket::UnconnectedState) Spaeter();
        });
        Verbinden();
    }

    QList<SseEreignis> ereignisse;
    int verbindungen = 0;

    // The data of the last "stand" event, empty before one came.
    QByteArray LetzterStand() const {
        for (qsizetype i = ereignisse.size() - 1; i >= 0; --i)
            if (ereignisse[i].name == "stand") return ereignisse[i].daten;
        return {};
    }
    bool Verbunden() const { return m_kopfGelesen; }

private:
    void Verbinden() {
        m_puffer.clear();
        m_kopfGelesen = false;
        ++verbindungen;
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    }
    void Spaeter() {
        if (m_wartet) return;
        m_wartet = true;
        QTimer::singleShot(200, this, [this] {
            m_wartet = false;
            m_socket.abort();
            Verbinden();
        });
    }
    void Lesen() {
        m_puffer += m_socket.readAll();
        if (!m_kopfGelesen) {
            const qsizetype ende = m_puffer.indexOf("\r\n\r\n");
            if (ende < 0) return;
            m_kopfGelesen = m_puffer.startsWith("HTTP/1.1 200");
            m_puffer.remove(0, ende + 4);
        }
        qsizetype ende;
        while ((ende = m_puffer.indexOf("\n\n")) >= 0) {
            SseEreignis e;
            for (const QByteArray& zeile : m_puffer.left(ende).split('\n')) {
                if (zeile.startsWith("event: ")) e.name = zeile.mid(7);
                if (zeile.startsWith("id: ")) e.id = zeile.mid(4);
                if (zeile.startsWith("data: "))
                    e.daten += (e.daten.isEmpty() ? "" : "\n") + zeile.mid(6);
            }
            m_puffer.remove(0, ende + 2);
            if (e.name.isEmpty()) continue;
            ereignisse.append(e);
        }
    }

    quint16 m_port;
    QTcpSocket m_socket;
    QByteArray m_puffer;
    bool m_kopfGelesen = false;
    bool m_wartet = false;
};

QByteArray DateiInhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything Qt and we log while a test runs, whatever the category.
QMutex g_protokollSperre;
QByteArray g_protokoll;
void Mitschreiben(QtMsgType, const QMessageLogContext& ort, const QString& text) {
    QMutexLocker sperre(&g_protokollSperre);
    g_protokoll += QByteArray(ort.category ? ort.category : "") + ": " + text.toUtf8() + '\n';
}

const VeroeffentlichungsGrenzen kSchnell{std::chrono::milliseconds(100),
                                         std::chrono::milliseconds(400),
                                         std::chrono::milliseconds(3000)};

} // namespace

class TestVeroeffentlichung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void zielPruefen_data();
    void zielPruefen();
    void einzeilig();
    void dialogWeistUnsicheresAb();
    void standErreichtZuschauer();
    void nginxWegUndWieder();
    void seiteImBrowser();
    void zugangsdatenNieImProtokoll();

private:
    bool NginxStarten(Nginx& n, const Nginx::Optionen& o = {});

    QTemporaryDir m_einstellungen;
};

void TestVeroeffentlichung::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_einstellungen.path());
}

void TestVeroeffentlichung::init() {
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Tarvik")).clear();
}

bool TestVeroeffentlichung::NginxStarten(Nginx& n, const Nginx::Optionen& o) {
    QString fehler;
    if (!n.Einrichten(o, &fehler) || !n.Starten(&fehler)) {
        qWarning("%s", qPrintable(fehler));
        return false;
    }
    return true;
}

void TestVeroeffentlichung::zielPruefen_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("benutzer");
    QTest::addColumn<QString>("passwort");
    QTest::addColumn<QString>("grund"); // empty: accepted
    const QString nurHttps = QStringLiteral(
        "Benutzer und Passwort werden nur verschlüsselt gesendet: bitte eine https-Adresse "
        "angeben (http nur an diesen Rechner selbst).");
    const QString keineAdresse = QStringLiteral(
        "Die Adresse muss mit https:// (oder http://) und dem Namen des Servers beginnen, etwa "
        "https://live.example.org/.");
    QTest::newRow("https mit Anmeldung") << "https://live.example.org/"
                                         << "tarvik"
                                         << "x"
                                         << "";
    QTest::newRow("http ohne Anmeldung") << "http://live.example.org/live"
                                         << ""
                                         << ""
                                         << "";
    QTest::newRow("http an localhost") << "http://localhost:8081/"
                                       << "tarvik"
                                       << "x"
                                       << "";
    QTest::newRow("http an 127.0.0.1") << "http://127.0.0.1:8081/"
                                       << "tarvik"
                                       << "x"
                                       << "";
    QTest::newRow("http an ::1") << "http://[::1]:8081/"
                                 << "tarvik"
                                 << "x"
                                 << "";
    QTest::newRow("http mit Anmeldung") << "http://live.example.org/"
                                        << "tarvik"
                                        << "x" << nurHttps;
    QTest::newRow("http nur Passwort") << "HTTP://live.example.org/"
                                       << ""
                                       << "x" << nurHttps;
    QTest::newRow("127 als Name") << "http://127.0.0.1.example.org/"
                                  << "t"
                                  << "x" << nurHttps;
    QTest::newRow("Zugang in der Adresse")
        << "https://tarvik:geheim@live.example.org/"
        << ""
        << ""
        << QStringLiteral("Benutzer und Passwort gehören in ihre eigenen Felder, nicht in die "
                          "Adresse.");
    QTest::newRow("Doppelpunkt im Benutzer")
        << "https://live.example.org/"
        << "a:b"
        << "x" << QStringLiteral("Der Benutzername darf keinen Doppelpunkt enthalten.");
    QTest::newRow("ohne Schema") << "live.example.org"
                                 << ""
                                 << "" << keineAdresse;
    QTest::newRow("ftp") << "ftp://live.example.org/"
                         << ""
                         << "" << keineAdresse;
    QTest::newRow("leer") << ""
                          << ""
                          << "" << keineAdresse;
}

void TestVeroeffentlichung::zielPruefen() {
    QFETCH(QString, adresse);
    QFETCH(QString, benutzer);
    QFETCH(QString, passwort);
    QFETCH(QString, grund);
    const VeroeffentlichungsZiel ziel{VeroeffentlichungsAdresse(adresse), benutzer, passwort};
    QCOMPARE(ZielPruefen(ziel), grund);
    if (grund.isEmpty()) QVERIFY(ziel.Adresse.path().endsWith(QLatin1Char('/')));
    // A refused target never starts a thread (an accepted one is not started: no traffic
    // leaves this computer).
    if (!grund.isEmpty()) {
        Veroeffentlicher v;
        QVERIFY(!v.Starten(ziel));
        QVERIFY(!v.Laeuft());
    }
}

void TestVeroeffentlichung::einzeilig() {
    // The published standings are the built-in server's, on one line; what a name holds
    // (spaces after a line break in it, too) stays as it is.
    Zustand z;
    BeispielFinale(z);
    TextSchreiben(z.WettkampfDaten.Teilnehmer[0].Name, QStringLiteral("Anna\n   Berger  \"B\""));
    const QByteArray mehrzeilig = LiveStandJson(z);
    const QByteArray eine = JsonEinzeilig(mehrzeilig);
    QVERIFY(mehrzeilig.count('\n') > 20);
    QVERIFY(!eine.contains('\n'));
    QVERIFY(eine.size() < mehrzeilig.size());
    QJsonParseError fehler;
    const QJsonDocument d = QJsonDocument::fromJson(eine, &fehler);
    QCOMPARE(fehler.error, QJsonParseError::NoError);
    QCOMPARE(d, QJsonDocument::fromJson(mehrzeilig));
    QCOMPARE(d.object().value("Teilnehmer").toArray().first().toObject().value("Name").toString(),
             QStringLiteral("Anna\n   Berger  \"B\""));
}

void TestVeroeffentlichung::dialogWeistUnsicheresAb() {
    // The menu item sits right after "Live-Ergebnisse" and opens the dialog; a refused address
    // keeps it open with the reason, keeps what ran, and stores nothing.
    SkriptPlattform p;
    p.antworten.enqueue(KnopfOk);
    Zustand z;
    TForm1 haupt(z, p);
    LiveSteuerung s(z, p, haupt);
    QMenu* datei = haupt.menuBar()->actions().first()->menu();
    const QList<QAction*> eintraege = datei->actions();
    QCOMPARE(eintraege.indexOf(s.VeroeffentlichenAktion()), eintraege.indexOf(s.Aktion()) + 1);
    QCOMPARE(s.VeroeffentlichenAktion()->text(),
             QStringLiteral("Live-Ergebnisse &veröffentlichen..."));

    bool gesehen = false;
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<VeroeffentlichungsDialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        gesehen = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("Live-Ergebnisse veröffentlichen"));
        QCOMPARE(d->Passwort()->echoMode(), QLineEdit::Password);
        d->Adresse()->setText(QStringLiteral("http://live.example.org/"));
        d->Benutzer()->setText(QStringLiteral("tarvik"));
        d->Passwort()->setText(QStringLiteral("geheim"));
        d->Senden()->setChecked(true);
        QVERIFY(!d->Uebernehmen());
        d->reject();
    });
    s.VeroeffentlichenAktion()->trigger();
    QVERIFY(gesehen);
    QVERIFY(!s.Veroeffentlichung().Laeuft());
    QVERIFY(!s.VeroeffentlichenAktion()->isChecked());
    QCOMPARE(p.fragen.size(), 1);
    QCOMPARE(p.fragen[0].titel, QStringLiteral("Fehler"));
    QVERIFY(p.fragen[0].text.startsWith(
        QStringLiteral("Die Live-Ergebnisse können nicht veröffentlicht werden.\nBenutzer und "
                       "Passwort werden nur verschlüsselt gesendet")));
    QCOMPARE(VeroeffentlichungsEinstellungenLesen().Adresse, QString());
}

void TestVeroeffentlichung::standErreichtZuschauer() {
    if (!Nginx::Fehlt().isEmpty()) QSKIP(qPrintable(Nginx::Fehlt()));
    Nginx nginx;
    QVERIFY(NginxStarten(nginx));
    Zustand z;
    BeispielFinale(z);
    Zuschauer zuschauer(nginx.Port());
    QTRY_VERIFY(zuschauer.Verbunden());

    LiveVeroeffentlichung v(z);
    QVERIFY(v.Einschalten({nginx.Adresse(), {}, {}}));
    QSignalSpy erreichbar(&v.Sender(), &Veroeffentlicher::ErreichbarkeitGeaendert);
    QTRY_COMPARE(zuschauer.LetzterStand(), JsonEinzeilig(LiveStandJson(z)));

    // A stored shot: the new standings, the page with them built in, the shooter's target.
    Schuss(z, 0, 11, 1090);
    AenderungMelden(z, Aenderung::Schuss, 0, 10);
    const QByteArray stand = JsonEinzeilig(LiveStandJson(z));
    QTRY_COMPARE(zuschauer.LetzterStand(), stand);
    QSignalSpy fertig(&v.Sender(), &Veroeffentlicher::AllesZugestellt);
    QTRY_COMPARE_WITH_TIMEOUT(DateiInhalt(nginx.Wurzel() + "/index.html"),
                              SeiteHtml(stand, true, "ereignisse"), 5000);
    const QByteArray seite = DateiInhalt(nginx.Wurzel() + "/index.html");
    QVERIFY(seite.contains("new EventSource(\"ereignisse\")"));
    QVERIFY(!seite.contains("/api/ereignisse"));
    // Spectators get the page and the pictures from nginx.
    Antwort a = Holen(nginx.Port(), "/");
    QCOMPARE(a.status, 200);
    QCOMPARE(a.koerper, seite);
    QVERIFY(a.Feld("Content-Security-Policy").contains("connect-src 'self'"));
    if (LiveServer::MitScheibenbild()) {
        QTRY_VERIFY(QFile::exists(nginx.Wurzel() + "/scheibe/8.png"));
        a = Holen(nginx.Port(), "/scheibe/1.png");
        QCOMPARE(a.status, 200);
        QCOMPARE(QImage::fromData(a.koerper, "PNG").size(), QSize(525, 525));
    }
    // Switched on, the timer's state went out too (nchan may hold an older final's).
    QVERIFY(std::any_of(zuschauer.ereignisse.cbegin(), zuschauer.ereignisse.cend(),
                        [](const SseEreignis& e) {
                            return e.name == "zeit" && e.daten.contains("\"Laeuft\": false");
                        }));
    // The timer's seconds go out as events of their own.
    z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("0:42"), true);
    const QByteArray zeit =
        JsonEinzeilig(ZeitJson(Zeitart::Schusszeit, QStringLiteral("0:42"), true));
    QTRY_VERIFY(zuschauer.ereignisse.last().name == "zeit" &&
                zuschauer.ereignisse.last().daten == zeit);
    // Spectators cannot publish.
    const QByteArray post = "POST /veroeffentlichen/ereignis/stand HTTP/1.1\r\nHost: x\r\n"
                            "Content-Length: 2\r\nConnection: close\r\n\r\n{}";
    QCOMPARE(Anfrage(nginx.Port(), "PUT /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n"
                                   "Connection: close\r\n\r\nx")
                 .status,
             403);
    QVERIFY(Anfrage(nginx.Port(), post).status / 100 == 2); // loopback is the publisher
    QCOMPARE(erreichbar.size(), 0);

    // Off from the dialog: nothing goes out any more.
    SkriptPlattform p;
    VeroeffentlichungsDialog d(v, p);
    d.Laden();
    QVERIFY(d.Senden()->isChecked());
    d.Senden()->setChecked(false);
    QVERIFY(d.Uebernehmen());
    QVERIFY(!v.Laeuft());
    const quint64 zugestellt = v.Sender().Zugestellt();
    AenderungMelden(z, Aenderung::Kopfzeilen);
    QTest::qWait(300);
    QCOMPARE(v.Sender().Zugestellt(), zugestellt);
    QVERIFY(p.fragen.isEmpty());
}

void TestVeroeffentlichung::nginxWegUndWieder() {
    if (!Nginx::Fehlt().isEmpty()) QSKIP(qPrintable(Nginx::Fehlt()));
    Nginx nginx;
    QVERIFY(NginxStarten(nginx));
    SkriptPlattform p;
    Zustand z;
    BeispielFinale(z);
    TForm1 haupt(z, p);
    LiveSteuerung s(z, p, haupt);
    LiveVeroeffentlichung& v = s.Veroeffentlichung();
    v.Sender().SetzeGrenzen(kSchnell);
    QVERIFY(v.Einschalten({nginx.Adresse(), {}, {}}));
    QSignalSpy erreichbar(&v.Sender(), &Veroeffentlicher::ErreichbarkeitGeaendert);
    Zuschauer zuschauer(nginx.Port());
    QTRY_COMPARE(zuschauer.LetzterStand(), JsonEinzeilig(LiveStandJson(z)));
    auto* zeile = haupt.findChild<QLabel*>(QStringLiteral("LabelVeroeffentlichung"));
    QVERIFY(zeile && zeile->isHidden());

    // Mid-final the server goes away; the range goes on shooting.
    nginx.Anhalten();
    for (int slot = 0; slot < 8; ++slot) {
        Schuss(z, slot, 12, 1000 + 10 * slot);
        AenderungMelden(z, Aenderung::Maschinenschuss, slot, 11);
        QTest::qWait(50);
    }
    QTRY_COMPARE(erreichbar.size(), 1);
    QCOMPARE(erreichbar[0][0].toBool(), false);
    QVERIFY(!zeile->isHidden());
    QVERIFY(
        zeile->text().startsWith(QStringLiteral("Veröffentlichen: 127.0.0.1 nicht erreichbar")));
    QVERIFY(p.fragen.isEmpty()); // nothing modal
    // Retries while it is away are not told again.
    QTest::qWait(1000);
    QCOMPARE(erreichbar.size(), 1);
    const QByteArray neuester = JsonEinzeilig(LiveStandJson(z));

    QString fehler;
    QVERIFY2(nginx.Starten(&fehler), qPrintable(fehler));
    QTRY_COMPARE_WITH_TIMEOUT(erreichbar.size(), 2, 5000);
    QCOMPARE(erreichbar[1][0].toBool(), true);
    QVERIFY(zeile->text().contains(QStringLiteral("wieder erreichbar")));
    // The spectator came back by itself and has the newest standings; so does the page.
    QTRY_COMPARE_WITH_TIMEOUT(zuschauer.LetzterStand(), neuester, 5000);
    QVERIFY(zuschauer.verbindungen >= 2);
    QTRY_COMPARE(DateiInhalt(nginx.Wurzel() + "/index.html"),
                 SeiteHtml(neuester, true, "ereignisse"));
    // A newcomer gets them at once too, and the burst of eight went out as one.
    Zuschauer neu(nginx.Port());
    QTRY_COMPARE(neu.LetzterStand(), neuester);
    int staende = 0;
    for (const SseEreignis& e : std::as_const(zuschauer.ereignisse))
        staende += e.name == "stand" && e.daten != zuschauer.ereignisse.first().daten;
    QCOMPARE(staende, 1);
    QTest::qWait(500);
    QCOMPARE(erreichbar.size(), 2);
}

void TestVeroeffentlichung::zugangsdatenNieImProtokoll() {
    if (!Nginx::Fehlt().isEmpty()) QSKIP(qPrintable(Nginx::Fehlt()));
    const QByteArray passwort = "Geheim-Passwort-4711";
    const QByteArray basic = QByteArray("tarvik:" + passwort).toBase64();
    Nginx nginx;
    QVERIFY(NginxStarten(nginx, {1024, 1, true, "tarvik:{PLAIN}" + passwort}));

    // Qt's own network logging on, every message caught.
    g_protokoll.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.network*=true"));
    const QtMessageHandler vorher = qInstallMessageHandler(Mitschreiben);

    SkriptPlattform p;
    Zustand z;
    BeispielFinale(z);
    LiveVeroeffentlichung v(z);
    v.Sender().SetzeGrenzen(kSchnell);
    QSignalSpy erreichbar(&v.Sender(), &Veroeffentlicher::ErreichbarkeitGeaendert);
    Zuschauer zuschauer(nginx.Port());
    {
        // Through the dialog, as the range officer does: address and user are kept, the
        // password is not.
        VeroeffentlichungsDialog d(v, p);
        d.Laden();
        d.Adresse()->setText(nginx.Adresse().toString());
        d.Benutzer()->setText(QStringLiteral("tarvik"));
        d.Passwort()->setText(QString::fromLatin1(passwort));
        d.Senden()->setChecked(true);
        QVERIFY(d.Uebernehmen());
    }
    QTRY_COMPARE(zuschauer.LetzterStand(), JsonEinzeilig(LiveStandJson(z)));
    QCOMPARE(erreichbar.size(), 0);
    QCOMPARE(VeroeffentlichungsEinstellungenLesen().Benutzer, QStringLiteral("tarvik"));
    {
        // Reopened in the same run, the dialog still knows it.
        VeroeffentlichungsDialog d(v, p);
        d.Laden();
        QCOMPARE(d.Passwort()->text(), QString::fromLatin1(passwort));
    }

    // A wrong password: refused, told once, and the notice names no secret either.
    QVERIFY(v.Einschalten({nginx.Adresse(), QStringLiteral("tarvik"), QStringLiteral("falsch")}));
    AenderungMelden(z, Aenderung::Kopfzeilen);
    QTRY_COMPARE(erreichbar.size(), 1);
    const QString grund = erreichbar[0][1].toString();
    QVERIFY2(grund.contains(QStringLiteral("HTTP 401")), qPrintable(grund));
    v.Ausschalten();

    qInstallMessageHandler(vorher);
    QLoggingCategory::setFilterRules(QString());
    // What was logged names the server and the failure, nothing more.
    QVERIFY2(g_protokoll.contains("tarvik.veroeffentlichen: Live-Ergebnisse gehen an http://"),
             g_protokoll.constData());
    QVERIFY(g_protokoll.contains("(mit Anmeldung)"));
    QVERIFY(g_protokoll.contains("nicht erreichbar"));
    QStringList dateien;
    QDirIterator it(m_einstellungen.path(), QDir::Files, QDirIterator::Subdirectories);
    QByteArray gespeichert;
    while (it.hasNext())
        gespeichert += DateiInhalt(it.next());
    QVERIFY(gespeichert.contains("tarvik"));
    for (const QByteArray& geheim :
         {passwort, basic, QByteArray("falsch"), QByteArray("tarvik:falsch").toBase64()}) {
        QVERIFY2(!g_protokoll.contains(geheim), geheim.constData());
        QVERIFY2(!gespeichert.contains(geheim), geheim.constData());
        QVERIFY2(!nginx.Protokolle().contains(geheim), geheim.constData());
        QVERIFY(!grund.contains(QString::fromLatin1(geheim)));
    }
}

void TestVeroeffentlichung::seiteImBrowser() {
    // The page as spectators see it: loaded from nginx into a real browser, it follows nchan's
    // stream, loses it while nginx is away, and shows the newest standings once it is back.
    if (!Nginx::Fehlt().isEmpty()) QSKIP(qPrintable(Nginx::Fehlt()));
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (programm.isEmpty()) QSKIP("chromium ist nicht installiert (apt-get install chromium)");
    Nginx nginx;
    QVERIFY(NginxStarten(nginx));
    Zustand z;
    BeispielFinale(z);
    LiveVeroeffentlichung v(z);
    v.Sender().SetzeGrenzen(kSchnell);
    QVERIFY(v.Einschalten({nginx.Adresse(), {}, {}}));
    QSignalSpy fertig(&v.Sender(), &Veroeffentlicher::AllesZugestellt);
    QTRY_VERIFY(!fertig.isEmpty());

    QTemporaryDir profil;
    Chromium browser;
    QVERIFY(browser.Starten(programm, profil.path()));
    const QJsonObject ziel = browser.Befehl(QStringLiteral("Target.createTarget"),
                                            {{"url", nginx.Adresse().toString()}}, {}, 30000);
    const QString zielId = ziel["result"].toObject()["targetId"].toString();
    QVERIFY2(!zielId.isEmpty(), QJsonDocument(ziel).toJson().constData());
    const QString sitzung = browser
                                .Befehl(QStringLiteral("Target.attachToTarget"),
                                        {{"targetId", zielId}, {"flatten", true}})["result"]
                                .toObject()["sessionId"]
                                .toString();
    QVERIFY(!sitzung.isEmpty());
    auto wert = [&](const char* ausdruck) {
        const QJsonObject a = browser.Befehl(
            QStringLiteral("Runtime.evaluate"),
            {{"expression", QString::fromLatin1(ausdruck)}, {"returnByValue", true}}, sitzung);
        return a["result"].toObject()["result"].toObject()["value"].toString();
    };
    const char kSechste[] = "(document.querySelectorAll('#zeilen tr')[5] || {}).innerText || ''";
    const char kVerbindung[] = "document.getElementById('verbindung').className + '|' + "
                               "document.getElementById('verbindung').textContent";
    QTRY_VERIFY_WITH_TIMEOUT(wert(kSechste).contains(QStringLiteral("Sabine Hoffmann")), 20000);
    QTRY_COMPARE(wert(kVerbindung), QStringLiteral("|Live – wird nach jedem Schuss aktualisiert."));

    // Peter Schröder's tenth shot corrected from 9.2 to 10.9: place 6, through nchan.
    z.WettkampfDaten.Teilnehmer[5].Schuss[9].Ringe = 1090;
    AenderungMelden(z, Aenderung::Schuss, 5, 9);
    QTRY_VERIFY_WITH_TIMEOUT(wert(kSechste).contains(QStringLiteral("Peter Schröder")), 5000);

    // nginx goes away: the page says so; the final goes on (Stefan Wagner's 11th shot, 10.9).
    nginx.Anhalten();
    QTRY_VERIFY_WITH_TIMEOUT(wert(kVerbindung).startsWith(QStringLiteral("weg|")), 10000);
    Schuss(z, 7, 11, 1090);
    AenderungMelden(z, Aenderung::Schuss, 7, 10);
    QString fehler;
    QVERIFY2(nginx.Starten(&fehler), qPrintable(fehler));
    const char kWagner[] = "Array.from(document.querySelectorAll('#zeilen tr')).filter(function "
                           "(tr) { return tr.innerText.indexOf('Stefan Wagner') >= 0; })"
                           ".map(function (tr) { return tr.innerText; }).join('')";
    QTRY_VERIFY2_WITH_TIMEOUT(wert(kWagner).contains(QStringLiteral("S 1 10.9")),
                              qPrintable(wert(kWagner) + QLatin1Char('#') + wert(kVerbindung)),
                              15000);
    QTRY_COMPARE(wert(kVerbindung), QStringLiteral("|Live – wird nach jedem Schuss aktualisiert."));
}

QTEST_MAIN(TestVeroeffentlichung)
#include "test_veroeffentlichung.moc"
