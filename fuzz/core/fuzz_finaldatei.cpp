// Any bytes as a final file: reading, recounting and everything shown from it must hold.
#include "cli/zeige.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    tarvik::Zustand z;
    tarvik::KonfigVorgaben(z);
    // Half the runs start from an old final, as "Ö&ffnen" does after a new one.
    if (laenge > 0 && (daten[0] & 1)) tarvik::NeueFinaldaten(z, QDate(2026, 1, 1));
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge));
    if (!tarvik::FinaleAusBytes(z, roh)) return 0;
    if (z.TeilnehmerAnzahl < 0 || z.TeilnehmerAnzahl > tarvik::MaxTeilnehmer) __builtin_trap();
    for (int i = 0; i < z.TeilnehmerAnzahl; ++i) {
        const auto& t = z.WettkampfDaten.Teilnehmer[i];
        if (!tarvik::SlotBenutzt(t)) __builtin_trap();  // no gaps after a read
        (void)tarvik::ScheibentypName(z, t.Scheibentyp);
        (void)tarvik::TextLesen(t.Name);
    }
    (void)tarvik::SchussStand(z);
    (void)tarvik::cli::FinaleAlsJson(z.WettkampfDaten);
    return 0;
}
