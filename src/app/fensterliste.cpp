#include "fensterliste.h"

#include "participants/teilnehmerfenster.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"
#include "target/scheibenfenster.h"

#include <QPointer>

namespace tarvik {

QList<Fensterbauer> AlleFenster() {
    // Each window is a child of the main window. A window that a later one opens is kept here
    // until that one exists, so that no subsystem needs to know a later one.
    auto ergebnisse = std::make_shared<QPointer<TFormErgebnisse>>();
    auto scheibe = std::make_shared<QPointer<TFormScheibe>>();
    return {
        [](Fensterumfeld& u) {
            auto* fenster = new TFormTeilnehmer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Teilnehmer, fenster);
        },
        [ergebnisse](Fensterumfeld& u) {
            *ergebnisse = new TFormErgebnisse(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Ergebnisse, *ergebnisse);
        },
        [ergebnisse, scheibe](Fensterumfeld& u) {
            *scheibe = new TFormScheibe(u.z, u.p, &u.hauptfenster);
            if (*ergebnisse)
                (*ergebnisse)->setScheibeOeffnen([fenster = QPointer<TFormScheibe>(*scheibe)] {
                    if (fenster) fenster->exec();
                });
        },
        [ergebnisse, scheibe](Fensterumfeld& u) {
            QPointer<TFormAusgabe> ausgabe = new TFormAusgabe(u.z, u.p, &u.hauptfenster);
            auto anzeigen = [ausgabe](int sortierung, int bisSchuss) {
                if (ausgabe) ausgabe->Anzeigen(sortierung, bisSchuss);
            };
            if (*ergebnisse) (*ergebnisse)->setSortiertAnzeigen(anzeigen);
            if (*scheibe) (*scheibe)->setSortiertAnzeigen(anzeigen);
        },
    };
}

} // namespace tarvik
