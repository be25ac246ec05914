// Live results under load: one stored shot of the largest final (20 finalists, shoot-off) goes
// to 200 spectators' event streams. The clients read on a thread of their own, as phones
// would; one iteration is the time from the change until the last of them has the event.
// Goal: all within 100 ms, and the main thread busy less than 2 ms of it ("Hauptfaden CPU ms":
// its CPU time while it waits in its event loop, so everything it does for the shot counts).
//
// Under attack: a spectator loads the page 100 times while hostile clients pipeline requests
// and never read, or hold 300 event streams open and never read, and the operator stores a
// shot before every try. Goal: at least 95 of the 100 within 1 s ("unter 1 s"), the process
// grown by less than 64 MiB ("Speicher MiB").

#include "live/angreifer.h"
#include "live/liveserver.h"
#include "live/livestand.h"

#include "core/finaldatei.h"
#include "core/text1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <climits>
#include <ctime>
#include <memory>
#include <vector>

using namespace tarvik;

namespace {

Zustand GrossesFinale() {
    Zustand z;
    z.TeilnehmerAnzahl = MaxTeilnehmer;
    for (int p = 0; p < MaxTeilnehmer; ++p) {
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        t.StartNr = p + 1;
        TextSchreiben(t.Name, QStringLiteral("Finalistin Nummer %1").arg(p + 1));
        t.VorkampfErgebnis = 390;
        t.VorkampfSchnitt = 975;
        for (int k = 0; k < 11; ++k)
            t.Schuss[k].Ringe = 1000 + (p * 7 + k * 13) % 90;
    }
    TextSchreiben(z.WettkampfDaten.Kopfzeile1, QStringLiteral("Schützenverein Tell 1888 e.V."));
    return z;
}

// 200 event streams on a thread of their own; counts the "stand" events they received and
// ends the main thread's wait once the goal is reached.
class Zuschauer : public QObject {
public:
    std::atomic<long> ereignisse{0};
    std::atomic<int> bereit{0};
    std::atomic<long> ziel{LONG_MAX};
    std::atomic<QEventLoop*> wartet{nullptr};

    void Verbinden(quint16 port, int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            auto* s = new QTcpSocket(this);
            s->setProxy(QNetworkProxy::NoProxy);
            // Each phone has an address of its own.
            s->bind(QHostAddress(quint32((127u << 24) | (1u << 8) | quint32(1 + i % 250))));
            auto rest = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, rest] {
                *rest += s->readAll();
                const long n = rest->count("event: stand");
                if (n) {
                    ereignisse += n;
                    if (!s->property("bereit").toBool()) {
                        s->setProperty("bereit", true);
                        ++bereit;
                    }
                }
                // Keep only a tail that could hold the start of the next mark.
                const qsizetype letzte = rest->lastIndexOf("event: stand");
                *rest = letzte >= 0 ? rest->mid(letzte + 12) : rest->right(11);
                if (ereignisse.load() >= ziel.load())
                    if (QEventLoop* schleife = wartet.exchange(nullptr))
                        QMetaObject::invokeMethod(
                            schleife, [schleife] { schleife->quit(); }, Qt::QueuedConnection);
            });
            s->connectToHost(QStringLiteral("127.0.0.1"), port);
            s->write("GET /api/ereignisse HTTP/1.1\r\nHost: bench\r\n\r\n");
        }
    }
};

