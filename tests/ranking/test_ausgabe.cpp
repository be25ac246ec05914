// The sorted output window (table, graphic, keys, commands), its drawing, and the shoot-off
// notice.

#include "beispielfinale.h"
#include "support/skriptplattform.h"

#include "core/aenderungen.h"
#include "ranking/ausgabefenster.h"
#include "ranking/ranggrafik.h"
#include "ranking/rangtexte.h"
#include "ranking/stechschussmeldung.h"
#include "screenshots/rangfotos.h"

#include "core/konfiguration.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tarvik;
using namespace tarvik::test;

using Aufbau = std::function<void(Zustand&)>;
// QTest stores the values of a data column in a QVariant, and a std::function can go in there only
// once it is registered as a metatype. The macro specializes a Qt template, so it has to stand at
// global scope, before the unnamed namespace and before the first addColumn<Aufbau>.
Q_DECLARE_METATYPE(Aufbau)

namespace {

// State and scripted platform for one test, with the default settings filled in; a test overrides
// single settings afterwards. Declare it before the window, so that the window, which works on
// this state and platform, is destroyed first.
struct Umgebung {
    Zustand z;
    SkriptPlattform p;
    Umgebung() { KonfigVorgaben(z); }
};

using Zeilen = QList<QStringList>;

// Reads the table row by row as displayed text. A missing item and an item with empty text both
// give an empty string, so a test that cares about the difference has to ask item() itself, as
// tabelle() does for the gap of the last row.
Zeilen Tabelleninhalt(const QTableWidget& t) {
    Zeilen zeilen;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList zeile;
        for (int s = 0; s < t.columnCount(); ++s)
            zeile << (t.item(r, s) ? t.item(r, s)->text() : QString());
        zeilen << zeile;
    }
    return zeilen;
}

// The header items are used without a null check, so every column of the table needs one, even a
// column whose title is empty.
QStringList Kopfzeile(const QTableWidget& t) {
    QStringList k;
    for (int s = 0; s < t.columnCount(); ++s)
        k << t.horizontalHeaderItem(s)->text();
    return k;
}

// One finalist per value of shot 1, order 1 ranks them by it.
void EinSchuss(Zustand& z, std::initializer_list<int> werte) {
    // Name, qualifying result and average are the same for all, so the shot value alone separates
    // them. Start numbers follow from the slots: the first value in the list gets number 1 in an
    // empty state.
    for (int w : werte)
        Finalist(z, "Schütze", 390, 975, {w});
}

QColor Pixel(const QImage& bild, QPoint punkt) {
    return bild.pixelColor(punkt);
}

// Counts the pixels in the area that satisfy the test. The area is first cut to the image, because
// pixel() may not be called with coordinates outside it; an area wholly outside therefore counts
// 0.
int Zaehlen(const QImage& bild, const QRect& bereich, const std::function<bool(QRgb)>& passt) {
    int n = 0;
    const QRect r = bereich.intersected(bild.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (passt(bild.pixel(x, y))) ++n;
    return n;
}

// Red text and lines (text is smoothed, so "red" is a range).
int Rot(const QImage& bild, const QRect& bereich) {
    // The ranges here and in Dunkel cannot overlap, red above 180 against red below 110, so adding
    // both counts takes no pixel twice.
    return Zaehlen(bild, bereich,
                   [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110; });
}

// Black text and lines.
int Dunkel(const QImage& bild, const QRect& bereich) {
    // The limit of 110 per channel lets the darker part of smoothed glyph edges count as well,
    // while a pure red pixel fails on its red channel.
    return Zaehlen(bild, bereich,
                   [](QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; });
}

// The grid point the window's graphic uses for row r and column c.
QPoint Rasterpunkt(const TFormAusgabe& f, int r, int c) {
    // The column distance is 32 up to shot 10 and 38 - N from shot 11 on, when the shoot-off
    // columns need room: 27 for N = 11, 23 for N = 15. Rows are counted from 0. The same formula
    // is checked against Ranggrafik itself in raster(), so both have to change together.
    const int dx = c >= 0 && f.BisSchuss() < 11 ? 32 : 38 - f.BisSchuss();
    const int dy = f.Grafik().height() / 22 + 1;
    return QPoint(150 + c * dx, 22 + r * dy);
}

} // namespace

// Each private slot is one test that QTest calls by itself; a slot ending in _data fills the rows
// for the slot of the same name. Every test builds its own state, so none depends on what another
// left behind. Most create a window, choose order and N, show it, and then compare the table
// cells, the pixels of the graphic or the state that was written back.
class TestAusgabe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabelle_data();
    void tabelle();
    void keineFinalisten();
    void stechschussFreigabe_data();
    void stechschussFreigabe();
    void ersteAnsicht_data();
    void ersteAnsicht();
    void zuletztGewaehlteAnsichtUeberlebtNeustart();
    void ansichtWirdGemeldet();
    void markierterPlatzNachGrafikStart_data();
    void markierterPlatzNachGrafikStart();
    void schritteLaufenUm();
    void tastenMitUmschaltern_data();
    void tastenMitUmschaltern();
    void vomLetztenZumErsten();
    void groessenaenderungZeichnetNeu();
    void langerNameLaesstSummeUndAbstandSichtbar_data();
    void langerNameLaesstSummeUndAbstandSichtbar();
    void anzeigenModal();
    void tastenUndBefehle();
    void timerUndDruckenNurMitAufruf();
    void stechschussBefehlZeigtMeldung();
    void meldung_data();
    void meldung();
    void meldungsbreite();
    void raster_data();
    void raster();
    void bildschirmfotos();
};

