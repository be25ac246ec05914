// The windows of the elimination final: an eight-finalist final after shot 16 with the two
// finalists level for the elimination place in their shoot-off, and after the last shot.

#include "bildschirmfotos.h"

#include "core/text1252.h"
#include "ranking/ausgabefenster.h"
#include "ranking/ausscheidungsstellen.h"
#include "results/ergebnisfenster.h"
#include "target/scheibenfenster.h"

#include <QApplication>
#include <QTableView>

namespace {

// Every finalist still in fires shots 1..bis: 10.5, 10.4, ... 9.8 a shot, the sixth 10.4 at
// 13 to 16, so that the fifth and sixth are level after 16; their shoot-off when bis passes 16.
tarvik::Ausscheidungsfinale Beispiel(int bis) {
    using namespace tarvik;
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    f.Kopfzeilen = {QStringLiteral("Schützenverein Musterstadt"),
                    QStringLiteral("Vereinsmeisterschaft Luftgewehr"), QString(), QString()};
    const char* namen[8] = {"Anna Berger", "Bea Croll",  "Cora Dahl", "Dora Ebert",
                            "Eva Falk",    "Fritz Gran", "Gerd Hahn", "Hugo Imme"};
    for (int t = 0; t < 8; ++t) {
        AFTeilnehmer a;
        a.StartNr = 11 + t;
        a.Name = QString::fromUtf8(namen[t]);
        // Steps of 100, from 62700 for Anna Berger to 62000 for Hugo Imme, so no two preliminary
        // results are equal.
        a.Vorkampf = 62700 - 100 * t;
        f.Teilnehmer.push_back(a);
    }
    f.Ausrichten();
    for (int s = 1; s <= bis; ++s) {
        // The shoot-off is entered before the standing after 16 is computed for shot 17, which
        // needs it to tell which of the two is out. With bis at 16 the loop never gets here and
        // the tie stays open for the picture.
        if (s == 17)
            for (int t : {4, 5}) {
                AFSchuss st;
                st.Ringe = t == 4 ? 1020 : 980;
                // The key is the shot the tie followed. Index 4 wins with 1020 (10.2) against 980
                // (9.8) for index 5.
                f.Teilnehmer[size_t(t)].Stechschuesse[16] = {st};
            }
        // The standing before shot s decides who still fires it. AusgeschiedenNach gives 0 for a
        // finalist still in; the others get no further shots.
        const AusscheidungsStand stand = BerechneAusscheidung(f, s - 1);
        for (int t = 0; t < 8; ++t) {
            if (stand.AusgeschiedenNach(t) != 0) continue;
            AFSchuss& schuss = f.Teilnehmer[size_t(t)].Schuesse[size_t(s - 1)];
            // Index 4 has 16 x 1010 = 16160 after shot 16. Index 5 has 12 x 1000 + 4 x 1040 =
            // 16160 as well, which makes the tie. Changing either number or the range 13 to 16
            // breaks it.
            schuss.Ringe = t == 5 && s >= 13 && s <= 16 ? 1040 : 1050 - 10 * t;
            // The position is a plain pattern that spreads the hits, not derived from Ringe: X
            // moves 11 to the right with each shot, Y cycles through -140 to 140.
            schuss.X = (t - 4) * 60 + s * 11 - 120;
            schuss.Y = (s % 5 - 2) * 70;
            schuss.LageGueltig = true;
            schuss.Quelle = QStringLiteral("Disag RM III");
        }
    }
    return f;
}

} // namespace

void BildschirmfotosAusscheidungsfenster(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner) {
    using namespace tarvik;
    // Without paths the windows have no working or settings file to write to.
    z.ArbeitsdateiPfad.clear();
    z.KonfigdateiPfad.clear();
    z.Konfiguration.Maschine.MaschinenTyp = 3;
    TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("COM1"));
    z.Ausscheidung = Beispiel(16);
    {
        TFormErgebnisse fenster(z, p);
        fenster.setSortiertAnzeigen([](int, int) {});
        fenster.show();
        QApplication::processEvents();
        // Rows count from 1, so row 6 is index 5, Fritz Gran, one of the two who are level.
        fenster.CursorSetzen(6, 2 + 16 + 1); // the shoot-off column after 16
        bildschirmfotos::Speichern(fenster, ordner, QStringLiteral("ausscheidung_ergebnisse"));
    }
    {
        TFormScheibe fenster(z, p);
        // The window's waits return at once, so the picture is not held up.
        fenster.setWarten([](int) {});
        fenster.show();
        bildschirmfotos::Speichern(fenster, ordner, QStringLiteral("ausscheidung_scheibe"));
    }
    // The final after 16 shows the open tie, the one after 24 the finished final; each is drawn as
    // table and as graphic, four pictures in all.
    for (const int bis : {16, 24}) {
        z.Ausscheidung = Beispiel(bis);
        for (const int grafik : {0, 1}) {
            z.Konfiguration.Vorgaben.AusgabeStart = static_cast<int8_t>(grafik ? 2 : 1);
            TFormAusgabe fenster(z, p);
            fenster.SetzeBisSchuss(LetzterVollstaendigerSchuss(*z.Ausscheidung));
            fenster.show();
            bildschirmfotos::Speichern(
                fenster, ordner,
                QStringLiteral("ausscheidung_%1_%2").arg(grafik ? "grafik" : "tabelle").arg(bis));
        }
    }
}
