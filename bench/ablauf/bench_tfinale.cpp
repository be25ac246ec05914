// Storing one shot of an elimination final is one SQLite transaction (WAL, synchronous=FULL:
// one fsync of the log per commit), and the shot is acknowledged only after it: its cost
// per shot, as p50 and p99 over the run, on the disk of TMPDIR (default /tmp) and on /dev/shm
// (memory, no real sync: what the database itself costs). Also the way the program stores a
// typed shot (FinaleGeaendert: the difference to the file found and written), and a
// "Speichern unter" copy.
//
//   build/bench/bench_tfinale                 (TMPDIR=/pfad/zum/datenträger for another disk)

#include "ablauf/tfinaledatei.h"
#include "core/aenderungen.h"
#include "core/konfiguration.h"
#include "core/zustand.h"
#include "support/skriptplattform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tarvik;

namespace {

Ausscheidungsfinale Acht() {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    for (int i = 0; i < 8; ++i) {
        AFTeilnehmer t;
        t.StartNr = i + 1;
        t.Name = QStringLiteral("Finalist %1").arg(i + 1);
        f.Teilnehmer.push_back(t);
    }
    f.Ausrichten();
    return f;
}

AFSchuss Schuss(int n) {
    AFSchuss s;
    s.Ringe = 950 + n % 59;
    s.X = n % 500;
    s.Y = -(n % 300);
    s.LageGueltig = true;
    s.Quelle = QStringLiteral("Disag RM III");
    s.Zeit = QDateTime::currentDateTimeUtc();
    return s;
}

// p50 and p99 of the times measured, in microseconds, as counters of the run.
void Perzentile(benchmark::State& state, std::vector<qint64>& ns) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    auto p = [&](double q) {
        return double(ns[std::min(ns.size() - 1, size_t(q * double(ns.size())))]) / 1000.0;
    };
    state.counters["p50_us"] = p(0.50);
    state.counters["p99_us"] = p(0.99);
    state.counters["max_us"] = double(ns.back()) / 1000.0;
}

QString Ordner(int wo) {
    return wo == 0 ? QDir::tempPath() : QStringLiteral("/dev/shm");
}

void SchussSpeichern(benchmark::State& state) {
    QTemporaryDir ordner(Ordner(int(state.range(0))) + QStringLiteral("/bench_tfinale-XXXXXX"));
    TFinaleDatei d;
    QString fehler;
    if (!d.Anlegen(QDir(ordner.path()).filePath(QStringLiteral("b.tfinale")), Acht(), &fehler)) {
        state.SkipWithError(fehler.toUtf8().constData());
        return;
    }
    std::vector<qint64> ns;
    int n = 0;
    QElapsedTimer uhr;
    for (auto _ : state) {
        const AFSchuss s = Schuss(n);
        uhr.start();
        if (!d.SchussSchreiben(n % 8, (n / 8) % 24 + 1, s, &fehler))
            state.SkipWithError("Schreiben misslang");
        ns.push_back(uhr.nsecsElapsed());
        ++n;
    }
    Perzentile(state, ns);
}
BENCHMARK(SchussSpeichern)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("shm")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(2000);

void SchussGetippt(benchmark::State& state) {
    QTemporaryDir ordner(Ordner(int(state.range(0))) + QStringLiteral("/bench_tfinale-XXXXXX"));
    Zustand z;
    test::SkriptPlattform p;
    KonfigVorgaben(z);
    z.Ausscheidung = Acht();
    z.AusscheidungsPfad = QDir(ordner.path()).filePath(QStringLiteral("g.tfinale"));
    FinaleGeaendert(z, p, Aenderung::Finale);
    std::vector<qint64> ns;
    int n = 0;
    QElapsedTimer uhr;
    for (auto _ : state) {
        uhr.start();
        z.Ausscheidung->Teilnehmer[size_t(n % 8)].Schuesse[size_t((n / 8) % 24)] = Schuss(n);
        if (!FinaleGeaendert(z, p, Aenderung::Schuss, n % 8, (n / 8) % 24))
            state.SkipWithError("Schreiben misslang");
        ns.push_back(uhr.nsecsElapsed());
        ++n;
    }
    Perzentile(state, ns);
}
BENCHMARK(SchussGetippt)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("shm")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(2000);

void KopieSpeichern(benchmark::State& state) {
    QTemporaryDir ordner;
    TFinaleDatei d;
    Ausscheidungsfinale f = Acht();
    for (AFTeilnehmer& t : f.Teilnehmer)
        for (int s = 0; s < 24; ++s)
            t.Schuesse[size_t(s)] = Schuss(s);
    QString fehler;
    if (!d.Anlegen(QDir(ordner.path()).filePath(QStringLiteral("k.tfinale")), f, &fehler)) {
        state.SkipWithError(fehler.toUtf8().constData());
        return;
    }
    const QString ziel = QDir(ordner.path()).filePath(QStringLiteral("kopie.tfinale"));
    for (auto _ : state)
        if (!d.KopieSpeichern(ziel, &fehler)) state.SkipWithError("Kopie misslang");
}
BENCHMARK(KopieSpeichern)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
