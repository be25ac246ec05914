// tarvik: the desktop program.

#include "fensterliste.h"

#include "core/anwendung.h"
#include "core/desktop.h"
#include "core/programmstart.h"
#include "core/qtplattform.h"
#include "live/livesteuerung.h"

int main(int argc, char** argv) {
    tarvik::Anwendung anwendung(argc, argv);
    tarvik::DesktopEinrichten(anwendung);
    tarvik::QtPlattform plattform;
    tarvik::Programmstart start(plattform);
    // tarvik --live [PORT]: with the live results on from the start.
    return start.Ausfuehren(
        tarvik::AlleFenster(tarvik::LiveAusArgumenten(QCoreApplication::arguments())));
}
