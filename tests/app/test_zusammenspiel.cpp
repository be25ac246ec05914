// The program's windows together, as start-up makes them: the menu opens the windows of the
// other subsystems, and the results grid's F9 keys show the standings of what was typed.

#include "app/fensterliste.h"
#include "audience/zuschauerfenster.h"
#include "core/finaldatei.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "participants/startnummerndruck.h"
#include "participants/teilnehmerdialog.h"
#include "participants/teilnehmerfenster.h"
#include "printing/druckalle.h"
#include "ranking/ausgabefenster.h"
#include "results/ergebnisfenster.h"
#include "support/ausscheidungsbeispiel.h"
#include "support/skriptplattform.h"
#include "target/scheibenfenster.h"
#include "timers/kommandofenster.h"
#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tarvik;

using Oeffnen = std::function<void(TForm1&)>;
// Lets the opener functions be a column of the test table.
Q_DECLARE_METATYPE(Oeffnen)

namespace {

// Runs fn inside the next modal window's event loop, once it is the active modal widget.
template <class T, class F> void ImNaechstenDialog(F fn) {
    // The call only queues a timer and returns, so it must come before the statement that opens
    // the window; that window's own loop then runs fn. A lambda that captures locals by reference
    // works because the opening call blocks until the window is closed. For the same reason fn has
    // to get the window closed, or the opening call does not return. If no T turns up in time,
    // QTRY_VERIFY leaves this lambda only and fn is not run.
    QTimer::singleShot(0, [fn] {
        QTRY_VERIFY(qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr);
        auto* fenster = qobject_cast<T*>(QApplication::activeModalWidget());
        QApplication::setActiveWindow(fenster);
        fn(fenster);
    });
}

} // namespace

// Each test starts the whole program in its own temporary folder, puts its finalists straight into
// the Zustand and drives the windows by actions and key clicks. Modal windows nest as in real use:
// the handler for an inner window is queued inside the handler of the outer one, just before the
// key that opens it.
class TestZusammenspiel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menueOeffnetDieFensterUndF9ZeigtDieRangliste();
    void f5OeffnetDieScheibe();
    void f6UndF10OeffnenDieTimerVonJedemAufrufer();
    void kommandosAusDemMenueUndDerScheibe();
    void strgF12AusJedemFenster_data();
    void strgF12AusJedemFenster();
};

