// What all components share, one table row per machine type: the probe on a silent port and
// on a machine, a port that cannot be opened, closing while the worker waits, the port
// pulled while open, order of delivery, the acknowledgement the handler decides, idle
// processor time, and the search order.

#include "hilfen.h"
#include "maschinensuche.h"
#include "rm3com.h"

#include "maschinensim/simulator.h"

#include <QTest>

#include <memory>
#include <thread>

using namespace tarvik;
using namespace std::chrono_literals;
using sim::Simulator;

Q_DECLARE_METATYPE(sim::Typ)

namespace {

std::unique_ptr<TCustomComPort> Komponente(sim::Typ typ) {
    switch (typ) {
    case sim::Typ::Rm3:
        return std::make_unique<TRm3WinCom>();
    case sim::Typ::Rika:
        return std::make_unique<TRikaCom>();
    case sim::Typ::Sam:
        return std::make_unique<TSamCom>();
    case sim::Typ::Rm3Alt:
        return std::make_unique<TRm3Com>();
    }
    return {};
}

bool Probe(TCustomComPort& k, QString& text) {
    if (auto* r = qobject_cast<TRm3WinCom*>(&k)) return r->Test(text);
    if (auto* r = qobject_cast<TRikaCom*>(&k)) return r->Test(text);
    if (auto* s = qobject_cast<TSamCom*>(&k)) return s->Test();
    return false;
}

// The conversation is going: settings received or polls coming.
bool Laeuft(const Simulator& m) {
    switch (m.typ()) {
    case sim::Typ::Rm3:
    case sim::Typ::Rm3Alt:
        return m.Anzahl("nachricht") >= 1;
    case sim::Typ::Rika:
        // Also the five settings sent at every open: while one waits for its answer no poll
        // comes, so a machine silenced then would never see the next one.
        return m.Polls() >= 2 && m.Anzahl("befehl") >= 5;
    default:
        return m.Polls() >= 2;
    }
}

void Typen() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::newRow("RM III") << sim::Typ::Rm3;
    QTest::newRow("Rika") << sim::Typ::Rika;
    QTest::newRow("SAM") << sim::Typ::Sam;
}

} // namespace

class TestMaschinen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void probeStill_data();
    void probeStill();
    void probeGefunden_data();
    void probeGefunden();
    void schnittstelleFehlt_data() { Typen(); }
    void schnittstelleFehlt();
    void schliessenWaehrendWarten_data();
    void schliessenWaehrendWarten();
    void abgezogen_data();
    void abgezogen();
    void abgezogenImTest_data() { Typen(); }
    void abgezogenImTest();
    void reihenfolge_data();
    void reihenfolge();
    void quittung_data();
    void quittung();
    void leerlauf_data() { Typen(); }
    void leerlauf();
    void suchreihenfolge();
    void sucheRikaOhneVersion();
};

void TestMaschinen::probeStill_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<int>("mindestMs");
    QTest::newRow("RM III etwa 2 s") << sim::Typ::Rm3 << 2000;
    QTest::newRow("Rika etwa 210 ms") << sim::Typ::Rika << 210;
    QTest::newRow("SAM etwa 110 ms") << sim::Typ::Sam << 110;
}

void TestMaschinen::probeStill() {
    QFETCH(sim::Typ, typ);
    QFETCH(int, mindestMs);
    test::StillesGeraet g;
    auto k = Komponente(typ);
    test::Ereignisse e(*k);
    k->SetPort(g.Pfad());
    QString text = QStringLiteral("alt");
    QElapsedTimer uhr;
    uhr.start();
    QVERIFY(!Probe(*k, text));
    const qint64 dauer = uhr.elapsed();
    qInfo("Test on a silent port: %lld ms", dauer);
    QVERIFY2(dauer >= mindestMs - 5, qPrintable(QString::number(dauer)));
    QVERIFY2(dauer < mindestMs * 3 + 500, qPrintable(QString::number(dauer)));
    QVERIFY(typ == sim::Typ::Sam || text.isEmpty());
    QVERIFY(!k->Connected());
    QTest::qWait(20);
    QVERIFY(e.daten.isEmpty() && e.fehler.isEmpty());
    // The handlers are attached again: a normal open sends the opening sequence.
    g.Lesen();
    k->SetConnected(true);
    QByteArray geschrieben;
    const char erstes = typ == sim::Typ::Rm3 ? '\x05' : typ == sim::Typ::Rika ? '\xD3' : '\xB2';
    QTRY_VERIFY((geschrieben += g.Lesen()).startsWith(erstes));
}

