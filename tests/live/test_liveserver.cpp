// The live server over real sockets: what it answers, that it only reads, its events after
// every change, and that bad or slow clients neither stop it nor block the program.

#include "httpklient.h"
#include "seitenhilfen.h"

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/liveserver.h"
#ifdef TARVIK_MIT_SCHEIBENBILD
#include "target/scheibenbild.h"
#endif
#include "ranking/beispielfinale.h"
#include "ranking/rangfolge.h"
#include "support/skriptplattform.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// The JSON of every "stand" event received so far.
QList<QJsonObject> StandEreignisse(const QByteArray& strom) {
    QList<QJsonObject> staende;
    qsizetype von = 0;
    while (von < strom.size()) {
        qsizetype bis = strom.indexOf("\n\n", von);
        if (bis < 0) bis = strom.size();
        const QByteArray ereignis = strom.mid(von, bis - von);
        von = bis + 2;
        if (!ereignis.contains("event: stand")) continue;
        QByteArray daten;
        for (const QByteArray& zeile : ereignis.split('\n'))
            if (zeile.startsWith("data: ")) daten += zeile.mid(6) + '\n';
        staende << QJsonDocument::fromJson(daten).object();
    }
    return staende;
}

const QByteArray kEreignisanfrage =
    "GET /api/ereignisse HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n";

// A client of the events; the first standings are there when it returns.
std::unique_ptr<Klient> Ereignisklient(quint16 port) {
    auto k = std::make_unique<Klient>(port);
    if (!k->Verbunden()) return nullptr;
    k->Schreiben(kEreignisanfrage);
    if (!k->WarteAuf("event: stand")) return nullptr;
    return k;
}

// A socket that never reads, with a tiny receive buffer so that the server's data piles up.
int NieLesender(quint16 port, const QByteArray& anfrage) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int klein = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
    sockaddr_in ziel{};
    ziel.sin_family = AF_INET;
    ziel.sin_port = htons(port);
    ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel) != 0) {
        ::close(fd);
        return -1;
    }
    if (::send(fd, anfrage.constData(), size_t(anfrage.size()), 0) != anfrage.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestLiveServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void anfragen_data();
    void anfragen();
    void mehrereAnfragenAufEinerVerbindung();
    void ereignisseNachJederAenderung();
    void scheibenbild();
    void riesigerKopf();
    void leerlaufendeVerbindungen();
    void kopfInTropfen();
    void hoechstensZweihundertKlienten();
    void hoechstensSechzehnJeAdresse();
    void stehenderStromWeicht();
    void stehenderWeichtZuerst();
    void endloserKopf();
    void pipelineDieKaumLiest();
    void klientDerNieLiest();

private:
    QByteArray Datei() const;

    QTemporaryDir m_tmp;
    std::unique_ptr<Zustand> m_z;
    std::unique_ptr<LiveServer> m_server;
    quint16 m_port = 0;
};

void TestLiveServer::init() {
    m_z = std::make_unique<Zustand>();
    KonfigVorgaben(*m_z);
    NeueFinaldaten(*m_z);
    BeispielFinale(*m_z);
    m_z->ArbeitsdateiPfad = m_tmp.filePath(QStringLiteral("Finaldat.int"));
    QVERIFY(FinaldateiSchreiben(*m_z, m_z->ArbeitsdateiPfad));
    m_server = std::make_unique<LiveServer>(*m_z);
    QVERIFY2(m_server->Starten(QHostAddress::LocalHost, 0), qPrintable(m_server->Fehlertext()));
    m_port = m_server->Port();
}

void TestLiveServer::cleanup() {
    m_server.reset();
    m_z.reset();
}

