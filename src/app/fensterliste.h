#pragma once
// The windows of every subsystem beyond the core's own, in the order start-up creates them,
// and how they open each other.

#include "core/programmstart.h"

namespace tarvik {

QList<Fensterbauer> AlleFenster();

}  // namespace tarvik
