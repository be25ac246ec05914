#pragma once

#include "core/plattform.h"
#include "core/zustand.h"

#include <QString>

namespace tarvik {

// Renders the participant list and the participant dialog (new and edit mode) with the final
// in `z` to PNG files in `ordner`: teilnehmer.png, teilnehmer_neu.png, teilnehmer_bearbeiten.png.
// Nothing is written to the working file and the shared values are left as they were.
void BildschirmfotosTeilnehmer(Zustand& z, Plattform& p, const QString& ordner);

} // namespace tarvik
