// Start-number cards: the jobs of a printing run, the items of both card sizes, and the
// dialog that chooses them.

#include "aufzeichner.h"
#include "ranking/beispielfinale.h"
#include "support/skriptplattform.h"

#include "participants/startnummerndruck.h"
#include "participants/startnummernkarte.h"

#include "core/desktop.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// Five finalists in slots 0 to 4, printed with the start numbers 1 to 5. The last argument of
// Finalist is the average in hundredths of a ring: 975 appears on the card as 9.75.
Zustand Fuenf() {
    Zustand z;
    KonfigVorgaben(z);
    TextSchreiben(z.WettkampfDaten.Kopfzeile1, QStringLiteral("Schützenverein Tell 1888 e.V."));
    TextSchreiben(z.WettkampfDaten.Kopfzeile2, QStringLiteral("Finalschießen"));
    TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("Kreismeisterschaft"));
    TextSchreiben(z.WettkampfDaten.Kopfzeile4, QStringLiteral("am 07.03.2008"));
    Finalist(z, "Anna Berger", 397, 992);
    Finalist(z, "Thomas Müller", 396, 990);
    Finalist(z, "Julia Schäfer", 396, 975);
    Finalist(z, "Markus Weiß", 395, 987);
    Finalist(z, "Sabine Hoffmann", 395, 987);
    // Sabine Hoffmann's card shows "Luftpistole" because of this, while the first two finalists
    // get "Luftgewehr". Tests that check the pistol text therefore draw slot 4.
    z.WettkampfDaten.Teilnehmer[4].Scheibentyp = 1;
    return z;
}

// The card prints the first heading line by itself and joins the other three with single spaces
// into one line.
const QString kKopf234 = QStringLiteral("Finalschießen Kreismeisterschaft am 07.03.2008");

// A text centred on the page's middle with its top at y.
bool Mittig(const Aufzeichner& s, const QString& text, int y, int punkte) {
    // One matching record is enough, so the same text may also stand elsewhere, as it does with
    // two cards on a sheet. The centre may be off by one pixel for rounding; the top is cut to a
    // whole pixel and must then match exactly, as must the font size.
    for (const AufgezeichneterText& t : s.Texte(text))
        if (std::abs(t.oben.x() + t.breite / 2 - s.breite() / 2) <= 1.0 && int(t.oben.y()) == y &&
            t.punkte == punkte)
            return true;
    return false;
}

} // namespace