void TestMaschinen::probeGefunden_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("draht"); // what the machine receives, byte for byte
    QTest::newRow("RM III meldet sein Modell")
        << sim::Typ::Rm3 << "RM III" << QByteArray("\x05TYP\x5D\r\x06");
    QTest::newRow("Rika meldet ihre Version")
        << sim::Typ::Rika << "201" << QByteArray("\xD3\x16\xD0");
    QTest::newRow("SAM") << sim::Typ::Sam << "" << QByteArray("\xB2\x05\xB0");
}

void TestMaschinen::probeGefunden() {
    QFETCH(sim::Typ, typ);
    QFETCH(QString, text);
    Simulator m(typ);
    auto k = Komponente(typ);
    test::Ereignisse e(*k);
    k->SetPort(m.Pfad());
    QString gelesen;
    QElapsedTimer uhr;
    uhr.start();
    QVERIFY(Probe(*k, gelesen));
    qInfo("Test with the machine: %lld ms", uhr.elapsed());
    QCOMPARE(gelesen, text);
    QFETCH(QByteArray, draht);
    QTRY_COMPARE(m.Empfangen(), draht);
    QVERIFY(!k->Connected());
    QTest::qWait(20);
    QVERIFY(e.daten.isEmpty() && e.fehler.isEmpty());
    QVERIFY(!m.Verbunden() || typ == sim::Typ::Rm3 || m.Anzahl("schliessen") > 0);
}

void TestMaschinen::schnittstelleFehlt() {
    QFETCH(sim::Typ, typ);
    auto k = Komponente(typ);
    k->SetPort(QStringLiteral("/dev/tarvik-fehlt"));
    QString text;
    try {
        Probe(*k, text);
        QFAIL("no error");
    } catch (const serial::PortError& f) {
        QVERIFY(f.meldung().contains(QStringLiteral("/dev/tarvik-fehlt")));
    }
    QVERIFY_THROWS_EXCEPTION(serial::PortError, k->SetConnected(true));
    QVERIFY(!k->Connected());
    // Nothing was left detached: with a machine there, the normal open works.
    Simulator m(typ);
    k->SetPort(m.Pfad());
    k->SetConnected(true);
    QTRY_VERIFY(Laeuft(m));
}

void TestMaschinen::schliessenWaehrendWarten_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<bool>("vonAnfangStumm"); // else silent once the conversation is going
    QTest::addColumn<QByteArray>("anfang");   // the start of an answer, then nothing
    QTest::newRow("RM III zwischen ENQ-Versuchen") << sim::Typ::Rm3 << true << QByteArray();
    QTest::newRow("RM III wartet auf ACK") << sim::Typ::Rm3 << true << QByteArray("\x02");
    QTest::newRow("Rika wartet 10 s auf Antwort zu 0xD3") << sim::Typ::Rika << true << QByteArray();
    QTest::newRow("Rika wartet auf Pollantwort") << sim::Typ::Rika << false << QByteArray();
    QTest::newRow("Rika mitten im Satz") << sim::Typ::Rika << false << QByteArray("\x01RIKA SAG");
    QTest::newRow("SAM wartet 10 s auf Antwort") << sim::Typ::Sam << true << QByteArray();
    QTest::newRow("SAM mitten im Satz") << sim::Typ::Sam << false << QByteArray("\x02SAM4000");
}