// Each row gives a way to fill the state, the order, N, and the expected head and cells. An empty
// first cell means that the finalist shares the place of the row above; the last cell is the gap
// to the row below, which the bottom row lacks.
void TestAusgabe::tabelle_data() {
    QTest::addColumn<Aufbau>("aufbau");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<QStringList>("kopf");
    QTest::addColumn<Zeilen>("zeilen");

    QTest::newRow("zweite Dezimale teilt den Platz")
        << Aufbau([](Zustand& z) {
               // 1004 and 1000 hundredths both show as 10.0 and share place 1, although the
               // averages 10.04 and 10.00 differ. The next place is 3, not 2. The gap of 0.04
               // appears as "+ 0.0", unlike the "± 0" that equal totals get in order 0.
               EinSchuss(z, {1004, 1000, 900});
           })
        << 1 << 1 << QStringList{"", "StartNr.", "Name", "Summe", "Schnitt", ""}
        << Zeilen{{"1", "1", "Schütze", "10.0", "10.04", "+ 0.0"},
                  {"", "2", "Schütze", "10.0", "10.00", "+ 1.0"},
                  {"3", "3", "Schütze", "9.0", "9.00", ""}};
    QTest::newRow("Nullmarke und Vorzeichen in Ordnung 2")
        << Aufbau([](Zustand& z) {
               // All three qualified with 10.00 on average, so the shots 10.00, 10.05 and 9.88
               // give the differences 0, +0.05 and -0.12. The gaps follow from neighbours: 0.05 -
               // 0 = 0.05 and 0 - (-0.12) = 0.12.
               Finalist(z, "Null", 400, 1000, {1000});
               Finalist(z, "Plus", 400, 1000, {1005});
               Finalist(z, "Minus", 400, 1000, {988});
           })
        << 2 << 1 << QStringList{"", "StartNr.", "Name", "Vor-Erg.", "Differenz", ""}
        << Zeilen{{"1", "2", "Plus", "10.00", "+0.05", "+0.05"},
                  {"2", "1", "Null", "10.00", "± 0", "+0.12"},
                  {"3", "3", "Minus", "10.00", "-0.12", ""}};
    // Totals are the qualifying result plus ten shots, for example 397 + 103.5 = 500.5 for start
    // number 1. The two ties at 498.9 and 496.6 show the place once, and the places after them
    // skip to 4 and 8. Tied rows need not be in start order: number 7 stands above number 5.
    QTest::newRow("Ordnung 0 nach Schuss 10 mit zwei Gleichstaenden")
        << Aufbau(BeispielFinale) << 0 << 10
        << QStringList{"", "StartNr.", "Name", "Vor-Erg.", "Summe", ""}
        << Zeilen{{"1", "1", "Anna Berger", "397", "500.5", "+ 1.6"},
                  {"2", "2", "Thomas Müller", "396", "498.9", "± 0"},
                  {"", "4", "Markus Weiß", "395", "498.9", "+ 0.5"},
                  {"4", "3", "Julia Schäfer", "396", "498.4", "+ 0.6"},
                  {"5", "8", "Stefan Wagner", "393", "497.8", "+ 1.2"},
                  {"6", "7", "Claudia Köhler", "394", "496.6", "± 0"},
                  {"", "5", "Sabine Hoffmann", "395", "496.6", "+ 1.6"},
                  {"8", "6", "Peter Schröder", "394", "495.0", ""}};
    // The shoot-off shot is shown in brackets and decides the tie, but is not added to the total.
    // Number 4 with 10.4 goes ahead of number 2 with 10.1, both still at 498.9, so their gap stays
    // "± 0" while each now has a place of its own.
    QTest::newRow("entschiedenes Stechen bei N = 11 gibt eigene Plätze")
        << Aufbau(BeispielFinale) << 0 << 11
        << QStringList{"", "StartNr.", "Name", "Vor-Erg.", "Summe", ""}
        << Zeilen{{"1", "1", "Anna Berger", "397", "500.5", "+ 1.6"},
                  {"2", "4", "Markus Weiß", "395", "498.9  (Ss1 10.4)", "± 0"},
                  {"3", "2", "Thomas Müller", "396", "498.9  (Ss1 10.1)", "+ 0.5"},
                  {"4", "3", "Julia Schäfer", "396", "498.4", "+ 0.6"},
                  {"5", "8", "Stefan Wagner", "393", "497.8", "+ 1.2"},
                  {"6", "5", "Sabine Hoffmann", "395", "496.6  (Ss1 10.6)", "± 0"},
                  {"7", "7", "Claudia Köhler", "394", "496.6  (Ss1 9.8)", "+ 1.6"},
                  {"8", "6", "Peter Schröder", "394", "495.0", ""}};
    QTest::newRow("Startreihenfolge bei N = 0")
        << Aufbau([](Zustand& z) {
               // Before the first shot the rows keep the start order although the second finalist
               // has the higher result. The gap can therefore be negative: 390 - 392 = -2.0.
               Finalist(z, "a", 390, 975);
               Finalist(z, "b", 392, 980);
           })
        << 0 << 0 << QStringList{"", "StartNr.", "Name", "Vor-Erg.", "Summe", ""}
        << Zeilen{{"1", "1", "a", "390", "390.0", "-2.0"}, {"2", "2", "b", "392", "392.0", ""}};
}

void TestAusgabe::tabelle() {
    QFETCH(Aufbau, aufbau);
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    QFETCH(QStringList, kopf);
    QFETCH(Zeilen, zeilen);
    Umgebung u;
    aufbau(u.z);
    // With 1 the table comes up first. The default settings open the graphic, and then the
    // visibility checks below would fail.
    u.z.Konfiguration.Vorgaben.AusgabeStart = 1;
    TFormAusgabe f(u.z, u.p);
    f.SetzeSortierung(sortierung);
    f.SetzeBisSchuss(bisSchuss);
    f.show();
    QVERIFY(!f.GrafikAngezeigt());
    QVERIFY(f.ListView1()->isVisible());
    QCOMPARE(Kopfzeile(*f.ListView1()), kopf);
    QCOMPARE(Tabelleninhalt(*f.ListView1()), zeilen);
    QCOMPARE(f.ListView1()->columnWidth(5), 150);
    // The last row has no gap cell at all.
    QVERIFY(!f.ListView1()->item(f.ListView1()->rowCount() - 1, 5));
}

// Without finalists the window still has to open, step and switch views. There is no tie, so the
// shoot-off command stays disabled, and stepping in both directions must cope with a count of
// zero; the graphic then holds nothing red.
void TestAusgabe::keineFinalisten() {
    Umgebung u;
    TextSchreiben(u.z.Konfiguration.Finaldatei, QStringLiteral("/tmp/leer.fin"));
    TFormAusgabe f(u.z, u.p);
    f.SetzeSortierung(srtFinalergebnis);
    f.SetzeBisSchuss(10);
    f.show();
    QCOMPARE(
        f.windowTitle(),
        QStringLiteral(
            "Reihenfolge nach Finalschuss Nr. 10, sortiert nach Finalergebnis [/tmp/leer.fin]"));
    QVERIFY(f.GrafikAngezeigt());
    QVERIFY(!f.StechschussAktion()->isEnabled());
    f.NaechsterClick();
    f.VorherigerClick();
    QCOMPARE(Rot(f.Grafik(), f.Grafik().rect()), 0);
    f.GrafikClick();
    QCOMPARE(f.ListView1()->rowCount(), 0);
}

