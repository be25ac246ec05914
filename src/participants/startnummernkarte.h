#pragma once
// The start-number cards finalists wear on the range: one card per A4 sheet (landscape) or
// two per sheet (portrait), drawn on any page. The options are the StNr fields of the
// settings.

#include "druckziel.h"

#include "core/zustand.h"

class QPainter;

namespace tarvik {

// The qualification line of a card: result, average, both or (empty) neither.
QString Vorkampftext(const TTeilnehmerSatz& t, bool ergebnis, bool schnitt);

// One card of slot `slot` on the page of p: A4 (StNrA4 set) fills the page, A4/2 puts the
// card's top at t (the unit u = page height / 60 applies).
void ZeichneStartnummer(QPainter& p, const Zustand& z, int slot, int t = 0);

// The slots printed together on one sheet, one entry per print job, in order.
QList<QList<int>> Startnummernauftraege(const Zustand& z);

// Prints every job of Startnummernauftraege on ziel ("TarvikStartnrAlle" first, then
// "TarvikStartnrA4" or "TarvikStartnrA5"). False when a job failed.
bool DruckeStartnummern(Druckziel& ziel, const Zustand& z);

} // namespace tarvik
