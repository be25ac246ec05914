#pragma once
// Finals for the ranking tests: a builder for small cases and a real final of eight
// finalists with ten shots and a shoot-off.

#include "core/text1252.h"
#include "core/zustand.h"

#include <cstring>
#include <initializer_list>

namespace tarvik::test {

// Adds a finalist in the next slot; shots in hundredths, shot 1 first (0 = not fired).
inline void Finalist(Zustand& z, const char* name, int vorkampf, int schnitt,
                     std::initializer_list<int> schuesse = {}) {
    const int slot = z.TeilnehmerAnzahl++;
    TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[slot];
    std::memset(&t, 0, sizeof t);
    t.StartNr = slot + 1;
    TextSchreiben(t.Name, QString::fromUtf8(name));
    t.VorkampfErgebnis = vorkampf;
    t.VorkampfSchuss = 40;
    t.VorkampfSchnitt = schnitt;
    int k = 0;
    for (int w : schuesse)
        t.Schuss[k++].Ringe = w;
}

// Shot k (1..15) of the finalist in a slot.
inline void Schuss(Zustand& z, int slot, int k, int ringe) {
    z.WettkampfDaten.Teilnehmer[slot].Schuss[k - 1].Ringe = ringe;
}

// Air rifle final, 40 qualification shots. After shot 10, in order 0: Anna Berger 500.5,
// Thomas Müller and Markus Weiß 498.9 (places 2-3), Julia Schäfer 498.4, Stefan Wagner 497.8,
// Sabine Hoffmann and Claudia Köhler 496.6 (places 6-7), Peter Schröder 495.0. The shoot-off
// shot: Thomas 10.1 and Markus 10.4, Sabine 10.6 and Claudia 9.8, so Markus and Sabine move up.
inline void BeispielFinale(Zustand& z) {
    std::memset(&z.WettkampfDaten.Teilnehmer, 0, sizeof z.WettkampfDaten.Teilnehmer);
    z.TeilnehmerAnzahl = 0;
    TextSchreiben(z.WettkampfDaten.Kopfzeile1, QStringLiteral("Schützenverein Tell 1888 e.V."));
    TextSchreiben(z.WettkampfDaten.Kopfzeile2, QStringLiteral("Finalschießen"));
    TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("Kreismeisterschaft Luftgewehr"));
    TextSchreiben(z.WettkampfDaten.Kopfzeile4, QStringLiteral("am 07.03.2008"));
    TextSchreiben(z.Konfiguration.Finaldatei,
                  QStringLiteral("/home/verein/finale/kreismeisterschaft.fin"));
    Finalist(z, "Anna Berger", 397, 992,
             {1050, 960, 1070, 1030, 1040, 1070, 1090, 1080, 1000, 960});
    Finalist(z, "Thomas Müller", 396, 990,
             {1000, 1060, 1000, 1040, 1020, 1040, 1070, 1020, 960, 1080, 1010});
    Finalist(z, "Julia Schäfer", 396, 990,
             {1010, 1010, 1090, 1080, 1020, 960, 970, 1020, 1010, 1070});
    Finalist(z, "Markus Weiß", 395, 987,
             {1060, 990, 1050, 1040, 1050, 1080, 1020, 990, 1060, 1050, 1040});
    Finalist(z, "Sabine Hoffmann", 395, 987,
             {1030, 1010, 1010, 1010, 1010, 960, 1020, 1050, 1010, 1050, 1060});
    Finalist(z, "Peter Schröder", 394, 985,
             {970, 1000, 1070, 980, 1030, 1030, 1070, 1030, 1000, 920});
    Finalist(z, "Claudia Köhler", 394, 985,
             {1000, 970, 1060, 1030, 1090, 950, 1070, 1030, 990, 1070, 980});
    Finalist(z, "Stefan Wagner", 393, 982,
             {1060, 950, 1020, 1090, 1080, 1070, 1080, 1050, 1070, 1010});
}

} // namespace tarvik::test