void TestMaschinen::schliessenWaehrendWarten() {
    QFETCH(sim::Typ, typ);
    QFETCH(bool, vonAnfangStumm);
    QFETCH(QByteArray, anfang);
    Simulator m(typ);
    m.SetStumm(vonAnfangStumm);
    auto k = Komponente(typ);
    test::Ereignisse e(*k);
    k->SetPort(m.Pfad());
    k->SetConnected(true);
    const char frage = typ == sim::Typ::Rika ? (vonAnfangStumm ? '\xD3' : '\x16') : '\x05';
    if (!vonAnfangStumm) {
        QTRY_VERIFY(Laeuft(m));
        // Emptied first: a poll that comes in between is still seen, answered or not.
        m.EmpfangenLeeren();
        m.SetStumm(true);
    }
    QTRY_VERIFY(m.Empfangen().contains(frage));
    if (!anfang.isEmpty()) {
        m.RohSenden(anfang);
        QTest::qWait(30); // the worker takes it; closing must be prompt wherever it is
    }
    QElapsedTimer uhr;
    uhr.start();
    k->SetConnected(false);
    const qint64 dauer = uhr.elapsed();
    qInfo("closing took %lld ms", dauer);
    QVERIFY2(dauer < 200, qPrintable(QString::number(dauer)));
    QTest::qWait(300);
    QVERIFY(e.daten.isEmpty()); // a record cut short is not delivered
    QVERIFY(e.fehler.isEmpty());
    if (typ == sim::Typ::Rika) QTRY_VERIFY(m.Empfangen().endsWith('\xD0'));
    if (typ == sim::Typ::Sam) QTRY_VERIFY(m.Empfangen().endsWith('\xB0'));
}

void TestMaschinen::abgezogen_data() {
    Typen();
    QTest::newRow("ältere RM III") << sim::Typ::Rm3Alt;
}

void TestMaschinen::abgezogen() {
    QFETCH(sim::Typ, typ);
    auto m = std::make_unique<Simulator>(typ);
    auto k = Komponente(typ);
    test::Ereignisse e(*k);
    k->SetPort(m->Pfad());
    k->SetConnected(true);
    QTRY_VERIFY(Laeuft(*m));
    m->Abziehen();
    QTRY_COMPARE(e.fehler.size(), 1);
    QCOMPARE(e.fehler.first(), int(kFehlerSchnittstelleWeg));
    const double cpu = test::ProzessCpuMs();
    QTest::qWait(300);
    QVERIFY2(test::ProzessCpuMs() - cpu < 100, "something spins on the dead port");
    QCOMPARE(e.fehler.size(), 1);
    QVERIFY(k->Connected());
    QElapsedTimer uhr;
    uhr.start();
    k->SetConnected(false);
    QVERIFY(uhr.elapsed() < 500);
    // Opened again, at a port that is there, it works as before.
    m = std::make_unique<Simulator>(typ);
    k->SetPort(m->Pfad());
    k->SetConnected(true);
    QTRY_VERIFY(Laeuft(*m));
    m->Schiessen({95, 10, 10, ' '});
    QTRY_COMPARE(e.daten.size(), 1);
    QCOMPARE(e.fehler.size(), 1);
}

// Test raises no events, also when the port goes away while it probes.
void TestMaschinen::abgezogenImTest() {
    QFETCH(sim::Typ, typ);
    test::StillesGeraet g;
    auto k = Komponente(typ);
    test::Ereignisse e(*k);
    k->SetPort(g.Pfad());
    std::thread ziehen([&g] {
        std::this_thread::sleep_for(40ms);
        g.Schliessen();
    });
    QString text;
    const bool gefunden = Probe(*k, text);
    ziehen.join();
    QVERIFY(!gefunden);
    QVERIFY(!k->Connected());
    QTest::qWait(50);
    QVERIFY(e.daten.isEmpty());
    QCOMPARE(e.fehler, QList<int>());
}

void TestMaschinen::reihenfolge_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<int>("anzahl");
    QTest::newRow("RM III") << sim::Typ::Rm3 << 40;
    QTest::newRow("Rika") << sim::Typ::Rika << 15;
    QTest::newRow("SAM") << sim::Typ::Sam << 5;
}

void TestMaschinen::reihenfolge() {
    QFETCH(sim::Typ, typ);
    QFETCH(int, anzahl);
    Simulator m(typ);
    auto k = Komponente(typ);
    test::Ereignisse e(*k);
    k->SetPort(m.Pfad());
    k->SetConnected(true);
    QTRY_VERIFY(Laeuft(m));
    for (int i = 0; i < anzahl; ++i)
        m.Schiessen({i % 110, i, -i, ' '});
    QTRY_COMPARE_WITH_TIMEOUT(int(e.daten.size()), anzahl, 20000);
    const QList<QByteArray> geschossen = m.Inhalte("schuss");
    QCOMPARE(int(geschossen.size()), anzahl);
    for (int i = 0; i < anzahl; ++i)
        QCOMPARE(e.daten[i], QString::fromLatin1(QByteArray(geschossen[i]).replace('\r', ';')));
    QTRY_COMPARE(m.Anzahl("abgeholt"), anzahl);
    QTest::qWait(100);
    QCOMPARE(int(e.daten.size()), anzahl); // none twice
    QVERIFY(e.fehler.isEmpty());
}

