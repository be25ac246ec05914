// The print-all dialog: which jobs in which order after one print dialog, and the choice kept
// in the settings file.

#include "aufzeichner.h"
#include "ranking/beispielfinale.h"
#include "support/skriptplattform.h"

#include "printing/druckalle.h"
#include "printing/ergebnisdruck.h"

#include "core/desktop.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// One test's world: state, scripted platform, recording print target and the dialog under test.
// Members are destroyed in reverse order, so the dialog goes before the state, platform and target
// it works with, and the temporary folder is removed last.
struct Umgebung {
    QTemporaryDir ordner;
    Zustand z;
    SkriptPlattform p;
    AufzeichnendesZiel ziel;
    std::unique_ptr<TDruckAll> dialog;
    Umgebung() {
        KonfigVorgaben(z);
        BeispielFinale(z);
        // Cleared after the defaults are loaded, so each test starts with no box stored as chosen,
        // whatever the defaults hold.
        for (int8_t& f : z.Konfiguration.DruckAuswahl)
            f = 0;
        // Both files lie in this object's own temporary folder, so a test that writes settings
        // touches neither the user's files nor those of another test.
        z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
        dialog = std::make_unique<TDruckAll>(z, p);
        dialog->SetzeZielbauer(Aufzeichnen(ziel));
    }
    // The ten flags as the settings file holds them.
    QList<int> GeschriebeneAuswahl() const {
        // Reads into a fresh state instead of z, so the answer shows what is on disk and not what
        // the dialog left in memory. A failed read gives an empty list, which can't equal the ten
        // flags a test expects.
        Zustand gelesen;
        if (!KonfigLesen(gelesen, z.KonfigdateiPfad)) return {};
        return QList<int>(std::begin(gelesen.Konfiguration.DruckAuswahl),
                          std::end(gelesen.Konfiguration.DruckAuswahl));
    }
};

} // namespace

