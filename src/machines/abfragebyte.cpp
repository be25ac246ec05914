/*
 * Waits for one byte on a serial channel and tells a timeout apart from a lost port.
 */
#include "abfragebyte.h"

#include "comport.h"

namespace tarvik {

std::optional<unsigned char> AbfrageByteLesen(serial::Channel& kanal, std::chrono::milliseconds grenze,
                                              const std::function<void(int)>& fehler, bool& verloren) {
    const serial::Wait w = kanal.waitForInput(grenze);
    if (w == serial::Wait::Ready) {
        const int b = kanal.readByte();
        if (b >= 0) return static_cast<unsigned char>(b);
        // Ready without a byte (a negative result) ends empty too, but reports nothing.
        return std::nullopt;
    }
    if (w == serial::Wait::Timeout) fehler(kFehlerKeineAntwort);
    if (w == serial::Wait::Lost) verloren = true;
    return std::nullopt;
}

} // namespace tarvik