void TestMaschinen::leerlauf() {
    // Connected to a machine that answers every poll but fires no shot. The simulator's own
    // thread is left out of the count.
    QFETCH(sim::Typ, typ);
    Simulator m(typ);
    auto k = Komponente(typ);
    k->SetPort(m.Pfad());
    k->SetConnected(true);
    QTRY_VERIFY(Laeuft(m));
    QTest::qWait(100);
    const double anfang = test::ProzessCpuMs() - m.CpuMs();
    std::this_thread::sleep_for(1000ms);
    const double verbraucht = test::ProzessCpuMs() - m.CpuMs() - anfang;
    qInfo("connected, silent machine: %.1f ms processor time in 1 s", verbraucht);
    QVERIFY2(verbraucht < 100, qPrintable(QString::number(verbraucht)));
}

void TestMaschinen::suchreihenfolge() {
    Simulator sam(sim::Typ::Sam), rm3(sim::Typ::Rm3);
    TRm3WinCom rm3Com;
    TRikaCom rikaCom;
    TSamCom samCom;
    const MaschinenTests k{rm3Com, rikaCom, samCom};
    QList<QPair<int, QString>> proben;
    auto merken = [&](int typ, const QString& port) { proben.append({typ, port}); };
    // A SAM at the first port, an RM III at the second: the SAM is found.
    SuchErgebnis e = MaschineSuchen(k, {sam.Pfad(), rm3.Pfad()}, merken);
    QVERIFY(e.gefunden);
    QCOMPARE(e.typ, int(kTypSam));
    QCOMPARE(e.portIndex, 0);
    QCOMPARE(e.meldung, QStringLiteral("Auswertmaschine SAM 4000\nan %1 gefunden!\n\nÜbernehmen ?")
                            .arg(sam.Pfad()));
    QCOMPARE(proben,
             (QList<QPair<int, QString>>{{0, sam.Pfad()}, {1, sam.Pfad()}, {2, sam.Pfad()}}));

    proben.clear();
    e = MaschineSuchen(k, {rm3.Pfad(), sam.Pfad()}, merken);
    QCOMPARE(e.typ, int(kTypRm3));
    QCOMPARE(e.port, rm3.Pfad());
    QCOMPARE(
        e.meldung,
        QStringLiteral("Disag Modell RM III an\n%1 gefunden !\n\nÜbernehmen ?").arg(rm3.Pfad()));
    QCOMPARE(proben.size(), 1);

    // None of the components was left open.
    QVERIFY(!k.rm3.Connected() && !k.rika.Connected() && !k.sam.Connected());
    QVERIFY_THROWS_EXCEPTION(serial::PortError,
                             MaschineSuchen(k, {QStringLiteral("/dev/tarvik-fehlt"), sam.Pfad()}));
    QCOMPARE(MaschineSuchen(k, {}).meldung, QStringLiteral("Keine Maschine gefunden !"));

    // Stopped before the first probe: the machine is not asked, nothing counts as found.
    proben.clear();
    sam.EmpfangenLeeren();
    const std::atomic<bool> abbruch{true};
    e = MaschineSuchen(k, {sam.Pfad()}, merken, 3, &abbruch);
    QVERIFY(e.abgebrochen && !e.gefunden);
    QCOMPARE(proben.size(), 1);
    QVERIFY(sam.Empfangen().isEmpty());
}

