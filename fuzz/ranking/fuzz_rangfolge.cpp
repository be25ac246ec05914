// Ranking of any final record: bytes 0-2 are the finalist count (as a broken state could hold
// it), the order and N; the rest is the record. The places must always be a permutation and
// the texts must be made without fault.

#include "ranking/rangfolge.h"
#include "ranking/rangtexte.h"

#include <cstdlib>
#include <cstring>

using namespace tarvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    if (groesse < 3) return 0;
    Zustand z;
    z.TeilnehmerAnzahl = static_cast<int8_t>(daten[0]);
    const int sortierung = static_cast<int8_t>(daten[1]);
    const int bisSchuss = static_cast<int8_t>(daten[2]);
    std::memcpy(&z.WettkampfDaten, daten + 3, std::min(groesse - 3, sizeof z.WettkampfDaten));

    const Rangliste r = Berechne(z, sortierung, bisSchuss);
    const int n = r.Teilnehmer;
    if (n < 0 || n > MaxTeilnehmer) std::abort();
    for (int s = 0; s <= SchussAnzahl; ++s) {
        bool belegt[MaxTeilnehmer] = {};
        for (int p = 0; p < n; ++p) {
            const int platz = r.PlatzNachSchuss[p][s];
            if (platz < 0 || platz >= n || belegt[platz]) std::abort();
            belegt[platz] = true;
        }
    }
    for (int platz = 0; platz < n; ++platz)
        if (r.Rangfolge[platz] < 0 || r.Rangfolge[platz] >= n) std::abort();

    const QList<Tabellenzeile> zeilen = Tabellenzeilen(z, r, sortierung);
    if (zeilen.size() != n) std::abort();
    (void)StechschussEintraege(z, r);
    (void)StechschussText(r);
    return 0;
}