// Each test slot builds its own Umgebung, so no slot depends on another having run. The usual path
// is: queue the answers, show the dialog, tick boxes, press the print button, then look at the
// recorded jobs and the written flags.
class TestDruckAlle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SchriftenErsetzen(); }

    void aufbau() {
        Umgebung u;
        TDruckAll& d = *u.dialog;
        QCOMPARE(d.windowTitle(), QStringLiteral("Ergebnisausgabe"));
        QCOMPARE(d.size(), QSize(272, 318));
        const QStringList texte{"Ergebnisse unsortiert",
                                "sortiert nach Summe Vorkampf+Finale",
                                "sortiet nach Finalergebnis",
                                "sortiet nach Differenz zu Schnitt Vorkampf",
                                "sortiert nach Summe Vorkampf+Finale",
                                "sortiet nach Finalergebnis",
                                "sortiert nach Differenz zu Schnitt Vorkampf"};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(d.Kasten(i)->text(), texte[i]);
            QCOMPARE(d.Kasten(i)->layoutDirection(), Qt::RightToLeft);
        }
        // The cast gives null if the parent is not a group box, so the check below must come
        // before the titles are read. Box 1 stands for the table group, box 4 for the graphics
        // group.
        auto* tabelle = qobject_cast<QGroupBox*>(d.Kasten(1)->parentWidget());
        auto* grafik = qobject_cast<QGroupBox*>(d.Kasten(4)->parentWidget());
        QVERIFY(tabelle && grafik);
        QCOMPARE(tabelle->title(), QStringLiteral("Tabelle"));
        QCOMPARE(grafik->title(), QStringLiteral("Grafik"));
        QCOMPARE(d.buttonDrucken()->text(), QStringLiteral("&Drucken"));
        QCOMPARE(d.buttonHilfe()->text(), QStringLiteral("&Hilfe"));
        QCOMPARE(d.buttonAbbrechen()->text(), QStringLiteral("A&bbrechen"));
        // Shown first, because the closing check after Escape would hold trivially for a dialog
        // that was never visible.
        d.show();
        d.buttonHilfe()->click();
        QCOMPARE(u.p.hilfeThemen, QList<int>{27});
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    // Each row gives the boxes in the order they are ticked and the job titles in the order they
    // must be printed.
    void auswahl_data() {
        QTest::addColumn<QList<int>>("kaesten");
        QTest::addColumn<QStringList>("titel");
        QTest::newRow("alle sieben in fester Reihenfolge")
            << QList<int>{0, 1, 2, 3, 4, 5, 6}
            << QStringList{"Ergebnisse unsortiert",
                           "FinErg Tab sortiert nach VK+Finalerg",
                           "FinErg Tab sortiert nach Finalerg",
                           "FinErg Tab sortiert nach Differnz zu VK",
                           "FinErg Grafik sortiert nach VK+Finalerg",
                           "FinErg Grafik sortiert nach Finalerg",
                           "FinErg Grafik sortiert nach Differnz zu VK"};
        // Box 5 is ticked before box 3, yet the job of box 3 comes first: the print order follows
        // the box numbers, not the clicks.
        QTest::newRow("Grafik vor Tabelle angeklickt")
            << QList<int>{5, 3}
            << QStringList{"FinErg Tab sortiert nach Differnz zu VK",
                           "FinErg Grafik sortiert nach Finalerg"};
    }
    void auswahl() {
        QFETCH(QList<int>, kaesten);
        QFETCH(QStringList, titel);
        Umgebung u;
        // Set after Umgebung has cleared all flags, so a stale 1 really is in memory when the
        // dialog saves.
        u.z.Konfiguration.DruckAuswahl[8] = 1; // flags 7..9 are always written as 0
        u.p.druckAntworten.enqueue(true);
        u.dialog->show();
        for (int i : kaesten)
            u.dialog->Kasten(i)->setChecked(true);
        u.dialog->buttonDrucken()->click();
        QVERIFY(!u.dialog->isVisible());
        QVERIFY(u.p.druckAntworten.isEmpty()); // one print dialog for all jobs
        QCOMPARE(u.ziel.titel, titel);
        // Expected file contents, built from the ticked boxes: {5, 3} gives 0, 0, 0, 1, 0, 1, 0,
        // 0, 0, 0.
        QList<int> flags(10, 0);
        for (int i : kaesten)
            flags[i] = 1;
        QCOMPARE(u.GeschriebeneAuswahl(), flags);
        // The ranked jobs rank after every shot fired: Markus won the shoot-off for place 2.
        const auto& seite = u.ziel.seiten.last();
        QVERIFY(seite->Texte(QStringLiteral("Markus Weiß")).size() >= 1);
    }

    // Each ranked job in its own order and after the last shot fired: every page is the page
    // the sorted output prints for that order and shot. The three orders rank the sample final
    // differently, and shot 11 changes the places, so a job in the wrong order or after the
    // wrong shot shows.
    void jederAuftragInSeinerOrdnung() {
        Umgebung u;
        const int K = SchussStand(u.z);
        QCOMPARE(K, 11);
        // Turns a page into strings such as "256,282 Text", so a comparison covers the position
        // and sequence of the texts as well as their wording. Lines and dots are left out.
        auto inhalt = [](const Aufzeichner& seite) {
            QStringList texte;
            for (const AufgezeichneterText& t : seite.texte)
                texte << QStringLiteral("%1,%2 %3").arg(t.oben.x()).arg(t.oben.y()).arg(t.text);
            return texte;
        };
        // Makes one reference page by calling the print function directly. It records into a local
        // target, so u.ziel stays empty for the dialog's own six jobs. A failed print or a page
        // count other than one gives an empty list, which the caller rejects.
        auto seite = [&](bool grafik, int ordnung, int bisSchuss) {
            AufzeichnendesZiel ziel;
            const Rangliste r = Berechne(u.z, ordnung, bisSchuss);
            if (!(grafik ? DruckeRanggrafik(ziel, u.z, r, ordnung)
                         : DruckeRangliste(ziel, u.z, r, ordnung)) ||
                ziel.seiten.size() != 1)
                return QStringList();
            return inhalt(*ziel.seiten[0]);
        };
        QList<QStringList> erwartet;
        // Tables first, then graphics, each in orders 0 to 2. That puts the reference for box i +
        // 1 at index i: erwartet[3] is the graphic in order 0, box 4.
        for (bool grafik : {false, true})
            for (int ordnung = 0; ordnung < 3; ++ordnung) {
                erwartet << seite(grafik, ordnung, K);
                QVERIFY(!erwartet.last().isEmpty());
            }
        // The references tell the orders apart, and shot 11 from shot 10.
        for (int i = 0; i < 6; ++i)
            for (int k = i + 1; k < 6; ++k)
                QVERIFY(erwartet[i] != erwartet[k]);
        QVERIFY(seite(false, 0, FinalschussAnzahl) != erwartet[0]);
        QVERIFY(seite(true, 0, FinalschussAnzahl) != erwartet[3]);

        u.p.druckAntworten.enqueue(true);
        u.dialog->show();
        // Box 0 is left out, since the unsorted list has no ranking order to compare.
        for (int i = 1; i < 7; ++i)
            u.dialog->Kasten(i)->setChecked(true);
        u.dialog->buttonDrucken()->click();
        // The count is checked before the loop, which indexes six pages.
        QCOMPARE(u.ziel.seiten.size(), 6);
        for (int i = 0; i < 6; ++i)
            QVERIFY2(inhalt(*u.ziel.seiten[i]) == erwartet[i], qPrintable(u.ziel.titel.value(i)));
    }

    // With no box ticked the print button still closes the dialog and writes the choice. No print
    // answer is queued, and no job may reach the target.
    void nichtsAngekreuzt() {
        Umgebung u;
        // All ten flags start at 1, so the zeros in the file can only come from this save,
        // including flags 7 to 9, which have no box.
        for (int8_t& f : u.z.Konfiguration.DruckAuswahl)
            f = 1;
        u.dialog->show();
        for (int i = 0; i < 7; ++i)
            u.dialog->Kasten(i)->setChecked(false);
        u.dialog->buttonDrucken()->click();
        QVERIFY(!u.dialog->isVisible());
        QVERIFY(u.ziel.titel.isEmpty());
        QCOMPARE(u.GeschriebeneAuswahl(), QList<int>(10, 0));
    }

    // A cancelled print dialog leaves this dialog open with its tick intact and starts no job, but
    // the choice is already stored in memory by then.
    void druckdialogAbgebrochen() {
        Umgebung u;
        u.p.druckAntworten.enqueue(false);
        u.dialog->show();
        u.dialog->Kasten(2)->setChecked(true);
        u.dialog->buttonDrucken()->click();
        QVERIFY(u.dialog->isVisible());
        QVERIFY(u.ziel.titel.isEmpty());
        QVERIFY(u.dialog->Kasten(2)->isChecked());
        // The flag is an int8_t; the cast gives QCOMPARE two ints and makes a failure print a
        // number instead of a character.
        QCOMPARE(int(u.z.Konfiguration.DruckAuswahl[2]), 1);
        // Closing without printing keeps the stored choice, and the file gets it.
        u.dialog->buttonAbbrechen()->click();
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(u.GeschriebeneAuswahl(), (QList<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    }

    // The elimination final offers its own three printouts and keeps the classic choice of the
    // boxes it does not show.
    void ausscheidungsfinale() {
        Umgebung u;
        // Box 2 is hidden in the elimination final, so this 1 has no visible tick and must survive
        // the save.
        u.z.Konfiguration.DruckAuswahl[2] = 1;
        Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LP10"));
        for (int i = 0; i < 3; ++i) {
            AFTeilnehmer t;
            t.StartNr = i + 1;
            t.Name = QStringLiteral("Finalist %1").arg(i + 1);
            f.Teilnehmer.push_back(t);
        }
        f.Ausrichten();
        u.z.Ausscheidung = f;
        u.p.druckAntworten.enqueue(true);
        u.dialog->show();
        QCOMPARE(u.dialog->Kasten(0)->text(), QStringLiteral("Startliste"));
        // Boxes 0, 1 and 4 carry the three printouts; the other four must be hidden while the
        // dialog itself is visible.
        for (int i : {2, 3, 5, 6}) QVERIFY(!u.dialog->Kasten(i)->isVisible());
        for (int i : {0, 1, 4}) u.dialog->Kasten(i)->setChecked(true);
        u.dialog->buttonDrucken()->click();
        QCOMPARE(u.ziel.titel, (QStringList{"Finale Startliste", "Finale Ergebnisliste",
                                            "Finale Platzgrafik"}));
        // Flags 0, 1 and 4 come from the ticks just made, flag 2 from the value set at the start.
        QCOMPARE(u.GeschriebeneAuswahl(), (QList<int>{1, 1, 1, 0, 1, 0, 0, 0, 0, 0}));
        QVERIFY(u.ziel.seiten.first()->Texte(QStringLiteral("Finalist 3")).size() == 1);

        // Back with a classic final the seven boxes are there again with their texts.
        u.z.Ausscheidung.reset();
        u.dialog->show();
        QCOMPARE(u.dialog->Kasten(0)->text(), QStringLiteral("Ergebnisse unsortiert"));
        QVERIFY(u.dialog->Kasten(2)->isVisible());
        QVERIFY(u.dialog->Kasten(2)->isChecked());
    }

    void auswahlNachNeustart() {
        // This folder outlives both Umgebung objects. Their own folders vanish with them, and the
        // settings file must survive the first one.
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        {
            // The scope ends the first dialog and its state, so only the file can carry the choice
            // over.
            Umgebung u;
            u.z.KonfigdateiPfad = pfad;
            u.p.druckAntworten.enqueue(true);
            u.dialog->show();
            u.dialog->Kasten(0)->setChecked(true);
            u.dialog->Kasten(6)->setChecked(true);
            u.dialog->buttonDrucken()->click();
        }
        Umgebung neu;
        // Loaded after the dialog was built but before it is shown, so the ticks must be taken
        // from the flags on showing.
        QVERIFY(KonfigLesen(neu.z, pfad));
        neu.dialog->show();
        for (int i = 0; i < 7; ++i)
            QCOMPARE(neu.dialog->Kasten(i)->isChecked(), i == 0 || i == 6);
    }

    void ohneSchussStartreihenfolge() {
        Umgebung u;
        // Zero rings in every shot count as no shot fired. All finalists are then equal by final
        // result, and the ranked list must fall back to start order.
        for (int slot = 0; slot < u.z.TeilnehmerAnzahl; ++slot)
            for (TSchuss& s : u.z.WettkampfDaten.Teilnehmer[slot].Schuss)
                s.Ringe = 0;
        u.p.druckAntworten.enqueue(true);
        u.dialog->show();
        u.dialog->Kasten(2)->setChecked(true);
        u.dialog->buttonDrucken()->click();
        QCOMPARE(u.ziel.seiten.size(), 1);
        // Names in start order, top to bottom.
        double vorher = -1;
        for (int slot = 0; slot < u.z.TeilnehmerAnzahl; ++slot) {
            const auto texte =
                u.ziel.seiten[0]->Texte(TextLesen(u.z.WettkampfDaten.Teilnehmer[slot].Name));
            QCOMPARE(texte.size(), 1);
            QVERIFY(texte[0].oben.y() > vorher);
            vorher = texte[0].oben.y();
        }
    }

    void fehlgeschlagenerAuftragWirdGemeldet() {
        Umgebung u;
        // The number is the index of the first job to fail, counted from 0: box 0 prints, and the
        // second job, box 4, fails.
        u.ziel.scheitertAb = 1;
        u.p.druckAntworten.enqueue(true);
        // Answers the error message; exactly one is expected, and it must name the failed job.
        u.p.antworten.enqueue(KnopfOk);
        u.dialog->show();
        u.dialog->Kasten(0)->setChecked(true);
        u.dialog->Kasten(4)->setChecked(true);
        u.dialog->buttonDrucken()->click();
        QCOMPARE(u.p.fragen.size(), 1);
        QCOMPARE(u.p.fragen[0].titel, QStringLiteral("Fehler"));
        QCOMPARE(u.p.fragen[0].symbol, Symbol::Fehler);
        QVERIFY(
            u.p.fragen[0].text.contains(QStringLiteral("FinErg Grafik sortiert nach VK+Finalerg")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
QTEST_MAIN(TestDruckAlle)
#include "test_druckalle.moc"
