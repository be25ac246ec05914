#pragma once

#include "core/plattform.h"
#include "core/zustand.h"

#include <QString>

namespace tarvik {

// Renders the sorted output and the shoot-off notice offscreen into PNG files in ordner, for
// a final that has ten shots and a shoot-off: the table, the table in order 2, the graphic
// with all lines, the graphic in the middle of stepping, and the notice. The settings are
// left as they were.
void BildschirmfotosRangliste(Zustand& z, Plattform& p, const QString& ordner);

} // namespace tarvik
