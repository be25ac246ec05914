#pragma once

#include "core/plattform.h"
#include "core/zustand.h"

#include <QString>

namespace tarvik {

// Renders the results grid offscreen for the screenshot tool: "ergebnisse.png" with the cursor
// on the first shot, "ergebnisse_stechen.png" scrolled to the shoot-off columns. The final in
// z is shown as it is and left unchanged; no file of the program is written.
void BildschirmfotosErgebnisse(Zustand& z, Plattform& p, const QString& ordner);

} // namespace tarvik
