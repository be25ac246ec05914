#include "fensterliste.h"

#include "audience/zuschauerfenster.h"
#include "live/livesteuerung.h"
#include "participants/druckziel.h"
#include "participants/startnummerndruck.h"
#include "participants/teilnehmerfenster.h"
#include "printing/ausscheidungsdruck.h"
#include "printing/druckalle.h"
#include "printing/ergebnisdruck.h"
#include "ranking/ausgabefenster.h"
#include "ranking/ausscheidungsrang.h"
#include "results/ergebnisfenster.h"
#include "settings/einstellungsdialog.h"
#include "target/scheibenbild.h"
#include "target/scheibenfenster.h"
#include "target/schussjournal.h"
#include "timers/kommandofenster.h"
#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace tarvik {

namespace {

// "Zuschaueranzeige" in the main window's menu bar, before "Hilfe": opens and closes the
// audience display, with Ctrl+F12 from every window made before it. Started with --zuschauer,
// the display opens at once.
void ZuschaueranzeigeEinrichten(Fensterumfeld& u) {
    QPointer<TFormZuschauer> anzeige = new TFormZuschauer(u.z, &u.hauptfenster);
    // After a machine shot the audience sees that finalist's target with the new hit.
    anzeige->SetzeScheibenquelle([](const Zustand& z, int teilnehmer, int schuss) {
        return ScheibenBild(z, teilnehmer, schuss, false);
    });
    auto* aktion = new QAction(QStringLiteral("&Zuschaueranzeige Strg+F12"), &u.hauptfenster);
    aktion->setObjectName(QStringLiteral("Zuschaueranzeige"));
    aktion->setStatusTip(QStringLiteral("Stand des Finales auf dem zweiten Bildschirm"));
    aktion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    aktion->setCheckable(true);
    QMenuBar* leiste = u.hauptfenster.menuBar();
    QAction* vor = nullptr;
    for (QAction* a : leiste->actions())
        if (a->menu() && a->text() == QStringLiteral("Hilfe")) vor = a;
    leiste->insertAction(vor, aktion);
    // The same key from every window: the grid, the target window, the timers and the sorted
    // output run modally, and a shortcut of the main window is dead behind them. The dialogs
    // they open themselves (a finalist, a start value, the shoot-off notice) are included.
    for (QDialog* fenster : u.hauptfenster.findChildren<QDialog*>())
        fenster->addAction(aktion);
    QObject::connect(aktion, &QAction::toggled, anzeige, [anzeige](bool an) {
        if (!anzeige) return;
        if (an && !anzeige->isVisible())
            anzeige->Oeffnen();
        else if (!an && anzeige->isVisible())
            anzeige->close();
    });
    QObject::connect(anzeige, &TFormZuschauer::Geschlossen, aktion,
                     [aktion] { aktion->setChecked(false); });
    if (QCoreApplication::arguments().contains(QStringLiteral("--zuschauer")))
        QTimer::singleShot(0, aktion, [aktion] { aktion->setChecked(true); });
}

// The range commands of the elimination final: "Kommandos Strg+K" in the main window's menu bar
// and in the target window's, where the panel is used while that window runs.
void KommandosEinrichten(Fensterumfeld& u, TFormScheibe* scheibe, TFormTimer* schusszeit,
                         TFormVbTimer* vorbereitung) {
    QPointer<TFormKommandos> panel = new TFormKommandos(u.z, &u.hauptfenster);
    panel->SetzeTimer(schusszeit, vorbereitung);
    panel->SetzeSprecher(QStandardPaths::findExecutable(QStringLiteral("espeak-ng")));
    auto aktion = [panel](QWidget* besitzer) {
        auto* a = new QAction(QStringLiteral("&Kommandos Strg+K"), besitzer);
        a->setObjectName(QStringLiteral("Kommandos"));
        a->setStatusTip(QStringLiteral("Kommandos des Finales ansagen"));
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, panel, [panel, besitzer] {
            if (panel) panel->Oeffnen(besitzer);
        });
        return a;
    };
    QMenuBar* leiste = u.hauptfenster.menuBar();
    QAction* vor = nullptr;
    for (QAction* a : leiste->actions())
        if (a->menu() && a->text() == QStringLiteral("Hilfe")) vor = a;
    leiste->insertAction(vor, aktion(&u.hauptfenster));
    if (scheibe) {
        QAction* a = aktion(scheibe);
        scheibe->addAction(a);
        if (auto* menue = scheibe->findChild<QMenuBar*>(QStringLiteral("MainMenu1"))) {
            QAction* hilfe = nullptr;
            for (QAction* b : menue->actions())
                if (b->objectName() == QStringLiteral("HilfeF11")) hilfe = b;
            menue->insertAction(hilfe, a);
        }
    }
}

} // namespace

