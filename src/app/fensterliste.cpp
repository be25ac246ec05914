#include "fensterliste.h"

#include "participants/druckziel.h"
#include "participants/startnummerndruck.h"
#include "participants/teilnehmerfenster.h"
#include "printing/druckalle.h"
#include "printing/ergebnisdruck.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"

#include <QPointer>

namespace tarvik {

QList<Fensterbauer> AlleFenster() {
    // Each window is a child of the main window. A window that a later one opens is kept here
    // until that one exists, so that no subsystem needs to know a later one.
    auto teilnehmer = std::make_shared<QPointer<TFormTeilnehmer>>();
    auto ergebnisse = std::make_shared<QPointer<TFormErgebnisse>>();
    auto ausgabe = std::make_shared<QPointer<TFormAusgabe>>();
    return {
        [teilnehmer](Fensterumfeld& u) {
            *teilnehmer = new TFormTeilnehmer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Teilnehmer, *teilnehmer);
        },
        [ergebnisse](Fensterumfeld& u) {
            *ergebnisse = new TFormErgebnisse(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Ergebnisse, *ergebnisse);
        },
        [ergebnisse, ausgabe](Fensterumfeld& u) {
            *ausgabe = new TFormAusgabe(u.z, u.p, &u.hauptfenster);
            QPointer<TFormAusgabe> fenster = *ausgabe;
            if (*ergebnisse)
                (*ergebnisse)->setSortiertAnzeigen([fenster](int sortierung, int bisSchuss) {
                    if (fenster) fenster->Anzeigen(sortierung, bisSchuss);
                });
        },
        [teilnehmer](Fensterumfeld& u) {
            QPointer<TFormTlnStNrPrint> karten = new TFormTlnStNrPrint(u.z, u.p, &u.hauptfenster);
            if (*teilnehmer)
                (*teilnehmer)->setDruckenHandler([karten](QWidget*) {
                    if (karten) karten->exec();
                });
        },
        [ergebnisse, ausgabe](Fensterumfeld& u) {
            Zustand& z = u.z;
            Plattform& p = u.p;
            if (QPointer<TFormErgebnisse> gitter = *ergebnisse)
                gitter->setUnsortiertDrucken([&z, &p, gitter](QPrinter& drucker) {
                    Geraeteziel ziel(drucker);
                    DruckeUnsortiert(ziel, z);
                    ziel.Abschliessen();
                    DruckfehlerMelden(p, gitter, ziel);
                });
            if (QPointer<TFormAusgabe> fenster = *ausgabe)
                fenster->SetzeDrucken(
                    [&z, &p, fenster](QPrinter& drucker, const Rangliste& r, int sortierung, bool) {
                        Geraeteziel ziel(drucker);
                        DruckeSortiert(ziel, z, r, sortierung);
                        ziel.Abschliessen();
                        DruckfehlerMelden(p, fenster, ziel);
                    });
            u.hauptfenster.SetzeFenster(Menuebefehl::Ausgabe,
                                        new TDruckAll(u.z, u.p, &u.hauptfenster));
        },
    };
}

} // namespace tarvik
