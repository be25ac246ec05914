// The audience display redraws after every stored shot: ranking again and drawing the whole
// 1920 x 1080 picture must stay well inside one frame (16 ms), in table and graphic view, with
// and without the side panel.

#include "audience/zuschauerbild.h"

#include "core/text1252.h"
#include "support/ausscheidungsbeispiel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

Zustand GrossesFinale() {
    Zustand z;
    QRandomGenerator zufall(17);
    z.TeilnehmerAnzahl = MaxTeilnehmer;
    TextSchreiben(z.WettkampfDaten.Kopfzeile2, QStringLiteral("Landesmeisterschaft Luftgewehr"));
    for (int p = 0; p < MaxTeilnehmer; ++p) {
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        t.StartNr = p + 1;
        TextSchreiben(t.Name, QStringLiteral("Finalist Nummer %1").arg(p + 1));
        t.VorkampfErgebnis = 380 + zufall.bounded(20);
        t.VorkampfSchuss = 40;
        t.VorkampfSchnitt = t.VorkampfErgebnis * 100 / 40;
        for (int k = 0; k < 12; ++k)
            t.Schuss[k].Ringe = 900 + 10 * zufall.bounded(20);
    }
    return z;
}

// Arguments: graphic (0/1), side panel with countdown and target (0/1).
void NachEinemSchuss(benchmark::State& state) {
    Zustand z = GrossesFinale();
    z.AnsichtGrafik = state.range(0) != 0;
    Zuschauerbild ansicht(z);
    if (state.range(1) != 0) {
        ansicht.SetzeZeit(Zeitart::Schusszeit, QStringLiteral("42"), true);
        QImage scheibe(525, 525, QImage::Format_RGB32);
        scheibe.fill(Qt::white);
        ansicht.SetzeSchuss({3, 11, scheibe});
    }
    QImage bild(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        ansicht.Aktualisieren();
        QPainter p(&bild);
        ansicht.Zeichnen(p, bild.size());
        p.end();
        benchmark::DoNotOptimize(bild.constBits());
    }
}
BENCHMARK(NachEinemSchuss)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"grafik", "seite"})
    ->Unit(benchmark::kMillisecond);

// The elimination final after shot 22 (six eliminated, the bronze fixed) and during the
// open shoot-off after 12, with the range command and the countdown beside it.
void Ausscheidung(benchmark::State& state) {
    Zustand z;
    z.Ausscheidung =
        test::AusscheidungsBeispiel(state.range(0) == 0 ? 22 : 12, state.range(0) == 0);
    z.Melder->MeldeKommando(QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));
    Zuschauerbild ansicht(z);
    ansicht.SetzeZeit(Zeitart::Schusszeit, QStringLiteral("42"), true);
    QImage bild(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        ansicht.Aktualisieren();
        QPainter p(&bild);
        ansicht.Zeichnen(p, bild.size());
        p.end();
        benchmark::DoNotOptimize(bild.constBits());
    }
}
BENCHMARK(Ausscheidung)->Arg(0)->Arg(1)->ArgName("stechen")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication anwendung(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