void Warten(const std::function<bool()>& fertig) {
    while (!fertig())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

qint64 FadenZeit() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void BM_SchussAnZweihundertZuschauer(benchmark::State& state) {
    const int anzahl = int(state.range(0));
    Zustand z = GrossesFinale();
    LiveServer server(z);
    if (!server.Starten(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("kein Port");
        return;
    }
    QThread faden;
    auto* zuschauer = new Zuschauer;
    zuschauer->moveToThread(&faden);
    QObject::connect(&faden, &QThread::finished, zuschauer, &QObject::deleteLater);
    faden.start();
    const quint16 port = server.Port();
    QMetaObject::invokeMethod(zuschauer, [=] { zuschauer->Verbinden(port, anzahl); });
    Warten([&] { return zuschauer->bereit.load() == anzahl; });

    int schuss = 0;
    qint64 hauptfaden = 0; // ns the notice itself kept the main thread
    qint64 hauptCpu = 0;   // ns of CPU the main thread spent from the change to the last event
    qint64 hauptCpuMax = 0;
    for (auto _ : state) {
        const long vorher = zuschauer->ereignisse.load();
        QEventLoop schleife;
        QTimer::singleShot(5000, &schleife, &QEventLoop::quit);
        zuschauer->ziel = vorher + anzahl;
        zuschauer->wartet = &schleife;
        QElapsedTimer uhr;
        uhr.start();
        const qint64 cpu = FadenZeit();
        // A stored shot: the changed slot, then the notice every window sends.
        z.WettkampfDaten.Teilnehmer[schuss % MaxTeilnehmer].Schuss[9].Ringe = 950 + schuss % 100;
        AenderungMelden(z, Aenderung::Maschinenschuss, schuss % MaxTeilnehmer, 9);
        hauptfaden += uhr.nsecsElapsed();
        // Asleep in its event loop until the last spectator has the event, as the program's
        // main thread would be.
        if (zuschauer->ereignisse.load() < vorher + anzahl) schleife.exec();
        zuschauer->wartet = nullptr;
        const qint64 verbraucht = FadenZeit() - cpu;
        hauptCpu += verbraucht;
        hauptCpuMax = std::max(hauptCpuMax, verbraucht);
        state.SetIterationTime(double(uhr.nsecsElapsed()) / 1e9);
        if (zuschauer->ereignisse.load() < vorher + anzahl) {
            state.SkipWithError("nicht alle Zuschauer haben den Stand");
            break;
        }
        ++schuss;
    }
    state.counters["Zuschauer"] = anzahl;
    state.counters["Hauptfaden ms"] = double(hauptfaden) / 1e6 / double(std::max(schuss, 1));
    state.counters["Hauptfaden CPU ms"] = double(hauptCpu) / 1e6 / double(std::max(schuss, 1));
    state.counters["Hauptfaden CPU max ms"] = double(hauptCpuMax) / 1e6;
    state.counters["Bytes je Ereignis"] = double(Ereignis("stand", LiveStandJson(z)).size());
    faden.quit();
    faden.wait();
    server.Beenden();
}
BENCHMARK(BM_SchussAnZweihundertZuschauer)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// One GET / on a fresh connection, as a phone loading the page, in ms; -1 when it fails or
// takes longer than 5 s.
double SeiteLaden(quint16 port) {
    QElapsedTimer uhr;
    uhr.start();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in ziel{};
    ziel.sin_family = AF_INET;
    ziel.sin_port = htons(port);
    ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    static const char anfrage[] = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel) == 0 &&
              ::send(fd, anfrage, sizeof anfrage - 1, MSG_NOSIGNAL) == sizeof anfrage - 1;
    QByteArray antwort;
    while (ok && uhr.elapsed() < 5000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char puffer[16384];
        const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
        if (n <= 0) break;
        antwort.append(puffer, n);
    }
    ::close(fd);
    const bool ganz = antwort.startsWith("HTTP/1.1 200 ") && antwort.trimmed().endsWith("</html>");
    return ok && ganz ? double(uhr.nsecsElapsed()) / 1e6 : -1;
}

void BM_SeiteUnterAngriff(benchmark::State& state) {
    const auto art = test::Angreifer::Art(state.range(0));
    const int verbindungen = int(state.range(1));
    const int adressen = int(state.range(2));
    Zustand z = GrossesFinale();
    QTemporaryDir ordner;
    z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
    LiveServer server(z);
    if (!server.Starten(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("kein Port");
        return;
    }
    const quint16 port = server.Port();
    QCoreApplication::processEvents();
    const qint64 vorher = test::Speicher();
    test::Angreifer angreifer(art, port, verbindungen, adressen,
                              art == test::Angreifer::Art::Ereignisstrom ? 4096 : 0);
    // Let the attack build up first.
    QElapsedTimer anlauf;
    anlauf.start();
    while (anlauf.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::vector<double> zeiten;
    qint64 speicher = 0;
    qint64 rueckstau = 0;
    qint64 schussMax = 0;
    int schuss = 0;
    for (auto _ : state) {
        // The operator types a shot: written to the working file, then told.
        QElapsedTimer schussUhr;
        schussUhr.start();
        z.WettkampfDaten.Teilnehmer[schuss % MaxTeilnehmer].Schuss[10].Ringe = 900 + schuss % 100;
        FinaldateiSchreiben(z, z.ArbeitsdateiPfad);
        AenderungMelden(z, Aenderung::Schuss, schuss % MaxTeilnehmer, 10);
        schussMax = std::max(schussMax, schussUhr.elapsed());
        ++schuss;
        const double ms = SeiteLaden(port);
        zeiten.push_back(ms < 0 ? 1e6 : ms);
        state.SetIterationTime((ms < 0 ? 5000 : ms) / 1e3);
        speicher = std::max(speicher, test::Speicher() - vorher);
        rueckstau = std::max(rueckstau, server.Rueckstau());
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    state.counters["Getrennt"] = angreifer.Getrennt();
    angreifer.Stoppen();
    std::sort(zeiten.begin(), zeiten.end());
    const auto n = zeiten.size();
    state.counters["unter 1 s"] =
        double(std::count_if(zeiten.begin(), zeiten.end(), [](double t) { return t <= 1000; }));
    state.counters["Versuche"] = double(n);
    state.counters["p50 ms"] = n ? zeiten[n / 2] : 0;
    state.counters["p95 ms"] = n ? zeiten[std::min(n - 1, n * 95 / 100)] : 0;
    state.counters["max ms"] = n ? zeiten.back() : 0;
    state.counters["Speicher MiB"] = double(speicher) / (1024.0 * 1024.0);
    state.counters["Rueckstau MiB"] = double(rueckstau) / (1024.0 * 1024.0);
    state.counters["Schuss mit Datei max ms"] = double(schussMax);
    server.Beenden();
}
// Art (0 pipelines, 1 event streams), connections, client addresses.
BENCHMARK(BM_SeiteUnterAngriff)
    ->Args({int(test::Angreifer::Art::Pipeline), 4, 1})
    ->Args({int(test::Angreifer::Art::Ereignisstrom), 300, 20})
    ->Args({int(test::Angreifer::Art::Ereignisstrom), 300, 1})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The standings alone, built once per change whatever the number of spectators.
void BM_StandJson(benchmark::State& state) {
    Zustand z = GrossesFinale();
    for (auto _ : state)
        benchmark::DoNotOptimize(LiveStandJson(z));
}
BENCHMARK(BM_StandJson)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication anwendung(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
