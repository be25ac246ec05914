#pragma once
// Finals for the results-grid tests.

#include "core/zustand.h"

namespace tarvik::test {

// A new final with finalists of the given names, qualification 390 - slot, 40 shots.
void FinaleMitTeilnehmern(Zustand& z, const QStringList& namen);

// Eight finalists with all ten final shots (some with machine positions, some typed) and a
// shoot-off shot for the two who tie after shot ten.
void AchterFinale(Zustand& z);

} // namespace tarvik::test
