// How far the countdown windows drift from the clock on a busy main thread: the preparation
// timer over its 20 minutes, and the shot timer over 60 s in real time.
//
// The 20 minutes run on the real steady clock made ten times faster (Taktgeber's zeitraffer):
// every tick is due at start + n seconds by that clock, so the schedule does not depend on the
// speed, the load is scaled with it (blocks of 0..40 ms of countdown time), and the wake-up
// jitter of the timer is magnified tenfold, which makes the result an upper bound. Beside it,
// in the same event loop and under the same load, runs what an interval timer of one second
// would count, for comparison: it keeps its beat while no tick is more than one interval late,
// and loses a second each time a block holds the thread longer than that.
//
// Reported (milliseconds of countdown time): ende_ms, how late 0:00 appeared against its due
// instant; max_ms, the latest of all ticks; intervall_ende_ms, how late the 1201st tick of the
// interval timer came.

#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include "core/konfiguration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

class StillePlattform : public Plattform {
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

// The steady clock, zeitraffer times faster, from now on.
Uhr Zeitraffer(int zeitraffer) {
    const auto anfang = std::chrono::steady_clock::now();
    return [anfang, zeitraffer] {
        return std::chrono::duration_cast<Millisekunden>(
            (std::chrono::steady_clock::now() - anfang) * zeitraffer);
    };
}

// Keeps the main thread busy: one block after the other of 0..maxMs of countdown time, with
// the event loop getting in only between blocks; with langMs, once a minute (half a minute
// after the start, so that the end is not hit) one block that long (a printout, a slow disk).
class Last {
public:
    Last(const Uhr& uhr, int maxMs, int langMs, int zeitraffer)
        : m_uhr(uhr), m_maxNs(qint64(maxMs) * 1'000'000 / zeitraffer),
          m_langNs(qint64(langMs) * 1'000'000 / zeitraffer), m_letzterLanger(uhr() - 30s) {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            qint64 dauer = m_zufall.bounded(m_maxNs + 1);
            if (m_langNs > 0 && m_uhr() - m_letzterLanger >= 60s) {
                m_letzterLanger = m_uhr();
                dauer = m_langNs;
            }
            QElapsedTimer t;
            t.start();
            while (t.nsecsElapsed() < dauer) {
            }
        });
        m_timer.start(0);
    }

private:
    Uhr m_uhr;
    qint64 m_maxNs;
    qint64 m_langNs;
    Millisekunden m_letzterLanger;
    QRandomGenerator m_zufall{13};
    QTimer m_timer;
};

struct Messung {
    qint64 ende = 0;
    qint64 max = 0;
};

// Follows the reports of a window: each value shown against the instant it was due, from the
// tick number its text stands for.
class Beobachter {
public:
    Beobachter(Zustand& z, const Uhr& uhr, Messung& m, std::function<int(const QString&)> takt) {
        QObject::connect(z.Melder.get(), &Aenderungsmelder::Zeitanzeige, z.Melder.get(),
                         [this, &m, uhr, takt](Zeitart art, const QString& text, bool laeuft) {
                             if (art == Zeitart::Keine) return;
                             const Millisekunden jetzt = uhr();
                             if (!m_gestartet) {
                                 m_gestartet = true;
                                 m_start = jetzt;
                                 return;
                             }
                             const qint64 spaet = (jetzt - m_start - takt(text) * kTakt).count();
                             m.max = std::max(m.max, spaet);
                             if (!laeuft) m.ende = spaet;
                         });
    }
    Millisekunden Start() const { return m_start; }

private:
    bool m_gestartet = false;
    Millisekunden m_start{0};
};

void Vorbereitung20Minuten(benchmark::State& state) {
    const int zeitraffer = int(state.range(0));
    const int lastMs = int(state.range(1));
    const int langMs = int(state.range(2));
    StillePlattform p;
    for (auto _ : state) {
        Zustand z;
        KonfigVorgaben(z);
        z.Konfiguration.VorbereitungMinuten = 20;
        const Uhr uhr = Zeitraffer(zeitraffer);
        TFormVbTimer fenster(z, p);
        fenster.SetzeUhr(uhr, zeitraffer);
        fenster.show();
        Messung m;
        // " 9:05" is shown by tick 1200 - 545 + 1 (the first tick shows 20:00 again).
        Beobachter beobachter(z, uhr, m, [](const QString& text) {
            return 1200 -
                   (text.section(QLatin1Char(':'), 0, 0).trimmed().toInt() * 60 +
                    text.section(QLatin1Char(':'), 1).toInt()) +
                   1;
        });
        Last last(uhr, lastMs, langMs, zeitraffer);

        // What an interval timer would have counted under the same load.
        int intervallTakte = 0;
        qint64 intervallEnde = 0;
        QTimer intervall;
        intervall.setTimerType(Qt::PreciseTimer);
        QObject::connect(&intervall, &QTimer::timeout, &intervall, [&] {
            if (++intervallTakte == 1201) {
                intervallEnde = (uhr() - beobachter.Start() - 1201 * kTakt).count();
                intervall.stop();
            }
        });

        fenster.Start1Click();
        intervall.start(1000 / zeitraffer);
        while (fenster.Uhrwerk().Laeuft() || intervall.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["ende_ms"] = double(m.ende);
        state.counters["max_ms"] = double(m.max);
        state.counters["intervall_ende_ms"] = double(intervallEnde);
        fenster.hide();
    }
}

void Schusszeit60Sekunden(benchmark::State& state) {
    const int lastMs = int(state.range(0));
    StillePlattform p;
    for (auto _ : state) {
        Zustand z;
        KonfigVorgaben(z);
        z.Konfiguration.TimerStartwert = 60;
        z.Konfiguration.TimerTon = 3;
        const Uhr uhr = Zeitraffer(1);
        TFormTimer fenster(z, p);
        fenster.SetzeUhr(uhr);
        fenster.show();
        Messung m;
        Beobachter beobachter(z, uhr, m, [](const QString& text) { return 60 - text.toInt(); });
        Last last(uhr, lastMs, 0, 1);
        fenster.Stop1Click();
        while (fenster.Uhrwerk().Laeuft())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["ende_ms"] = double(m.ende);
        state.counters["max_ms"] = double(m.max);
        fenster.hide();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Arguments: speed-up, longest block of load in ms of countdown time, the block once a
    // minute.
    benchmark::RegisterBenchmark("Vorbereitung20Minuten", Vorbereitung20Minuten)
        ->Args({10, 40, 0})
        ->Args({10, 40, 2500})
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Schusszeit60Sekunden", Schusszeit60Sekunden)
        ->Args({40})
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
