// Every typed shot writes the working file at once (temporary file, fsync, rename, fsync of
// the folder), so typing must not wait on it: the cost of one such write, of one typed shot
// as the grid stores it (write and notice), and of loading another final (both files, three
// writes). The files go to a temporary folder on the disk of TMPDIR (default /tmp); run it
// where the range computer keeps its files to measure that disk.

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

struct Stand {
    QTemporaryDir ordner;
    Zustand z;
    test::SkriptPlattform p;

    Stand() {
        z.Arbeitsverzeichnis = ordner.path();
        z.ArbeitsdateiPfad = QDir(ordner.path()).filePath(QStringLiteral("Finaldat.int"));
        z.KonfigdateiPfad = QDir(ordner.path()).filePath(QStringLiteral("Finaldat.cnf"));
        KonfigVorgaben(z);
        NeueFinaldaten(z, QDate(2026, 12, 24));
        for (int i = 0; i < 8; ++i)
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name,
                          QStringLiteral("Finalist %1").arg(i + 1));
        z.TeilnehmerAnzahl = 8;
        TextSchreiben(z.Konfiguration.Finaldatei,
                      QDir(ordner.path()).filePath(QStringLiteral("Finale.fin")));
        FinaleGeaendert(z, p, Aenderung::Finale);
    }
};

void ArbeitsdateiSchreiben(benchmark::State& state) {
    Stand s;
    for (auto _ : state)
        if (!FinaldateiSchreiben(s.z, s.z.ArbeitsdateiPfad))
            state.SkipWithError("Schreiben misslang");
}
BENCHMARK(ArbeitsdateiSchreiben)->Unit(benchmark::kMillisecond)->UseRealTime();

void SchussGetippt(benchmark::State& state) {
    Stand s;
    int n = 0;
    for (auto _ : state) {
        s.z.WettkampfDaten.Teilnehmer[n % 8].Schuss[(n / 8) % 10].Ringe = 1000 + n % 9;
        if (!FinaleGeaendert(s.z, s.p, Aenderung::Schuss, n % 8, (n / 8) % 10))
            state.SkipWithError("Schreiben misslang");
        ++n;
    }
}
BENCHMARK(SchussGetippt)->Unit(benchmark::kMillisecond)->UseRealTime();

void AnderesFinaleGeladen(benchmark::State& state) {
    Stand s;
    int n = 0;
    for (auto _ : state) {
        // Another name each time: the settings go nameless, the working file, the new name.
        TextSchreiben(s.z.Konfiguration.Finaldatei,
                      QStringLiteral("/stand/finale-%1.fin").arg(n++ % 2));
        if (!FinaleGeaendert(s.z, s.p, Aenderung::Finale))
            state.SkipWithError("Schreiben misslang");
    }
}
BENCHMARK(AnderesFinaleGeladen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