// Goes through three menu entries in turn. The handlers only note what they saw, and the checks
// follow once the windows are closed: a QVERIFY failing inside a handler would return before
// reject() and leave the dialog open.
void TestZusammenspiel::menueOeffnetDieFensterUndF9ZeigtDieRangliste() {
    QTemporaryDir dir;
    test::SkriptPlattform p;
    Programmstart start(p, dir.path());
    QVERIFY(start.Starten(AlleFenster()));
    TForm1& haupt = *start.Hauptfenster();
    QVERIFY(haupt.Aktion(Menuebefehl::Teilnehmer)->isEnabled());
    QVERIFY(haupt.Aktion(Menuebefehl::Ergebnisse)->isEnabled());
    QVERIFY(haupt.Aktion(Menuebefehl::Ausgabe)->isEnabled());
    QVERIFY(haupt.Aktion(Menuebefehl::Einstellungen)->isEnabled());

    // Eight finalists; the two on places 2 and 3 after shot 10 shoot off.
    Zustand& z = start.zustand();
    // Qualification scores are whole rings, final shots hundredths of a ring. Slots 2 and 3 share
    // 392 and ten shots of 980, so both stand at 392 + 98.0 = 490.0 after shot 10.
    const int vorkampf[8] = {395, 393, 392, 392, 390, 390, 387, 388};
    for (int i = 0; i < 8; ++i) {
        auto& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QStringLiteral("Schütze %1").arg(i + 1));
        t.VorkampfErgebnis = vorkampf[i];
        t.VorkampfSchuss = 40;
        // Average per shot in hundredths, cut off by the integer division: 395 * 100 / 40 gives
        // 987.
        t.VorkampfSchnitt = vorkampf[i] * 100 / 40;
        const int wert = 1000 - 10 * (i == 3 ? 2 : i); // slots 2 and 3 tie
        for (int s = 0; s < 10; ++s)
            t.Schuss[s].Ringe = wert;
    }
    z.TeilnehmerAnzahl = 8;
    // Shot 11 may only break the tie. Added to the totals it would lift slot 3 to 490.0 + 10.2 =
    // 500.2, past slot 0 with 495.0, yet the order expected below keeps slot 0 first. The other
    // slots have no shot 11.
    z.WettkampfDaten.Teilnehmer[2].Schuss[10].Ringe = 950;  // Schütze 3
    z.WettkampfDaten.Teilnehmer[3].Schuss[10].Ringe = 1020; // Schütze 4

    // The participant list opens from the menu and shows the finalists; its F8 opens the
    // start-number cards.
    bool teilnehmerGesehen = false;
    bool kartenGesehen = false;
    ImNaechstenDialog<TFormTeilnehmer>([&](TFormTeilnehmer* f) {
        teilnehmerGesehen = f->windowTitle().startsWith(QStringLiteral("Teilnehmer ["));
        ImNaechstenDialog<TFormTlnStNrPrint>([&](TFormTlnStNrPrint* karten) {
            kartenGesehen = karten->windowTitle() == QStringLiteral("Startnummern drucken");
            karten->reject();
        });
        // Returns only after the cards dialog has been rejected, so the list is closed after the
        // dialog it opened.
        f->drucken1()->trigger();
        f->reject();
    });
    haupt.Aktion(Menuebefehl::Teilnehmer)->trigger();
    QVERIFY(teilnehmerGesehen);
    QVERIFY(kartenGesehen);

    // "&Ausgabe" opens the print-all dialog.
    bool ausgabeGesehen = false;
    ImNaechstenDialog<TDruckAll>([&](TDruckAll* d) {
        ausgabeGesehen = d->windowTitle() == QStringLiteral("Ergebnisausgabe");
        d->reject();
    });
    haupt.Aktion(Menuebefehl::Ausgabe)->trigger();
    QVERIFY(ausgabeGesehen);

    // Results grid: cursor on shot 11 (S 1), Ctrl+F9 ranks by the final result after shot 11.
    QList<int> reihenfolge;
    int bisSchuss = -1;
    ImNaechstenDialog<TFormErgebnisse>([&](TFormErgebnisse* grid) {
        // Rows count from 1 and shot n is in column n + 2: row 1 is slot 0, column 13 is shot 11.
        grid->CursorSetzen(1, 13);
        ImNaechstenDialog<TFormAusgabe>([&](TFormAusgabe* ausgabe) {
            // Shot limit and ranking are copied out before Escape closes the window.
            bisSchuss = ausgabe->BisSchuss();
            for (int r = 0; r < 8; ++r)
                reihenfolge << ausgabe->Ergebnis().Rangfolge[r];
            QTest::keyClick(ausgabe, Qt::Key_Escape);
        });
        // The key click blocks while the standings are open, so EndeClick() closes the grid after
        // them.
        QTest::keyClick(grid->Gitter(), Qt::Key_F9, Qt::ControlModifier);
        grid->EndeClick();
    });
    haupt.Aktion(Menuebefehl::Ergebnisse)->trigger();
    QCOMPARE(bisSchuss, 11);
    // Shot 11 decided the tie in favour of Schütze 4 (slot 3).
    QCOMPARE(reihenfolge, (QList<int>{0, 1, 3, 2, 4, 5, 6, 7}));

    // Closing the grid wrote the working file.
    Zustand gelesen;
    // A fresh Zustand with the defaults is filled from the file, so the values checked below
    // cannot come from the running program's memory.
    KonfigVorgaben(gelesen);
    QVERIFY(FinaldateiLesen(gelesen, z.ArbeitsdateiPfad));
    QCOMPARE(gelesen.TeilnehmerAnzahl, 8);
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[3].Schuss[10].Ringe, 1020);
    QVERIFY(!p.unbeantwortet);
    start.Beenden();
}

