// Latency from the last byte of a record on the wire to OnData on the main thread, and the
// processor time of a connected machine that fires no shot, per machine type. The machine is
// the simulator on a pseudo-terminal; its own thread is left out of the processor time.
//   build/bench/bench_maschinen [--benchmark_filter=Latenz]

#include "rikacom.h"
#include "rm3com.h"
#include "rm3wincom.h"
#include "samcom.h"

#include "maschinensim/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace tarvik;
using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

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

// The main thread sleeps in the event loop as in the program, woken by the mailbox (and
// every 5 ms by a timer, to look at the condition).
bool Warten(const std::function<bool()>& bedingung, int ms) {
    QElapsedTimer t;
    t.start();
    QTimer wecker;
    wecker.start(5);
    while (!bedingung()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double ProzessCpuMs() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
           (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

void Latenz(benchmark::State& state, sim::Typ typ, int anzahl) {
    for (auto _ : state) {
        sim::Simulator m(typ);
        auto k = Komponente(typ);
        std::vector<Uhr::time_point> angekommen;
        QObject::connect(
            k.get(), &TCustomComPort::OnData, k.get(),
            [&](TCustomComPort*, const QString&) { angekommen.push_back(Uhr::now()); });
        k->SetPort(m.Pfad());
        k->SetConnected(true);
        Warten([&] { return m.Verbunden(); }, 5000);
        Warten([] { return false; }, 100); // past the opening
        for (int i = 0; i < anzahl; ++i) {
            m.Schiessen({100, i, -i, ' '});
            if (!Warten([&] { return int(angekommen.size()) > i; }, 10000)) {
                state.SkipWithError("shot lost");
                return;
            }
        }
        // From the last byte on the wire, and (polled machines) from the shot, which waits
        // for the next poll.
        std::vector<double> us, abSchuss;
        const QList<sim::Ereignis> ereignisse = m.Ereignisse();
        int i = 0, j = 0;
        for (const sim::Ereignis& e : ereignisse) {
            if (e.art == "schuss" && j < int(angekommen.size()))
                abSchuss.push_back(
                    std::chrono::duration<double, std::milli>(angekommen[j++] - e.zeit).count());
            if (e.art != "gesendet" || e.inhalt.startsWith("TYP=")) continue;
            if (i >= int(angekommen.size())) break;
            us.push_back(
                std::chrono::duration<double, std::micro>(angekommen[i++] - e.zeit).count());
        }
        std::sort(us.begin(), us.end());
        std::sort(abSchuss.begin(), abSchuss.end());
        state.counters["Median_us"] = us[us.size() / 2];
        state.counters["P99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
        state.counters["Max_us"] = us.back();
        state.counters["abSchuss_Median_ms"] = abSchuss[abSchuss.size() / 2];
        state.counters["Schuesse"] = double(us.size());
        k->SetConnected(false);
    }
}

void Leerlauf(benchmark::State& state, sim::Typ typ) {
    for (auto _ : state) {
        sim::Simulator m(typ);
        auto k = Komponente(typ);
        k->SetPort(m.Pfad());
        k->SetConnected(true);
        Warten([&] { return m.Verbunden(); }, 5000);
        Warten([] { return false; }, 200);
        const double anfang = ProzessCpuMs() - m.CpuMs();
        const auto beginn = Uhr::now();
        std::this_thread::sleep_for(10s);
        const double ms = ProzessCpuMs() - m.CpuMs() - anfang;
        const double dauer = std::chrono::duration<double, std::milli>(Uhr::now() - beginn).count();
        state.counters["CPU_ms_in_10s"] = ms;
        state.counters["Prozent_eines_Kerns"] = 100.0 * ms / dauer;
        state.counters["Polls"] = m.Polls();
        k->SetConnected(false);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const struct {
        const char* name;
        sim::Typ typ;
        int schuesse;
    } typen[] = {{"RM_III", sim::Typ::Rm3, 200},
                 {"Rika", sim::Typ::Rika, 100},
                 {"SAM", sim::Typ::Sam, 40},
                 {"RM_III_alt", sim::Typ::Rm3Alt, 200}};
    for (const auto& t : typen)
        benchmark::RegisterBenchmark((std::string("Latenz/") + t.name).c_str(), Latenz, t.typ,
                                     t.schuesse)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    for (const auto& t : typen)
        benchmark::RegisterBenchmark((std::string("Leerlauf/") + t.name).c_str(), Leerlauf, t.typ)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
