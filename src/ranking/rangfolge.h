#pragma once
// Ranking of the final, without any widget.
//
//   rangfolge.h        the three orders, the places after every shot, ties and shoot-off
//   rangtexte.h        the texts the standings are shown with (table rows, value and gap
//                      texts, titles, the shoot-off label), shared by the window and tarvikfinal
//   ranggrafik.h       the graphic of the places after every shot, on any QPainter
//   ausgabefenster.h   TFormAusgabe, the sorted output window (table and graphic)
//   stechschussmeldung.h  TFormMeldungStechschuss, the shoot-off notice
//
// Callers compute with BerechneRangfolge, then BerechneAnzeigewerte (same order and N), then
// read the tables of Rangliste.

#include "core/zustand.h"

#include <cstdint>

namespace tarvik {

enum TSortierung : int8_t {
    srtSumme = 0,         // qualification + final
    srtFinalergebnis = 1, // final alone
    srtDifferenz = 2,     // mean of the final shots minus the qualification average
};

struct TAnzeigewert {
    float Wert = 0;    // the value shown for the position
    float Schnitt = 0; // average per shot
    float Abstand = 0; // Wert of this position minus Wert of the next one
};

// The result tables of one computation; every table has 20 entries whatever n is.
struct Rangliste {
    int32_t PlatzNachSchuss[MaxTeilnehmer][SchussAnzahl + 1]{}; // [slot][shots], 0-based place
    int32_t Rangfolge[MaxTeilnehmer]{};         // [place] -> slot; -1 behind the last finalist
    TAnzeigewert Anzeigewerte[MaxTeilnehmer]{}; // [place]
    // [place] > 0 when the place is tied after shot 10: the first (1-based) place of its tie
    // group, so that two neighbouring groups stay apart.
    int32_t StechPlatz[MaxTeilnehmer]{};
    int32_t ImStechen[MaxTeilnehmer]{}; // [slot] 1 when the finalist shoots off
    uint8_t AnzahlStechPlaetze = 0;
    int Teilnehmer = 0; // n the tables were computed for
    int BisSchuss = 0;  // N the tables were computed for
};

// Fills PlatzNachSchuss, StechPlatz, ImStechen, AnzahlStechPlaetze and Rangfolge for the
// order and the shot number N (0..15; both are clamped to their range).
void BerechneRangfolge(const Zustand& z, Rangliste& r, int sortierung, int bisSchuss);
// Fills Anzeigewerte; call after BerechneRangfolge with the same order and N.
void BerechneAnzeigewerte(const Zustand& z, Rangliste& r, int sortierung, int bisSchuss);

// Both in one go.
Rangliste Berechne(const Zustand& z, int sortierung, int bisSchuss);

// The exchange procedure every ordering uses: for b in 0..m-1, for c in 0..b, entries b and c
// change places when key b is greater. Descending, but not stable; equal keys end where this
// procedure puts them, which is part of the result. eintraege and schluessel move together.
void Tauschsortieren(int* eintraege, int64_t* schluessel, int m);

// Key of shoot-off shot s (11..15) of a finalist: the ring value, in order 2 its difference
// to the qualification average; 0 for no shot.
int64_t Stechschluessel(const TTeilnehmerSatz& t, int sortierung, int s);

// n of the state, within 0..20.
int RanglistenTeilnehmer(const Zustand& z);

} // namespace tarvik
