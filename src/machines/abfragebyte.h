#pragma once
// The byte read of the polled machines (Rika, SAM), shared by their workers.

#include "serial/channel.h"

#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

// One byte within the limit. On a timeout the no-answer error is reported through fehler; a
// port that went away sets verloren. Empty in those cases and after a stop request.
std::optional<unsigned char> AbfrageByteLesen(serial::Channel& kanal, std::chrono::milliseconds grenze,
                                              const std::function<void(int)>& fehler, bool& verloren);

} // namespace tarvik
