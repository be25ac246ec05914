#pragma once
// Operations on the final record that every subsystem shares.

#include "zustand.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

// Makes a new, empty final (settings copied from the configuration, header lines proposed).
void NeueFinaldaten(Zustand& z, QDate heute = QDate::currentDate());

// Decimal text ("." as separator) to hundredths: times 100, rounded to single precision,
// truncated toward zero. Empty when the text is no number or the value does not fit.
std::optional<int32_t> InHundertstel(const QString& text);

// The same rounding for a value already computed (the qualification average); a value
// beyond int32 gives the nearest limit.
int32_t HundertstelAusWert(long double wert);

// Highest shot slot in use over the finalists 0..TeilnehmerAnzahl-1, plus 1; 0 without shots.
int SchussStand(const Zustand& z);

// Number of slots with a name, over all 20 slots.
int TeilnehmerZaehlen(const TWettkampfDaten& d);

// Restores the gap-free order of the slots after a read of a foreign file: named slots move
// up in their order (start numbers follow), unnamed ones go behind them. Sets TeilnehmerAnzahl.
void TeilnehmerNachzaehlen(Zustand& z);

// Name of a target type; a value outside the table shows as the first entry.
QString ScheibentypName(const Zustand& z, int typ);
int ScheibentypIndex(int typ);

// The machine block and defaults block of the settings as bytes, for the copies in the final.
void KopienAktualisieren(Zustand& z);

bool SlotBenutzt(const TTeilnehmerSatz& t);

}  // namespace tarvik