// The command needs both N = 10 and a tie in the chosen order. The sample final has two ties by
// total, but none by difference: the averages of the ten shots less the qualifying averages all
// differ, from 0.25 for start number 6 to 0.66 for number 8.
void TestAusgabe::stechschussFreigabe_data() {
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<bool>("frei");
    QTest::newRow("N = 9") << 0 << 9 << false;
    QTest::newRow("N = 10") << 0 << 10 << true;
    QTest::newRow("N = 11") << 0 << 11 << false;
    QTest::newRow("N = 10, Ordnung 2 ohne Gleichstand") << 2 << 10 << false;
}

void TestAusgabe::stechschussFreigabe() {
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    QFETCH(bool, frei);
    Umgebung u;
    BeispielFinale(u.z);
    TFormAusgabe f(u.z, u.p);
    f.SetzeSortierung(sortierung);
    f.SetzeBisSchuss(bisSchuss);
    f.show();
    QCOMPARE(f.StechschussAktion()->isEnabled(), frei);
}

// AusgabeStart 0 opens the view remembered in AusgabeGrafik, 1 the table, 2 the graphic. In the
// last two rows the remembered value is set to the opposite view, which shows that it has no say
// there.
void TestAusgabe::ersteAnsicht_data() {
    QTest::addColumn<int>("ausgabeStart");
    QTest::addColumn<int>("ausgabeGrafik");
    QTest::addColumn<bool>("grafik");
    QTest::newRow("zuletzt Grafik") << 0 << 1 << true;
    QTest::newRow("zuletzt Tabelle") << 0 << 0 << false;
    QTest::newRow("immer Tabelle") << 1 << 1 << false;
    QTest::newRow("immer Grafik") << 2 << 0 << true;
}

void TestAusgabe::ersteAnsicht() {
    QFETCH(int, ausgabeStart);
    QFETCH(int, ausgabeGrafik);
    QFETCH(bool, grafik);
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.AusgabeStart = int8_t(ausgabeStart);
    u.z.Konfiguration.Vorgaben.AusgabeGrafik = int8_t(ausgabeGrafik);
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(10);
    f.show();
    QCOMPARE(f.GrafikAngezeigt(), grafik);
    // Showing the window already writes the view back: in the row with 1 and 1 the remembered
    // value drops from 1 to 0 without any key pressed.
    QCOMPARE(int(u.z.Konfiguration.Vorgaben.AusgabeGrafik), grafik ? 1 : 0);
    // The command is labelled with the view it switches to, not with the one on display.
    QCOMPARE(f.GrafikAktion()->text(),
             grafik ? QStringLiteral("Tabelle F 10") : QStringLiteral("Grafik F 10"));
    QCOMPARE(f.NaechsterAktion()->isVisible(), grafik);
    QCOMPARE(f.VorherigerAktion()->isVisible(), grafik);
    QCOMPARE(f.Image1()->isVisible(), grafik);
    QCOMPARE(f.ListView1()->isVisible(), !grafik);

    f.GrafikClick(); // F10 switches and remembers the view
    QCOMPARE(f.GrafikAngezeigt(), !grafik);
    QCOMPARE(int(u.z.Konfiguration.Vorgaben.AusgabeGrafik), grafik ? 0 : 1);
    f.AlleAnzeigenClick(); // F2 from either view: the graphic with all lines
    QVERIFY(f.GrafikAngezeigt());
    QCOMPARE(f.MarkierterPlatz(), 0);
    QCOMPARE(int(u.z.Konfiguration.Vorgaben.AusgabeGrafik), 1);
}

void TestAusgabe::zuletztGewaehlteAnsichtUeberlebtNeustart() {
    QTemporaryDir tmp;
    const QString cnf = tmp.filePath("Finaldat.cnf");
    {
        Umgebung u;
        BeispielFinale(u.z);
        u.z.Konfiguration.Vorgaben.AusgabeStart = 0;
        u.z.Konfiguration.Vorgaben.AusgabeGrafik = 0;
        TFormAusgabe f(u.z, u.p);
        f.show();
        QVERIFY(!f.GrafikAngezeigt());
        f.GrafikClick();
        f.hide();
        QVERIFY(KonfigSchreiben(u.z, cnf));
    }
    // The block above has ended, so the first window and its state are gone. This state starts
    // from the defaults and takes its settings from the file, which has to be read before show()
    // picks the view.
    Umgebung u;
    BeispielFinale(u.z);
    QVERIFY(KonfigLesen(u.z, cnf));
    TFormAusgabe f(u.z, u.p);
    f.show();
    QVERIFY(f.GrafikAngezeigt());
}

// The live page and the audience display follow the order and view shown here.
void TestAusgabe::ansichtWirdGemeldet() {
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.AusgabeStart = 1; // table first
    QList<QPair<int, bool>> gemeldet;
    // The handler reads order and view from the state while the signal is being delivered, so the
    // window has to store both before it reports the change.
    QObject::connect(u.z.Melder.get(), &Aenderungsmelder::Geaendert, [&](Aenderung art, int, int) {
        if (art == Aenderung::Ansicht)
            gemeldet << qMakePair(u.z.AnsichtSortierung, u.z.AnsichtGrafik);
    });
    TFormAusgabe f(u.z, u.p);
    f.SetzeSortierung(srtDifferenz);
    f.SetzeBisSchuss(10);
    f.show();
    QCOMPARE(gemeldet, (QList<QPair<int, bool>>{{2, false}}));
    f.GrafikClick();
    f.GrafikClick();
    f.hide();
    // Shown again in the same order and view: nothing new to tell.
    u.z.Konfiguration.Vorgaben.AusgabeStart = 1;
    f.show();
    f.hide();
    f.SetzeSortierung(srtSumme);
    f.show();
    // Four reports in all: the first show, two switches of the view, and the change from order 2
    // to order 0 with the table still showing. The second show in between adds none, since order
    // and view are the same as in the last report.
    QCOMPARE(gemeldet, (QList<QPair<int, bool>>{{2, false}, {2, true}, {2, false}, {0, false}}));
}