QByteArray TestLiveServer::Datei() const {
    QFile f(m_z->ArbeitsdateiPfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestLiveServer::anfragen_data() {
    QTest::addColumn<QByteArray>("anfrage");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("typ");
    QTest::addColumn<QByteArray>("enthaelt");

    const QByteArray ende = " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    QTest::newRow("Seite") << "GET /" + ende << 200 << QByteArray("text/html")
                           << QByteArray("Anna Berger");
    QTest::newRow("Seite mit Abfrage")
        << "GET /?x=1" + ende << 200 << QByteArray("text/html") << QByteArray("<!DOCTYPE html>");
    QTest::newRow("Stand") << "GET /api/stand" + ende << 200 << QByteArray("application/json")
                           << QByteArray("\"Rangfolge\"");
    QTest::newRow("HEAD ohne Inhalt")
        << "HEAD /api/stand" + ende << 200 << QByteArray("application/json") << QByteArray();
    QTest::newRow("HTTP/1.0") << QByteArray("GET /api/stand HTTP/1.0\r\n\r\n") << 200
                              << QByteArray("application/json") << QByteArray("\"Zeilen\"");
    QTest::newRow("unbekannter Pfad")
        << "GET /nix" + ende << 404 << QByteArray("text/plain") << QByteArray();
    QTest::newRow("Arbeitsdatei") << "GET /Finaldat.int" + ende << 404 << QByteArray()
                                  << QByteArray();
    QTest::newRow("Pfad hinauf") << "GET /../Finaldat.int" + ende << 404 << QByteArray()
                                 << QByteArray();
    QTest::newRow("Pfad hinauf kodiert")
        << "GET /%2e%2e/%2e%2e/etc/passwd" + ende << 404 << QByteArray() << QByteArray();
    QTest::newRow("Scheibe hinauf")
        << "GET /scheibe/../../etc/passwd" + ende << 404 << QByteArray() << QByteArray();
    QTest::newRow("Scheibe ohne Finalist")
        << "GET /scheibe/99.png" + ende << 404 << QByteArray() << QByteArray();
    QTest::newRow("Scheibe keine Zahl")
        << "GET /scheibe/x1.png" + ende << 404 << QByteArray() << QByteArray();
    QTest::newRow("POST") << QByteArray("POST /api/stand HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd")
                          << 405 << QByteArray("text/plain") << QByteArray();
    QTest::newRow("PUT") << "PUT /" + ende << 405 << QByteArray() << QByteArray();
    QTest::newRow("DELETE") << "DELETE /api/stand" + ende << 405 << QByteArray() << QByteArray();
    QTest::newRow("Inhalt zu groß")
        << QByteArray("GET /api/stand HTTP/1.1\r\nContent-Length: 8193\r\n\r\n") << 413
        << QByteArray() << QByteArray();
    QTest::newRow("Inhalt in Stücken")
        << QByteArray("GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << 400
        << QByteArray() << QByteArray();
    QTest::newRow("Kopf zu groß") << "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a') + "\r\n\r\n"
                                  << 431 << QByteArray() << QByteArray();
    QTest::newRow("keine Anfrage")
        << QByteArray("HALLO\r\n\r\n") << 400 << QByteArray() << QByteArray();
    QTest::newRow("HTTP/2") << QByteArray("GET / HTTP/2\r\n\r\n") << 400 << QByteArray()
                            << QByteArray();
    QTest::newRow("falsche Länge") << QByteArray("GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                   << 400 << QByteArray() << QByteArray();

    // The target as a whole URL, as proxies send it.
    QTest::newRow("absolute Form") << "GET http://tarvik:8080/api/stand" + ende << 200
                                   << QByteArray("application/json") << QByteArray("\"Zeilen\"");
    QTest::newRow("absolute Form ohne Pfad")
        << "GET HTTP://tarvik" + ende << 200 << QByteArray("text/html")
        << QByteArray("Anna Berger");
    QTest::newRow("absolute Form mit Abfrage")
        << "GET https://tarvik?x=1" + ende << 200 << QByteArray("text/html") << QByteArray();
    QTest::newRow("absolute Form ohne Host")
        << "GET http:///api/stand" + ende << 400 << QByteArray() << QByteArray();
    QTest::newRow("anderes Schema")
        << "GET ftp://tarvik/api/stand" + ende << 400 << QByteArray() << QByteArray();
    QTest::newRow("OPTIONS *") << "OPTIONS *" + ende << 405 << QByteArray() << QByteArray();
    QTest::newRow("GET *") << "GET *" + ende << 400 << QByteArray() << QByteArray();
    // Only 1.0 and 1.1 are spoken; a well-formed other version is told so.
    QTest::newRow("HTTP/1.9") << QByteArray("GET / HTTP/1.9\r\n\r\n") << 505 << QByteArray()
                              << QByteArray();
    QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505 << QByteArray()
                              << QByteArray();
    QTest::newRow("HTTP/0.9") << QByteArray("GET / HTTP/0.9\r\n\r\n") << 505 << QByteArray()
                              << QByteArray();
    QTest::newRow("http/1.1 klein")
        << QByteArray("GET / http/1.1\r\n\r\n") << 400 << QByteArray() << QByteArray();
    QTest::newRow("doppelte Leerzeichen")
        << QByteArray("GET  / HTTP/1.1\r\n\r\n") << 400 << QByteArray() << QByteArray();
    // Lengths: digits only, and two of them must agree.
    const QByteArray stand = "GET /api/stand HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    QTest::newRow("Länge mit Vorzeichen")
        << stand + "Content-Length: +5\r\n\r\nabcde" << 400 << QByteArray() << QByteArray();
    QTest::newRow("zwei verschiedene Längen")
        << stand + "Content-Length: 5\r\nContent-Length: 50\r\n\r\nabcde" << 400 << QByteArray()
        << QByteArray();
    QTest::newRow("Längenliste verschieden")
        << stand + "Content-Length: 5, 6\r\n\r\nabcde" << 400 << QByteArray() << QByteArray();
    QTest::newRow("zweimal dieselbe Länge")
        << stand + "Content-Length: 5\r\ncontent-length: 5\r\n\r\nabcde" << 200
        << QByteArray("application/json") << QByteArray("\"Zeilen\"");
    QTest::newRow("Längenliste gleich") << stand + "Content-Length: 5 , 5\r\n\r\nabcde" << 200
                                        << QByteArray("application/json") << QByteArray();
    QTest::newRow("Länge keine Zahl")
        << stand + "Content-Length: 0x5\r\n\r\nabcde" << 400 << QByteArray() << QByteArray();
    QTest::newRow("Länge übergroß") << stand + "Content-Length: 99999999999999999999999\r\n\r\n"
                                    << 413 << QByteArray() << QByteArray();
    // Heads a proxy in front might read otherwise.
    QTest::newRow("gefaltete Zeile") << stand + "X-A: 1\r\n 2\r\n\r\n"
                                     << 400 << QByteArray() << QByteArray();
    QTest::newRow("Leerzeichen vor Doppelpunkt")
        << stand + "Content-Length : 5\r\n\r\nabcde" << 400 << QByteArray() << QByteArray();
    QTest::newRow("Zeile ohne Doppelpunkt") << stand + "Kaputt\r\n\r\n"
                                            << 400 << QByteArray() << QByteArray();
}

void TestLiveServer::anfragen() {
    QFETCH(QByteArray, anfrage);
    QFETCH(int, status);
    QFETCH(QByteArray, typ);
    QFETCH(QByteArray, enthaelt);
    const QByteArray vorher = Datei();
    const TWettkampfDaten daten = m_z->WettkampfDaten;
    QSignalSpy geaendert(m_z->Melder.get(), &Aenderungsmelder::Geaendert);

    const Antwort a = Anfrage(m_port, anfrage);
    QCOMPARE(a.status, status);
    QVERIFY(a.Feld("Content-Type").startsWith(typ));
    QVERIFY(a.koerper.contains(enthaelt));
    if (anfrage.startsWith("HEAD")) QVERIFY(a.koerper.isEmpty());
    if (status == 405) QCOMPARE(a.Feld("Allow"), QByteArray("GET, HEAD"));
    if (status == 200) QCOMPARE(a.Feld("Cache-Control"), QByteArray("no-store"));

    // Only reads: neither the final in memory nor the working file changed.
    QCOMPARE(geaendert.size(), 0);
    QCOMPARE(std::memcmp(&daten, &m_z->WettkampfDaten, sizeof daten), 0);
    QCOMPARE(Datei(), vorher);
    // And it goes on serving.
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

void TestLiveServer::mehrereAnfragenAufEinerVerbindung() {
    Klient k(m_port);
    QVERIFY(k.Verbunden());
    k.Schreiben("GET /api/stand HTTP/1.1\r\nHost: x\r\n\r\n"
                "GET /nix HTTP/1.1\r\nHost: x\r\n\r\n"
                "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QVERIFY(k.Getrennt());
    const QByteArray alles = k.Empfangen();
    QCOMPARE(alles.count("HTTP/1.1 200 OK"), 2);
    QCOMPARE(alles.count("HTTP/1.1 404 Not Found"), 1);
    QVERIFY(alles.indexOf("404") < alles.indexOf("<!DOCTYPE html>"));
}

void TestLiveServer::ereignisseNachJederAenderung() {
    SkriptPlattform p;
    auto k = Ereignisklient(m_port);
    QVERIFY(k);
    QCOMPARE(m_server->Ereignisklienten(), 1);
    QVERIFY(k->Empfangen().contains("Content-Type: text/event-stream"));

    // A shot stored, as the windows do it: the file is written, then the event goes out.
    TTeilnehmerSatz& julia = m_z->WettkampfDaten.Teilnehmer[2];
    julia.Schuss[10].Ringe = 1070;
    FinaleGeaendert(*m_z, p, Aenderung::Maschinenschuss, 2, 10);
    QVERIFY(k->WarteAuf("event: stand", 2));
    QList<QJsonObject> staende = StandEreignisse(k->Empfangen());
    QCOMPARE(staende.size(), 2);
    QCOMPARE(staende[1]["Teilnehmer"].toArray().at(2)["LetzterSchuss"].toString(),
             QStringLiteral("S 1"));
    QCOMPARE(staende[1]["Teilnehmer"].toArray().at(2)["LetzteRinge"].toString(),
             QStringLiteral("10.7"));

    // The shot deleted again, then another order chosen in the sorted output.
    julia.Schuss[10].Ringe = 0;
    FinaleGeaendert(*m_z, p, Aenderung::Schuss, 2, 10);
    m_z->AnsichtSortierung = srtFinalergebnis;
    AenderungMelden(*m_z, Aenderung::Ansicht);
    QVERIFY(k->WarteAuf("event: stand", 4));
    staende = StandEreignisse(k->Empfangen());
    QCOMPARE(staende[2]["Teilnehmer"].toArray().at(2)["LetzterSchuss"].toString(),
             QStringLiteral("E 10"));
    QCOMPARE(staende[3]["Sortierung"].toInt(), 1);

    // The timer window's seconds.
    m_z->Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("45"), true);
    QVERIFY(k->WarteAuf("event: zeit"));
    QVERIFY(k->Empfangen().contains("\"Text\": \"45\""));
    // A page loaded now shows the timer too.
    QCOMPARE(StandAusSeite(Holen(m_port, "/").koerper)["Zeit"].toObject()["Laeuft"].toBool(), true);

    // One event per change, no more.
    QTest::qWait(50);
    QCOMPARE(k->Empfangen().count("event: stand"), 4);
    QCOMPARE(k->Empfangen().count("event: zeit"), 1);

    // Switched off: the clients are let go and the port is closed.
    m_server->Beenden();
    QVERIFY(k->Getrennt());
    QCOMPARE(m_server->Klienten(), 0);
    QCOMPARE(Holen(m_port, "/").status, 0);
}

void TestLiveServer::scheibenbild() {
    const Antwort a = Holen(m_port, "/scheibe/3.png");
#ifndef TARVIK_MIT_SCHEIBENBILD
    QCOMPARE(a.status, 404);
    return;
#endif
    QCOMPARE(a.status, 200);
    QCOMPARE(a.Feld("Content-Type"), QByteArray("image/png"));
    QVERIFY(a.koerper.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage bild = QImage::fromData(a.koerper, "PNG");
    QCOMPARE(bild.size(), QSize(525, 525));
    // The same pixels as the target window's picture of the last shot with all hits.
    QCOMPARE(bild.convertToFormat(QImage::Format_RGB32),
             ScheibenBild(*m_z, 2, 9, true).convertToFormat(QImage::Format_RGB32));
    // Start numbers, not slots: a slot without a finalist has no picture.
    QCOMPARE(Holen(m_port, "/scheibe/0.png").status, 404);

    // The picture is drawn on the program's thread; answers on one connection keep their
    // order all the same, and a change in between brings the new picture.
    SkriptPlattform p;
    m_z->WettkampfDaten.Teilnehmer[2].Schuss[10].Ringe = 1050;
    FinaleGeaendert(*m_z, p, Aenderung::Schuss, 2, 10);
    Klient k(m_port);
    QVERIFY(k.Verbunden());
    k.Schreiben("GET /scheibe/3.png HTTP/1.1\r\nHost: x\r\n\r\n"
                "GET /api/stand HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QVERIFY(k.Getrennt());
    const QByteArray beide = k.Empfangen();
    const qsizetype png = beide.indexOf("\x89PNG");
    QVERIFY(png > 0);
    QVERIFY(png < beide.indexOf("\"Zeilen\""));
    const qsizetype laenge = beide.indexOf("Content-Length: ") + 16;
    const QByteArray neu = beide.mid(png, beide.mid(laenge, 10).split('\r').first().toInt());
    QCOMPARE(QImage::fromData(neu, "PNG").convertToFormat(QImage::Format_RGB32),
             ScheibenBild(*m_z, 2, 10, true).convertToFormat(QImage::Format_RGB32));
}

void TestLiveServer::riesigerKopf() {
    Klient k(m_port);
    QVERIFY(k.Verbunden());
    k.Schreiben("GET / HTTP/1.1\r\nX-Gross: " + QByteArray(1024 * 1024, 'x') + "\r\n\r\n");
    const Antwort a = k.Lesen();
    QCOMPARE(a.status, 431);
    QVERIFY(k.Getrennt());
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

void TestLiveServer::leerlaufendeVerbindungen() {
    LiveGrenzen g;
    g.Leerlauf = std::chrono::milliseconds(500);
    g.Nachgeben = std::chrono::milliseconds(0);
    m_server->SetzeGrenzen(g);
    // From 50 addresses, 10 each: the server fills up, no address does.
    std::vector<std::unique_ptr<QTcpSocket>> leer;
    for (int i = 0; i < 500; ++i) {
        leer.push_back(std::make_unique<QTcpSocket>());
        leer.back()->setProxy(QNetworkProxy::NoProxy);
        leer.back()->bind(Schleifenadresse(i % 50));
        leer.back()->connectToHost(QStringLiteral("127.0.0.1"), m_port);
    }
    QVERIFY(QTest::qWaitFor([&] {
        return std::all_of(leer.begin(), leer.end(), [](const auto& s) {
            return s->state() == QAbstractSocket::ConnectedState ||
                   s->state() == QAbstractSocket::UnconnectedState;
        });
    }));
    QTest::qWait(50);
    QVERIFY(m_server->Klienten() <= g.MaxKlienten);
    // Idle connections give way to a spectator who asks.
    const Antwort a = Holen(m_port, "/api/stand");
    QCOMPARE(a.status, 200);
    // And they are closed after the idle time.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->Klienten(), 0, 5000);
}

void TestLiveServer::kopfInTropfen() {
    // One byte now and then, never a whole head: closed after the idle time all the same.
    LiveGrenzen g;
    g.Leerlauf = std::chrono::milliseconds(300);
    m_server->SetzeGrenzen(g);
    Klient k(m_port);
    QVERIFY(k.Verbunden());
    QElapsedTimer uhr;
    uhr.start();
    while (k.Socket().state() == QAbstractSocket::ConnectedState && uhr.elapsed() < 3000) {
        k.Schreiben("X");
        QTest::qWait(50);
    }
    QCOMPARE(k.Socket().state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

void TestLiveServer::hoechstensZweihundertKlienten() {
    // Nobody gives way yet: the newcomer is refused, and hears so.
    LiveGrenzen g;
    g.Nachgeben = std::chrono::hours(1);
    m_server->SetzeGrenzen(g);
    std::vector<std::unique_ptr<Klient>> klienten;
    for (int i = 0; i < 200; ++i) {
        klienten.push_back(std::make_unique<Klient>(m_port, Schleifenadresse(i)));
        klienten.back()->Schreiben(kEreignisanfrage);
    }
    for (auto& k : klienten)
        QVERIFY(k->WarteAuf("event: stand"));
    QCOMPARE(m_server->Ereignisklienten(), 200);
    Klient abgewiesen(m_port);
    QVERIFY(abgewiesen.Verbunden());
    // Sent in two pieces: the answer waits for the whole request, so it is not lost to a reset.
    abgewiesen.Schreiben("GET /api/stand HTTP/1.1\r\n");
    QTest::qWait(100);
    QVERIFY(abgewiesen.Empfangen().isEmpty());
    abgewiesen.Schreiben("Host: x\r\n\r\n");
    const Antwort voll = abgewiesen.Lesen();
    QCOMPARE(voll.status, 503);
    QCOMPARE(voll.Feld("Retry-After"), QByteArray("5"));
    QVERIFY(abgewiesen.Getrennt());
    QCOMPARE(abgewiesen.Socket().error(), QAbstractSocket::RemoteHostClosedError);
    QCOMPARE(m_server->Klienten(), 200);

    // Full of event streams that are quiet now: one of them gives way, the newcomer is in.
    g.Nachgeben = std::chrono::milliseconds(0);
    m_server->SetzeGrenzen(g);
    auto neu = Ereignisklient(m_port);
    QVERIFY(neu);
    QCOMPARE(m_server->Ereignisklienten(), 200);
    auto getrennt = [&] {
        return std::count_if(klienten.begin(), klienten.end(), [](const auto& k) {
            return k->Socket().state() != QAbstractSocket::ConnectedState;
        });
    };
    QTRY_COMPARE(getrennt(), 1);
    // Everyone still there gets every change.
    AenderungMelden(*m_z, Aenderung::Schuss, 0, 0);
    QVERIFY(neu->WarteAuf("event: stand", 2));
    for (auto& k : klienten)
        if (k->Socket().state() == QAbstractSocket::ConnectedState)
            QVERIFY(k->WarteAuf("event: stand", 2));
}

void TestLiveServer::hoechstensSechzehnJeAdresse() {
    LiveGrenzen g;
    g.Nachgeben = std::chrono::hours(1);
    m_server->SetzeGrenzen(g);
    const QHostAddress von = Schleifenadresse(7);
    std::vector<std::unique_ptr<Klient>> klienten;
    for (int i = 0; i < 16; ++i) {
        klienten.push_back(std::make_unique<Klient>(m_port, von));
        klienten.back()->Schreiben(kEreignisanfrage);
        QVERIFY(klienten.back()->WarteAuf("event: stand"));
    }
    // The 17th from there is refused; another address is not.
    QCOMPARE(Holen(m_port, "/api/stand", von).status, 503);
    QCOMPARE(Holen(m_port, "/api/stand", Schleifenadresse(8)).status, 200);
    QTRY_COMPARE(m_server->Klienten(), 16);
    // Once a stream of that address is quiet long enough, it gives way.
    g.Nachgeben = std::chrono::milliseconds(200);
    m_server->SetzeGrenzen(g);
    QTest::qWait(300);
    QCOMPARE(Holen(m_port, "/api/stand", von).status, 200);
    QTRY_COMPARE(m_server->Ereignisklienten(), 15);
}

void TestLiveServer::stehenderStromWeicht() {
    // A stream that takes nothing while events wait is dropped once it has stood so long,
    // long before its unsent bytes reach the limit.
    LiveGrenzen g;
    g.Stillstand = std::chrono::milliseconds(800);
    m_server->SetzeGrenzen(g);
    const int fd = NieLesender(m_port, kEreignisanfrage);
    QVERIFY(fd >= 0);
    auto gut = Ereignisklient(m_port);
    QVERIFY(gut);
    QTRY_COMPARE(m_server->Ereignisklienten(), 2);
    int n = 1;
    QElapsedTimer uhr;
    uhr.start();
    while (m_server->Ereignisklienten() == 2 && uhr.elapsed() < 5000) {
        AenderungMelden(*m_z, Aenderung::Schuss, n % 8, 0);
        ++n;
        QVERIFY(gut->WarteAuf("event: stand", n));
        QVERIFY(m_server->Rueckstau() < g.MaxRueckstau);
        QTest::qWait(100);
    }
    QCOMPARE(m_server->Ereignisklienten(), 1);
    QVERIFY(uhr.elapsed() >= 800);
    ::close(fd);
}

void TestLiveServer::stehenderWeichtZuerst() {
    // Full: of a stream that takes nothing while events wait and two that follow, the one
    // that stands gives way to the newcomer, though the others have been quiet as long.
    LiveGrenzen g;
    g.MaxKlienten = 3;
    g.Nachgeben = std::chrono::milliseconds(300);
    m_server->SetzeGrenzen(g);
    auto a = Ereignisklient(m_port);
    const int fd = NieLesender(m_port, kEreignisanfrage);
    auto b = Ereignisklient(m_port);
    QVERIFY(a && b && fd >= 0);
    QTRY_COMPARE(m_server->Ereignisklienten(), 3);
    for (int n = 0; n < 6; ++n)
        AenderungMelden(*m_z, Aenderung::Schuss, n, 0);
    QVERIFY(a->WarteAuf("event: stand", 7));
    QVERIFY(b->WarteAuf("event: stand", 7));
    QVERIFY(m_server->Rueckstau() > 0);
    // Progress is looked at four times a second: well past the time to give way.
    QTest::qWait(900);
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
    QCOMPARE(a->Socket().state(), QAbstractSocket::ConnectedState);
    QCOMPARE(b->Socket().state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(m_server->Ereignisklienten(), 2);
    ::close(fd);
}

void TestLiveServer::endloserKopf() {
    // A head that never ends: answered 431 at the cap, and then hardly read on, so the
    // sender is held by flow control instead of being read as fast as it can write.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in ziel{};
    ziel.sin_family = AF_INET;
    ziel.sin_port = htons(m_port);
    ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel), 0);
    const QByteArray kopf = "GET / HTTP/1.1\r\nX-Ohne-Ende: ";
    QCOMPARE(::send(fd, kopf.constData(), size_t(kopf.size()), 0), ssize_t(kopf.size()));
    const QByteArray brocken(64 * 1024, 'x');
    qint64 gesendet = 0;
    QByteArray empfangen;
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 1500) {
        const ssize_t n =
            ::send(fd, brocken.constData(), size_t(brocken.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) gesendet += n;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        char puffer[4096];
        const ssize_t r = ::recv(fd, puffer, sizeof puffer, MSG_DONTWAIT);
        if (r > 0) empfangen.append(puffer, r);
        if (n <= 0) QTest::qWait(5);
    }
    ::close(fd);
    QVERIFY2(empfangen.startsWith("HTTP/1.1 431 "), empfangen.left(40).constData());
    // What the system buffers hold on both sides, not gigabytes.
    QVERIFY2(gesendet < 32 * 1024 * 1024, qPrintable(QString::number(gesendet)));
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

void TestLiveServer::pipelineDieKaumLiest() {
    // Many requests at once, the answers taken a trickle at a time: no further request is read
    // while the client's unsent answers exceed the limit, so they never pile up beyond it and
    // one answer. Once the client takes nothing more, it is closed after the hold-up time
    // (the other clocks are set far off here).
    LiveGrenzen g;
    g.MaxRueckstau = 32 * 1024;
    g.Stau = std::chrono::milliseconds(1000);
    g.Stillstand = std::chrono::minutes(1);
    g.Leerlauf = std::chrono::minutes(1);
    m_server->SetzeGrenzen(g);
    QByteArray anfragen;
    for (int i = 0; i < 200; ++i)
        anfragen += "GET /api/stand HTTP/1.1\r\nHost: x\r\n\r\n";
    const int fd = NieLesender(m_port, anfragen);
    QVERIFY(fd >= 0);
    const qint64 antwort = Holen(m_port, "/api/stand").koerper.size() + 300;
    QTRY_COMPARE(m_server->Klienten(), 1);
    qint64 gelesen = 0;
    bool zu = false;
    QElapsedTimer uhr;
    uhr.start();
    while (!zu && uhr.elapsed() < 6000) {
        QVERIFY2(m_server->Rueckstau() <= g.MaxRueckstau + antwort,
                 qPrintable(QString::number(m_server->Rueckstau())));
        if (uhr.elapsed() < 1500) {
            char puffer[512];
            const ssize_t n = ::recv(fd, puffer, sizeof puffer, MSG_DONTWAIT);
            if (n > 0) gelesen += n;
        }
        // Seen from the server: the client still has bytes to take before it could see the end.
        zu = m_server->Klienten() == 0;
        QTest::qWait(20);
    }
    ::close(fd);
    // The answers flowed as fast as they were taken, and stopped with the client.
    QVERIFY2(gelesen > 4 * antwort, qPrintable(QString::number(gelesen)));
    QVERIFY2(gelesen < 100 * antwort, qPrintable(QString::number(gelesen)));
    QVERIFY(zu);
    QVERIFY(uhr.elapsed() >= 2000);
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

void TestLiveServer::klientDerNieLiest() {
    LiveGrenzen g;
    g.MaxRueckstau = 256 * 1024;
    m_server->SetzeGrenzen(g);
    const int fd = NieLesender(m_port, "GET /api/ereignisse HTTP/1.1\r\nHost: x\r\n\r\n");
    QVERIFY(fd >= 0);
    auto gut = Ereignisklient(m_port);
    QVERIFY(gut);
    QTRY_COMPARE(m_server->Ereignisklienten(), 2);

    // Changes keep coming; the program never waits for the one who does not read, and the
    // one who reads gets every change.
    int gesendet = 0;
    while (m_server->Ereignisklienten() == 2 && gesendet < 5000) {
        AenderungMelden(*m_z, Aenderung::Schuss, gesendet % 8, 0);
        ++gesendet;
        QVERIFY(gut->WarteAuf("event: stand", gesendet + 1));
    }
    ::close(fd);
    QCOMPARE(m_server->Ereignisklienten(), 1);
    QVERIFY(gesendet < 5000);
    AenderungMelden(*m_z, Aenderung::Schuss);
    QVERIFY(gut->WarteAuf("event: stand", gesendet + 2));
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

// The target picture draws text, which needs the GUI application.
QTEST_MAIN(TestLiveServer)
#include "test_liveserver.moc"
