/*
 * Works out where an elimination final stands from the shots stored so far, and derives the clock
 * times, display texts and range commands from that. BestimmeAblaufStand computes the position
 * afresh from the final on each call, and Kommandos turns it into a list of announcements.
 * Kommandofuehrung keeps the place in that list between calls: Aktualisieren has to run after the
 * final changes, Naechstes looks ahead, and Ansagen and Zurueck move. It also carries over a
 * "Stopp" that was still due when the final moved on.
 */
#include "ablaufstand.h"

#include "zeituhren.h"

#include "core/zustand.h"
#include "ranking/ausscheidungsrang.h"

#include <QStringList>
#include <algorithm>

namespace tarvik {

// Ranks the final after the last complete shot k and tests in a fixed order: an open shoot-off,
// then the end, then the stretch that contains shot k + 1. The shoot-off comes first, so it is
// reported even when no regular shot is left.
AblaufStand BestimmeAblaufStand(const Ausscheidungsfinale& f) {
    AblaufStand s;
    const Ablauf& kurs = f.Kurs;
    const int k = LetzterVollstaendigerSchuss(f);
    const AusscheidungsStand st = BerechneAusscheidung(f, k);

    // A value of 0 or more is a fired shot, so a miss counts as well; a negative value means not
    // yet fired.
    bool irgendeiner = false;
    for (const AFTeilnehmer& t : f.Teilnehmer)
        for (int i = 1; i <= kurs.Schuesse && !irgendeiner; ++i)
            irgendeiner = t.Wert(i) >= 0;
    s.VorErstemSchuss = !irgendeiner;

    if (st.Stechen) {
        s.Art = Abschnittsart::Stechschuss;
        s.StechPunkt = st.Stechen->Punkt;
        s.StechPlatz = st.Stechen->Platz;
        s.Stechschuss = st.Stechen->NaechsterSchuss;
        s.Stechende = st.Stechen->Teilnehmer;
        s.Sekunden = kurs.StechschussSekunden;
        // One stored value for the current shoot-off shot is enough to count it as begun.
        for (int t : s.Stechende)
            if (f.Teilnehmer[static_cast<size_t>(t)].Stechwert(s.StechPunkt, s.Stechschuss) >= 0)
                s.Begonnen = true;
        return s;
    }
    const int index = kurs.AbschnittIndex(k + 1);
    // A negative index means that no stretch contains the next shot; it has to be caught before it
    // is used on Abschnitte.
    if (st.Beendet || index < 0) {
        s.Art = Abschnittsart::Beendet;
        return s;
    }
    const Abschnitt& a = kurs.Abschnitte[static_cast<size_t>(index)];
    s.Abschnitt = index;
    s.ErsterSchuss = a.ErsterSchuss;
    s.LetzterSchuss = a.LetzterSchuss;
    s.Sekunden = a.Sekunden;
    if (a.IstSerie()) {
        s.Art = Abschnittsart::Serie;
        // Numbers the series among series only: with two series followed by single shots, index 1
        // gives series 2.
        for (int i = 0; i <= index; ++i)
            if (kurs.Abschnitte[static_cast<size_t>(i)].IstSerie()) ++s.Serie;
    } else {
        s.Art = Abschnittsart::Einzelschuss;
    }
    // Eliminated participants are passed over, so their shots cannot mark the stretch as begun.
    // One shot of anyone still in is enough, even if the series is incomplete.
    for (const AusscheidungsPlatz& p : st.Plaetze) {
        if (p.AusgeschiedenNach != 0) continue;
        const AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(p.Teilnehmer)];
        for (int i = a.ErsterSchuss; i <= a.LetzterSchuss; ++i)
            if (t.Wert(i) >= 0) s.Begonnen = true;
    }
    return s;
}

// The course of the final decides when there is one; without it, or when its time is not above 0,
// the configured start value applies.
int SchusszeitStartwert(const Zustand& z) {
    const int einstellung = SchusszeitVorgaben::Aus(z.Konfiguration).Startwert;
    if (!z.Ausscheidung) return einstellung;
    const AblaufStand s = BestimmeAblaufStand(*z.Ausscheidung);
    // After the last shot the shoot-off time is the one most likely asked for again.
    const int sekunden =
        s.Art == Abschnittsart::Beendet ? z.Ausscheidung->Kurs.StechschussSekunden : s.Sekunden;
    return sekunden > 0 ? sekunden : einstellung;
}

int VorbereitungStartsekunden(const Zustand& z) {
    if (z.Ausscheidung && z.Ausscheidung->Kurs.VorbereitungSekunden > 0)
        return z.Ausscheidung->Kurs.VorbereitungSekunden;
    return Vorbereitungsuhr::Startsekunden(z.Konfiguration.VorbereitungMinuten);
}

QString FertigmachenText(const AblaufStand& s) {
    switch (s.Art) {
    case Abschnittsart::Serie:
        return QString::asprintf("Fertigmachen\nzur %d. Wettkampfserie\nSchuss %d-%d", s.Serie,
                                 s.ErsterSchuss, s.LetzterSchuss);
    case Abschnittsart::Einzelschuss:
        return QString::asprintf("Fertigmachen\nzum Wettkampfschuss\nNr.%3d", s.ErsterSchuss);
    case Abschnittsart::Stechschuss:
        // Stechschuss counts from 0, the display from 1. The number is padded to three places, so
        // the first shot reads "Nr.  1".
        return QString::asprintf("Fertigmachen\nzum Stechschuss\nNr.%3d", s.Stechschuss + 1);
    case Abschnittsart::Beendet:
        break;
    }
    return QStringLiteral("Finale beendet");
}

