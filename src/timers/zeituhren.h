#pragma once
// The two countdowns without any widget: Schusszeituhr (seconds for one shot, with signals)
// and Vorbereitungsuhr (minutes and seconds before the final, silent). Both are driven by a
// monotonic clock that the caller reads and passes in: the n-th tick after a start is due at
// start + n seconds, and a tick that comes late shows the value due at that moment instead of
// shifting every later one. The windows only ask Taktgeber to wake them at NaechsterTakt().

#include "core/plattform.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

struct TKonfiguration;

// Milliseconds of a monotonic clock since an arbitrary start.
using Millisekunden = std::chrono::milliseconds;
using Uhr = std::function<Millisekunden()>;
inline constexpr Millisekunden kTakt{1000};

// The system's steady clock.
Millisekunden MonotoneZeit();

// The sound a tick that shows c plays with the settings value TimerTon (schedule 0..9, plus
// 10 for the standard sound instead of the simple beep); empty when the tick is silent.
std::optional<Klang> SchusszeitKlang(int timerTon, int c);

// The ticks of a countdown since its start or resume: the n-th is due at the start + n
// seconds, and counts the start counter down by n - 1.
class Taktfolge {
public:
    void Beginnen(Millisekunden jetzt, int zaehler);
    // The counter value due by jetzt (never below 0); empty when no new tick is due.
    std::optional<int> Faellig(Millisekunden jetzt);
    Millisekunden Naechster() const { return m_basis + (m_getickt + 1) * kTakt; }

private:
    Millisekunden m_basis{0}; // start or resume
    int m_basisZaehler = 0;   // counter at m_basis
    qint64 m_getickt = 0;     // ticks done since m_basis
};

struct SchusszeitVorgaben {
    int Startwert = 10;
    int Ton = 0;
    bool MitAufrufStarten = false;
    bool StartwertAnzeigen = false;
    bool SchussnrAnzeigen = false;
    QString Aufruf; // the next-shot text; empty: the classic final's, from the shots fired
    static SchusszeitVorgaben Aus(const TKonfiguration& k);
};

// The next-shot text shown instead of the digits; n is the number of shots fired so far.
QString FertigmachenText(int n);

class Schusszeituhr {
public:
    enum class Schrift { Zahl, Text };
    struct Takt {
        bool Gezeigt = false;             // a new value is on the display
        std::optional<tarvik::Klang> Ton; // to play now
    };

    // Showing the window: everything from the settings and the shots fired so far.
    void Oeffnen(const SchusszeitVorgaben& v, int schussStand, Millisekunden jetzt);
    // F7: start, pause, resume, or a fresh countdown after clearing or zero.
    void StartStopp(Millisekunden jetzt);
    // F8: off, empty, counter -1.
    void Leeren();
    // Hiding the window: the countdown ends here.
    void Schliessen();
    // The tick due by jetzt, if there is one.
    Takt Ticken(Millisekunden jetzt);

    // When the next tick is due; empty while not running.
    std::optional<Millisekunden> NaechsterTakt() const;

    const QString& Text() const { return m_text; }
    Schrift Schriftart() const { return m_schrift; }
    bool Laeuft() const { return m_laeuft; }
    int Zaehler() const { return m_zaehler; }
    int Startwert() const { return m_v.Startwert; }
    bool LeerenSichtbar() const { return m_leerenSichtbar; }
    QString StartStoppText() const;

private:
    void Starten(Millisekunden jetzt);

    SchusszeitVorgaben m_v;
    int m_zaehler = -1;
    bool m_laeuft = false;
    bool m_leerenSichtbar = false;
    QString m_text = QStringLiteral("0");
    Schrift m_schrift = Schrift::Zahl;
    Taktfolge m_takte;
};

// "%2d:%02d" of the seconds.
QString VorbereitungsText(int sekunden);

class Vorbereitungsuhr {
public:
    // Showing the window, and F8 with OK: off, the full start value shown.
    void Oeffnen(int minuten) { OeffnenSekunden(Startsekunden(minuten)); }
    void OeffnenSekunden(int sekunden);
    // F7: a stop keeps the last value; a start always begins with the full start value.
    void StartStopp(int minuten, Millisekunden jetzt) {
        StartStoppSekunden(Startsekunden(minuten), jetzt);
    }
    void StartStoppSekunden(int sekunden, Millisekunden jetzt);
    void Schliessen() { m_laeuft = false; }
    // True when the tick due by jetzt showed a value.
    bool Ticken(Millisekunden jetzt);

    std::optional<Millisekunden> NaechsterTakt() const;

    const QString& Text() const { return m_text; }
    bool Laeuft() const { return m_laeuft; }
    int Zaehler() const { return m_zaehler; }
    QString StartStoppText() const;

    // The start value the settings allow (1..30 minutes), in seconds.
    static int Startsekunden(int minuten);

private:
    int m_zaehler = 0;
    bool m_laeuft = false;
    QString m_text = QStringLiteral("20:00");
    Taktfolge m_takte;
};

} // namespace tarvik