// F5 in the grid opens the target window; a shot received there is in the grid afterwards, and
// F9 there shows the standings after the cursor's shot.
void TestZusammenspiel::f5OeffnetDieScheibe() {
    QTemporaryDir dir;
    test::SkriptPlattform p;
    Programmstart start(p, dir.path());
    QVERIFY(start.Starten(AlleFenster()));
    Zustand& z = start.zustand();
    z.Konfiguration.Maschine.MaschinenTyp = 3; // no port opened in this test
    for (int i = 0; i < 2; ++i) {
        auto& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QStringLiteral("Schütze %1").arg(i + 1));
    }
    z.TeilnehmerAnzahl = 2;

    QString zelle;
    int bisSchuss = -1;
    ImNaechstenDialog<TFormErgebnisse>([&](TFormErgebnisse* grid) {
        ImNaechstenDialog<TFormScheibe>([&](TFormScheibe* scheibe) {
            // Calls the receive handler directly with the text of one shot, so no device or port
            // is needed. The shot goes to the grid's cursor, here slot 0, shot 1.
            scheibe->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=1;10.4;100;0;100;N"));
            ImNaechstenDialog<TFormAusgabe>([&](TFormAusgabe* ausgabe) {
                bisSchuss = ausgabe->BisSchuss();
                QTest::keyClick(ausgabe, Qt::Key_Escape);
            });
            QTest::keyClick(scheibe, Qt::Key_F9);
            QTest::keyClick(scheibe, Qt::Key_Escape);
        });
        QTest::keyClick(grid->Gitter(), Qt::Key_F5);
        // Read after F5 has returned, when the target window is closed again, and before the grid
        // itself closes.
        zelle = grid->Zelle(1, 3);
        grid->EndeClick();
    });
    start.Hauptfenster()->Aktion(Menuebefehl::Ergebnisse)->trigger();
    QCOMPARE(bisSchuss, 1);
    QCOMPARE(zelle.trimmed(), QStringLiteral("10.4"));
    // The cell shows only the ring value; Y proves that the position was stored as well.
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[0].Y, -100);
    QVERIFY(!p.unbeantwortet);
    start.Beenden();
}

// Opens the timers from the grid, the target window, the sorted output and the participant list,
// and notes the order in which they appear.
void TestZusammenspiel::f6UndF10OeffnenDieTimerVonJedemAufrufer() {
    QTemporaryDir dir;
    test::SkriptPlattform p;
    Programmstart start(p, dir.path());
    QVERIFY(start.Starten(AlleFenster()));
    TForm1& haupt = *start.Hauptfenster();
    Zustand& z = start.zustand();
    for (int i = 0; i < 2; ++i) {
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Schütze %1").arg(i + 1));
    }
    z.TeilnehmerAnzahl = 2;
    z.Konfiguration.Maschine.MaschinenTyp = 3; // the target window opens no port here
    QStringList geoeffnet;
    // Serves both timer classes through their QDialog base. It keeps the first word of the title,
    // which is enough to tell them apart, and closes the timer so that the key click that opened
    // it can return.
    auto schliessen = [&geoeffnet](QDialog* timer) {
        geoeffnet << timer->windowTitle().section(QLatin1Char(' '), 0, 0);
        QTest::keyClick(timer, Qt::Key_Escape);
    };

    ImNaechstenDialog<TFormErgebnisse>([&](TFormErgebnisse* grid) {
        ImNaechstenDialog<TFormTimer>(schliessen);
        QTest::keyClick(grid->Gitter(), Qt::Key_F6);
        ImNaechstenDialog<TFormVbTimer>(schliessen);
        // The timer was the active window until it closed; the grid has to be active again before
        // it gets the next key.
        QApplication::setActiveWindow(grid);
        QTest::keyClick(grid->Gitter(), Qt::Key_F10);
        // The target window hides itself while the shot timer is shown and comes back.
        ImNaechstenDialog<TFormScheibe>([&](TFormScheibe* scheibe) {
            // An empty callback takes the place of the target window's wait, so the test spends no
            // time in it.
            scheibe->setWarten([](int) {});
            ImNaechstenDialog<TFormTimer>(schliessen);
            QTest::keyClick(scheibe, Qt::Key_F6);
            ImNaechstenDialog<TFormVbTimer>(schliessen);
            QApplication::setActiveWindow(scheibe);
            QTest::keyClick(scheibe, Qt::Key_F10);
            QTest::keyClick(scheibe, Qt::Key_Escape);
        });
        QApplication::setActiveWindow(grid);
        QTest::keyClick(grid->Gitter(), Qt::Key_F5);
        // The sorted output's F6 shows the timer and then closes the sorted output.
        ImNaechstenDialog<TFormAusgabe>([&](TFormAusgabe* ausgabe) {
            // No Escape is sent to the output after this. If F6 left it open, the F9 click further
            // down would not return.
            ImNaechstenDialog<TFormTimer>(schliessen);
            QTest::keyClick(ausgabe, Qt::Key_F6);
        });
        QApplication::setActiveWindow(grid);
        QTest::keyClick(grid->Gitter(), Qt::Key_F9);
        grid->EndeClick();
    });
    haupt.Aktion(Menuebefehl::Ergebnisse)->trigger();

    ImNaechstenDialog<TFormTeilnehmer>([&](TFormTeilnehmer* liste) {
        ImNaechstenDialog<TFormVbTimer>(schliessen);
        QTest::keyClick(liste, Qt::Key_F10);
        liste->reject();
    });
    haupt.Aktion(Menuebefehl::Teilnehmer)->trigger();

    // In order: F6 and F10 in the grid, F6 and F10 in the target window, F6 in the sorted output,
    // F10 in the participant list.
    QCOMPARE(geoeffnet, (QStringList{"Timer", "Vorbereitungszeit", "Timer", "Vorbereitungszeit",
                                     "Timer", "Vorbereitungszeit"}));
    QVERIFY(!p.unbeantwortet);
    start.Beenden();
}

