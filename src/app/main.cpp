// tarvik: the desktop program.

#include "fensterliste.h"

#include "core/anwendung.h"
#include "core/desktop.h"
#include "core/programmstart.h"
#include "core/qtplattform.h"

int main(int argc, char** argv) {
    tarvik::Anwendung anwendung(argc, argv);
    tarvik::DesktopEinrichten(anwendung);
    tarvik::QtPlattform plattform;
    tarvik::Programmstart start(plattform);
    return start.Ausfuehren(tarvik::AlleFenster());
}
