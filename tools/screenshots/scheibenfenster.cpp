// The target window: air rifle and air pistol, the current hit and all hits.

#include "bildschirmfotos.h"

#include "core/text1252.h"
#include "target/scheibenfenster.h"

#include <QComboBox>

void BildschirmfotosScheibe(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner) {
    using namespace tarvik;
    // No machine type connects nothing; the window still names the RM III, as for type 0.
    z.Konfiguration.Maschine.MaschinenTyp = 3;
    TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("COM1"));
    // One pistol shooter, with a pistol's wider group.
    TTeilnehmerSatz& pistole = z.WettkampfDaten.Teilnehmer[3];
    pistole.Scheibentyp = 1;
    for (TSchuss& s : pistole.Schuss) {
        s.X = s.X * 5 / 2;
        s.Y = s.Y * 5 / 2;
    }
    TFormScheibe fenster(z, p);
    fenster.setWarten([](int) {});
    fenster.setSortiertAnzeigen([](int, int) {});
    fenster.show();
    const struct {
        int teilnehmer;
        int schuss;
        int alle;
        const char* name;
    } bilder[] = {
        {1, 5, 0, "scheibe_gewehr"},
        {1, 9, 1, "scheibe_gewehr_alle"},
        {3, 5, 0, "scheibe_pistole"},
        {3, 9, 1, "scheibe_pistole_alle"},
    };
    for (const auto& b : bilder) {
        z.Konfiguration.Vorgaben.AlleEinschuesse = static_cast<int8_t>(b.alle);
        z.AktTeilnehmer = b.teilnehmer;
        z.AktSchuss = b.schuss;
        fenster.PositionAnzeigen();
        if (b.alle)
            fenster.AlleEinschuesseClick();
        else
            fenster.AktuellenEinschussClick();
        bildschirmfotos::Speichern(fenster, ordner, QString::fromLatin1(b.name));
    }
    fenster.hide();
}
