#include "fensterliste.h"

#include "live/livesteuerung.h"
#include "participants/teilnehmerfenster.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"

#include <QPointer>

namespace tarvik {

QList<Fensterbauer> AlleFenster(std::optional<quint16> live) {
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
        [live](Fensterumfeld& u) {
            auto* steuerung = new LiveSteuerung(u.z, u.p, u.hauptfenster);
            // A club that always runs the live page starts with it, without a box each time.
            if (live) steuerung->Einschalten(*live, false);
        },
    };
}

} // namespace tarvik