// The marked place is counted from 0, so the last of eight is 7. With all lines drawn it also
// stands at 0, and it is -1 as long as the table came first and the graphic has not been started.
void TestAusgabe::markierterPlatzNachGrafikStart_data() {
    QTest::addColumn<int>("ausgabeStart");
    QTest::addColumn<int>("grafikStart");
    QTest::addColumn<int>("markiert");
    QTest::newRow("alle Raenge") << 2 << 0 << 0;
    QTest::newRow("erster Rang") << 2 << 1 << 0;
    QTest::newRow("letzter Rang") << 2 << 2 << 7;
    QTest::newRow("Tabelle zuerst, alle Raenge") << 1 << 0 << -1;
}

void TestAusgabe::markierterPlatzNachGrafikStart() {
    QFETCH(int, ausgabeStart);
    QFETCH(int, grafikStart);
    QFETCH(int, markiert);
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.AusgabeStart = int8_t(ausgabeStart);
    u.z.Konfiguration.Vorgaben.GrafikStart = int8_t(grafikStart);
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(11);
    f.show();
    QCOMPARE(f.MarkierterPlatz(), markiert);
    // When the table came first there are no lines to look at yet, so the pixel checks apply to
    // the first three rows of the data.
    if (!f.GrafikAngezeigt()) return;
    // All lines drawn: every course is there, not only the highlighted one.
    const QImage& bild = f.Grafik();
    // Names and totals begin to the right of the last column; 7 pixels keep the dot itself out of
    // the count. For N = 11 this is 150 + 11 * 27 + 7 = 454.
    const int rechts = Rasterpunkt(f, 0, 11).x() + 7;
    for (int q = 0; q < 8; ++q) {
        const QPoint pq = Rasterpunkt(f, q, 11);
        const int texte = Dunkel(bild, QRect(rechts, pq.y(), 200, 12)) +
                          Rot(bild, QRect(rechts, pq.y(), 200, 12));
        // With GrafikStart 0 all eight rows carry text. With 1 or 2 a row has text exactly when it
        // is the marked place, 0 or 7.
        QCOMPARE(texte > 0, grafikStart == 0 || q == markiert);
    }
}

