#pragma once
// Where an elimination final stands, without any widget: the stretch the finalists fire next
// (a series, a single shot or a shoot-off shot) with its time, and the range commands that
// lead through it. The shot timer, the preparation timer and the command panel ask this; the
// classic final keeps the settings' values.

#include "ablauf/ausscheidungsfinale.h"

#include <QString>
#include <optional>
#include <vector>

namespace tarvik {

struct Zustand;

enum class Abschnittsart { Serie, Einzelschuss, Stechschuss, Beendet };

struct AblaufStand {
    Abschnittsart Art = Abschnittsart::Serie;
    int Abschnitt = -1;   // index in Kurs.Abschnitte; -1 for a shoot-off and at the end
    int ErsterSchuss = 0; // competition shots of the stretch, 1-based
    int LetzterSchuss = 0;
    int Serie = 0;                // 1-based number of the series (Art Serie)
    int Sekunden = 0;             // the shot timer's start value for it
    bool VorErstemSchuss = false; // no shot at all yet: preparation and sighting time first
    bool Begonnen = false;        // some shots of this stretch are already stored

    // The open shoot-off (Art Stechschuss).
    int StechPunkt = 0;
    int StechPlatz = 0;
    int Stechschuss = 0;        // 0-based shoot-off shot fired next
    std::vector<int> Stechende; // start-order indexes

    // The same stretch (what the command panel counts its commands in).
    bool GleicheStelle(const AblaufStand& b) const {
        return Art == b.Art && Abschnitt == b.Abschnitt && StechPunkt == b.StechPunkt &&
               Stechschuss == b.Stechschuss;
    }
};

AblaufStand BestimmeAblaufStand(const Ausscheidungsfinale& f);

// The shot timer's start value for the final that is loaded: the settings' for the classic
// final, the stretch's time for the elimination final.
int SchusszeitStartwert(const Zustand& z);
// The preparation timer's start value in seconds: the settings' minutes for the classic
// final, the course's preparation and sighting time for the elimination final.
int VorbereitungStartsekunden(const Zustand& z);
// The timer's "Fertigmachen" text for the elimination final's next stretch.
QString FertigmachenText(const AblaufStand& s);

// "erste", "zweite", ... for the series.
QString Ordnungswort(int n);
// "A", "A und B", "A, B und C".
QString NamenAufzaehlen(const QStringList& namen);

struct Kommando {
    enum class Wirkung { Keine, VorbereitungStarten, SchusszeitStarten, Anhalten };
    QString Text;
    Wirkung Folge = Wirkung::Keine;
    bool operator==(const Kommando& b) const { return Text == b.Text && Folge == b.Folge; }
};

// The commands of one stretch in the order the range officer gives them.
std::vector<Kommando> Kommandos(const AblaufStand& s, const Ausscheidungsfinale& f);

// Leads through the commands of the final: the next one, announcing it, a step back. The
// stretch comes from the model; when the shots of a stretch are stored before its "Stopp" was
// given, the "Stopp" still comes first.
class Kommandofuehrung {
public:
    // Takes the stand of the final as it is now.
    void Aktualisieren(const Ausscheidungsfinale& f);
    std::optional<Kommando> Naechstes() const;
    // Gives the next command: it becomes the current one.
    std::optional<Kommando> Ansagen();
    // Back to the command before within the stretch (a command given too early).
    void Zurueck();

    const AblaufStand& Stand() const { return m_stand; }
    const QString& Aktuelles() const { return m_aktuelles; }

private:
    AblaufStand m_stand;
    std::vector<Kommando> m_folge;
    bool m_erstes = true;
    size_t m_index = 0;
    bool m_stoppOffen = false;      // the last command given was "Start"
    bool m_stoppAusstehend = false; // ... and the stretch is over: its "Stopp" comes next
    QString m_aktuelles;
};

} // namespace tarvik
