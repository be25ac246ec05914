#pragma once

#include <QFont>

namespace tarvik {

// The face and size the participant windows are laid out for: "MS Sans Serif" 8 pt, which
// start-up maps to Liberation Sans; the fallback keeps the metrics where that mapping is
// missing (tests, tools).
QFont FensterSchrift();

} // namespace tarvik
