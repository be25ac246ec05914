#pragma once
// The course of a final as data: how many shots, the stretches they are fired in and their
// times, where finalists are eliminated, how ties are broken and whether the qualification
// counts. The classic final and the elimination final are two courses; disciplines are
// presets. Ranking, grid, target window, timers, displays and printouts ask the course
// instead of knowing 10, 15 or 24.

#include <QList>
#include <QString>
#include <vector>

namespace tarvik {

enum class FinalArt : int {
    Klassisch = 0,    // 10 shots added to the qualification, shoot-off shots for ties
    Ausscheidung = 1, // 24 shots from zero, the lowest eliminated after 12, 14, ..., 22
};

// Shots fired under one countdown: a series (several shots) or a single shot.
struct Abschnitt {
    int ErsterSchuss = 1;   // 1-based, inclusive
    int LetzterSchuss = 1;  // 1-based, inclusive
    int Sekunden = 0;       // shooting time; 0: the timer start value of the settings
    bool IstSerie() const { return LetzterSchuss > ErsterSchuss; }
    int Anzahl() const { return LetzterSchuss - ErsterSchuss + 1; }
};

struct Ablauf {
    FinalArt Art = FinalArt::Klassisch;
    QString Disziplin;   // preset key: "KLASSISCH", "LG10", "LP10", "LGA10", "KK50L"
    QString Bezeichnung; // "Luftgewehr 10 m", shown in titles and printouts

    int Schuesse = 10;       // competition shots
    int Stechschuesse = 5;   // classic: the fixed shoot-off slots; elimination: at most per tie
    bool MitVorkampf = true; // the qualification result is part of the total
    bool Zehntel = false;    // decimal scoring: values are whole tenths

    int VorbereitungSekunden = 0; // preparation and sighting time; 0: the settings' minutes
    int StechschussSekunden = 0;  // time for one shoot-off shot; 0: the settings' start value
    std::vector<Abschnitt> Abschnitte; // in order, together exactly shots 1..Schuesse

    // Shot numbers after which the lowest total is eliminated, for a full field; the total
    // after the last shot decides first and second.
    std::vector<int> Ausscheidungen;
    int MaxTeilnehmer = 20;

    bool IstAusscheidung() const { return Art == FinalArt::Ausscheidung; }
    // The elimination points for n finalists: the last n-2 of Ausscheidungen (none for
    // n <= 2), so that the last two always fire the last shot.
    std::vector<int> AusscheidungenFuer(int n) const;
    // The stretch shot s (1-based) is fired in; nullptr outside 1..Schuesse.
    const Abschnitt* AbschnittVon(int schuss) const;
    // Index of that stretch in Abschnitte, -1 outside.
    int AbschnittIndex(int schuss) const;
    // Shoot-off shots count as single shots of this time.
    int SchusszeitFuer(int schuss) const;
};

// The classic final: 10 shots + 5 shoot-off slots, added to the qualification, timer values
// from the settings.
Ablauf KlassischerAblauf();
// An elimination final by preset key ("LG10", "LP10", "LGA10", "KK50L"); an unknown key
// gives the 10 m air rifle course.
Ablauf AusscheidungsAblauf(const QString& disziplin);

struct Disziplin {
    QString Schluessel;
    QString Bezeichnung;
};
// The presets of the elimination final, in the order the "Neu" dialog offers them.
QList<Disziplin> Disziplinen();

} // namespace tarvik
