// The live server under the two attacks that once broke it: connections that pipeline
// requests and never read their answers, and hundreds of event streams that never read.
// While they run, the operator keeps typing shots, a spectator keeps loading the page, and
// what the server holds for its clients stays within its limits.

#include "angreifer.h"
#include "httpklient.h"

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/liveserver.h"
#include "ranking/beispielfinale.h"
#include "support/skriptplattform.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tarvik;
using namespace tarvik::test;

class TestLiveAngriff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void angriff_data();
    void angriff();

private:
    QTemporaryDir m_tmp;
    std::unique_ptr<Zustand> m_z;
    std::unique_ptr<LiveServer> m_server;
    quint16 m_port = 0;
};

void TestLiveAngriff::init() {
    m_z = std::make_unique<Zustand>();
    KonfigVorgaben(*m_z);
    NeueFinaldaten(*m_z);
    BeispielFinale(*m_z);
    m_z->ArbeitsdateiPfad = m_tmp.filePath(QStringLiteral("Finaldat.int"));
    QVERIFY(FinaldateiSchreiben(*m_z, m_z->ArbeitsdateiPfad));
    m_server = std::make_unique<LiveServer>(*m_z);
    // Shorter than in the field, so that the test sees the attackers go.
    LiveGrenzen g;
    g.Stau = std::chrono::milliseconds(1000);
    g.Stillstand = std::chrono::milliseconds(2000);
    m_server->SetzeGrenzen(g);
    QVERIFY2(m_server->Starten(QHostAddress::LocalHost, 0), qPrintable(m_server->Fehlertext()));
    m_port = m_server->Port();
}

void TestLiveAngriff::cleanup() {
    m_server.reset();
    m_z.reset();
}

void TestLiveAngriff::angriff_data() {
    QTest::addColumn<int>("art");
    QTest::addColumn<int>("verbindungen");
    QTest::addColumn<int>("adressen");
    QTest::addColumn<int>("empfangspuffer");
    QTest::newRow("eine Pipeline") << int(Angreifer::Art::Pipeline) << 1 << 1 << 0;
    QTest::newRow("vier Pipelines") << int(Angreifer::Art::Pipeline) << 4 << 1 << 0;
    QTest::newRow("300 Ereignisströme, 4 KiB")
        << int(Angreifer::Art::Ereignisstrom) << 300 << 20 << 4096;
    QTest::newRow("300 Ereignisströme von einer Adresse")
        << int(Angreifer::Art::Ereignisstrom) << 300 << 1 << 4096;
}

void TestLiveAngriff::angriff() {
    QFETCH(int, art);
    QFETCH(int, verbindungen);
    QFETCH(int, adressen);
    QFETCH(int, empfangspuffer);
    SkriptPlattform p;
    const LiveGrenzen g = m_server->Grenzen();
    // What one client may make the server hold: its limit and one answer on top.
    const qint64 jeKlient = g.MaxRueckstau + 64 * 1024;
    // The attackers (as many as may be in, and those waiting for their 503), the spectators.
    const bool stroeme = Angreifer::Art(art) == Angreifer::Art::Ereignisstrom;
    const qint64 hoechstens = (stroeme ? g.MaxKlienten + 32 : verbindungen + 2) * jeKlient;

    auto zuschauer = std::make_unique<Klient>(m_port);
    QVERIFY(zuschauer->Verbunden());
    zuschauer->Schreiben("GET /api/ereignisse HTTP/1.1\r\nHost: x\r\n\r\n");
    QVERIFY(zuschauer->WarteAuf("event: stand"));
    const qint64 vorher = Speicher();

    Angreifer angreifer(Angreifer::Art(art), m_port, verbindungen, adressen, empfangspuffer);
    qint64 hoechsterSpeicher = 0;
    qint64 hoechsterRueckstau = 0;
    qint64 laengsteAntwort = 0;
    int schuesse = 0;
    QElapsedTimer dauer;
    dauer.start();
    while (dauer.elapsed() < 4000) {
        // The operator types a shot: stored and told, whatever the attackers do.
        TTeilnehmerSatz& t = m_z->WettkampfDaten.Teilnehmer[schuesse % 8];
        t.Schuss[10].Ringe = 900 + schuesse;
        QVERIFY(FinaleGeaendert(*m_z, p, Aenderung::Schuss, schuesse % 8, 10));
        ++schuesse;
        // A spectator loads the page, another one follows the events.
        QElapsedTimer uhr;
        uhr.start();
        const Antwort seite = Holen(m_port, "/");
        laengsteAntwort = std::max(laengsteAntwort, uhr.elapsed());
        QCOMPARE(seite.status, 200);
        QVERIFY(seite.koerper.contains("</html>"));
        QVERIFY2(zuschauer->WarteAuf("event: stand", schuesse + 1),
                 qPrintable(QStringLiteral("%1 von %2 Ständen, Verbindung %3, %4 ms")
                                .arg(zuschauer->Empfangen().count("event: stand"))
                                .arg(schuesse + 1)
                                .arg(int(zuschauer->Socket().state()))
                                .arg(dauer.elapsed())));

        const qint64 rueckstau = m_server->Rueckstau();
        hoechsterRueckstau = std::max(hoechsterRueckstau, rueckstau);
        QVERIFY2(rueckstau <= hoechstens, qPrintable(QString::number(rueckstau)));
        QVERIFY(m_server->Klienten() <= g.MaxKlienten);
        hoechsterSpeicher = std::max(hoechsterSpeicher, Speicher() - vorher);
        QTest::qWait(50);
    }
    const int getrennt = angreifer.Getrennt();
    const long long gesendet = angreifer.Gesendet();
    angreifer.Stoppen();
    qInfo("%d Schüsse, längste Antwort %lld ms, Rückstau bis %lld KiB, Speicher +%lld MiB, "
          "%d Angreifer getrennt, %lld Anfragebytes abgeschickt",
          schuesse, laengsteAntwort, hoechsterRueckstau / 1024, hoechsterSpeicher >> 20, getrennt,
          gesendet);
    QVERIFY(schuesse >= 10);
    QVERIFY2(hoechsterSpeicher < 64 * 1024 * 1024, qPrintable(QString::number(hoechsterSpeicher)));
    // The server let the attackers go instead of keeping them.
    QVERIFY(getrennt > 0);
    // Every typed shot is in the working file.
    Zustand gelesen;
    QVERIFY(FinaldateiLesen(gelesen, m_z->ArbeitsdateiPfad));
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[(schuesse - 1) % 8].Schuss[10].Ringe,
             900 + schuesse - 1);
    // And it serves as before once they are gone.
    QCOMPARE(Holen(m_port, "/api/stand").status, 200);
}

QTEST_MAIN(TestLiveAngriff)
#include "test_liveangriff.moc"
