// tarvik-screenshots ORDNER: renders every window of Tarvik, filled with a sample final, to one
// PNG file per window in ORDNER, without a screen.

#include "beispielfinale.h"
#include "bildschirmfotos.h"

#include "audience/zuschauerbild.h"
#include "core/desktop.h"
#include "core/text1252.h"
#include "screenshots/ergebnisfotos.h"
#include "screenshots/rangfotos.h"
#include "screenshots/teilnehmerfotos.h"
#include "target/scheibenbild.h"

#include <QApplication>
#include <QDir>

namespace {

using Fotos = void (*)(tarvik::Zustand&, tarvik::Plattform&, const QString&);

// One row per subsystem; each gets a fresh copy of the sample final.
const Fotos kAlleFenster[] = {
    BildschirmfotosKern,
    tarvik::BildschirmfotosTeilnehmer,
    tarvik::BildschirmfotosErgebnisse,
    tarvik::BildschirmfotosRangliste,
    BildschirmfotosDruck,
    BildschirmfotosEinstellungen,
    BildschirmfotosScheibe,
    BildschirmfotosTimer,
    BildschirmfotosLive,
    tarvik::BildschirmfotosAusscheidung,
};

} // namespace

namespace tarvik {
// Declared here because its fourth parameter, the source of the target pictures, does not fit the
// Fotos signature; main calls it after the table.
void BildschirmfotosZuschauer(Zustand& z, Plattform& p, const QString& ordner,
                              const Scheibenquelle& scheibe);
} // namespace tarvik

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which picks its platform plugin then. A
    // value already set wins, so the windows can also be watched on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication anwendung(argc, argv);
    if (argc != 2) {
        qCritical("Aufruf: tarvik-screenshots ORDNER");
        return 2;
    }
    const QString ordner = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders as well and succeeds if the folder is already there.
    if (!QDir().mkpath(ordner)) {
        qCritical("Ordner %s kann nicht angelegt werden", argv[1]);
        return 1;
    }
    tarvik::DesktopEinrichten(anwendung);
    tarvik::bildschirmfotos::StillePlattform plattform;
    for (Fotos fotos : kAlleFenster) {
        // The functions change the final they are given, for instance BildschirmfotosScheibe turns
        // one finalist into a pistol shooter, so none may see the state of the one before.
        tarvik::Zustand z = BeispielFinale();
        QCoreApplication::setApplicationName(tarvik::TextLesen(z.Konfiguration.Programmtitel));
        fotos(z, plattform, ordner);
    }
    {
        tarvik::Zustand z = BeispielFinale();
        tarvik::BildschirmfotosZuschauer(z, plattform, ordner,
                                         [](const tarvik::Zustand& z, int t, int s) {
                                             // The inner z is the state handed in by the caller,
                                             // not the local one, which the lambda does not
                                             // capture.
                                             return tarvik::ScheibenBild(z, t, s, false);
                                         });
    }
    return 0;
}
