#pragma once
// Ranking of the elimination final, without any widget. Totals count from zero; after each
// elimination point of the field the lowest total is eliminated and keeps its place for good;
// a tie for that place is broken by shoot-off shots of the tied finalists alone (the lowest
// shoot-off shot goes; those still level shoot again); after the last shot the higher total is
// first, a tie again decided by shoot-off shots. Equal totals elsewhere share a place.

#include "ablauf/ausscheidungsfinale.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

struct AusscheidungsPlatz {
    int Teilnehmer = 0;         // index in start order
    int Platz = 0;              // 1-based; finalists level on total share it
    int32_t Summe = 0;          // hundredths: counted shots minus deductions
    int AusgeschiedenNach = 0;  // elimination point (shot number), 0 while still in
    bool ImStechen = false;     // one of the finalists of the open shoot-off
    int Medaille = 0;           // 1 gold, 2 silver, 3 bronze, once the place is fixed
};

// One elimination that has happened.
struct Ausscheidungsschritt {
    int Punkt = 0;          // after this shot
    int Teilnehmer = 0;
    int Platz = 0;
    int Stechschuesse = 0;  // shoot-off shots it took (0: no tie)
    std::vector<int> Gleichstand; // the finalists tied for the place (empty: no tie)
};

// A tie for the elimination place (or for first) whose shoot-off is not decided.
struct AusscheidungsStechen {
    int Punkt = 0;          // elimination point; Kurs.Schuesse for the gold medal
    int Platz = 0;          // the place being decided (8, 7, ... or 1)
    std::vector<int> Teilnehmer; // still tied, start order
    int NaechsterSchuss = 0;     // 0-based shoot-off shot they fire next
};

struct AusscheidungsStand {
    int NachSchuss = 0;
    std::vector<AusscheidungsPlatz> Plaetze; // place order: still in, then eliminated
    std::vector<Ausscheidungsschritt> Ausscheidungen; // in the order they happened
    std::optional<AusscheidungsStechen> Stechen;
    bool Beendet = false;   // first and second are decided
    int NaechsterPunkt = 0; // the next elimination point after NachSchuss (0: none left;
                            // Kurs.Schuesse stands for the decision of first place)

    // The entry of a finalist (start-order index); nullptr when unknown.
    const AusscheidungsPlatz* Von(int teilnehmer) const;
    // The shot after which the finalist was eliminated, 0 while still in.
    int AusgeschiedenNach(int teilnehmer) const;
};

// The standings after competition shot nachSchuss (0..Kurs.Schuesse, clamped), including
// the shoot-offs fired at the elimination points up to it. Shots after it do not count; an
// elimination whose shoot-off is not complete stays open, its tied finalists sharing a place.
AusscheidungsStand BerechneAusscheidung(const Ausscheidungsfinale& f, int nachSchuss);

// Shots 1..bisSchuss of a finalist minus the deductions on them, in hundredths.
int32_t AusscheidungsSumme(const AFTeilnehmer& t, int bisSchuss);

// The finalists of drin on the lowest total after the shot punkt (with hoechste: on the
// highest), in the order of drin: those the elimination (or the decision of first place) is
// between.
std::vector<int> AmRand(const Ausscheidungsfinale& f, const std::vector<int>& drin, int punkt,
                        bool hoechste);

// The number of competition shots every finalist still in has fired: the shot the standings
// are after when the operator asks for "now".
int LetzterVollstaendigerSchuss(const Ausscheidungsfinale& f);

} // namespace tarvik
