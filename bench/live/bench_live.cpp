// Live results under load: one stored shot of the largest final (20 finalists, shoot-off) goes
// to 200 spectators' event streams. The clients read on a thread of their own, as phones
// would; one iteration is the time from the change until the last of them has the event.
// Goal: all within 100 ms.

#include "live/liveserver.h"
#include "live/livestand.h"

#include "core/text1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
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

// 200 event streams on a thread of their own; counts the "stand" events they received.
class Zuschauer : public QObject {
public:
    std::atomic<long> ereignisse{0};
    std::atomic<int> bereit{0};

    void Verbinden(quint16 port, int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            auto* s = new QTcpSocket(this);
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
    for (auto _ : state) {
        const long vorher = zuschauer->ereignisse.load();
        QElapsedTimer uhr;
        uhr.start();
        // A stored shot: the changed slot, then the notice every window sends.
        z.WettkampfDaten.Teilnehmer[schuss % MaxTeilnehmer].Schuss[9].Ringe = 950 + schuss % 100;
        AenderungMelden(z, Aenderung::Maschinenschuss, schuss % MaxTeilnehmer, 9);
        hauptfaden += uhr.nsecsElapsed();
        Warten([&] { return zuschauer->ereignisse.load() >= vorher + anzahl; });
        state.SetIterationTime(double(uhr.nsecsElapsed()) / 1e9);
        ++schuss;
    }
    state.counters["Zuschauer"] = anzahl;
    state.counters["Hauptfaden ms"] = double(hauptfaden) / 1e6 / double(std::max(schuss, 1));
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
