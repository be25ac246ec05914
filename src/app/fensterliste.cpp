#include "fensterliste.h"

#include "participants/teilnehmerfenster.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"
#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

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
            if (*ergebnisse)
                (*ergebnisse)->setSortiertAnzeigen([ausgabe](int sortierung, int bisSchuss) {
                    if (*ausgabe) (*ausgabe)->Anzeigen(sortierung, bisSchuss);
                });
        },
        // The countdowns: F6 from the grid and the sorted output, F10 from the grid and the
        // participant list. Each caller keeps its machine connection while a timer is shown.
        [ergebnisse, ausgabe](Fensterumfeld& u) {
            QPointer<TFormTimer> timer = new TFormTimer(u.z, u.p, &u.hauptfenster);
            if (*ergebnisse)
                (*ergebnisse)->setTimerSchusszeitOeffnen([timer, ergebnisse] {
                    if (timer) timer->Zeigen(*ergebnisse);
                });
            if (*ausgabe)
                (*ausgabe)->SetzeTimerSchusszeit([timer, ausgabe] {
                    if (timer) timer->Zeigen(*ausgabe);
                });
        },
        [teilnehmer, ergebnisse](Fensterumfeld& u) {
            QPointer<TFormVbTimer> vb = new TFormVbTimer(u.z, u.p, &u.hauptfenster);
            if (*ergebnisse)
                (*ergebnisse)->setTimerVorbereitungOeffnen([vb, ergebnisse] {
                    if (vb) vb->Zeigen(*ergebnisse);
                });
            if (*teilnehmer)
                (*teilnehmer)->setVorbereitungsTimerHandler([vb](QWidget* eltern) {
                    if (vb) vb->Zeigen(eltern);
                });
        },
    };
}

} // namespace tarvik
