#pragma once
// How the shoot-offs of the final stand: which ties after shot 10 are still open, who fires
// which shoot-off shot next, and which shot decided a tie. The target window follows it with
// its cursor; the displays and printouts tell open and decided ties apart by it.
//
// A tie is decided among its own finalists, shot by shot, with the keys the ranking uses
// (Stechschluessel). It waits for a shot until every finalist still tied in it has fired that
// shot; those still equal then go on to the next shot, in the places the ranking gives them.

#include "rangfolge.h"

#include <QList>

namespace tarvik {

// Finalists on neighbouring places who are still tied and fire the next shoot-off shot.
struct OffenesStechen {
    int ErsterPlatz = 0;   // 0-based first place of the tie
    int Schuss = 0;        // 11..15: the shot they fire next; 0 when no shoot-off shot is left
    QList<int> Teilnehmer; // slots, in start order
};

// A tie after shot 10 and how its shoot-off stands.
struct Stechgruppe {
    int ErsterPlatz = 0;         // 0-based first place of the tie after shot 10
    QList<int> Teilnehmer;       // slots of the tie, in start order
    QList<OffenesStechen> Offen; // what is still tied, in place order; empty once decided
    int EntschiedenMit = 0;      // 11..15: the shot that set the last of them apart; 0 while open
    bool IstOffen() const { return !Offen.isEmpty(); }
};

// The ties after shot 10 in place order, counting the shoot-off shots up to bisSchuss only.
// Empty for bisSchuss below 10.
QList<Stechgruppe> Stechgruppen(const Zustand& z, int sortierung, int bisSchuss = SchussAnzahl);

// Everything still tied after all stored shots, in place order.
QList<OffenesStechen> OffeneStechen(const Zustand& z, int sortierung);

} // namespace tarvik
