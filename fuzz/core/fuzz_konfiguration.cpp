// Any bytes as a configuration file.
#include "cli/zeige.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    tarvik::Zustand z;
    tarvik::KonfigVorgaben(z);
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge));
    if (!tarvik::KonfigAusBytes(z, roh)) return 0;
    if (z.Konfiguration.FarbenGesetzt <= 0) __builtin_trap();
    (void)tarvik::TextLesen(z.Konfiguration.Finaldatei);
    (void)tarvik::TextLesen(z.Konfiguration.Programmtitel);
    (void)tarvik::cli::KonfigurationAlsJson(z.Konfiguration);
    // A new final copies from whatever the settings hold.
    tarvik::NeueFinaldaten(z, QDate(2026, 1, 1));
    return 0;
}
