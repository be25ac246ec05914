// Random machine texts through the target window's reading and storing. The first byte picks
// the machine type and where the cursor stands; the rest is the delivered text (Windows-1252).

#include "target/schussempfang.h"

#include "machines/comport.h"

#include <cstdlib>

using namespace tarvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    if (groesse < 1) return 0;
    const int wahl = daten[0];
    const QString text =
        Text1252(QByteArrayView(reinterpret_cast<const char*>(daten + 1), qsizetype(groesse - 1)));
    const Lesung l = MaschinentextLesen(wahl % 4, text);
    if (l.art == Lesung::Art::Fehler && l.fehler.isEmpty()) std::abort();
    if (l.art != Lesung::Art::Schuss) return 0;

    Zustand z;
    z.TeilnehmerAnzahl = (wahl >> 2) % 4;  // 0..3 finalists
    z.AktTeilnehmer = (wahl >> 4) % 5 - 1; // also out of range
    z.AktSchuss = wahl % 17 - 1;
    z.WettkampfDaten.Teilnehmer[0].Schuss[0].LageGueltig = 1;
    const Speicherung s = SchussSchreiben(z, l.schuss);
    if (s.gespeichert) {
        if (s.teilnehmer < 0 || s.teilnehmer >= z.TeilnehmerAnzahl || s.schuss < 0 ||
            s.schuss >= SchussAnzahl)
            std::abort();
        if (z.WettkampfDaten.Teilnehmer[s.teilnehmer].Schuss[s.schuss].Ringe != l.schuss.Ringe)
            std::abort();
    } else if (z.TeilnehmerAnzahl != 0 && !s.keinStechschuss) {
        std::abort();
    }
    return 0;
}
