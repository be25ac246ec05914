#pragma once
// The result tables of one computation as JSON fields, shared by `tarvikfinal rangliste
// --format json` and the live page, so both speak the same keys.

#include "jsonschreiber.h"
#include "rangfolge.h"

namespace tarvik {

// Writes Sortierung, BisSchuss, AnzahlStechPlaetze, PlatzNachSchuss, Rangfolge, StechPlatz,
// ImStechen and Anzeigewerte into the object that is open in j.
void RanglisteFelder(JsonSchreiber& j, const Rangliste& r, int sortierung, int bisSchuss);

// A 32-bit value with the 9 significant digits that give it back exactly.
QByteArray Gleitzahl(float wert);

} // namespace tarvik