QList<Fensterbauer> AlleFenster(std::optional<quint16> live) {
    // Each window is a child of the main window. A window that a later one opens is kept here
    // until that one exists, so that no subsystem needs to know a later one.
    auto teilnehmer = std::make_shared<QPointer<TFormTeilnehmer>>();
    auto ergebnisse = std::make_shared<QPointer<TFormErgebnisse>>();
    auto ausgabe = std::make_shared<QPointer<TFormAusgabe>>();
    auto scheibe = std::make_shared<QPointer<TFormScheibe>>();
    auto schusszeit = std::make_shared<QPointer<TFormTimer>>();
    auto vorbereitung = std::make_shared<QPointer<TFormVbTimer>>();
    return {
        [teilnehmer](Fensterumfeld& u) {
            *teilnehmer = new TFormTeilnehmer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Teilnehmer, *teilnehmer);
        },
        [ergebnisse](Fensterumfeld& u) {
            *ergebnisse = new TFormErgebnisse(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Ergebnisse, *ergebnisse);
        },
        [ergebnisse, scheibe](Fensterumfeld& u) {
            *scheibe = new TFormScheibe(u.z, u.p, &u.hauptfenster);
            // A cell text the end of the program leaves behind goes to the shot journal.
            if (*ergebnisse)
                (*ergebnisse)
                    ->setZelleVerworfen([&z = u.z, &p = u.p](int t, int s, const QString& text) {
                        Schussjournal journal(p);
                        journal.SetPfad(Schussjournal::PfadZu(z.ArbeitsdateiPfad));
                        journal.Schreiben(QStringLiteral("VERWORFEN"), QStringLiteral("-"),
                                          SlotText(z, t, s) +
                                              QStringLiteral(": \"%1\" beim Programmende "
                                                             "nicht gespeichert")
                                                  .arg(text));
                    });
            // Shots the journal holds but the working file lost go in at start-up, before the
            // operator types anything; the main window is on screen by then.
            QTimer::singleShot(0, *scheibe, [fenster = QPointer<TFormScheibe>(*scheibe)] {
                if (fenster) fenster->SchussprotokollNachtragen();
            });
            if (*ergebnisse)
                (*ergebnisse)->setScheibeOeffnen([fenster = QPointer<TFormScheibe>(*scheibe)] {
                    if (fenster) fenster->exec();
                });
        },
        [ergebnisse, scheibe, ausgabe](Fensterumfeld& u) {
            *ausgabe = new TFormAusgabe(u.z, u.p, &u.hauptfenster);
            auto anzeigen = [fenster = QPointer<TFormAusgabe>(*ausgabe)](int sortierung,
                                                                         int bisSchuss) {
                if (fenster) fenster->Anzeigen(sortierung, bisSchuss);
            };
            if (*ergebnisse) (*ergebnisse)->setSortiertAnzeigen(anzeigen);
            if (*scheibe) (*scheibe)->setSortiertAnzeigen(anzeigen);
        },
        // The countdowns: F6 from the grid, the target window and the sorted output, F10 from
        // the grid, the target window and the participant list. Each caller keeps its machine
        // connection while a timer is shown.
        [ergebnisse, scheibe, ausgabe, schusszeit](Fensterumfeld& u) {
            QPointer<TFormTimer> timer = new TFormTimer(u.z, u.p, &u.hauptfenster);
            *schusszeit = timer;
            if (*ergebnisse)
                (*ergebnisse)->setTimerSchusszeitOeffnen([timer, ergebnisse] {
                    if (timer) timer->Zeigen(*ergebnisse);
                });
            if (*scheibe)
                (*scheibe)->setTimerSchusszeitOeffnen([timer, scheibe] {
                    if (timer) timer->Zeigen(*scheibe);
                });
            if (*ausgabe)
                (*ausgabe)->SetzeTimerSchusszeit([timer, ausgabe] {
                    if (timer) timer->Zeigen(*ausgabe);
                });
        },
        [teilnehmer, ergebnisse, scheibe, vorbereitung](Fensterumfeld& u) {
            QPointer<TFormVbTimer> vb = new TFormVbTimer(u.z, u.p, &u.hauptfenster);
            *vorbereitung = vb;
            if (*ergebnisse)
                (*ergebnisse)->setTimerVorbereitungOeffnen([vb, ergebnisse] {
                    if (vb) vb->Zeigen(*ergebnisse);
                });
            if (*scheibe)
                (*scheibe)->setTimerVorbereitungOeffnen([vb, scheibe] {
                    if (vb) vb->Zeigen(*scheibe);
                });
            if (*teilnehmer)
                (*teilnehmer)->setVorbereitungsTimerHandler([vb](QWidget* eltern) {
                    if (vb) vb->Zeigen(eltern);
                });
        },
        [scheibe, schusszeit, vorbereitung](Fensterumfeld& u) {
            KommandosEinrichten(u, *scheibe, *schusszeit, *vorbereitung);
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
                    if (z.Ausscheidung)
                        DruckeAusscheidungsliste(ziel, *z.Ausscheidung,
                                                 LetzterVollstaendigerSchuss(*z.Ausscheidung));
                    else
                        DruckeUnsortiert(ziel, z);
                    ziel.Abschliessen();
                    DruckfehlerMelden(p, gitter, ziel);
                });
            if (QPointer<TFormAusgabe> fenster = *ausgabe)
                fenster->SetzeDrucken(
                    [&z, &p, fenster](QPrinter& drucker, const Rangliste& r, int sortierung,
                                      bool grafik) {
                        Geraeteziel ziel(drucker);
                        if (z.Ausscheidung) {
                            const int k = LetzterVollstaendigerSchuss(*z.Ausscheidung);
                            if (grafik)
                                DruckeAusscheidungsgrafik(ziel, *z.Ausscheidung, k);
                            else
                                DruckeAusscheidungsliste(ziel, *z.Ausscheidung, k);
                        } else {
                            DruckeSortiert(ziel, z, r, sortierung);
                        }
                        ziel.Abschliessen();
                        DruckfehlerMelden(p, fenster, ziel);
                    });
            u.hauptfenster.SetzeFenster(Menuebefehl::Ausgabe,
                                        new TDruckAll(u.z, u.p, &u.hauptfenster));
        },
        [](Fensterumfeld& u) {
            auto* fenster = new TFormEinstellungenTimer(u.z, u.p, &u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Einstellungen, fenster);
        },
        ZuschaueranzeigeEinrichten,
        [live](Fensterumfeld& u) {
            auto* steuerung = new LiveSteuerung(u.z, u.p, u.hauptfenster);
            // A club that always runs the live page starts with it, without a box each time.
            if (live) steuerung->Einschalten(*live, false);
        },
    };
}

} // namespace tarvik
