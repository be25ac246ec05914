// Any bytes as a participant import file, into an empty, a partly filled or a full list,
// through the reader "&Importieren" uses on a file (TeilnehmerEinlesen).
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    if (laenge < 1) return 0;
    tarvik::Zustand z;
    tarvik::KonfigVorgaben(z);
    z.Konfiguration.Vorgaben.VorgabeSchussanzahl = (daten[0] & 0x80) ? 0 : 40;
    z.Konfiguration.Maschine.VorgabeScheibentyp = static_cast<int8_t>(daten[0] & 0x40 ? -7 : 1);
    const int vorhanden = daten[0] % 21;
    for (int i = 0; i < vorhanden; ++i) {
        tarvik::TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Alt"));
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
    }
    z.TeilnehmerAnzahl = vorhanden;
    const QByteArray roh(reinterpret_cast<const char*>(daten + 1),
                         static_cast<qsizetype>(laenge - 1));
    const bool ersetzen = daten[0] & 0x20;
    if (!tarvik::TeilnehmerAusBytes(z, roh, ersetzen ? 0 : vorhanden, ersetzen)) return 0;
    tarvik::TeilnehmerNachzaehlen(z);
    for (int i = 0; i < z.TeilnehmerAnzahl; ++i)
        if (z.WettkampfDaten.Teilnehmer[i].StartNr != i + 1) __builtin_trap();
    return 0;
}
