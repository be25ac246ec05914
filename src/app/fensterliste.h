#pragma once
// The windows of every subsystem beyond the core's own, in the order start-up creates them,
// and how they open each other.

#include "core/programmstart.h"

#include <optional>

namespace tarvik {

// live: start with the live results on (port 0: the configured port).
QList<Fensterbauer> AlleFenster(std::optional<quint16> live = std::nullopt);

} // namespace tarvik
