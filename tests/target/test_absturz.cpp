// The program killed at the worst moments while a machine on a pseudo-terminal fires: the real
// target window runs in a child process (tarvik-scheibenprobe), the simulated machine in this
// one, so the machine outlives the program as a real one does. After the restart every shot
// the machine fired is stored exactly once, in its slot, and the next shots follow in order.

#include "ablauf/tfinaledatei.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "maschinensim/simulator.h"
#include "target/schussempfang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using namespace tarvik;
using namespace std::chrono_literals;
using sim::Simulator;

extern char** environ;

namespace {

enum class Moment {
    BeimSenden,  // the record goes out: the program never read it
    BeimAck,     // the machine receives the acknowledgement
    Nach150ms,   // 150 ms after the record went out (SAM: before its ACK pause ends)
    AckVerloren, // RM III: the acknowledgement is lost on the wire as the program dies
};

const sim::Schuss Schuesse[5] = {{104, 120, -35, ' '},
                                 {98, -450, 700, ' '},
                                 {100, 0, 0, ' '},
                                 {87, 1500, -1500, ' '},
                                 {109, 20, 10, ' '}};

TSchuss Erwartet(sim::Typ typ, int nr, const sim::Schuss& s) {
    if (typ == sim::Typ::Rm3) {
        const Lesung l = Rm3TextLesen(QString::fromLatin1(sim::Rm3Schusszeile(nr, s)));
        return {l.schuss.Ringe, l.schuss.X, l.schuss.Y, 1, {}};
    }
    return {s.zehntel * 10, s.x, s.y, 1, {}};
}

// Waits up to grenze for the child to end; its wait status, or nullopt.
std::optional<int> Ende(pid_t pid, std::chrono::milliseconds grenze) {
    const auto bis = std::chrono::steady_clock::now() + grenze;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() > bis) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

struct Lauf {
    QTemporaryDir ordner;
    Simulator maschine;
    std::atomic<pid_t> pid{0}; // what the simulator's thread kills
    pid_t kind = 0;            // the running child
    std::atomic<bool> beimAck{false};

    bool ausscheidung = false;

    Lauf(sim::Typ typ, int maschinenTyp, bool elimination) : maschine(typ), ausscheidung(elimination) {
        QFile::link(maschine.Pfad(), ordner.filePath(QStringLiteral("m")));
        Zustand z;
        KonfigVorgaben(z);
        NeueFinaldaten(z);
        TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("./m"));
        z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(maschinenTyp);
        TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("Absturz.fin"));
        z.TeilnehmerAnzahl = 3;
        for (int i = 0; i < 3; ++i) {
            z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i + 1));
        }
        if (ausscheidung) {
            // The same three as an elimination final in its own file, which the settings name.
            Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
            for (int i = 0; i < 3; ++i) {
                AFTeilnehmer t;
                t.StartNr = i + 1;
                t.Name = QStringLiteral("T%1").arg(i + 1);
                f.Teilnehmer.push_back(t);
            }
            f.Ausrichten();
            const QString datei = ordner.filePath(QStringLiteral("Absturz.tfinale"));
            QVERIFY(TFinaleSchreiben(datei, f));
            TextSchreiben(z.Konfiguration.Finaldatei, datei);
        }
        KonfigSchreiben(z, ordner.filePath(QStringLiteral("Finaldat.cnf")));
        FinaldateiSchreiben(z, ordner.filePath(QStringLiteral("Finaldat.int")));
        // Killed from the simulator's own thread, the instant it sees the acknowledgement.
        maschine.SetProtokoll([this](const QString& zeile) {
            if (beimAck && zeile.startsWith(QLatin1String("abgeholt"))) {
                beimAck = false;
                ::kill(pid.load(), SIGKILL);
            }
        });
    }
    ~Lauf() {
        if (kind > 0) {
            ::kill(kind, SIGKILL);
            Ende(kind, 10s);
        }
    }

    // posix_spawn rather than fork: this process has threads (the simulator) meanwhile.
    void Starten() {
        const QByteArray programm = TARVIK_SCHEIBENPROBE;
        const QByteArray pfad = QFile::encodeName(ordner.path());
        char* argv[] = {const_cast<char*>(programm.constData()),
                        const_cast<char*>(pfad.constData()), nullptr};
        pid_t neu = 0;
        QCOMPARE(::posix_spawn(&neu, programm.constData(), nullptr, nullptr, argv, environ), 0);
        kind = neu;
        pid = neu;
    }
    // The child's end: true when it was killed by SIGKILL.
    bool Getoetet() {
        const std::optional<int> status = Ende(kind, 10s);
        kind = 0;
        return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
    }
    void Beenden() {
        ::kill(kind, SIGTERM);
        const std::optional<int> status = Ende(kind, 10s);
        kind = 0;
        QVERIFY(status && WIFEXITED(*status));
    }
    // Shots 1..5 of the first finalist: a series is read finalist by finalist.
    QList<int32_t> AusscheidungAufDerPlatte() {
        Ausscheidungsfinale f;
        if (!TFinaleLesen(ordner.filePath(QStringLiteral("Absturz.tfinale")), f)) return {};
        QList<int32_t> werte;
        for (const AFTeilnehmer& t : f.Teilnehmer)
            for (const AFSchuss& s : t.Schuesse)
                if (s.Abgegeben()) werte << s.Ringe;
        return werte;
    }
    TWettkampfDaten AufDerPlatte() {
        Zustand gelesen;
        if (!FinaldateiLesen(gelesen, ordner.filePath(QStringLiteral("Finaldat.int")))) return {};
        return gelesen.WettkampfDaten;
    }
    QByteArray Journal() {
        QFile d(ordner.filePath(QStringLiteral("Finaldat.log")));
        return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
    }
};

} // namespace

