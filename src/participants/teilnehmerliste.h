#pragma once
// What the participant list and the participant dialog do to the finalist slots, without
// widgets. Line i of the list is slot i; the start number is always the position plus 1.

#include "core/zustand.h"

#include <QString>
#include <QStringList>

namespace tarvik {

enum TeilnehmerSpalte : int {
    SpalteStartNr,
    SpalteName,
    SpalteErgebnis,
    SpalteSchuss,
    SpalteSchnitt,
    SpalteScheibentyp,
    SpaltenAnzahl
};

// The six column texts of a slot's line.
QStringList TeilnehmerSpalten(const Zustand& z, int slot);

// Swaps two slots with all 300 bytes (shots and target type included) and renumbers the
// first `zeilen` slots. Indices outside 0..19 do nothing.
void TeilnehmerTauschen(Zustand& z, int a, int b, int zeilen);

// Removes slot k and closes the gap; the finalists behind move up with their shots and get
// their new start numbers, slot 19 becomes empty. Indices outside 0..19 do nothing.
void TeilnehmerEntfernen(Zustand& z, int k);

// First slot without a name, or MaxTeilnehmer when all are used.
int ErsterFreierSlot(const Zustand& z);

// True when any of the finalist's 15 shot slots holds a value.
bool HatGeschossen(const TTeilnehmerSatz& t);

// What the participant dialog stores.
struct TeilnehmerEingabe {
    QString name;
    int scheibentyp = 0;
    int ergebnis = 0;
    int schuss = 0;
    int32_t schnitt = 0; // hundredths
};

// Stores the input into a slot (its shots stay); a new finalist also gets the check mark.
void TeilnehmerSpeichern(Zustand& z, int slot, const TeilnehmerEingabe& eingabe, bool neu);

} // namespace tarvik