void TestMaschinen::sucheRikaOhneVersion() {
    Simulator rika(sim::Typ::Rika);
    TRm3WinCom rm3Com;
    TRikaCom rikaCom;
    TSamCom samCom;
    const MaschinenTests k{rm3Com, rikaCom, samCom};
    rika.SetVersion(QByteArray());
    QList<int> typen;
    const SuchErgebnis e = MaschineSuchen(
        k, {rika.Pfad()}, [&](int t, const QString&) { typen << t; }, 1);
    QVERIFY(!e.gefunden); // answered the poll, but without a version it does not count
    QCOMPARE(e.meldung, QStringLiteral("Keine Maschine gefunden !"));
    QCOMPARE(typen, (QList<int>{0, 1, 2}));
    const TestErgebnis t = MaschineTesten(k, kTypRika, rika.Pfad());
    QVERIFY(t.testErgebnis && !t.gefunden);
    QCOMPARE(t.meldung,
             QStringLiteral("Auswertmaschine Rika SAG \nan %1 nicht gefunden!").arg(rika.Pfad()));
    rika.SetVersion("201");
    QCOMPARE(
        MaschineTesten(k, kTypRika, rika.Pfad()).meldung,
        QStringLiteral("Auswertmaschine Rika SAG Version V2.01\nan %1 gefunden!").arg(rika.Pfad()));
    QCOMPARE(RikaVersion(QStringLiteral("x")), QStringLiteral("V1.00"));
}

// With SetQuittungAbwarten the machine hears "received" only from the handler's verdict: true
// acknowledges, false leaves the record with the machine, which sends it again; closing while
// the worker waits for the verdict ends at once and acknowledges nothing.
void TestMaschinen::quittung_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<int>("urteil"); // 1 safe, 0 not safe the first time, -1 closed meanwhile
    for (const auto& [name, typ] :
         {std::pair{"RM III", sim::Typ::Rm3}, std::pair{"Rika", sim::Typ::Rika},
          std::pair{"SAM", sim::Typ::Sam}}) {
        QTest::addRow("%s sicher", name) << typ << 1;
        QTest::addRow("%s nicht sicher", name) << typ << 0;
        QTest::addRow("%s geschlossen", name) << typ << -1;
    }
}

void TestMaschinen::quittung() {
    QFETCH(sim::Typ, typ);
    QFETCH(int, urteil);
    Simulator m(typ);
    auto k = Komponente(typ);
    k->SetQuittungAbwarten(true);
    int zugestellt = 0;
    qint64 schliessenMs = -1;
    QStringList quittiert;
    auto handler = [&](TCustomComPort* sender) {
        if (++zugestellt == 1 && urteil <= 0) {
            if (urteil < 0) {
                QElapsedTimer uhr;
                uhr.start();
                sender->SetConnected(false);
                schliessenMs = uhr.elapsed();
            }
            sender->Quittieren(false);
            return;
        }
        sender->Quittieren(true);
    };
    QObject::connect(k.get(), &TCustomComPort::OnData, k.get(),
                     [&](TCustomComPort* sender, const QString&) { handler(sender); });
    // The RM III's copy within seconds of the first is a repeat, decided the same way.
    if (auto* rm3 = qobject_cast<TRm3WinCom*>(k.get()))
        QObject::connect(rm3, &TRm3WinCom::OnWiederholung, rm3,
                         [&](TRm3WinCom* sender, const QString&) { handler(sender); });
    QObject::connect(k.get(), &TCustomComPort::OnQuittiert, k.get(),
                     [&](TCustomComPort*, const QString& d) { quittiert << d; });
    k->SetPort(m.Pfad());
    k->SetConnected(true);
    QTRY_VERIFY(Laeuft(m));
    if (typ == sim::Typ::Rm3) QTRY_VERIFY(!qobject_cast<TRm3WinCom*>(k.get())->Busy());
    m.Schiessen({104, 120, -35, ' '});
    if (urteil < 0) {
        QTRY_COMPARE(zugestellt, 1);
        QVERIFY(schliessenMs >= 0 && schliessenMs < 1000);
        QTest::qWait(400);
        QCOMPARE(m.Anzahl("abgeholt"), 0);
        // Opened again, the machine sends the record it was never told about.
        k->SetConnected(true);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m.Anzahl("abgeholt"), 1, 10000);
    QCOMPARE(zugestellt, urteil == 1 ? 1 : 2);
    QTRY_COMPARE(quittiert.size(), 1);
    QCOMPARE(quittiert[0].toLatin1(), QByteArray(m.Inhalte("schuss").first()).replace('\r', ';'));
    k->SetConnected(false);
}

QTEST_GUILESS_MAIN(TestMaschinen)
#include "test_maschinen.moc"
