/*
 * Derives the value to show from the time passed since the start instead of counting wake-ups, so
 * a late call costs no accuracy. Both clocks work alike: a start hands the counter to
 * Taktfolge::Beginnen, Ticken asks Faellig for the value due, shows it and leaves m_zaehler one
 * below it, and a counter below zero ends the run. The times passed to a start and to the ticks
 * after it have to come from the same clock. NaechsterTakt tells the caller when to call again.
 */
#include "zeituhren.h"

#include "core/datensaetze.h"

#include <algorithm>

namespace tarvik {

Millisekunden MonotoneZeit() {
    return std::chrono::duration_cast<Millisekunden>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// The ones digit picks the schedule, the ten picks the sound. With 16, schedule 6 applies: 30, 20,
// 10 and 5 to 0 sound, 7 is silent. Values outside 0 to 19 match no case and stay silent.
std::optional<Klang> SchusszeitKlang(int timerTon, int c) {
    const bool standard = timerTon >= 10;
    const int plan = standard ? timerTon - 10 : timerTon;
    bool ertoent = false;
    switch (plan) {
    case 0:
        ertoent = true;
        break;
    case 1:
        ertoent = c % 5 == 0;
        break;
    case 2:
        ertoent = c % 10 == 0;
        break;
    case 3:
        ertoent = c < 10;
        break;
    case 4:
        ertoent = c < 5;
        break;
    case 5:
        ertoent = c < 3;
        break;
    case 6:
        ertoent = c % 10 == 0 || c < 6;
        break;
    case 7:
        ertoent = c % 10 == 0 || c < 4;
        break;
    case 8:
        ertoent = c < 1;
        break;
    default:
        break; // 9 "kein Ton", and whatever a foreign file holds
    }
    if (!ertoent) return std::nullopt;
    // Zero has a sound of its own in both series. Schedules 0 to 8 all include it.
    if (c <= 0) return Klang::Frage;
    return standard ? Klang::Standard : Klang::Beep;
}

void Taktfolge::Beginnen(Millisekunden jetzt, int zaehler) {
    m_basis = jetzt;
    m_basisZaehler = zaehler;
    m_getickt = 0;
}

// Gives each tick out once. With counter 9 and one tick done, a call 3400 ms after the start finds
// three ticks due and returns 9 - 2 = 7; the 8 is left out. A second call within the same second
// returns nothing.
std::optional<int> Taktfolge::Faellig(Millisekunden jetzt) {
    if (jetzt < m_basis) return std::nullopt;
    const qint64 faellig = (jetzt - m_basis) / kTakt;
    if (faellig <= m_getickt) return std::nullopt;
    m_getickt = faellig;
    // Ticks that came too late are not made up one by one: the value due now.
    return int(std::max<qint64>(m_basisZaehler - (faellig - 1), 0));
}

SchusszeitVorgaben SchusszeitVorgaben::Aus(const TKonfiguration& k) {
    SchusszeitVorgaben v;
    // The settings dialog takes 10..99; a foreign file may hold anything, and a start value
    // below 1 would count into negative numbers.
    v.Startwert = std::clamp<int>(k.TimerStartwert, 1, 999);
    v.Ton = k.TimerTon;
    v.MitAufrufStarten = k.TimerMitAufrufStarten > 0;
    v.StartwertAnzeigen = k.TimerStartwertAnzeigen > 0;
    v.SchussnrAnzeigen = k.TimerSchussnrAnzeigen > 0;
    return v;
}

// The first ten shots belong to the final: n = 3 gives number 4 and n = 9 number 10. From n = 10
// the shoot-off shots count from 1 again.
QString FertigmachenText(int n) {
    if (n < 10) return QString::asprintf("Fertigmachen\nzum Finalschuss\nNr.%3d", n + 1);
    return QString::asprintf("Fertigmachen\nzum Stechschuss\nNr.%3d", n - 9);
}

void Schusszeituhr::Oeffnen(const SchusszeitVorgaben& v, int schussStand, Millisekunden jetzt) {
    m_v = v;
    m_schrift = Schrift::Zahl;
    // The start value is on display from the beginning, so the first tick, one second later, shows
    // the value below it: with 10 the counter is 9.
    m_zaehler = m_v.Startwert - 1;
    m_laeuft = false;
    if (m_v.StartwertAnzeigen) {
        m_text = QString::number(m_v.Startwert);
        m_leerenSichtbar = true;
    } else {
        m_text.clear();
        m_leerenSichtbar = false;
    }
    // Comes after the start value, so the call text wins when both are switched on.
    if (m_v.SchussnrAnzeigen) {
        m_leerenSichtbar = true;
        m_text = m_v.Aufruf.isEmpty() ? FertigmachenText(schussStand) : m_v.Aufruf;
        m_schrift = Schrift::Text;
    }
    if (m_v.MitAufrufStarten) Starten(jetzt);
}

void Schusszeituhr::Starten(Millisekunden jetzt) {
    m_laeuft = true;
    m_takte.Beginnen(jetzt, m_zaehler);
}

// A resume counts a full second from now, since Beginnen takes the present as its new base. Paused
// at 7 the counter is 6, the 7 stays on display, and 6 follows one second after the resume.
void Schusszeituhr::StartStopp(Millisekunden jetzt) {
    m_schrift = Schrift::Zahl;
    if (m_laeuft) {
        m_laeuft = false; // a pause: the counter stays
    } else {
        if (m_zaehler == m_v.Startwert - 1) m_text = QString::number(m_v.Startwert);
        // Below zero means run down or cleared by Leeren; both begin again at the start value.
        if (m_zaehler < 0) {
            m_text = QString::number(m_v.Startwert);
            m_zaehler = m_v.Startwert - 1;
        }
        Starten(jetzt);
    }
    m_leerenSichtbar = true;
}

void Schusszeituhr::Leeren() {
    m_laeuft = false;
    m_text.clear();
    m_zaehler = -1;
    m_leerenSichtbar = false;
}

void Schusszeituhr::Schliessen() {
    m_laeuft = false;
}

Schusszeituhr::Takt Schusszeituhr::Ticken(Millisekunden jetzt) {
    if (!m_laeuft) return {};
    const std::optional<int> faellig = m_takte.Faellig(jetzt);
    if (!faellig) return {};
    // The display jumps to the value due now, and only that value may sound. Zero is never
    // skipped.
    const int c = *faellig;
    m_text = QString::number(c);
    Takt t{true, SchusszeitKlang(m_v.Ton, c)};
    m_zaehler = c - 1;
    // Zero has just been shown, so the run is over and NaechsterTakt becomes empty.
    if (m_zaehler < 0) m_laeuft = false;
    return t;
}

std::optional<Millisekunden> Schusszeituhr::NaechsterTakt() const {
    if (!m_laeuft) return std::nullopt;
    return m_takte.Naechster();
}

QString Schusszeituhr::StartStoppText() const {
    return m_laeuft ? QStringLiteral("&Stopp F7") : QStringLiteral("&Start F7");
}

// The minutes are padded with a blank, the seconds with a zero: 65 gives " 1:05".
QString VorbereitungsText(int sekunden) {
    return QString::asprintf("%2d:%02d", sekunden / 60, sekunden % 60);
}

int Vorbereitungsuhr::Startsekunden(int minuten) {
    // A foreign settings file may hold a value the start value dialog would never store.
    return std::clamp(minuten, 1, 30) * 60;
}

void Vorbereitungsuhr::OeffnenSekunden(int sekunden) {
    m_laeuft = false;
    m_zaehler = std::max(sekunden, 1);
    m_text = VorbereitungsText(m_zaehler);
}

// Unlike Schusszeituhr there is no resume: a stop freezes the display, and the next start takes
// the full value again.
void Vorbereitungsuhr::StartStoppSekunden(int sekunden, Millisekunden jetzt) {
    if (m_laeuft) {
        m_laeuft = false;
        return;
    }
    m_zaehler = std::max(sekunden, 1);
    m_text = VorbereitungsText(m_zaehler);
    m_laeuft = true;
    // The counter goes in undiminished, so the first tick repeats the start value: 120 shows 2:00
    // at once and after one second, 1:59 after two, and 0:00 after 121.
    m_takte.Beginnen(jetzt, m_zaehler);
}

bool Vorbereitungsuhr::Ticken(Millisekunden jetzt) {
    if (!m_laeuft) return false;
    const std::optional<int> faellig = m_takte.Faellig(jetzt);
    if (!faellig) return false;
    // The first tick shows the start value once more; late ticks jump to the value due now.
    const int c = *faellig;
    m_text = VorbereitungsText(c);
    m_zaehler = c - 1;
    if (m_zaehler < 0) m_laeuft = false;
    return true;
}

std::optional<Millisekunden> Vorbereitungsuhr::NaechsterTakt() const {
    if (!m_laeuft) return std::nullopt;
    return m_takte.Naechster();
}

QString Vorbereitungsuhr::StartStoppText() const {
    return m_laeuft ? QStringLiteral("&Stopp F7") : QStringLiteral("&Start F7");
}

} // namespace tarvik
