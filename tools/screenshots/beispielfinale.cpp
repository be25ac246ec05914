/*
 * Builds the state the screenshot functions draw from, entirely from constants, so that each run
 * gives the same pictures. Default settings and an empty final are laid down first, and the
 * sample's own texts, finalists and shots are then written over them; that order has to stay. The
 * result is returned by value, so a caller may change its final without touching the next one.
 */
#include "beispielfinale.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cmath>

using namespace tarvik;

Zustand BeispielFinale() {
    struct Finalist {
        const char16_t* name;
        int vorkampf;
        int schuesse[11]; // tenths of a ring; the eleventh is the shoot-off shot (0: none)
    };
    // Julia Schneider (392 + 101.3) and Thomas Wagner (391 + 102.3) both have 493.3.
    static const Finalist finalisten[8] = {
        {u"Anna Berger", 395, {102, 98, 105, 101, 99, 104, 100, 106, 97, 103, 0}},
        {u"Markus Hoffmann", 393, {104, 101, 96, 107, 102, 99, 103, 100, 105, 98, 0}},
        {u"Julia Schneider", 392, {99, 103, 102, 95, 106, 101, 104, 98, 100, 105, 104}},
        {u"Thomas Wagner", 391, {106, 100, 104, 102, 97, 105, 101, 103, 106, 99, 98}},
        {u"Sabine Köhler", 390, {101, 97, 100, 103, 104, 96, 102, 105, 99, 101, 0}},
        {u"Stefan Müller", 390, {95, 102, 99, 100, 101, 103, 94, 102, 104, 96, 0}},
        {u"Claudia Weiß", 387, {103, 105, 101, 99, 100, 102, 106, 97, 101, 104, 0}},
        {u"Jürgen Fischer", 388, {98, 99, 103, 104, 95, 100, 99, 101, 102, 100, 0}},
    };

    Zustand z;
    z.Arbeitsverzeichnis = QStringLiteral("/home/schiessstand/Finale");
    z.ArbeitsdateiPfad = z.Arbeitsverzeichnis + QStringLiteral("/Finaldat.int");
    z.KonfigdateiPfad = z.Arbeitsverzeichnis + QStringLiteral("/Finaldat.cnf");
    z.Veranstalter = QStringLiteral("Schützengesellschaft Velmarin 1921 e.V.");
    KonfigVorgaben(z);
    TextSchreiben(z.Konfiguration.Finaldatei,
                  QStringLiteral("/home/schiessstand/Finale/Kreismeisterschaft 2026.fin"));
    // A fixed date keeps the pictures from changing with the day they are made.
    NeueFinaldaten(z, QDate(2026, 3, 7));
    TextSchreiben(z.WettkampfDaten.Kopfzeile2, QStringLiteral("Finalschießen Kreismeisterschaft"));
    TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("Luftgewehr Damen und Herren"));

    for (int i = 0; i < 8; ++i) {
        const Finalist& f = finalisten[i];
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QString::fromUtf16(f.name));
        t.VorkampfErgebnis = f.vorkampf;
        t.VorkampfSchuss = 40;
        // Average per shot in hundredths of a ring, cut off by the integer division: 395 * 100 /
        // 40 = 987, that is 9.87.
        t.VorkampfSchnitt = f.vorkampf * 100 / 40;
        t.Scheibentyp = 0;
        t.Markiert = 1;
        for (int s = 0; s < 11; ++s) {
            // A 0 leaves the record without rings or position; this concerns only the shoot-off
            // shot of the six finalists who are not tied.
            if (f.schuesse[s] <= 0) continue;
            TSchuss& schuss = t.Schuss[s];
            // The table holds tenths, the record hundredths: 102 becomes 1020.
            schuss.Ringe = f.schuesse[s] * 10;
            // Air rifle: a tenth of a ring is 0.25 mm of distance from 10.9 at the centre.
            const double abstand = (109 - f.schuesse[s]) * 25.0;
            // The angle turns by 2.4 radians, about 137 degrees, per shot and by 0.9 per finalist,
            // which scatters the hits without random numbers.
            const double winkel = 0.7 + 2.4 * s + 0.9 * i;
            // In hundredths of a millimetre. Anna Berger's first shot, 102, lies (109 - 102) * 25
            // = 175 from the centre at angle 0.7, giving X 134 and Y 113.
            schuss.X = static_cast<int32_t>(std::lround(abstand * std::cos(winkel)));
            schuss.Y = static_cast<int32_t>(std::lround(abstand * std::sin(winkel)));
            schuss.LageGueltig = 1;
        }
    }
    z.TeilnehmerAnzahl = 8;
    return z;
}
