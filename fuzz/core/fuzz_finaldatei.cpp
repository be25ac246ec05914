// Any bytes as a final file: reading and recounting must hold, over an empty state as at
// start-up and over an old final as "Ö&ffnen" does. The JSON dump has a target of its own
// (fuzz_finaldatei_json), so this one runs at the reader's speed.
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    tarvik::Zustand z;
    tarvik::KonfigVorgaben(z);
    // The first bytes are the magic for every input that gets past it; the last one varies.
    if (laenge > 0 && (daten[laenge - 1] & 1)) {
        tarvik::NeueFinaldaten(z, QDate(2026, 1, 1));
        for (int i = 0; i < tarvik::MaxTeilnehmer; ++i)
            tarvik::TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Alt"));
        tarvik::TeilnehmerNachzaehlen(z);
    }
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge));
    if (!tarvik::FinaleAusBytes(z, roh)) return 0;
    if (z.TeilnehmerAnzahl < 0 || z.TeilnehmerAnzahl > tarvik::MaxTeilnehmer) __builtin_trap();
    for (int i = 0; i < tarvik::MaxTeilnehmer; ++i) {
        const auto& t = z.WettkampfDaten.Teilnehmer[i];
        // No gaps after a read: the used slots come first.
        if (tarvik::SlotBenutzt(t) != (i < z.TeilnehmerAnzahl)) __builtin_trap();
        if (i >= z.TeilnehmerAnzahl) continue;
        (void)tarvik::ScheibentypName(z, t.Scheibentyp);
        (void)tarvik::TextLesen(t.Name);
    }
    (void)tarvik::SchussStand(z);
    return 0;
}
