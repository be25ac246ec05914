// The seven result printouts of a full final (20 finalists, 15 shots) written as one PDF at
// 600 dpi, as the print-all dialog prints them; the goal is well under a second together.
// Also each printout alone, to see which one costs.

#include "printing/ergebnisdruck.h"

#include "core/desktop.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

// The generator's seed is fixed, so every run prints the same final and timings stay comparable.
Zustand GrossesFinale() {
    Zustand z;
    KonfigVorgaben(z);
    QRandomGenerator zufall(12);
    TextSchreiben(z.WettkampfDaten.Kopfzeile1, QStringLiteral("Schützenverein Tell 1888 e.V."));
    TextSchreiben(z.WettkampfDaten.Kopfzeile2, QStringLiteral("Finale Luftgewehr"));
    z.TeilnehmerAnzahl = MaxTeilnehmer;
    for (int p = 0; p < MaxTeilnehmer; ++p) {
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        t.StartNr = p + 1;
        TextSchreiben(t.Name, QStringLiteral("Finalist Nummer %1").arg(p + 1));
        t.VorkampfErgebnis = 380 + zufall.bounded(20);
        // Integer division drops the fraction: 391 gives 39100 / 40 = 977, not 977.5.
        t.VorkampfSchnitt = t.VorkampfErgebnis * 100 / 40;
        for (int k = 0; k < SchussAnzahl; ++k)
            t.Schuss[k].Ringe = 900 + 10 * zufall.bounded(20);
    }
    return z;
}

// Each art: 0 unsorted, 1..3 tables, 4..6 graphics; -1 all seven.
void Drucken(Druckziel& ziel, const Zustand& z, int art) {
    // Taken once, so all tables and graphics of one pass are ranked up to the same shot.
    const int K = SchussStand(z);
    // Tables and graphics share the sort numbers 0 to 2: i = 2 prints the table with sort 1, i = 5
    // the graphic with sort 1.
    for (int i = 0; i < 7; ++i) {
        if (art >= 0 && i != art) continue;
        if (i == 0)
            DruckeUnsortiert(ziel, z);
        else if (i <= 3)
            DruckeRangliste(ziel, z, Berechne(z, i - 1, K), i - 1);
        else
            DruckeRanggrafik(ziel, z, Berechne(z, i - 4, K), i - 4);
    }
}

void AlsPdf(benchmark::State& state) {
    const Zustand z = GrossesFinale();
    const int art = int(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&puffer);
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            // The block ends the life of ziel before the buffer is measured, while pdf and puffer,
            // declared outside it, still exist.
            Geraeteziel ziel(pdf);
            Drucken(ziel, z, art);
            ziel.Abschliessen();
        }
        bytes = puffer.size();
        benchmark::DoNotOptimize(bytes);
    }
    // The size from the last pass, not a sum or an average over the passes.
    state.counters["PDF-Bytes"] = double(bytes);
}
// Besides the full set, one printout of each kind is timed: unsorted (0), the first table (1) and
// the first graphic (4).
BENCHMARK(AlsPdf)->Arg(-1)->Arg(0)->Arg(1)->Arg(4)->ArgName("art")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is built, which picks its platform then; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    SchriftenErsetzen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