class TestAbsturz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absturz_data();
    void absturz();
};

void TestAbsturz::absturz_data() {
    QTest::addColumn<int>("simTyp");
    QTest::addColumn<int>("maschinenTyp");
    QTest::addColumn<int>("moment");
    QTest::addColumn<bool>("wiederholung"); // the machine sends the killed record again
    QTest::addColumn<bool>("ausscheidung"); // the elimination final in its SQLite file
    const struct {
        const char* name;
        sim::Typ typ;
        int maschinenTyp;
    } typen[] = {
        {"RM III", sim::Typ::Rm3, 0}, {"Rika", sim::Typ::Rika, 1}, {"SAM", sim::Typ::Sam, 2}};
    for (const auto& t : typen) {
        for (bool ausscheidung : {false, true}) {
            const char* art = ausscheidung ? ", Ausscheidung" : "";
            QTest::addRow("%s, beim Senden%s", t.name, art)
                << int(t.typ) << t.maschinenTyp << int(Moment::BeimSenden) << false << ausscheidung;
            QTest::addRow("%s, beim ACK%s", t.name, art)
                << int(t.typ) << t.maschinenTyp << int(Moment::BeimAck) << false << ausscheidung;
        }
    }
    for (bool ausscheidung : {false, true}) {
        const char* art = ausscheidung ? ", Ausscheidung" : "";
        QTest::addRow("SAM, 150 ms nach dem Satz%s", art)
            << int(sim::Typ::Sam) << 2 << int(Moment::Nach150ms) << true << ausscheidung;
        QTest::addRow("RM III, ACK auf der Leitung verloren%s", art)
            << int(sim::Typ::Rm3) << 0 << int(Moment::AckVerloren) << true << ausscheidung;
    }
}

