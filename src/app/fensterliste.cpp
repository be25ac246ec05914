#include "fensterliste.h"

#include "participants/teilnehmerfenster.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"
#include "settings/einstellungsdialog.h"

#include <QPointer>

namespace tarvik {

QList<Fensterbauer> AlleFenster() {
    // Each window is a child of the main window. A window that a later one opens is kept here
    // until that one exists, so that no subsystem needs to know a later one.
    auto ergebnisse = std::make_shared<QPointer<TFormErgebnisse>>();
    return {
        [](Fensterumfeld& u) {
            auto* fenster = new TFormTeilnehmer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Teilnehmer, fenster);
        },
        [ergebnisse](Fensterumfeld& u) {
            *ergebnisse = new TFormErgebnisse(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Ergebnisse, *ergebnisse);
        },
        [ergebnisse](Fensterumfeld& u) {
            QPointer<TFormAusgabe> ausgabe = new TFormAusgabe(u.z, u.p, &u.hauptfenster);
            if (*ergebnisse)
                (*ergebnisse)->setSortiertAnzeigen([ausgabe](int sortierung, int bisSchuss) {
                    if (ausgabe) ausgabe->Anzeigen(sortierung, bisSchuss);
                });
        },
        [](Fensterumfeld& u) {
            auto* fenster = new TFormEinstellungenTimer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Einstellungen, fenster);
        },
    };
}

} // namespace tarvik