void TestAusgabe::schritteLaufenUm() {
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.GrafikStart = 1;
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(10);
    f.show();
    QCOMPARE(f.MarkierterPlatz(), 0);
    QTest::keyClick(&f, Qt::Key_Up); // previous from the first wraps to the last
    QCOMPARE(f.MarkierterPlatz(), 7);
    QTest::keyClick(&f, Qt::Key_Down); // next from the last wraps to the first
    QCOMPARE(f.MarkierterPlatz(), 0);
    QTest::keyClick(&f, '+');
    QCOMPARE(f.MarkierterPlatz(), 1);
    QTest::keyClick(&f, '-');
    QCOMPARE(f.MarkierterPlatz(), 0);
    // Autorepeat does not step on every repeated release.
    QTest::keyRelease(&f, Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(f.MarkierterPlatz(), 1);
    // The step is taken on release, so a held key would run through the places. QTest has no call
    // for a repeated release; the last argument of this event marks it as autorepeat, and the
    // place has to stay at 1.
    QKeyEvent wiederholt(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&f, &wiederholt);
    QCOMPARE(f.MarkierterPlatz(), 1);
    // In the table the keys step the hidden graphic only, F11 and F12 with their items hidden.
    f.GrafikClick();
    // The shortcut of a hidden action does not fire, so in this view the window has to handle F11
    // and F12 in its own key code.
    QVERIFY(!f.NaechsterAktion()->isVisible());
    QTest::keyClick(&f, Qt::Key_Down);
    QCOMPARE(f.MarkierterPlatz(), 2);
    QTest::keyClick(&f, Qt::Key_F12);
    QCOMPARE(f.MarkierterPlatz(), 3);
    QTest::keyClick(&f, Qt::Key_F11);
    QTest::keyClick(&f, Qt::Key_F11);
    QCOMPARE(f.MarkierterPlatz(), 1);
    QVERIFY(!f.GrafikAngezeigt());
    // Back in the graphic the items' shortcuts step once per key.
    f.GrafikClick();
    // Switching back starts the graphic anew at the first place, as GrafikStart 1 asks, so one
    // step leads to 1. If the action and the window's own key code both reacted, the place would
    // be 2.
    QTest::keyClick(&f, Qt::Key_F12);
    QCOMPARE(f.MarkierterPlatz(), 1);
}

// The window's keys with Ctrl or Alt (and the function keys with Shift) are not its own: the
// window stays open and the marked place where it is. "+" may need Shift.
void TestAusgabe::tastenMitUmschaltern_data() {
    QTest::addColumn<int>("taste");
    QTest::addColumn<Qt::KeyboardModifiers>("mod");
    QTest::addColumn<bool>("tabelle");
    QTest::addColumn<int>("platz"); // marked place afterwards; it starts on 1
    QTest::newRow("Strg+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << false << 1;
    QTest::newRow("Umschalt+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << false << 1;
    QTest::newRow("Strg++") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << false << 1;
    QTest::newRow("Alt+-") << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::AltModifier) << false
                           << 1;
    QTest::newRow("Strg+Pfeil ab")
        << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 1;
    QTest::newRow("Umschalt+Pfeil auf")
        << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 1;
    QTest::newRow("Tabelle: Strg+F12")
        << int(Qt::Key_F12) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 1;
    QTest::newRow("Tabelle: Umschalt+F11")
        << int(Qt::Key_F11) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 1;
    // Plus is an exception to the rule on modifiers, because on many keyboards it is typed with
    // Shift. The keypad flag in the next row says where the key sits and must not count as a
    // modifier either.
    QTest::newRow("Umschalt++ schaltet weiter")
        << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 2;
    QTest::newRow("Ziffernblock+ schaltet weiter")
        << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 2;
}

void TestAusgabe::tastenMitUmschaltern() {
    QFETCH(int, taste);
    QFETCH(Qt::KeyboardModifiers, mod);
    QFETCH(bool, tabelle);
    QFETCH(int, platz);
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.GrafikStart = 1;
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(10);
    f.show();
    // The test starts from place 1 so that a step in either direction would show, as 0 or as 2.
    QTest::keyClick(&f, Qt::Key_Down);
    QCOMPARE(f.MarkierterPlatz(), 1);
    if (tabelle) f.GrafikClick();
    // A real plus or minus key press carries its character, so the hand-made events get it too;
    // the other keys have no text.
    const QString text = taste == Qt::Key_Plus    ? QStringLiteral("+")
                         : taste == Qt::Key_Minus ? QStringLiteral("-")
                                                  : QString();
    QKeyEvent druck(QEvent::KeyPress, taste, mod, text);
    QApplication::sendEvent(&f, &druck);
    QKeyEvent los(QEvent::KeyRelease, taste, mod, text);
    QApplication::sendEvent(&f, &los);
    // Esc with a modifier must not close the window, so it has to be visible still after press and
    // release.
    QVERIFY(f.isVisible());
    QCOMPARE(f.MarkierterPlatz(), platz);
}

// Stepping from the last place up to the first reveals everyone in black; only the winner
// stays red with yellow dots.
void TestAusgabe::vomLetztenZumErsten() {
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.GrafikStart = 2;
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(11);
    f.show();
    QCOMPARE(f.MarkierterPlatz(), 7);
    // Seven steps lead from place 7 to place 0; an eighth would wrap round to 7 again.
    for (int i = 0; i < 7; ++i)
        f.VorherigerClick();
    QCOMPARE(f.MarkierterPlatz(), 0);
    const QImage& bild = f.Grafik();
    const Rangliste& r = f.Ergebnis();
    const int sieger = r.Rangfolge[0];
    // The colour is taken from the lower left corner, which the drawing leaves empty, so the test
    // does not depend on a fixed background colour.
    const QColor hintergrund = Pixel(bild, QPoint(2, bild.height() - 2));
    for (int c = 0; c <= 11; ++c)
        for (int q = 0; q < 8; ++q) {
            // The centre of a dot lies 7 pixels below its grid point. It is yellow where the
            // winner stood after shot c and shows the background for everyone else, whose dots are
            // not filled.
            const QPoint mitte = Rasterpunkt(f, q, c) + QPoint(0, 7);
            const bool vomSieger = r.PlatzNachSchuss[sieger][c] == q;
            QCOMPARE(Pixel(bild, mitte), vomSieger ? Ranggrafik::kGelb : hintergrund);
        }
    const int rechts = Rasterpunkt(f, 0, 11).x() + 7;
    for (int q = 0; q < 8; ++q) {
        const QRect zeile(rechts, Rasterpunkt(f, q, 11).y(), 250, 12);
        QCOMPARE(Rot(bild, zeile) > 0, q == 0);
        // The winner's row is exempt because its text is red and need not contain a dark pixel.
        QVERIFY(Dunkel(bild, zeile) > 0 || q == 0);
    }
    // In the start list only the winner's row is red.
    for (int slot = 0; slot < 8; ++slot)
        QCOMPARE(Rot(bild, QRect(0, Rasterpunkt(f, slot, 0).y(), 140, 12)) > 0, slot == sieger);
}

void TestAusgabe::groessenaenderungZeichnetNeu() {
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.GrafikStart = 2;
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(11);
    f.show();
    f.VorherigerClick();
    f.VorherigerClick();
    QCOMPARE(f.MarkierterPlatz(), 5);
    const QSize vorher = f.Grafik().size();
    f.resize(640, 420);
    // Delivers the pending resize events, so that the window has drawn the graphic in its new size
    // before it is read.
    QCoreApplication::processEvents();
    QVERIFY(f.Grafik().size() != vorher);
    QCOMPARE(f.Grafik().size(), f.Image1()->size());
    const QImage& bild = f.Grafik();
    // The new grid, with the same state: place 6 highlighted, 7 and 8 revealed, the rest not.
    QCOMPARE(Pixel(bild, Rasterpunkt(f, 5, 11) + QPoint(0, 7)), Ranggrafik::kGelb);
    const int rechts = Rasterpunkt(f, 0, 11).x() + 7;
    for (int q = 0; q < 8; ++q) {
        const QRect zeile(rechts, Rasterpunkt(f, q, 11).y(), 250, 12);
        // After two steps up from 7 the marked place is 5. That row alone is red, rows 6 and 7 are
        // black, and rows 0 to 4 show neither colour because those places are not revealed yet.
        QCOMPARE(Rot(bild, zeile) > 0, q == 5);
        QCOMPARE(Dunkel(bild, zeile) > 0, q >= 6);
    }
}

void TestAusgabe::langerNameLaesstSummeUndAbstandSichtbar_data() {
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<int>("breite");
    QTest::newRow("Summe nach 10 in voller Breite") << 0 << 10 << 800;
    QTest::newRow("Differenz nach Ss5 in voller Breite") << 2 << 15 << 800;
    QTest::newRow("Finalergebnis nach 10 schmaler") << 1 << 10 << 700;
}

// A 39-character name: the totals and gaps stay in view (no scroll bar, nothing past the
// right edge), the name gives way; a wider window gives the name back.
void TestAusgabe::langerNameLaesstSummeUndAbstandSichtbar() {
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    QFETCH(int, breite);
    Umgebung u;
    BeispielFinale(u.z);
    const QString lang = QStringLiteral("Maximiliane-Charlotte Hohenzollern-Sigm");
    QCOMPARE(lang.size(), 39);
    TextSchreiben(u.z.WettkampfDaten.Teilnehmer[2].Name, lang);
    u.z.Konfiguration.Vorgaben.AusgabeStart = 1; // the table first
    TFormAusgabe f(u.z, u.p);
    f.SetzeSortierung(sortierung);
    f.SetzeBisSchuss(bisSchuss);
    f.resize(breite, 500);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTableWidget& t = *f.ListView1();
    // A scroll bar whose maximum is 0 has nothing to scroll. The sum of the six column widths is
    // compared as well, so a column running past the edge fails with both numbers in the message.
    QCOMPARE(t.horizontalScrollBar()->maximum(), 0);
    int rechts = 0;
    for (int s = 0; s < 6; ++s)
        rechts += t.columnWidth(s);
    QVERIFY2(rechts <= t.viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(rechts).arg(t.viewport()->width())));
    // The name gave way: smaller type or cut, with the whole name as its tip.
    int zeile = -1;
    // The displayed name may be cut, so the row is found by the full name, which the item keeps
    // under Qt::UserRole.
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.item(r, 2)->data(Qt::UserRole).toString() == lang) zeile = r;
    QVERIFY(zeile >= 0);
    const QTableWidgetItem& name = *t.item(zeile, 2);
    QVERIFY(name.font().pixelSize() < t.font().pixelSize() || name.text().endsWith(u'…'));
    QVERIFY(QFontMetrics(name.font()).horizontalAdvance(name.text()) < t.columnWidth(2));
    QVERIFY(name.text() == lang || name.toolTip() == lang);
    // The other names keep their size where nothing has to give way.
    f.resize(800, 500);
    QCoreApplication::processEvents();
    TextSchreiben(u.z.WettkampfDaten.Teilnehmer[2].Name, QStringLiteral("Julia"));
    f.hide();
    // Hiding and showing again fills the table anew from the changed state. With the short name
    // nothing has to shrink, so the names return to the font size of the table.
    f.show();
    QCOMPARE(t.item(0, 2)->font().pixelSize(), t.font().pixelSize());

    // The graphic: the gaps end inside the surface.
    TextSchreiben(u.z.WettkampfDaten.Teilnehmer[2].Name, lang);
    // The same final is drawn once more without a window, on an image 8 pixels narrower than the
    // window; 800 gives the 792 that raster() uses too.
    const Rangliste r = Berechne(u.z, sortierung, bisSchuss);
    Ranggrafik g(u.z, r);
    g.SetzeSortierung(sortierung);
    g.SetzeNamensBreite(Ranggrafik::NamensBreiteMessen(u.z));
    QImage bild(breite - 8, 470, QImage::Format_RGB32);
    QPainter p(&bild);
    g.ZeichneGrafik(p, bild.size(), -1, bisSchuss);
    p.end();
    // NamensBreiteMessen gives the width the longest name would like, NamensPlatz what the drawing
    // granted it. The value is read after ZeichneGrafik, and it has to be smaller here because the
    // wish does not fit.
    QVERIFY(g.NamensPlatz() < Ranggrafik::NamensBreiteMessen(u.z));
    const QFontMetrics fm(Ranggrafik::Schrift());
    // Stops one place before the last, which has nobody below it and so no gap to draw.
    for (int platz = 0; platz + 1 < 8; ++platz) {
        const QPoint q = g.Raster(platz, bisSchuss);
        const QString abstand = Abstandstext(r.Anzeigewerte[platz].Abstand, sortierung);
        // The gap starts 100 pixels after the end of the name space. It is measured with the font
        // of the graphic, so the check below fails if its last character would leave the image.
        const int x = q.x() + g.NamensPlatz() + 100;
        QVERIFY2(x + fm.horizontalAdvance(abstand) < bild.width(), qPrintable(abstand));
        const QRect text(x, q.y(), fm.horizontalAdvance(abstand), 12);
        QVERIFY(Dunkel(bild, text) + Rot(bild, text) > 0); // the leader's is red
    }
    // Nothing of the texts touches the right edge.
    QCOMPARE(Dunkel(bild, QRect(bild.width() - 3, 22, 3, bild.height() - 40)), 0);
    QFont schrift;
    // Returns the text as drawn and sets the matching font through the pointer. Both are needed to
    // measure it, since a long name may be set smaller or cut.
    const QString gezeigt = g.Namenstext(lang, &schrift);
    QVERIFY(QFontMetrics(schrift).horizontalAdvance(gezeigt) <= g.NamensPlatz());
}

