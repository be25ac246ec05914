// What the elimination final costs per machine shot and per typed cell, without the files:
// finding the next slot, storing a shot there, and computing every cell of the grid anew (the
// grid does that after each stored cell). Eight finalists, late in the final (after shot 21,
// one shoot-off behind), where the ranking has the most to walk through.

#include "target/ausscheidungsempfang.h"

#include "results/ausscheidungsraster.h"

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

Ausscheidungsfinale Spaet() {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    for (int t = 0; t < 8; ++t) {
        AFTeilnehmer a;
        a.StartNr = t + 1;
        a.Name = QStringLiteral("Finalist %1").arg(t);
        f.Teilnehmer.push_back(a);
    }
    f.Ausrichten();
    for (int s = 1; s <= 21; ++s) {
        if (s == 17)
            for (int t : {4, 5}) {
                AFSchuss st;
                st.Ringe = t == 4 ? 1020 : 980;
                f.Teilnehmer[size_t(t)].Stechschuesse[16] = {st};
            }
        const AusscheidungsStand stand = BerechneAusscheidung(f, s - 1);
        for (int t = 0; t < 8; ++t)
            if (stand.AusgeschiedenNach(t) == 0)
                f.Teilnehmer[size_t(t)].Schuesse[size_t(s - 1)].Ringe =
                    t == 5 && s >= 13 && s <= 16 ? 1040 : 1050 - 10 * t;
    }
    return f;
}

void NaechsteStelleSpaet(benchmark::State& state) {
    const Ausscheidungsfinale f = Spaet();
    for (auto _ : state)
        benchmark::DoNotOptimize(NaechsteStelle(f, Serienfolge::NachSchuetze));
}
BENCHMARK(NaechsteStelleSpaet);

void SchussSpeichernSpaet(benchmark::State& state) {
    Zustand z;
    z.Ausscheidung = Spaet();
    const Ausscheidungsfinale vorher = *z.Ausscheidung;
    const QDateTime zeit = QDateTime::currentDateTime();
    for (auto _ : state) {
        const AFSpeicherung s = AusscheidungsschussSpeichern(z, {}, Serienfolge::NachSchuetze,
                                                             Maschinenschuss{1040, 10, -20, false},
                                                             QStringLiteral("Disag RM III"), zeit);
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        *z.Ausscheidung = vorher;
        state.ResumeTiming();
    }
}
BENCHMARK(SchussSpeichernSpaet);

void GitterZellenSpaet(benchmark::State& state) {
    const Ausscheidungsfinale f = Spaet();
    for (auto _ : state) {
        const AusscheidungsStand st = AktuellerStand(f);
        const std::vector<AFSpalte> spalten = AFSpalten(f, st);
        for (int t = 0; t < f.Anzahl(); ++t)
            for (const AFSpalte& s : spalten)
                benchmark::DoNotOptimize(AFZellenInhalt(f, st, t, s));
    }
}
BENCHMARK(GitterZellenSpaet);

} // namespace

BENCHMARK_MAIN();