// Opens the command panel first from the main menu, then with Ctrl+K from the target window, and
// checks that it is one and the same panel both times.
void TestZusammenspiel::kommandosAusDemMenueUndDerScheibe() {
    QTemporaryDir dir;
    test::SkriptPlattform p;
    Programmstart start(p, dir.path());
    QVERIFY(start.Starten(AlleFenster()));
    TForm1& haupt = *start.Hauptfenster();
    Zustand& z = start.zustand();
    z.Ausscheidung = test::AusscheidungsBeispiel(10);
    for (int i = 0; i < 2; ++i) {
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Schütze %1").arg(i + 1));
    }
    z.TeilnehmerAnzahl = 2;
    z.Konfiguration.Maschine.MaschinenTyp = 3;

    auto panel = [&haupt] { return haupt.findChild<TFormKommandos*>(); };
    QVERIFY(panel());
    QAction* menue = nullptr;
    // Looked up by object name, so the visible text of the entry can change without breaking the
    // test.
    for (QAction* a : haupt.menuBar()->actions())
        if (a->objectName() == QLatin1String("Kommandos")) menue = a;
    QVERIFY(menue);
    QCOMPARE(menue->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    menue->trigger();
    // The panel is not modal: trigger() has already returned while it is open, so no
    // ImNaechstenDialog is needed. The pointer is kept for the second half, where the same object
    // must turn up under the target window.
    TFormKommandos* k = panel();
    QVERIFY(k->isVisible());
    QCOMPARE(k->NaechstesText()->text(),
             QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));
    // Closed here so that only Ctrl+K can make it visible again.
    k->close();

    // From the target window, which runs modally, the panel becomes one of its windows, so that
    // the modal target window does not block it.
    bool geoeffnet = false;
    ImNaechstenDialog<TFormErgebnisse>([&](TFormErgebnisse* grid) {
        ImNaechstenDialog<TFormScheibe>([&](TFormScheibe* scheibe) {
            auto* leiste = scheibe->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
            QAction* eintrag = nullptr;
            for (QAction* a : leiste->actions())
                if (a->objectName() == QLatin1String("Kommandos")) eintrag = a;
            QVERIFY(eintrag);
            QTest::keyClick(scheibe, Qt::Key_K, Qt::ControlModifier);
            // All three must hold: visible, owned by the target window, and still a window of its
            // own. A parent without the window flag would embed the panel in the target window.
            geoeffnet = k->isVisible() && k->parentWidget() == scheibe && k->isWindow();
            k->close();
            QApplication::setActiveWindow(scheibe);
            QTest::keyClick(scheibe, Qt::Key_Escape);
        });
        QTest::keyClick(grid->Gitter(), Qt::Key_F5);
        grid->EndeClick();
    });
    haupt.Aktion(Menuebefehl::Ergebnisse)->trigger();
    QVERIFY(geoeffnet);
    QVERIFY(!p.unbeantwortet);
    start.Beenden();
}