// As the results grid opens it: order and N in, modal, closed with Esc.
void TestAusgabe::anzeigenModal() {
    Umgebung u;
    BeispielFinale(u.z);
    TFormAusgabe f(u.z, u.p);
    QString titel;
    // Anzeigen does not return before the window is closed, so the look at the title and the Esc
    // key have to be queued beforehand; they run inside its event loop.
    QTimer::singleShot(0, &f, [&] {
        titel = f.windowTitle();
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    f.Anzeigen(srtFinalergebnis, 7);
    QVERIFY(!f.isVisible());
    QCOMPARE(titel,
             QStringLiteral("Reihenfolge nach Finalschuss Nr. 7, sortiert nach Finalergebnis "
                            "[/home/verein/finale/kreismeisterschaft.fin]"));
    // Compares the leader with a separate calculation, to show that the order and N handed to
    // Anzeigen are the ones that were ranked.
    QCOMPARE(f.Ergebnis().Rangfolge[0], Berechne(u.z, srtFinalergebnis, 7).Rangfolge[0]);
}

void TestAusgabe::tastenUndBefehle() {
    QTemporaryDir tmp;
    // An empty file is enough: the scripted platform records the path it is asked to play, and the
    // test compares that path with the one in the working directory.
    QFile wav(tmp.filePath("applaus.wav"));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.close();
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Arbeitsverzeichnis = tmp.path();
    TFormAusgabe f(u.z, u.p);
    for (bool grafik : {false, true}) {
        u.z.Konfiguration.Vorgaben.AusgabeStart = grafik ? 2 : 1;
        // A value other than 0, so that the reset on closing can be seen below.
        u.z.AktTeilnehmer = 3;
        f.show();
        // Shortcuts reach the active window, so the keys have to wait until this one is active.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F1);
        QCOMPARE(u.p.hilfeThemen.last(), 24);
        f.ApplausAktion()->trigger();
        QCOMPARE(u.p.wavs.last(), tmp.filePath("applaus.wav"));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(u.z.AktTeilnehmer, 0);
    }
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_F10);
    QVERIFY(!f.GrafikAngezeigt());
    QTest::keyClick(&f, Qt::Key_F2);
    QVERIFY(f.GrafikAngezeigt());
    QTest::keyClick(&f, Qt::Key_F12);
    QCOMPARE(f.MarkierterPlatz(), 1);
    QTest::keyClick(&f, Qt::Key_F11);
    QCOMPARE(f.MarkierterPlatz(), 0);
    f.EndeAktion()->trigger();
    QVERIFY(!f.isVisible());
}

void TestAusgabe::timerUndDruckenNurMitAufruf() {
    Umgebung u;
    BeispielFinale(u.z);
    TFormAusgabe f(u.z, u.p);
    // Timer and printing come from outside. Without a callback the two commands are disabled, and
    // setting the callback enables them.
    QVERIFY(!f.TimerAktion()->isEnabled());
    QVERIFY(!f.DruckenAktion()->isEnabled());

    int timer = 0;
    // The timer runs while the window is still visible; the window closes when the callback has
    // returned, as the end of this test checks.
    f.SetzeTimerSchusszeit([&] {
        QVERIFY(f.isVisible());
        ++timer;
    });
    QList<std::tuple<const Rangliste*, int, bool>> drucke;
    f.SetzeDrucken([&](QPrinter&, const Rangliste& r, int sortierung, bool grafik) {
        drucke.append({&r, sortierung, grafik});
    });
    QVERIFY(f.TimerAktion()->isEnabled());
    QVERIFY(f.DruckenAktion()->isEnabled());

    u.z.Konfiguration.Vorgaben.AusgabeStart = 1;
    f.SetzeSortierung(srtDifferenz);
    f.show();
    // Answers for the print dialog, used in order: the first cancels, so nothing is printed, the
    // second accepts.
    u.p.druckAntworten << false << true;
    f.DruckenAktion()->trigger(); // cancelled in the print dialog
    QCOMPARE(drucke.size(), 0);
    f.DruckenAktion()->trigger();
    QCOMPARE(drucke.size(), 1);
    // The addresses are compared, so the print callback has to receive the window's own ranking
    // and not a copy of it.
    QCOMPARE(std::get<0>(drucke[0]), &f.Ergebnis());
    QCOMPARE(std::get<1>(drucke[0]), int(srtDifferenz));
    QCOMPARE(std::get<2>(drucke[0]), false);

    f.TimerAktion()->trigger(); // the window closes after the timer
    QCOMPARE(timer, 1);
    QVERIFY(!f.isVisible());
}

void TestAusgabe::stechschussBefehlZeigtMeldung() {
    Umgebung u;
    BeispielFinale(u.z);
    u.z.Konfiguration.Vorgaben.GrafikStart = 2;
    TFormAusgabe f(u.z, u.p);
    f.SetzeBisSchuss(10);
    f.show();
    QCOMPARE(f.MarkierterPlatz(), 7);
    QString text;
    int zeilen = -1;
    // The notice is modal and trigger() waits for it. The queued function reads its text while it
    // is open and then closes it with reject(); without that the test would hang.
    QTimer::singleShot(0, &f, [&] {
        text = f.MeldungStechschuss().Label1()->text();
        zeilen = f.MeldungStechschuss().ListView1()->rowCount();
        QVERIFY(f.MeldungStechschuss().isVisible());
        f.MeldungStechschuss().reject();
    });
    f.StechschussAktion()->trigger();
    // The text names the first place of each tied group, here the pairs on 2-3 and 6-7, which make
    // the four rows. The space at the end belongs to the text.
    QCOMPARE(text, QStringLiteral("Stechschuss um Platz 2 + 6 "));
    QCOMPARE(zeilen, 4);
    // The graphic was drawn with all lines first, as F2 does.
    QCOMPARE(f.MarkierterPlatz(), 0);
}

void TestAusgabe::meldung_data() {
    QTest::addColumn<Aufbau>("aufbau");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Zeilen>("zeilen");
    // Only tied finalists are listed. They are numbered through as 5, 6 and 7 here, whereas the
    // table leaves the repeated place empty. Totals are padded on the left to five characters.
    QTest::newRow("drei gleich auf Platz 5")
        << Aufbau([](Zustand& z) {
               EinSchuss(z, {1050, 1040, 1030, 1020, 1000, 1000, 1000, 990});
           })
        << 1 << "Stechschuss um Platz 5 "
        << Zeilen{{"5", "Schütze", " 10.0"}, {"6", "Schütze", " 10.0"}, {"7", "Schütze", " 10.0"}};
    QTest::newRow("Plaetze 2-3 und 6-8") << Aufbau([](Zustand& z) {
        EinSchuss(z, {1050, 1040, 1040, 1030, 1020, 1000, 1000, 1000});
    }) << 1 << "Stechschuss um Platz 2 + 6 "
                                         << Zeilen{{"2", "Schütze", " 10.4"},
                                                   {"3", "Schütze", " 10.4"},
                                                   {"6", "Schütze", " 10.0"},
                                                   {"7", "Schütze", " 10.0"},
                                                   {"8", "Schütze", " 10.0"}};
    // The groups are neighbours but have different totals, 10.4 and 10.3, so they must not merge:
    // the text names 2 and 4, not 2 alone.
    QTest::newRow("zwei Gruppen direkt hintereinander") << Aufbau([](Zustand& z) {
        EinSchuss(z, {1050, 1040, 1040, 1030, 1030, 1000});
    }) << 1 << "Stechschuss um Platz 2 + 4 "
                                                        << Zeilen{{"2", "Schütze", " 10.4"},
                                                                  {"3", "Schütze", " 10.4"},
                                                                  {"4", "Schütze", " 10.3"},
                                                                  {"5", "Schütze", " 10.3"}};
    // 10.00 less the qualifying average 9.68 is 0.32, which the notice shows with one decimal as
    // 0.3, again padded to five characters.
    QTest::newRow("Ordnung 2 mit einer Dezimale") << Aufbau([](Zustand& z) {
        Finalist(z, "Anna", 390, 968, {1000});
        Finalist(z, "Bert", 390, 968, {1000});
    }) << 2 << "Stechschuss um Platz 1 " << Zeilen{{"1", "Anna", "  0.3"}, {"2", "Bert", "  0.3"}};
}

void TestAusgabe::meldung() {
    QFETCH(Aufbau, aufbau);
    QFETCH(int, sortierung);
    QFETCH(QString, text);
    QFETCH(Zeilen, zeilen);
    Zustand z;
    aufbau(z);
    TFormMeldungStechschuss m(z);
    m.Fuellen(Berechne(z, sortierung, 10));
    QCOMPARE(m.windowTitle(), QStringLiteral("Teilnehmer Stechschuss"));
    QCOMPARE(m.Label1()->text(), text);
    Zeilen inhalt = Tabelleninhalt(*m.ListView1());
    for (QStringList& zeile : inhalt)
        zeile.removeLast(); // the 1-pixel column
    QCOMPARE(inhalt, zeilen);
}

void TestAusgabe::meldungsbreite() {
    Zustand z;
    Finalist(z, "Li", 390, 975);
    Finalist(z, "Bo", 390, 975);
    TFormMeldungStechschuss m(z);
    m.Fuellen(Berechne(z, srtSumme, 10));
    const QFontMetrics fm(m.ListView1()->font());
    // A column is as wide as its widest text, measured in the font of the list, so the test does
    // not depend on the font installed.
    const auto breite = [&](const char* a, const char* b) {
        return std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
    };
    QCOMPARE(m.width(), breite("1", "2") + breite("Li", "Bo") + fm.horizontalAdvance("390.0") + 95);
    const int schmal = m.width();
    TextSchreiben(z.WettkampfDaten.Teilnehmer[1].Name,
                  QStringLiteral("Maximiliane Hohenzollern-Sigmaringen"));
    m.Fuellen(Berechne(z, srtSumme, 10));
    // Place and total columns are unchanged, so the notice grows by exactly the difference between
    // the widest names. It is the second call of Fuellen that takes the new name into account.
    QCOMPARE(m.width() - schmal,
             fm.horizontalAdvance("Maximiliane Hohenzollern-Sigmaringen") - breite("Li", "Bo"));
    m.show();
    QTest::keyClick(&m, Qt::Key_Escape);
    QVERIFY(!m.isVisible());
}

void TestAusgabe::raster_data() {
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QStringList>("koepfe");
    // Up to shot 10 the distance is fixed at 32; from 11 on it is 38 - N, so 38 - 11 = 27 and 38 -
    // 15 = 23.
    QTest::newRow("N = 0") << 0 << 32 << QStringList{};
    QTest::newRow("N = 10") << 10 << 32 << QStringList{"1", "10"};
    QTest::newRow("N = 11") << 11 << 27 << QStringList{"10", "Ss1"};
    QTest::newRow("N = 15") << 15 << 23 << QStringList{"Ss5"};
}

void TestAusgabe::raster() {
    QFETCH(int, bisSchuss);
    QFETCH(int, dx);
    Zustand z;
    BeispielFinale(z);
    const Rangliste r = Berechne(z, srtSumme, bisSchuss);
    Ranggrafik g(z, r);
    g.SetzeNamensBreite(Ranggrafik::NamensBreiteMessen(z));
    QImage bild(792, 525, QImage::Format_RGB32);
    QPainter p(&bild);
    // With -1 no single place is picked out: all courses are drawn, the leader's in red and the
    // others in black. The painter has to end before the image is read.
    g.ZeichneGrafik(p, bild.size(), -1, bisSchuss);
    p.end();
    QCOMPARE(g.Spaltenabstand(bisSchuss), dx);
    QCOMPARE(g.Raster(0, 0), QPoint(150, 22));
    QCOMPARE(g.Raster(1, 3), QPoint(150 + 3 * dx, 22 + 24)); // dy = 525 div 22 + 1
    // The thick line of column 0, silver lines for the shots up to N and none behind.
    QCOMPARE(Pixel(bild, QPoint(150, 524 - 9)), QColor(Qt::black));
    // The loop runs to 15 whatever N is, so it also proves that no line is drawn for shots after
    // N. Even the widest case, 150 + 15 * 32 = 630, stays inside the 792 pixels.
    for (int c = 1; c <= 15; ++c)
        QCOMPARE(Pixel(bild, QPoint(150 + c * dx, 524 - 9)) == Ranggrafik::kSilber, c <= bisSchuss);
    // Every dot of column N is drawn, the leader's in red.
    for (int q = 0; q < 8; ++q)
        QCOMPARE(Pixel(bild, g.Raster(q, bisSchuss) + QPoint(-4, 7)),
                 q == 0 ? Ranggrafik::kRot : QColor(Qt::black));
    // "Ringe" sits behind the name column: dark pixels there, none before it in the head.
    const int ringe = 150 + (bisSchuss + 1) * dx + Ranggrafik::NamensBreiteMessen(z) + 25;
    QVERIFY(Dunkel(bild, QRect(ringe, 4, 30, 12)) > 0);
    // A strip of 38 pixels just before the word has to be empty, which pins down where it begins
    // and not only that it is there.
    QCOMPARE(Dunkel(bild, QRect(ringe - 40, 4, 38, 12)), 0);
}

// Renders the windows of the sample final; with TARVIK_FOTOS set the pictures stay there.
void TestAusgabe::bildschirmfotos() {
    Zustand z;
    KonfigVorgaben(z);
    BeispielFinale(z);
    SkriptPlattform p;
    QTemporaryDir tmp;
    const QString ordner = qEnvironmentVariableIsSet("TARVIK_FOTOS")
                               ? qEnvironmentVariable("TARVIK_FOTOS")
                               : tmp.path();
    // Taking the pictures shows windows in several views, and showing a window writes to these
    // settings. The copy is compared byte by byte afterwards, so the user's choices have to be put
    // back.
    const TVorgaben vorher = z.Konfiguration.Vorgaben;
    BildschirmfotosRangliste(z, p, ordner);
    QCOMPARE(std::memcmp(&vorher, &z.Konfiguration.Vorgaben, sizeof vorher), 0);
    for (const char* name :
         {"rangliste_tabelle.png", "rangliste_tabelle_differenz.png", "rangliste_grafik.png",
          "rangliste_grafik_schritte.png", "meldung_stechschuss.png"}) {
        // Loading the file again catches both a picture that was not written and one that cannot
        // be read; the name is printed on failure. The minimum size rules out a window that was
        // caught without its content.
        const QImage bild(ordner + "/" + name);
        QVERIFY2(!bild.isNull(), name);
        QVERIFY(bild.width() > 200 && bild.height() > 150);
    }
}

// Creates the application object and runs the slots of the class. The moc output has to be
// included here because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestAusgabe)
#include "test_ausgabe.moc"