// The tests share no fields. Each builds its own Zustand, sets the card options it depends on, and
// looks either at one card drawn straight into an Aufzeichner, at the jobs collected by an
// AufzeichnendesZiel, or at the dialog.
class TestStartnummern : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SchriftenErsetzen(); }

    // "ab" is a start number counted from 1, while the sheets list slots counted from 0. The first
    // job of a run has the title TarvikStartnrAlle whatever the card size; the ones after it are
    // named after A4 or A5.
    void auftraege_data() {
        QTest::addColumn<int>("a4");
        QTest::addColumn<int>("alle");
        QTest::addColumn<int>("ab");
        QTest::addColumn<QList<QList<int>>>("blaetter");
        QTest::addColumn<QStringList>("titel");
        // Five cards in pairs leave the last sheet with a single card.
        QTest::newRow("A4/2 alle: drei Blätter")
            << 0 << 1 << 1 << QList<QList<int>>{{0, 1}, {2, 3}, {4}}
            << QStringList{"TarvikStartnrAlle", "TarvikStartnrA5", "TarvikStartnrA5"};
        // With all cards chosen the start number 3 has no effect; the run still begins at slot 0.
        QTest::newRow("A4 alle") << 1 << 1 << 3 << QList<QList<int>>{{0}, {1}, {2}, {3}, {4}}
                                 << QStringList{"TarvikStartnrAlle", "TarvikStartnrA4",
                                                "TarvikStartnrA4", "TarvikStartnrA4",
                                                "TarvikStartnrA4"};
        QTest::newRow("eine Karte")
            << 1 << 0 << 3 << QList<QList<int>>{{2}} << QStringList{"TarvikStartnrAlle"};
        // 9 is beyond the five finalists and is brought down to 5, which is slot 4. In the next
        // row 0 is raised to 1, which is slot 0.
        QTest::newRow("zu große Nummer: die letzte")
            << 0 << 0 << 9 << QList<QList<int>>{{4}} << QStringList{"TarvikStartnrAlle"};
        QTest::newRow("Nummer 0: die erste")
            << 0 << 0 << 0 << QList<QList<int>>{{0}} << QStringList{"TarvikStartnrAlle"};
    }
    void auftraege() {
        QFETCH(int, a4);
        QFETCH(int, alle);
        QFETCH(int, ab);
        QFETCH(QList<QList<int>>, blaetter);
        QFETCH(QStringList, titel);
        Zustand z = Fuenf();
        z.Konfiguration.StNrA4 = int8_t(a4);
        z.Konfiguration.StNrAlle = int8_t(alle);
        z.Konfiguration.StNrAb = int8_t(ab);
        // The plan is checked by itself first, then the printed jobs against the same list, so a
        // failure shows whether the planning or the drawing went wrong.
        QCOMPARE(Startnummernauftraege(z), blaetter);
        AufzeichnendesZiel ziel;
        QVERIFY(DruckeStartnummern(ziel, z));
        QCOMPARE(ziel.titel, titel);
        for (int i = 0; i < blaetter.size(); ++i) {
            // Titles, orientations and pages are parallel lists with one entry a job, so index i
            // is the same sheet in all of them.
            QCOMPARE(ziel.lagen[i], a4 ? QPageLayout::Landscape : QPageLayout::Portrait);
            // One card per finalist on the sheet, each with its big number.
            QCOMPARE(ziel.seiten[i]->Texte(QStringLiteral("Schützenverein Tell 1888 e.V.")).size(),
                     blaetter[i].size());
            // The count of one relies on Texte comparing whole texts, since the 1 of the first
            // card also occurs in the "1888" of the club's name.
            for (int slot : blaetter[i])
                QCOMPARE(ziel.seiten[i]->Texte(QString::number(slot + 1)).size(), 1);
        }
    }

    // An empty list is no error: the run reports success without starting a job.
    void keinTeilnehmer() {
        Zustand z;
        KonfigVorgaben(z);
        z.Konfiguration.StNrAlle = 1;
        AufzeichnendesZiel ziel;
        QVERIFY(DruckeStartnummern(ziel, z));
        QVERIFY(ziel.titel.isEmpty());
    }

    // The average has its own wording when it stands alone, and with both options off the text is
    // empty. The double spaces around the numbers are part of the expected text.
    void vorkampftext_data() {
        QTest::addColumn<bool>("ergebnis");
        QTest::addColumn<bool>("schnitt");
        QTest::addColumn<QString>("text");
        QTest::newRow("beides") << true << true << "Vorkampf  396  Ringe, Schnitt  9.75  Ringe";
        QTest::newRow("Ergebnis") << true << false << "Vorkampf  396  Ringe";
        QTest::newRow("Schnitt") << false << true << "Ringschnitt Vorkampf:  9.75  Ringe";
        QTest::newRow("nichts") << false << false << "";
    }
    void vorkampftext() {
        QFETCH(bool, ergebnis);
        QFETCH(bool, schnitt);
        QFETCH(QString, text);
        const Zustand z = Fuenf();
        // Slot 2 is Julia Schäfer with 396 rings and 975 hundredths, hence 9.75.
        QCOMPARE(Vorkampftext(z.WettkampfDaten.Teilnehmer[2], ergebnis, schnitt), text);
    }

    void karteA4() {
        // Landscape 7016 × 4961: u = 141, r = 493.
        Zustand z = Fuenf();
        auto& k = z.Konfiguration;
        k.StNrA4 = 1;
        k.StNrName = 1;
        // Result off and average on selects the "Ringschnitt" wording; slot 4 has 987, so the card
        // reads 9.87.
        k.StNrErgebnis = 0;
        k.StNrSchnitt = 1;
        k.StNrScheibentyp = 1;
        Aufzeichner s(7016, 4961);
        {
            // The block ends the painter before the recording is examined.
            QPainter p(&s);
            ZeichneStartnummer(p, z, 4);
        }
        // u is 4961 / 35 cut to 141, and r is 3.5 u, cut from 493.5 to 493. The upper items hang
        // from r, so the big number starts at 6 * 141 + 493 = 1339; the lower ones are measured
        // from the bottom edge, so the average starts at 4961 - 1128 = 3833.
        const int u = 141, r = 493, H = 4961, W = 7016;
        QVERIFY(Mittig(s, QStringLiteral("Schützenverein Tell 1888 e.V."), u, 15));
        QVERIFY(Mittig(s, kKopf234, 2 * u, 15));
        // 7016 / 215 is 32, so the line runs from x = 64 to x = 6984: the left gap is twice the
        // right one.
        QVERIFY(s.LinieBei(2 * (W / 215), r, W - W / 215, r));
        QVERIFY(Mittig(s, QStringLiteral("Sabine Hoffmann"), u + r, 50));
        QVERIFY(Mittig(s, QStringLiteral("5"), 6 * u + r, 270));
        QVERIFY(Mittig(s, QStringLiteral("Ringschnitt Vorkampf:  9.87  Ringe"), H - 8 * u, 40));
        QVERIFY(Mittig(s, QStringLiteral("Luftpistole"), H - 5 * u, 40));
        QVERIFY(s.LinieBei(2 * (W / 215), H - 2 * u, W - W / 215, H - 2 * u));
        QVERIFY(Mittig(s,
                       QStringLiteral("ein Ausdruck von Tarvik.exe, einer Software für den "
                                      "Schießsport von Velmarin"),
                       H - 2 * u + u / 6, 7));
        QVERIFY(s.AllesAufDerSeite());
    }

    void karteA5() {
        // Portrait 4961 × 7016: u = 116; the second card's top at 32u.
        Zustand z = Fuenf();
        auto& k = z.Konfiguration;
        k.StNrA4 = 0;
        k.StNrName = 0;
        k.StNrErgebnis = 1;
        k.StNrSchnitt = 1;
        k.StNrScheibentyp = 0;
        Aufzeichner s(4961, 7016);
        // u is 7016 / 60 cut to 116, which puts the top of the second card at 3712.
        const int u = 116, t = 32 * u, W = 4961;
        {
            QPainter p(&s);
            ZeichneStartnummer(p, z, 1, t);
        }
        // g is the second heading line at 3886, r the upper rule at 4060. o = 3712 + 3364 = 7076
        // lies below the sheet's 7016 pixels; nothing is drawn there, it is just the reference
        // from which the lower items are measured upwards.
        const int g = int(t + 1.5 * u), r = int(g + 1.5 * u), o = t + 29 * u;
        QVERIFY(Mittig(s, QStringLiteral("Schützenverein Tell 1888 e.V."), t, 15));
        QVERIFY(Mittig(s, kKopf234, g, 15));
        QVERIFY(s.LinieBei(2 * (W / 100), r, W - W / 100, r));
        // The name is switched off for this card and must not be recorded anywhere.
        QVERIFY(s.Texte(QStringLiteral("Thomas Müller")).isEmpty());
        QVERIFY(Mittig(s, QStringLiteral("2"), 5 * u + r, 180));
        // 990 hundredths print as 9.90, with the trailing zero kept.
        QVERIFY(Mittig(s, QStringLiteral("Vorkampf  396  Ringe, Schnitt  9.90  Ringe"),
                       int(o - 5.5 * u), 30));
        // 7076 - 174 = 6902, which is back on the sheet.
        const int unten = int(o - 1.5 * u);
        QVERIFY(s.LinieBei(2 * (W / 100), unten, W - W / 100, unten));
        // The footer is the last text drawn, so it is found by its position in the list. It starts
        // u / 6 = 19 pixels below the lower rule and is 6 points high, against 7 on the A4 card.
        QCOMPARE(int(s.texte.last().oben.y()), unten + u / 6);
        QCOMPARE(s.texte.last().punkte, 6);
        QVERIFY(s.AllesAufDerSeite());
    }

    // The qualification line moves up to make room for the target type, on both sizes.
    void vorkampfUndScheibentyp_data() {
        QTest::addColumn<bool>("a4");
        QTest::addColumn<bool>("typ");
        QTest::newRow("A4 mit Scheibentyp") << true << true;
        QTest::newRow("A4 ohne Scheibentyp") << true << false;
        QTest::newRow("A4/2 mit Scheibentyp") << false << true;
        QTest::newRow("A4/2 ohne Scheibentyp") << false << false;
    }
    void vorkampfUndScheibentyp() {
        QFETCH(bool, a4);
        QFETCH(bool, typ);
        Zustand z = Fuenf();
        auto& k = z.Konfiguration;
        k.StNrA4 = a4;
        k.StNrErgebnis = 1;
        k.StNrSchnitt = 0;
        k.StNrScheibentyp = typ;
        const int W = a4 ? 7016 : 4961, H = a4 ? 4961 : 7016;
        Aufzeichner s(W, H);
        // The A4/2 card as the second of its sheet.
        const int u = a4 ? H / 35 : H / 60, t = a4 ? 0 : 32 * u;
        {
            QPainter p(&s);
            ZeichneStartnummer(p, z, 4, t);
        }
        const int o = t + 29 * u;
        // The move is 2u in both sizes. On A4 the line goes from 4115 up to 3833, on A4/2 from
        // 6438 up to 6206, while the target type keeps its place at 4256 or 6554.
        const int vorkampf =
            a4 ? (typ ? H - 8 * u : H - 6 * u) : int(typ ? o - 7.5 * u : o - 5.5 * u);
        const int zeile = a4 ? H - 5 * u : int(o - 4.5 * u);
        const int punkte = a4 ? 40 : 30;
        QVERIFY(Mittig(s, QStringLiteral("Vorkampf  395  Ringe"), vorkampf, punkte));
        // Without the option the text has to be missing altogether, not merely moved.
        if (typ)
            QVERIFY(Mittig(s, QStringLiteral("Luftpistole"), zeile, punkte));
        else
            QVERIFY(s.Texte(QStringLiteral("Luftpistole")).isEmpty());
        QVERIFY(s.AllesAufDerSeite());
    }

    // Two A4/2 cards on one sheet: the first at u, the second at 32u, each with every item
    // in its own half.
    void paarAufEinemBlatt() {
        Zustand z = Fuenf();
        auto& k = z.Konfiguration;
        k.StNrA4 = 0;
        k.StNrAlle = 1;
        k.StNrName = 1;
        k.StNrErgebnis = 1;
        k.StNrSchnitt = 0;
        k.StNrScheibentyp = 1;
        AufzeichnendesZiel ziel;
        QVERIFY(DruckeStartnummern(ziel, z));
        // Of the three sheets this run produces, the first is examined; it holds slots 0 and 1.
        const Aufzeichner& s = *ziel.seiten[0];
        const int u = s.hoehe() / 60, W = s.breite();
        // The expected positions below depend on this unit, so a recorder page of another height
        // fails here first.
        QCOMPARE(u, 116);
        const QStringList namen{QStringLiteral("Anna Berger"), QStringLiteral("Thomas Müller")};
        const QStringList vorkampf{QStringLiteral("Vorkampf  397  Ringe"),
                                   QStringLiteral("Vorkampf  396  Ringe")};
        for (int i = 0; i < 2; ++i) {
            // The first card reaches from 116 to its lower rule at 3306, above the second card's
            // top at 3712. As both cards carry the same heading and target type, their positions
            // are what tells them apart.
            const int t = i == 0 ? u : 32 * u;
            const int g = int(t + 1.5 * u), r = int(g + 1.5 * u), o = t + 29 * u;
            // Names the card in the failure message, since both passes run through the same
            // checks.
            const QString karte = QStringLiteral("Karte %1").arg(i + 1);
            QVERIFY2(Mittig(s, QStringLiteral("Schützenverein Tell 1888 e.V."), t, 15),
                     qPrintable(karte));
            QVERIFY2(Mittig(s, kKopf234, g, 15), qPrintable(karte));
            QVERIFY2(s.LinieBei(2 * (W / 100), r, W - W / 100, r), qPrintable(karte));
            QVERIFY2(Mittig(s, namen[i], u + r, 40), qPrintable(karte));
            QVERIFY2(Mittig(s, QString::number(i + 1), 5 * u + r, 180), qPrintable(karte));
            QVERIFY2(Mittig(s, vorkampf[i], int(o - 7.5 * u), 30), qPrintable(karte));
            QVERIFY2(Mittig(s, QStringLiteral("Luftgewehr"), int(o - 4.5 * u), 30),
                     qPrintable(karte));
            const int unten = int(o - 1.5 * u);
            QVERIFY2(s.LinieBei(2 * (W / 100), unten, W - W / 100, unten), qPrintable(karte));
        }
        QVERIFY(s.AllesAufDerSeite());
    }

    void langeTexteBleibenAufDerSeite() {
        Zustand z = Fuenf();
        // Through a char pointer the size of the field is no longer known, so it is passed along;
        // 59 letters leave room for the terminating zero in 60. Joined with spaces, the three
        // lines make a text of 179 wide letters.
        for (char* zeile : {z.WettkampfDaten.Kopfzeile2, z.WettkampfDaten.Kopfzeile3,
                            z.WettkampfDaten.Kopfzeile4})
            TextSchreiben(zeile, 60, QString(59, QLatin1Char('W')));
        TextSchreiben(z.WettkampfDaten.Teilnehmer[0].Name, QString(39, QLatin1Char('W')));
        z.Konfiguration.StNrName = 1;
        z.WettkampfDaten.Teilnehmer[0].Scheibentyp = 9; // no such target type
        z.Konfiguration.StNrScheibentyp = 1;
        for (int a4 : {0, 1}) {
            z.Konfiguration.StNrA4 = int8_t(a4);
            Aufzeichner s(a4 ? 7016 : 4961, a4 ? 4961 : 7016);
            {
                QPainter p(&s);
                ZeichneStartnummer(p, z, 0, 116);
            }
            // Filled by AllesAufDerSeite and shown when the check fails.
            QString draussen;
            QVERIFY2(s.AllesAufDerSeite(&draussen), qPrintable(draussen));
            // The long name must appear once and whole, so cutting it to make it fit would fail
            // here.
            QCOMPARE(s.Texte(QString(39, QLatin1Char('W'))).size(), 1);
        }
    }

    // The current row counts from 0, the suggestion from 1: row 2 suggests 3. No row (-1) suggests
    // the first number, and a row past the end the last one, 5.
    void dialogVorschlagUndSperre_data() {
        QTest::addColumn<int>("aktTeilnehmer");
        QTest::addColumn<QString>("vorschlag");
        QTest::newRow("dritte Zeile") << 2 << "3";
        QTest::newRow("keine Zeile") << -1 << "1";
        QTest::newRow("hinter der Liste") << 12 << "5";
    }
    void dialogVorschlagUndSperre() {
        QFETCH(int, aktTeilnehmer);
        QFETCH(QString, vorschlag);
        Zustand z = Fuenf();
        z.AktTeilnehmer = aktTeilnehmer;
        // The field for the first number starts enabled only with "all" switched off; the clicks
        // below rely on this starting point.
        z.Konfiguration.StNrAlle = 0;
        z.Konfiguration.StNrA4 = 0;
        z.Konfiguration.StNrSchnitt = 1;
        z.Konfiguration.StNrName = 0;
        SkriptPlattform p;
        TFormTlnStNrPrint d(z, p);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Startnummern drucken"));
        QCOMPARE(d.size(), QSize(257, 333));
        QCOMPARE(d.maskEditAb()->text(), vorschlag);
        QVERIFY(d.radioA5()->isChecked());
        QVERIFY(d.checkSchnitt()->isChecked());
        QVERIFY(!d.checkName()->isChecked());
        QVERIFY(d.maskEditAb()->isEnabled() && d.labelAb()->isEnabled());
        // The first click chooses all cards and locks the number with its label, as it has no
        // effect then. The second click has to release it again.
        d.checkAlle()->click();
        QVERIFY(!d.maskEditAb()->isEnabled() && !d.labelAb()->isEnabled());
        d.checkAlle()->click();
        QVERIFY(d.maskEditAb()->isEnabled());
    }

    // The number is corrected as in the printing run: 99 becomes 5 and an empty field becomes 1.
    // The cancelled row shows that the choices are kept even when nothing is printed.
    void dialogDrucken_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("drucken"); // the print dialog's answer
        QTest::addColumn<int>("ab");
        QTest::addColumn<QStringList>("titel");
        QTest::newRow("zu groß") << "99" << true << 5 << QStringList{"TarvikStartnrAlle"};
        QTest::newRow("leer") << "" << true << 1 << QStringList{"TarvikStartnrAlle"};
        QTest::newRow("Druckdialog abgebrochen") << "2" << false << 2 << QStringList{};
    }
    void dialogDrucken() {
        QFETCH(QString, eingabe);
        QFETCH(bool, drucken);
        QFETCH(int, ab);
        QFETCH(QStringList, titel);
        QTemporaryDir ordner;
        Zustand z = Fuenf();
        // Drucken writes the settings, so the paths must point into the temporary folder before
        // the button is clicked.
        z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
        z.Konfiguration.StNrAlle = 0;
        SkriptPlattform p;
        // The answer has to be queued before the click, which opens the print dialog. The later
        // check for an empty queue proves that the dialog did ask.
        p.druckAntworten.enqueue(drucken);
        TFormTlnStNrPrint d(z, p);
        AufzeichnendesZiel ziel;
        // Sends the jobs to the recorder instead of a printer, and therefore has to be set before
        // the click.
        d.SetzeZielbauer(Aufzeichnen(ziel));
        d.show();
        d.checkName()->setChecked(true);
        d.radioA4()->setChecked(true);
        d.maskEditAb()->setText(eingabe);
        d.buttonDrucken()->click();
        QVERIFY(!d.isVisible());
        QVERIFY(p.druckAntworten.isEmpty());
        QCOMPARE(int(z.Konfiguration.StNrAb), ab);
        QCOMPARE(int(z.Konfiguration.StNrName), 1);
        QCOMPARE(int(z.Konfiguration.StNrA4), 1);
        // The choice is in the settings file at once.
        Zustand gelesen;
        // Reads into a fresh Zustand, so the value can come only from the file and not from z.
        QVERIFY(KonfigLesen(gelesen, z.KonfigdateiPfad));
        QCOMPARE(int(gelesen.Konfiguration.StNrAb), ab);
        QCOMPARE(ziel.titel, titel);
        // Without a job there is no page to look at. Otherwise the one card must carry the
        // corrected number, for instance 5 after the input 99.
        if (!titel.isEmpty()) QCOMPARE(ziel.seiten[0]->Texte(QString::number(ab)).size(), 1);
    }

    // Changing a control does not touch the Zustand by itself; after Abbrechen the option still
    // has its old value.
    void dialogAbbrechenSpeichertNichts() {
        Zustand z = Fuenf();
        z.Konfiguration.StNrName = 0;
        SkriptPlattform p;
        TFormTlnStNrPrint d(z, p);
        d.show();
        d.checkName()->setChecked(true);
        d.buttonAbbrechen()->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(int(z.Konfiguration.StNrName), 0);
    }
};

// Creates the QApplication that the dialog's widgets need before any test runs.
QTEST_MAIN(TestStartnummern)
#include "test_startnummern.moc"
