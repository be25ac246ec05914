// Latency from the last byte of a record on the wire to OnData on the main thread; from the
// record leaving the machine to the machine receiving its acknowledgement, through the real
// target window that makes it safe first (journal line synced, working file written), in a
// folder on this disk and on tmpfs (/dev/shm); and the processor time of a connected machine
// that fires no shot, per machine type. The machine is the simulator on a pseudo-terminal;
// its own thread is left out of the processor time.
//   build/bench/bench_maschinen [--benchmark_filter=Latenz|Quittung|Leerlauf]

#include "rikacom.h"
#include "rm3com.h"
#include "rm3wincom.h"
#include "samcom.h"

#include "maschinensim/simulator.h"

#include "core/dateihilfen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/plattform.h"
#include "core/text1252.h"
#include "target/scheibenfenster.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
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

class StillePlattform : public Plattform {
public:
    Knopf Frage(QWidget*, const QString&, const QString&, Symbol, Knoepfe, Knopf) override {
        return KnopfOk;
    }
    void Ausnahme(QWidget*, const QString&) override {}
    QString DateiOeffnen(QWidget*, const DateiDialog&) override { return {}; }
    QString DateiSpeichern(QWidget*, const DateiDialog&) override { return {}; }
    bool DruckDialog(QWidget*, QPrinter&) override { return false; }
    std::optional<QColor> FarbeWaehlen(QWidget*, const QColor&) override { return std::nullopt; }
    void Spielen(Klang) override {}
    void WavSpielen(const QString&) override {}
    void Hilfe(QWidget*, int) override {}
    void WarteCursor(bool) override {}
};

double Perzentil(std::vector<double> v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
}

// From the record leaving the machine to its acknowledgement arriving there, through the real
// target window; "sicher" is when the journal line was synced. The SAM waits its 300 ms after
// the record in any case.
void Quittung(benchmark::State& state, sim::Typ typ, int maschinenTyp, QString basis, int anzahl) {
    for (auto _ : state) {
        QDir().mkpath(basis);
        QTemporaryDir ordner(basis + QStringLiteral("/quittung-XXXXXX"));
        sim::Simulator m(typ);
        StillePlattform p;
        Zustand z;
        KonfigVorgaben(z);
        NeueFinaldaten(z);
        z.Arbeitsverzeichnis = ordner.path();
        z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
        z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        // The settings hold 8 characters of port name: a link beside the final.
        QFile::link(m.Pfad(), ordner.filePath(QStringLiteral("m")));
        QDir::setCurrent(ordner.path());
        TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("./m"));
        z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(maschinenTyp);
        z.TeilnehmerAnzahl = 20;
        for (int i = 0; i < 20; ++i)
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i + 1));
        TFormScheibe fenster(z, p);
        fenster.setWarten([](int) {});
        std::vector<Uhr::time_point> sicher;
        fenster.Journal().SetSchreiber([&](const QString& pfad, const QByteArray& bytes,
                                           bool sync) {
            QFile d(pfad);
            bool ok = d.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) &&
                      d.write(bytes) == bytes.size() && (!sync || ::fdatasync(d.handle()) == 0);
            if (ok && bytes.contains("\tSCHUSS\t")) sicher.push_back(Uhr::now());
            return ok;
        });
        fenster.show();
        Warten([&] { return m.Verbunden(); }, 5000);
        Warten([] { return false; }, 300);
        for (int i = 0; i < anzahl; ++i) {
            m.Schiessen({100, i, -i, ' '});
            if (!Warten([&] { return m.Anzahl("abgeholt") > i; }, 10000)) {
                state.SkipWithError("shot not acknowledged");
                return;
            }
            Warten([] { return false; }, 20);
        }
        std::vector<double> quittung, bisSicher;
        std::vector<Uhr::time_point> aus;
        const QList<sim::Ereignis> ereignisse = m.Ereignisse();
        for (const sim::Ereignis& e : ereignisse) {
            if (e.art == "gesendet" && !e.inhalt.startsWith("TYP=")) aus.push_back(e.zeit);
            if (e.art == "abgeholt" && !e.inhalt.startsWith("TYP=") && !aus.empty())
                quittung.push_back(
                    std::chrono::duration<double, std::milli>(e.zeit - aus.back()).count());
        }
        for (std::size_t i = 0; i < std::min(aus.size(), sicher.size()); ++i)
            bisSicher.push_back(
                std::chrono::duration<double, std::milli>(sicher[i] - aus[i]).count());
        state.counters["Quittung_P50_ms"] = Perzentil(quittung, 50);
        state.counters["Quittung_P99_ms"] = Perzentil(quittung, 99);
        state.counters["Sicher_P50_ms"] = Perzentil(bisSicher, 50);
        state.counters["Sicher_P99_ms"] = Perzentil(bisSicher, 99);
        state.counters["Schuesse"] = double(quittung.size());
        fenster.close();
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    // The folder on this disk: beside the program (the build folder), as a range laptop's home.
    const QString platte = QCoreApplication::applicationDirPath();
    const struct {
        const char* name;
        sim::Typ typ;
        int maschinenTyp;
        int schuesse;
    } quittiert[] = {{"RM_III", sim::Typ::Rm3, 0, 100},
                     {"Rika", sim::Typ::Rika, 1, 100},
                     {"SAM", sim::Typ::Sam, 2, 40}};
    for (const auto& t : quittiert)
        for (const auto& [ort, pfad] :
             {std::pair{"Platte", platte}, std::pair{"tmpfs", QStringLiteral("/dev/shm")}})
            benchmark::RegisterBenchmark((std::string("Quittung/") + t.name + "/" + ort).c_str(),
                                         Quittung, t.typ, t.maschinenTyp, pfad, t.schuesse)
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
