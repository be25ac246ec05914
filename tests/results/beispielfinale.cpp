/*
 * Builds finals with fixed contents for tests. One function sets the defaults, starts a new final
 * and fills one slot per name, and the other builds on it with eight names and adds computed
 * shots. Nothing is random, so each call gives the same final.
 */
#include "beispielfinale.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

namespace tarvik::test {

void FinaleMitTeilnehmern(Zustand& z, const QStringList& namen) {
    KonfigVorgaben(z);
    NeueFinaldaten(z, QDate(2024, 3, 7));
    for (int i = 0; i < namen.size() && i < MaxTeilnehmer; ++i) {
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, namen.at(i));
        t.VorkampfErgebnis = 390 - i;
        t.VorkampfSchuss = 40;
        // Average in hundredths, cut by integer division: 390 gives 975, while 389 gives 972 and
        // not 972.5.
        t.VorkampfSchnitt = t.VorkampfErgebnis * 100 / 40;
        t.Scheibentyp = static_cast<int8_t>(i % 2);
        t.Markiert = 1;
    }
    z.TeilnehmerAnzahl = static_cast<int>(namen.size());
}

void AchterFinale(Zustand& z) {
    FinaleMitTeilnehmern(z, {QStringLiteral("Meier, Anna"), QStringLiteral("Öztürk, Bernd"),
                             QStringLiteral("Weiß, Carla"),
                             QStringLiteral("Schmidt-Rottluff, Dietrich"),
                             QStringLiteral("Krämer, Eva"), QStringLiteral("Fuchs, Frank"),
                             QStringLiteral("Groß, Gabriele"), QStringLiteral("Hoffmann, Heinz")});
    for (int t = 0; t < 8; ++t) {
        for (int s = 0; s < FinalschussAnzahl; ++s) {
            TSchuss& schuss = z.WettkampfDaten.Teilnehmer[t].Schuss[s];
            // The remainder runs from 0 to 15, so the values stay within the noted range. For t =
            // 1 and s = 2 it is 143 % 16 = 15, which gives 1080.
            schuss.Ringe = 930 + ((t * 37 + s * 53) % 16) * 10; // 9.3 .. 10.8
            // Where t + s is divisible by 3, the shot has rings but no position, so both kinds
            // occur.
            if ((t + s) % 3 != 0) {
                schuss.X = (t - 4) * 40 + s * 7;
                schuss.Y = (s - 5) * 30 - t * 5;
                schuss.LageGueltig = 1;
            }
        }
    }
    // The array is zero-based, so this index is the first shot after the regular ones.
    z.WettkampfDaten.Teilnehmer[2].Schuss[FinalschussAnzahl].Ringe = 1040;
    z.WettkampfDaten.Teilnehmer[5].Schuss[FinalschussAnzahl].Ringe = 990;
    z.AktTeilnehmer = 0;
    z.AktSchuss = 0;
}

} // namespace tarvik::test