// Ctrl+F12 opens and closes the audience display from whichever window is in front; the
// target window's F12 without it stays the cursor's.
void TestZusammenspiel::strgF12AusJedemFenster_data() {
    // An opener must block until its window is closed, because the test compares the results as
    // soon as it returns. An empty function stands for the main window, which is open without
    // being modal.
    QTest::addColumn<Oeffnen>("oeffnen");
    QTest::addColumn<QString>("klasse"); // the window in front
    QTest::newRow("Hauptfenster") << Oeffnen() << "TForm1";
    QTest::newRow("Teilnehmer") << Oeffnen([](TForm1& haupt) {
        haupt.Aktion(Menuebefehl::Teilnehmer)->trigger();
    }) << "TFormTeilnehmer";
    QTest::newRow("Ergebnisse") << Oeffnen([](TForm1& haupt) {
        haupt.Aktion(Menuebefehl::Ergebnisse)->trigger();
    }) << "TFormErgebnisse";
    // Runs the target window directly, without the grid that normally opens it.
    QTest::newRow("Scheibe") << Oeffnen([](TForm1& haupt) {
        haupt.findChild<TFormScheibe*>()->exec();
    }) << "TFormScheibe";
    QTest::newRow("Timer Schusszeit")
        << Oeffnen([](TForm1& haupt) { haupt.findChild<TFormTimer*>()->Zeigen(&haupt); })
        << "TFormTimer";
    QTest::newRow("Timer Vorbereitung")
        << Oeffnen([](TForm1& haupt) { haupt.findChild<TFormVbTimer*>()->Zeigen(&haupt); })
        << "TFormVbTimer";
    QTest::newRow("sortierte Ausgabe")
        << Oeffnen([](TForm1& haupt) { haupt.findChild<TFormAusgabe*>()->Anzeigen(0, 10); })
        << "TFormAusgabe";
    // Dialogs of those windows too.
    QTest::newRow("Teilnehmer neu")
        << Oeffnen([](TForm1& haupt) { haupt.findChild<TFormTlnNeu*>()->exec(); }) << "TFormTlnNeu";
    QTest::newRow("Startwert der Vorbereitungszeit")
        << Oeffnen([](TForm1& haupt) { haupt.findChild<TFormVbTimerStartWert*>()->exec(); })
        << "TFormVbTimerStartWert";
}

// Presses Ctrl+F12 twice in the window of the row and notes after each press whether the audience
// display is visible.
void TestZusammenspiel::strgF12AusJedemFenster() {
    QFETCH(Oeffnen, oeffnen);
    QFETCH(QString, klasse);
    QTemporaryDir dir;
    test::SkriptPlattform p;
    Programmstart start(p, dir.path());
    QVERIFY(start.Starten(AlleFenster()));
    TForm1& haupt = *start.Hauptfenster();
    Zustand& z = start.zustand();
    for (int i = 0; i < 2; ++i) {
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Schütze %1").arg(i + 1));
    }
    z.TeilnehmerAnzahl = 2;
    z.Konfiguration.Maschine.MaschinenTyp = 3; // the target window opens no port here
    // The display exists from start-up as a child of the main window; the keys only show and hide
    // it.
    auto* anzeige = haupt.findChild<TFormZuschauer*>();
    QVERIFY(anzeige);
    QList<bool> sichtbar;
    QString fenster;
    // Takes the class name from the window around w, so w may be a control inside it.
    const auto zweimal = [&](QWidget* w) {
        fenster = QString::fromLatin1(w->window()->metaObject()->className());
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(w, Qt::Key_F12, Qt::ControlModifier);
            sichtbar << anzeige->isVisible();
        }
    };
    if (!oeffnen) {
        haupt.show();
        QApplication::setActiveWindow(&haupt);
        QVERIFY(QTest::qWaitForWindowActive(&haupt));
        zweimal(&haupt);
    } else {
        // Waits for any QDialog; whether it was the right one is decided by the class name
        // compared at the end.
        ImNaechstenDialog<QDialog>([&](QDialog* d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            if (auto* scheibe = qobject_cast<TFormScheibe*>(d)) {
                scheibe->setWarten([](int) {});
                // The keys go to the participant list of the target window, where plain F12
                // belongs to the cursor. AktTeilnehmer staying 0 shows that Ctrl+F12 was not taken
                // for F12 as well.
                zweimal(scheibe->TeilnehmerListe());
                // The cursor stayed where it was.
                QCOMPARE(z.AktTeilnehmer, 0);
            } else {
                // Keys go where the operator's would, to the focused control, or to the dialog
                // itself if nothing in it has the focus.
                zweimal(d->focusWidget() ? d->focusWidget() : d);
            }
            d->reject();
        });
        oeffnen(haupt);
    }
    // Qt's class names include the namespace, which the table leaves out.
    QCOMPARE(fenster, QStringLiteral("tarvik::") + klasse);
    // The first press opens the display, the second closes it.
    QCOMPARE(sichtbar, (QList<bool>{true, false}));
    start.Beenden();
}

// These tests show real widgets and so need the full application object, not the GUI-less one.
QTEST_MAIN(TestZusammenspiel)
#include "test_zusammenspiel.moc"
