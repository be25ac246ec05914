// tarvik: the desktop program.

#include "core/anwendung.h"
#include "core/desktop.h"
#include "core/programmstart.h"
#include "core/qtplattform.h"
#include "participants/teilnehmerfenster.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"

#include <QPointer>

int main(int argc, char** argv) {
    tarvik::Anwendung anwendung(argc, argv);
    tarvik::DesktopEinrichten(anwendung);
    tarvik::QtPlattform plattform;
    tarvik::Programmstart start(plattform);

    // The windows of the other subsystems, in the order they are created; each is a child of
    // the main window. Windows that open each other are wired here, so that no subsystem needs
    // to know a later one.
    QPointer<tarvik::TFormErgebnisse> ergebnisse;
    const QList<tarvik::Fensterbauer> weitereFenster{
        [](tarvik::Fensterumfeld& u) {
            auto* fenster = new tarvik::TFormTeilnehmer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(tarvik::Menuebefehl::Teilnehmer, fenster);
        },
        [&ergebnisse](tarvik::Fensterumfeld& u) {
            ergebnisse = new tarvik::TFormErgebnisse(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(tarvik::Menuebefehl::Ergebnisse, ergebnisse);
        },
        [&ergebnisse](tarvik::Fensterumfeld& u) {
            auto* ausgabe = new tarvik::TFormAusgabe(u.z, u.p, &u.hauptfenster);
            QPointer<tarvik::TFormAusgabe> fenster(ausgabe);
            ergebnisse->setSortiertAnzeigen([fenster](int sortierung, int bisSchuss) {
                if (fenster) fenster->Anzeigen(sortierung, bisSchuss);
            });
        },
    };
    return start.Ausfuehren(weitereFenster);
}