QString Ordnungswort(int n) {
    static const char* const worte[] = {"erste",   "zweite", "dritte", "vierte", "fünfte",
                                        "sechste", "siebte", "achte",  "neunte", "zehnte"};
    // worte starts at index 0, so 3 gives "dritte". Numbers outside 1 to 10 are written as digits,
    // 11 as "11.".
    if (n >= 1 && n <= 10) return QString::fromUtf8(worte[n - 1]);
    return QStringLiteral("%1.").arg(n);
}

// Three names give "A, B und C", a single name stays as it is, and an empty list gives an empty
// text, so last() is never called on one.
QString NamenAufzaehlen(const QStringList& namen) {
    if (namen.size() <= 1) return namen.join(QString());
    return namen.mid(0, namen.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") +
           namen.last();
}

// A list that is not empty ends with the "Stopp" of the shooting time; Aktualisieren relies on
// this when it jumps to the last entry.
std::vector<Kommando> Kommandos(const AblaufStand& s, const Ausscheidungsfinale& f) {
    using W = Kommando::Wirkung;
    std::vector<Kommando> folge;
    QString laden;
    switch (s.Art) {
    case Abschnittsart::Beendet:
        return folge;
    case Abschnittsart::Serie:
        laden = QStringLiteral("Für die %1 Wettkampfserie – Laden").arg(Ordnungswort(s.Serie));
        break;
    case Abschnittsart::Einzelschuss:
        laden = QStringLiteral("Für den nächsten Wettkampfschuss – Laden");
        break;
    case Abschnittsart::Stechschuss: {
        QStringList namen;
        // Indexes outside the final are left out rather than read.
        for (int t : s.Stechende)
            if (t >= 0 && t < f.Anzahl())
                namen << f.Teilnehmer[static_cast<size_t>(t)].Name.trimmed();
        laden = QStringLiteral("Es gibt Ergebnisgleichheit zwischen %1 – Für den Stechschuss – "
                               "Laden")
                    .arg(NamenAufzaehlen(namen));
        break;
    }
    }
    // The preparation and sighting time belongs to the first stretch of the final.
    if (s.Abschnitt == 0) {
        folge.push_back(
            {QStringLiteral("Vorbereitungs- und Probezeit – Start"), W::VorbereitungStarten});
        folge.push_back({QStringLiteral("Stopp"), W::Anhalten});
    }
    folge.push_back({laden, W::Keine});
    folge.push_back({QStringLiteral("Start"), W::SchusszeitStarten});
    folge.push_back({QStringLiteral("Stopp"), W::Anhalten});
    return folge;
}

// While the position stays the same, the list is rebuilt but m_index is kept, so a single new shot
// does not restart the announcements. Example: after "Start" the last shots arrive and the final
// moves on. m_stoppOffen then queues the old "Stopp", m_index goes to 0, and "Laden" of the new
// stretch follows it.
void Kommandofuehrung::Aktualisieren(const Ausscheidungsfinale& f) {
    const AblaufStand neu = BestimmeAblaufStand(f);
    const bool andere = m_erstes || !neu.GleicheStelle(m_stand);
    m_stand = neu;
    m_folge = Kommandos(m_stand, f);
    if (!andere) return;
    // The shots came in before the "Stopp" was given: it still comes first.
    if (!m_erstes && m_stoppOffen) m_stoppAusstehend = true;
    // A stretch already begun had its "Laden" and "Start": only its "Stopp" is left.
    m_index = m_stand.Begonnen && !m_folge.empty() ? m_folge.size() - 1 : 0;
    m_erstes = false;
}

// Only looks ahead and changes nothing. A carried-over "Stopp" goes before the list; at the end of
// the list there is no command.
std::optional<Kommando> Kommandofuehrung::Naechstes() const {
    if (m_stoppAusstehend) return Kommando{QStringLiteral("Stopp"), Kommando::Wirkung::Anhalten};
    if (m_index < m_folge.size()) return m_folge[m_index];
    return std::nullopt;
}

// A carried-over "Stopp" is not part of m_folge, so announcing it leaves m_index alone. Only the
// start of the shooting time leaves a "Stopp" open; the start of the preparation time does not.
std::optional<Kommando> Kommandofuehrung::Ansagen() {
    const std::optional<Kommando> k = Naechstes();
    if (!k) return k;
    if (m_stoppAusstehend)
        m_stoppAusstehend = false;
    else
        ++m_index;
    m_stoppOffen = k->Folge == Kommando::Wirkung::SchusszeitStarten;
    m_aktuelles = k->Text;
    return k;
}

// Takes back a waiting "Stopp" first, otherwise one step of the list; at the beginning it stays
// there. m_aktuelles keeps the text announced last.
void Kommandofuehrung::Zurueck() {
    if (m_stoppAusstehend)
        m_stoppAusstehend = false;
    else if (m_index > 0)
        --m_index;
    m_stoppOffen = false;
}

} // namespace tarvik
