// tarvik: the desktop program.

#include "core/anwendung.h"
#include "core/desktop.h"
#include "core/programmstart.h"
#include "core/qtplattform.h"

int main(int argc, char** argv) {
    tarvik::Anwendung anwendung(argc, argv);
    tarvik::DesktopEinrichten(anwendung);
    tarvik::QtPlattform plattform;
    tarvik::Programmstart start(plattform);
    // The windows of the other subsystems, in the order they are created. Each factory makes
    // its window with the main window as parent and hands the menu's windows to it, e.g.
    //   [](tarvik::Fensterumfeld& u) {
    //       auto* fenster = new tarvik::TFormTeilnehmer(u.z, u.p, &u.hauptfenster);
    //       u.hauptfenster.SetzeFenster(tarvik::Menuebefehl::Teilnehmer, fenster);
    //   },
    const QList<tarvik::Fensterbauer> weitereFenster{};
    return start.Ausfuehren(weitereFenster);
}