void TestAbsturz::absturz() {
    QFETCH(int, simTyp);
    QFETCH(int, maschinenTyp);
    QFETCH(int, moment);
    QFETCH(bool, wiederholung);
    QFETCH(bool, ausscheidung);
    const auto typ = static_cast<sim::Typ>(simTyp);
    Lauf l(typ, maschinenTyp, ausscheidung);
    l.Starten();
    QTRY_VERIFY_WITH_TIMEOUT(l.maschine.Verbunden(), 10000);

    l.maschine.Schiessen(Schuesse[0]);
    QTRY_COMPARE_WITH_TIMEOUT(l.maschine.Anzahl("abgeholt"), 1, 10000);

    // The second shot dies with the program at the moment of the row.
    const int gesendet = l.maschine.Anzahl("gesendet");
    switch (static_cast<Moment>(moment)) {
    case Moment::BeimSenden:
        l.maschine.SetProtokoll([&l](const QString& zeile) {
            if (zeile.startsWith(QLatin1String("gesendet: ")) && l.pid) {
                ::kill(l.pid.load(), SIGKILL);
                l.pid = 0;
            }
        });
        break;
    case Moment::BeimAck:
        l.beimAck = true;
        break;
    case Moment::Nach150ms:
        break;
    case Moment::AckVerloren:
        l.maschine.SetAckVerlieren(1);
        l.maschine.SetProtokoll([&l](const QString& zeile) {
            if (zeile == QLatin1String("ACK verloren") && l.pid) {
                ::kill(l.pid.load(), SIGKILL);
                l.pid = 0;
            }
        });
        break;
    }
    l.maschine.Schiessen(Schuesse[1]);
    if (static_cast<Moment>(moment) == Moment::Nach150ms) {
        QTRY_VERIFY_WITH_TIMEOUT(l.maschine.Anzahl("gesendet") > gesendet, 5000);
        const sim::Ereignis aus = l.maschine.Ereignisse().last();
        std::this_thread::sleep_until(aus.zeit + 150ms);
        ::kill(l.kind, SIGKILL);
    }
    QVERIFY(l.Getoetet());
    const int quittiert = l.maschine.Anzahl("abgeholt");
    l.maschine.SetProtokoll({});

    l.Starten();
    QTRY_COMPARE_WITH_TIMEOUT(l.maschine.Anzahl("abgeholt"), 2, 15000);
    QVERIFY(quittiert <= 2);
    for (int k = 2; k < 5; ++k) {
        l.maschine.Schiessen(Schuesse[k]);
        QTRY_COMPARE_WITH_TIMEOUT(l.maschine.Anzahl("abgeholt"), k + 1, 10000);
    }
    l.Beenden();

    if (ausscheidung) {
        // Every shot once, in order, in whole tenths; the file holds what the machine was told.
        QList<int32_t> soll;
        for (int k = 0; k < 5; ++k) soll << Erwartet(typ, k + 1, Schuesse[k]).Ringe / 10 * 10;
        QCOMPARE(l.AusscheidungAufDerPlatte(), soll);
        QCOMPARE(l.Journal().count("\tWIEDERHOLUNG\t") > 0, wiederholung);
        return;
    }
    const TWettkampfDaten platte = l.AufDerPlatte();
    int belegt = 0;
    for (const auto& t : platte.Teilnehmer)
        for (const auto& s : t.Schuss)
            belegt += s.Ringe != 0;
    QCOMPARE(belegt, 5);
    for (int k = 0; k < 5; ++k) {
        const TSchuss& ist = platte.Teilnehmer[k % 3].Schuss[k / 3];
        const TSchuss soll = Erwartet(typ, k + 1, Schuesse[k]);
        QCOMPARE(ist.Ringe, soll.Ringe);
        QCOMPARE(ist.X, soll.X);
        QCOMPARE(ist.Y, soll.Y);
    }
    const QByteArray journal = l.Journal();
    QCOMPARE(journal.count("\tWIEDERHOLUNG\t") > 0, wiederholung);
    // Killed after its journal line, the shot may only be in the journal: it was taken over.
    if (static_cast<Moment>(moment) != Moment::BeimSenden && !wiederholung)
        QVERIFY(journal.count("\tNACHGETRAGEN\t") <= 1);
}

QTEST_MAIN(TestAbsturz)
#include "test_absturz.moc"
