// What storing one machine shot costs the main thread: reading the text, the slot, the journal
// line (written and synced), the working file (atomic replace with fsync) and the new picture.
// Run in a folder on the disk the range computer uses, e.g.
//   cd /var/tmp && /path/to/build/bench/bench_schuss

#include "target/scheibenbild.h"
#include "target/schussempfang.h"
#include "target/schussjournal.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/plattform.h"
#include "core/text1252.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

// Answers at once in place of the user, so no dialog can hold up a measurement: questions return
// the button passed as last argument, file and colour dialogs return nothing chosen.
class Still : public Plattform {
public:
    Knopf Frage(QWidget*, const QString&, const QString&, Symbol, Knoepfe, Knopf s) override {
        return s;
    }
    void Ausnahme(QWidget*, const QString&) override {}
    QString DateiOeffnen(QWidget*, const DateiDialog&) override { return {}; }
    QString DateiSpeichern(QWidget*, const DateiDialog&) override { return {}; }
    bool DruckDialog(QWidget*, QPrinter&) override { return false; }
    std::optional<QColor> FarbeWaehlen(QWidget*, const QColor&) override { return {}; }
    void Spielen(Klang) override {}
    void WavSpielen(const QString&) override {}
    void Hilfe(QWidget*, int) override {}
    void WarteCursor(bool) override {}
};

// The working file's path points into ordner, so the caller must keep that object alive as long as
// the state is written: its destructor removes the folder.
Zustand Finale(const QTemporaryDir& ordner) {
    Zustand z;
    KonfigVorgaben(z.Konfiguration);
    NeueFinaldaten(z);
    z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
    z.TeilnehmerAnzahl = 8;
    for (int i = 0; i < 8; ++i)
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Finalist %1").arg(i));
    return z;
}

// Placed under the current directory instead of the system's temporary folder, which may be held
// in memory and would make syncing look free. The caller's variable owns the folder and removes it
// at the end of the benchmark.
QTemporaryDir Ordner() {
    return QTemporaryDir(QDir::current().filePath(QStringLiteral("bench-schuss-XXXXXX")));
}

const QString kText = QStringLiteral("SCH=3;10.4;58.0;237.50;58;N");

void TextLesen(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Rm3TextLesen(kText));
}
BENCHMARK(TextLesen);

// Reports slot 0, 0 as changed on every pass without storing a shot, which leaves the cost of the
// change handling alone.
void Arbeitsdatei(benchmark::State& state) {
    const QTemporaryDir ordner = Ordner();
    Zustand z = Finale(ordner);
    Still p;
    for (auto _ : state)
        benchmark::DoNotOptimize(FinaleGeaendert(z, p, Aenderung::Maschinenschuss, 0, 0));
}
BENCHMARK(Arbeitsdatei)->Unit(benchmark::kMillisecond);

void Journalzeile(benchmark::State& state) {
    const QTemporaryDir ordner = Ordner();
    Zustand z = Finale(ordner);
    Still p;
    Schussjournal j(p);
    j.SetPfad(Schussjournal::PfadZu(z.ArbeitsdateiPfad));
    // Stored once before the loop, so the passes time only the journal call, each with the same
    // shot and slot.
    const Speicherung s = SchussSchreiben(z, {1040, 12, -34, false});
    for (auto _ : state)
        benchmark::DoNotOptimize(j.Gespeichert(z, QStringLiteral("Disag RM III"), kText, s));
}
BENCHMARK(Journalzeile)->Unit(benchmark::kMillisecond);

void Bild(benchmark::State& state) {
    const QTemporaryDir ordner = Ordner();
    Zustand z = Finale(ordner);
    // Spreads the shots along a line so they don't all lie on one spot: s = 3 gives X = 90, Y =
    // -60.
    for (int s = 0; s < SchussAnzahl; ++s)
        z.WettkampfDaten.Teilnehmer[0].Schuss[s] = TSchuss{1000, 30 * s, -20 * s, 1, {}};
    // Called ahead of the loop to keep its cost out of the time per picture.
    ScheibenErzeugen();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScheibenBild(z, 0, SchussAnzahl - 1, true));
}
BENCHMARK(Bild)->Unit(benchmark::kMillisecond);

// All of it, as the target window does for each shot (without the repaint).
void SchussKomplett(benchmark::State& state) {
    // One state serves all passes, so the shots move on through the slots as in a running final.
    const QTemporaryDir ordner = Ordner();
    Zustand z = Finale(ordner);
    Still p;
    Schussjournal j(p);
    j.SetPfad(Schussjournal::PfadZu(z.ArbeitsdateiPfad));
    for (auto _ : state) {
        // Every shot lands in a slot: past the final shots, with nobody tied, none would.
        if (z.AktSchuss >= FinalschussAnzahl - 1) {
            // Back to the first slot once the index reaches the last final shot. Only that slot's
            // LageGueltig is cleared here; the other slots keep their old shots. These few
            // assignments are timed too, but weigh nothing beside the file writes.
            z.AktSchuss = 0;
            z.AktTeilnehmer = 0;
            z.WettkampfDaten.Teilnehmer[0].Schuss[0].LageGueltig = 0;
        }
        const Lesung l = Rm3TextLesen(kText);
        const Speicherung s = SchussSchreiben(z, l.schuss);
        // The journal line comes before the working file, so the shot is already on record should
        // the program die while the file is being replaced.
        j.Gespeichert(z, QStringLiteral("Disag RM III"), kText, s);
        // Slot and finalist come from s, the result of storing, not from the current position in
        // z.
        FinaleGeaendert(z, p, Aenderung::Maschinenschuss, s.teilnehmer, s.schuss);
        benchmark::DoNotOptimize(ScheibenBild(z, s.teilnehmer, s.schuss, true));
    }
}
BENCHMARK(SchussKomplett)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Chosen before the application starts, so the pictures are drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
