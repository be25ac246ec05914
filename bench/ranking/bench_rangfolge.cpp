// Ranking and drawing are done again on every showing of the sorted output: one
// BerechneRangfolge + BerechneAnzeigewerte for the largest final, and one full drawing of the
// graphic on a projector-sized bitmap.

#include "ranking/rangfolge.h"
#include "ranking/ranggrafik.h"

#include "core/text1252.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

// 20 finalists with 15 shots; with gleich, all are tied after shot 10 and shoot off to 15.
Zustand GrossesFinale(bool gleich) {
    Zustand z;
    QRandomGenerator zufall(20);
    z.TeilnehmerAnzahl = MaxTeilnehmer;
    for (int p = 0; p < MaxTeilnehmer; ++p) {
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        t.StartNr = p + 1;
        TextSchreiben(t.Name, QStringLiteral("Finalist Nummer %1").arg(p + 1));
        t.VorkampfErgebnis = gleich ? 390 : 380 + zufall.bounded(20);
        t.VorkampfSchnitt = t.VorkampfErgebnis * 100 / 40;
        for (int k = 0; k < SchussAnzahl; ++k)
            t.Schuss[k].Ringe =
                gleich && k < FinalschussAnzahl ? 1000 : 900 + 10 * zufall.bounded(20);
    }
    return z;
}

void Rangfolge(benchmark::State& state) {
    const Zustand z = GrossesFinale(state.range(0) != 0);
    Rangliste r;
    int sortierung = 0;
    for (auto _ : state) {
        BerechneRangfolge(z, r, sortierung, SchussAnzahl);
        BerechneAnzeigewerte(z, r, sortierung, SchussAnzahl);
        benchmark::DoNotOptimize(r);
        sortierung = (sortierung + 1) % 3;
    }
}
BENCHMARK(Rangfolge)->Arg(0)->Arg(1)->ArgName("alleGleich")->Unit(benchmark::kMicrosecond);

void GrafikZeichnen(benchmark::State& state) {
    const Zustand z = GrossesFinale(false);
    const Rangliste r = Berechne(z, srtSumme, SchussAnzahl);
    Ranggrafik g(z, r);
    g.SetzeNamensBreite(Ranggrafik::NamensBreiteMessen(z));
    QImage bild(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&bild);
        g.ZeichneGrafik(p, bild.size(), -1, SchussAnzahl);
        p.end();
        benchmark::DoNotOptimize(bild.constBits());
    }
}
BENCHMARK(GrafikZeichnen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
