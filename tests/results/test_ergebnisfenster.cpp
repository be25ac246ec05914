// TFormErgebnisse driven by keyboard and menu, offscreen.

#include "beispielfinale.h"
#include "results/ergebnisfenster.h"
#include "results/ergebnisraster.h"
#include "screenshots/ergebnisfotos.h"
#include "support/skriptplattform.h"

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

using namespace tarvik;

namespace {

// Notes whether the hourglass was on when an error box came. With modal set the error box is
// a real modal window with its own event loop, closed by the operator's Enter a moment later.
struct Plattform : test::SkriptPlattform {
    QList<int> warteCursorBeiAusnahme;
    bool modal = false;
    void Ausnahme(QWidget* eltern, const QString& text) override {
        warteCursorBeiAusnahme << warteCursorTiefe;
        SkriptPlattform::Ausnahme(eltern, text);
        if (modal) ModaleBox(eltern);
    }
    Knopf Frage(QWidget* eltern, const QString& text, const QString& titel, Symbol symbol,
                Knoepfe knoepfe, Knopf standard) override {
        const Knopf antwort =
            SkriptPlattform::Frage(eltern, text, titel, symbol, knoepfe, standard);
        if (modal) ModaleBox(eltern);
        return antwort;
    }
    static void ModaleBox(QWidget* eltern) {
        QDialog box(eltern);
        box.setWindowTitle(QStringLiteral("Fehler"));
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        QTimer::singleShot(20, &box, [&box] {
            QApplication::setActiveWindow(&box);
            QTest::keyClick(&box, Qt::Key_Return);
        });
        box.exec();
    }
};

// A final of three finalists; slot 0 holds a machine shot 10.2 with its position in E 1.
struct Umgebung {
    QTemporaryDir ordner;
    Zustand z;
    Plattform p;
    std::unique_ptr<TFormErgebnisse> fenster;

    Umgebung() {
        test::FinaleMitTeilnehmern(z, {"Meier, Anna", "Weiß, Carla", "Fuchs, Frank"});
        z.WettkampfDaten.Teilnehmer[0].Schuss[0] = TSchuss{1020, 310, -120, 1, {}};
        TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("/daten/Kreis 2024.fin"));
        z.ArbeitsdateiPfad = ordner.filePath("Finaldat.int");
        z.KonfigdateiPfad = ordner.filePath("Finaldat.cnf");
    }

    TFormErgebnisse& oeffnen() {
        fenster = std::make_unique<TFormErgebnisse>(z, p);
        fenster->show();
        if (!QTest::qWaitForWindowActive(fenster.get())) qWarning("Fenster nicht aktiv");
        return *fenster;
    }
};

QWidget* Fokus() {
    return QApplication::focusWidget();
}

// Shown again after a called window. The offscreen platform keeps its window focus across
// hide and show and so never tells the application that the window is active again.
bool WiederAktiv(QWidget& fenster) {
    if (!QTest::qWaitForWindowExposed(&fenster)) return false;
    QApplication::setActiveWindow(&fenster);
    return QTest::qWaitForWindowActive(&fenster);
}

// Keys go to the focus widget, as they do when typing; the events they leave behind are
// handled before the next key.
void Tippen(const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(Fokus(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// Text of the open cell editor.
QString EditorText() {
    auto* editor = qobject_cast<QLineEdit*>(Fokus());
    return editor ? editor->text() : QStringLiteral("<kein Editor>");
}

void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(Fokus(), taste, mod);
    QCoreApplication::processEvents();
}

const TSchuss& Schuss(const Zustand& z, int zeile, int spalte) {
    return z.WettkampfDaten.Teilnehmer[zeile - 1].Schuss[spalte - ErsteSchussSpalte];
}

QAction* Befehl(QWidget& w, const char* name) {
    return w.findChild<QAction*>(QLatin1String(name));
}

} // namespace

class TestErgebnisfenster : public QObject {
    Q_OBJECT
    QTemporaryDir m_einstellungen;

private Q_SLOTS:
    void initTestCase() {
        // The window remembers its size in the user's settings folder: keep the tests' own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_einstellungen.path());
    }
    void init() {
        QSettings(QStringLiteral("Tarvik"), QStringLiteral("Tarvik")).clear();
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
    }

    void aufbau();
    void menue();
    void befehleOhneHandlerGesperrt();
    void kommaWirdPunktUndBuchstabenFallenWeg();
    void maschinenlage_data();
    void maschinenlage();
    void zweiDezimalenNachNeuemFuellen();
    void loeschen_data();
    void loeschen();
    void ungueltigeZahlHaeltCursorUndFenster();
    void fehlerboxMitEigenerSchleife_data();
    void fehlerboxMitEigenerSchleife();
    void jederSchussSofortInDerDatei();
    void bestaetigteZelleSofortGespeichert_data();
    void bestaetigteZelleSofortGespeichert();
    void programmendeVerwirftUnlesbareZelle();
    void cursorNachTabSichtbar();
    void schreibfehlerMitEigenerSchleife();
    void groesseUndLageGemerkt();
    void ringwertAusserhalbAbgelehnt();
    void unlesbarerWertAusDerDatei();
    void statusleisteFolgtCursor();
    void sortieren_data();
    void sortieren();
    void scheibe();
    void ausblendenBeendetExecNicht();
    void ausblenden_data();
    void ausblenden();
    void timerOhneZurueckschreiben();
    void drucken();
    void timerVorbereitung();
    void hilfeUndEscape();
    void ganzesFinaleTippenUndNeuStarten();
    void bildschirmfotos();
};

void TestErgebnisfenster::aufbau() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.windowTitle(), QStringLiteral("Ergebnisse [/daten/Kreis 2024.fin]"));
    QCOMPARE(f.size(), QSize(800, 605));
    QCOMPARE(f.minimumSize(), QSize(615, 300));
    QCOMPARE(f.maximumSize(), QSize(1200, 605));
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QTableView* g = f.Gitter();
    QCOMPARE(g->model()->columnCount(), RasterSpalten);
    QCOMPARE(g->model()->rowCount(), MaxTeilnehmer);
    const QList<int> breiten{40, 211, 45, 48, 48, 48, 48, 48, 48,
                             48, 48,  48, 48, 48, 48, 48, 48, 48};
    for (int c = 0; c < RasterSpalten; ++c) {
        QCOMPARE(g->columnWidth(c), breiten.at(c));
        QCOMPARE(f.Zelle(0, c), KopfText(c));
    }
    QCOMPARE(g->rowHeight(0), 23);
    QCOMPARE(g->horizontalHeader()->height(), 23);
    QCOMPARE(g->font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(g->font().bold());
    QCOMPARE(g->font().pixelSize(), 16);
    QCOMPARE(g->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::ToolTipBase));
    QVERIFY(!g->horizontalHeader()->sectionsMovable());
    QCOMPARE(g->horizontalHeader()->sectionResizeMode(5), QHeaderView::Fixed);

    QCOMPARE(f.Zelle(1, 0), "1");
    QCOMPARE(f.Zelle(1, 1), "Meier, Anna");
    QCOMPARE(f.Zelle(1, 2), " 390");
    QCOMPARE(f.Zelle(1, 3), "10.2");
    QCOMPARE(f.Zelle(4, 0), "");

    // The three fixed columns stay in view when the shot columns scroll.
    auto* fest = g->findChild<QTableView*>("FesteSpalten");
    QVERIFY(fest && fest->isVisible());
    QCOMPARE(fest->geometry().width(), 296);
    QVERIFY(!fest->isColumnHidden(2) && fest->isColumnHidden(3));
    // They scroll by whole columns: the first one in view begins right beside the fixed ones.
    for (const int spalte : {17, 12, 5, 3, 16}) {
        f.CursorSetzen(1, spalte);
        const QRect zelle = g->visualRect(g->currentIndex());
        QVERIFY(zelle.left() >= 296 && zelle.right() < g->viewport()->width());
        QCOMPARE(g->columnViewportPosition(g->columnAt(296)), 296);
    }
    QVERIFY(g->horizontalScrollBar()->value() > 0);
    // Dragging the slider ends on a whole column too.
    g->horizontalScrollBar()->setValue(100);
    QCOMPARE(g->columnViewportPosition(g->columnAt(296)), 296);
    // The header row is fixed: a click on it neither selects the column nor moves the cursor.
    f.CursorSetzen(2, 5);
    QHeaderView* kopf = g->horizontalHeader();
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                      QPoint(kopf->sectionViewportPosition(7) + 10, 10));
    QCOMPARE(f.CursorZeile(), 2);
    QCOMPARE(f.CursorSpalte(), 5);
    QCOMPARE(g->selectionModel()->selectedIndexes().size(), 1);
    // At the smallest size the rows scroll, the fixed columns with them, and the shot columns
    // still begin beside the fixed ones although the vertical scroll bar takes room.
    f.resize(615, 300);
    QApplication::processEvents();
    f.CursorSetzen(20, 17);
    QVERIFY(g->visualRect(g->currentIndex()).right() < g->viewport()->width());
    QCOMPARE(g->columnViewportPosition(g->columnAt(296)), 296);
    f.CursorSetzen(20, 3);
    QVERIFY(g->verticalScrollBar()->value() > 0);
    QCOMPARE(fest->verticalScrollBar()->value(), g->verticalScrollBar()->value());
    QCOMPARE(fest->rowViewportPosition(19), g->rowViewportPosition(19));
    QCOMPARE(fest->height(), g->viewport()->height() + g->horizontalHeader()->height());
    // The status-bar panels keep their widths side by side; the last one is cut at the edge.
    for (int i = 1; i < 4; ++i) {
        const auto panel = [&](int n) {
            return f.Statusleiste()->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n));
        };
        QVERIFY(panel(i)->geometry().left() > panel(i - 1)->geometry().right());
        QCOMPARE(panel(i)->width(), QList<int>({180, 130, 150, 150}).at(i));
    }
    f.resize(800, 605);

    // The panels keep their widths and the longest texts of panels 1 to 3 fit into them.
    const QList<int> panelBreiten{180, 130, 150, 150};
    const QStringList laengste{"", "Luftpistole", "Ergebnis Vorkampf: 436",
                               "Ringschnitt Vorkampf: 10.90"};
    for (int i = 0; i < 4; ++i) {
        auto* panel = f.Statusleiste()->findChild<QLabel*>(QStringLiteral("Panel%1").arg(i));
        QCOMPARE(panel->width(), panelBreiten.at(i));
        QCOMPARE(panel->alignment(), Qt::AlignCenter);
        QVERIFY2(panel->fontMetrics().horizontalAdvance(laengste.at(i)) <=
                     panel->contentsRect().width(),
                 qPrintable(laengste.at(i)));
    }
    // Every menu command is in view at the opening width.
    auto* leiste = f.findChild<QMenuBar*>();
    const QRect hilfe = leiste->actionGeometry(leiste->actions().constLast());
    QVERIFY(!hilfe.isEmpty() && hilfe.right() < leiste->width());
    QCOMPARE(g, Fokus());
}

void TestErgebnisfenster::menue() {
    Umgebung u;
    TFormErgebnisse f(u.z, u.p);
    auto* leiste = f.findChild<QMenuBar*>();
    QVERIFY(leiste);
    QStringList oben;
    for (QAction* a : leiste->actions())
        oben << a->text() + "|" + a->shortcut().toString() + "|" + a->statusTip();
    QCOMPARE(oben,
             QStringList({"&Ende F4|F4|Ende",
                          QStringLiteral("&Scheibe F5|F5|Ergebnis-Übernahme von Ringlesemaschine"),
                          "&Timer Schusszeit F6|F6|Anzeige und Start Timer",
                          "&Drucken F8|F8|Ausdruck unsortiert",
                          "S&ortieren F9||Ergebnisse sortieren und anzeigen",
                          "Timer Vorbereitungszeit F10|F10|",
                          QStringLiteral("Finalergebnisse löschen||"), "Hilfe F1|F1|"}));
    QStringList unter;
    for (QAction* a : leiste->actions().at(4)->menu()->actions())
        unter << a->text() + "|" + a->shortcut().toString();
    QCOMPARE(unter,
             QStringList({"nach Summe Finalergebnis+&Vorergebnis|F9", "nach &Finalergebnis|Ctrl+F9",
                          "nach &Differenz zu Schnitt Vorergebnis|Shift+F9"}));

    // The hint of the command under the mouse shows in the status bar.
    QStatusTipEvent hinweis(QStringLiteral("Ausdruck unsortiert"));
    QApplication::sendEvent(&f, &hinweis);
    QCOMPARE(f.Statusleiste()->currentMessage(), "Ausdruck unsortiert");
    QStatusTipEvent weg{QString()};
    QApplication::sendEvent(&f, &weg);
    QCOMPARE(f.Statusleiste()->currentMessage(), "");
}

void TestErgebnisfenster::befehleOhneHandlerGesperrt() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    const char* fremde[] = {
        "Scheibe1",       "TimerSchusszeit1",       "Drucken1", "NachSumme1", "NachFinalergebnis1",
        "NachDifferenz1", "TimerVorbereitungszeit1"};
    for (const char* name : fremde)
        QVERIFY2(!Befehl(f, name)->isEnabled(), name);
    QVERIFY(!f.findChild<QMenu*>("Sortieren1")->menuAction()->isEnabled());
    for (const char* name : {"Ende1", "Finalergebnisseloeschen1", "Hilfe1"})
        QVERIFY2(Befehl(f, name)->isEnabled(), name);
    Taste(Qt::Key_F5); // nothing happens, nothing is asked
    QVERIFY(u.p.fragen.isEmpty() && u.p.warteCursorAnzahl == 0);

    int aufrufe = 0;
    f.setScheibeOeffnen([&] { ++aufrufe; });
    f.setSortiertAnzeigen([&](int, int) { ++aufrufe; });
    QVERIFY(Befehl(f, "Scheibe1")->isEnabled());
    QVERIFY(Befehl(f, "NachDifferenz1")->isEnabled());
    QVERIFY(f.findChild<QMenu*>("Sortieren1")->menuAction()->isEnabled());
    Taste(Qt::Key_F5);
    Taste(Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(aufrufe, 2);
    f.setScheibeOeffnen({});
    QVERIFY(!Befehl(f, "Scheibe1")->isEnabled());
}

void TestErgebnisfenster::kommaWirdPunktUndBuchstabenFallenWeg() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(2, 7); // E 5 of the second finalist
    Tippen("1a0, 4x");
    QCOMPARE(EditorText(), "10.4");
    Taste(Qt::Key_Tab);
    QCOMPARE(f.CursorSpalte(), 8);
    QCOMPARE(f.Zelle(2, 7), "10.4");
    QCOMPARE(Schuss(u.z, 2, 7).Ringe, 1040);

    // Tab opened the next cell; a letter neither goes into it nor starts editing.
    Tippen("q");
    QCOMPARE(EditorText(), "");
    Taste(Qt::Key_Escape);
    Tippen("q");
    QVERIFY(!qobject_cast<QLineEdit*>(Fokus()));
    // A comma does, as a point.
    Tippen(",5");
    QCOMPARE(EditorText(), ".5");
    Taste(Qt::Key_Escape);

    // Reopened, the value shows again in the grid's format.
    f.EndeClick();
    QVERIFY(!f.isVisible());
    // Meanwhile the participant list moves the finalists: the grid shows the record, and
    // nothing stale is written back.
    std::swap(u.z.WettkampfDaten.Teilnehmer[1].Schuss, u.z.WettkampfDaten.Teilnehmer[2].Schuss);
    f.CursorSetzen(1, 3);
    QCOMPARE(Schuss(u.z, 3, 7).Ringe, 1040);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.Zelle(3, 7), "10.4");
    QCOMPARE(f.Zelle(2, 7), "");
    // Enter opens the cell with its value selected, the one of the number pad as well.
    f.CursorSetzen(3, 7);
    Taste(Qt::Key_Return);
    QCOMPARE(EditorText(), "10.4");
    QCOMPARE(qobject_cast<QLineEdit*>(Fokus())->selectedText(), "10.4");
    Taste(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!qobject_cast<QLineEdit*>(Fokus()));
    Taste(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(EditorText(), "10.4");
}

void TestErgebnisfenster::maschinenlage_data() {
    QTest::addColumn<QString>(
        "eingabe"); // typed into E 1 of the first finalist; empty: not touched
    QTest::addColumn<bool>("leeren");
    QTest::addColumn<int>("ringe");
    QTest::addColumn<bool>("lageBleibt");
    QTest::newRow("nur ueberquert") << "" << false << 1020 << true;
    QTest::newRow("gleichen wert neu getippt") << "10.2" << false << 1020 << true;
    QTest::newRow("anderen wert getippt") << "10,5" << false << 1050 << false;
    QTest::newRow("geleert") << "" << true << 0 << false;
}

void TestErgebnisfenster::maschinenlage() {
    QFETCH(QString, eingabe);
    QFETCH(bool, leeren);
    QFETCH(int, ringe);
    QFETCH(bool, lageBleibt);
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(1, 3);
    if (!eingabe.isEmpty()) Tippen(eingabe);
    if (leeren) {
        Taste(Qt::Key_Backspace);
        QCOMPARE(EditorText(), "");
    }
    Taste(Qt::Key_Down);
    QCOMPARE(f.CursorZeile(), 2);
    const TSchuss& s = Schuss(u.z, 1, 3);
    QCOMPARE(s.Ringe, ringe);
    QCOMPARE(s.LageGueltig, int8_t(lageBleibt));
    QCOMPARE(s.X, lageBleibt ? 310 : 0);
    QCOMPARE(s.Y, lageBleibt ? -120 : 0);
}

void TestErgebnisfenster::zweiDezimalenNachNeuemFuellen() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(3, 4);
    Tippen("9.85");
    Taste(Qt::Key_Tab);
    QCOMPARE(Schuss(u.z, 3, 4).Ringe, 985);
    QCOMPARE(f.Zelle(3, 4), "9.85");

    // The target window puts a position beside it; the grid is filled anew after F5.
    f.setScheibeOeffnen([&] {
        TSchuss& s = u.z.WettkampfDaten.Teilnehmer[2].Schuss[1];
        s.X = 40;
        s.Y = 50;
        s.LageGueltig = 1;
        u.z.AktTeilnehmer = 0;
        u.z.AktSchuss = 6;
    });
    Taste(Qt::Key_F5);
    QCOMPARE(f.Zelle(3, 4), " 9.8");
    // Placing the cursor after the target window is a cursor move: the shown value is stored.
    QCOMPARE(f.CursorZeile(), 1);
    QCOMPARE(f.CursorSpalte(), 9);
    QCOMPARE(Schuss(u.z, 3, 4).Ringe, 980);
    QCOMPARE(Schuss(u.z, 3, 4).LageGueltig, int8_t(0));
}

void TestErgebnisfenster::loeschen_data() {
    QTest::addColumn<int>("antwort");
    QTest::newRow("nein") << int(KnopfNein);
    QTest::newRow("ja") << int(KnopfJa);
}

void TestErgebnisfenster::loeschen() {
    QFETCH(int, antwort);
    Umgebung u;
    test::AchterFinale(u.z);
    TFormErgebnisse& f = u.oeffnen();
    const TWettkampfDaten vorher = u.z.WettkampfDaten;
    u.p.antworten.enqueue(Knopf(antwort));
    Befehl(f, "Finalergebnisseloeschen1")->trigger();

    QCOMPARE(u.p.fragen.size(), 1);
    const test::GezeigteFrage& frage = u.p.fragen.constFirst();
    QCOMPARE(frage.text, QStringLiteral("Sollen wirklich alle Finalergebnisse gelöscht werden?"));
    QCOMPARE(frage.titel, "Abfrage");
    QCOMPARE(frage.symbol, Symbol::Frage);
    QCOMPARE(frage.knoepfe, Knoepfe(KnopfJa | KnopfNein));
    QCOMPARE(frage.standard, KnopfNein);

    if (antwort == KnopfNein) {
        QVERIFY(std::memcmp(&vorher, &u.z.WettkampfDaten, sizeof vorher) == 0);
        QCOMPARE(f.Zelle(8, 12), RingText(vorher.Teilnehmer[7].Schuss[9].Ringe));
        return;
    }
    for (int r = 1; r <= MaxTeilnehmer; ++r)
        for (int c = ErsteSchussSpalte; c < RasterSpalten; ++c) {
            QCOMPARE(f.Zelle(r, c), QString());
            QCOMPARE(Schuss(u.z, r, c).Ringe, 0);
        }
    QCOMPARE(f.Zelle(8, 0), "8");
    QCOMPARE(f.Zelle(8, 1), "Hoffmann, Heinz");
    QCOMPARE(f.Zelle(8, 2), " 383");
    QCOMPARE(u.z.WettkampfDaten.Teilnehmer[7].VorkampfErgebnis, 383);
    f.EndeClick();
    for (const TTeilnehmerSatz& t : u.z.WettkampfDaten.Teilnehmer)
        for (const TSchuss& s : t.Schuss)
            QVERIFY(s.X == 0 && s.Y == 0 && s.LageGueltig == 0);
}

void TestErgebnisfenster::ungueltigeZahlHaeltCursorUndFenster() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    int sortiert = 0;
    f.setSortiertAnzeigen([&](int, int) { ++sortiert; });
    f.CursorSetzen(2, 4);
    Tippen("9..5");
    Taste(Qt::Key_Tab);
    QCOMPARE(u.p.ausnahmen, QStringList{QStringLiteral("'9..5' ist kein gültiger Gleitkommawert")});
    QCOMPARE(f.CursorZeile(), 2);
    QCOMPARE(f.CursorSpalte(), 4);
    QCOMPARE(u.z.AktTeilnehmer, 1);
    // The cell is opened again for the correction.
    QTRY_VERIFY(qobject_cast<QLineEdit*>(Fokus()));
    QCOMPARE(EditorText(), "9..5");

    // A command that reads the shots is abandoned, and so is closing.
    Taste(Qt::Key_F9);
    QCOMPARE(sortiert, 0);
    QCOMPARE(u.p.ausnahmen.size(), 2);
    f.EndeClick();
    QVERIFY(f.isVisible());
    QCOMPARE(u.p.ausnahmen.size(), 3);
    QVERIFY(!QFile::exists(u.z.ArbeitsdateiPfad));
    // Neither does the mouse take the cursor away.
    QTest::mouseClick(f.Gitter()->viewport(), Qt::LeftButton, {},
                      f.Gitter()->visualRect(f.Gitter()->model()->index(0, 5)).center());
    QCOMPARE(f.CursorZeile(), 2);
    QCOMPARE(f.CursorSpalte(), 4);
    QCOMPARE(u.p.ausnahmen.size(), 4);

    QTRY_VERIFY(qobject_cast<QLineEdit*>(Fokus()));
    Tippen("9.5");
    Taste(Qt::Key_Tab);
    QCOMPARE(u.p.ausnahmen.size(), 4);
    QCOMPARE(Schuss(u.z, 2, 4).Ringe, 950);
    f.EndeClick();
    QVERIFY(!f.isVisible());
    QVERIFY(QFile::exists(u.z.ArbeitsdateiPfad));
    QVERIFY(QFile::exists(u.z.KonfigdateiPfad));
}

void TestErgebnisfenster::fehlerboxMitEigenerSchleife_data() {
    QTest::addColumn<QString>("weg");
    for (const char* weg : {"Tab", "Umschalt+Tab", "Enter", "Pfeil runter", "Pfeil hoch", "Klick",
                            "F4", "F9", "Schliessen"})
        QTest::newRow(weg) << QString::fromLatin1(weg);
}

// Every way out of a cell that is no number, with an error box that runs its own event loop
// as the real one does: the window survives, keeps the cursor on the cell and lets the
// operator correct it.
void TestErgebnisfenster::fehlerboxMitEigenerSchleife() {
    QFETCH(QString, weg);
    Umgebung u;
    u.p.modal = true;
    TFormErgebnisse& f = u.oeffnen();
    int sortiert = 0;
    f.setSortiertAnzeigen([&](int, int) { ++sortiert; });
    f.CursorSetzen(2, 5);
    Tippen("10,,4");
    QCOMPARE(EditorText(), "10..4");
    QTableView* gitter = f.Gitter();
    if (weg == "Tab") Taste(Qt::Key_Tab);
    if (weg == "Umschalt+Tab") Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    if (weg == "Enter") {
        Taste(Qt::Key_Return);
        Taste(Qt::Key_Down);
    }
    if (weg == "Pfeil runter") Taste(Qt::Key_Down);
    if (weg == "Pfeil hoch") Taste(Qt::Key_Up);
    if (weg == "Klick")
        QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {},
                          gitter->visualRect(gitter->model()->index(4, 7)).center());
    if (weg == "F4") Taste(Qt::Key_F4);
    if (weg == "F9") Taste(Qt::Key_F9);
    if (weg == "Schliessen") f.close();
    QTest::qWait(50);
    QCOMPARE(u.p.ausnahmen.value(0), QStringLiteral("'10..4' ist kein gültiger Gleitkommawert"));
    QVERIFY(f.isVisible());
    QCOMPARE(sortiert, 0);
    QCOMPARE(f.CursorZeile(), 2);
    QCOMPARE(f.CursorSpalte(), 5);
    QCOMPARE(Schuss(u.z, 2, 5).Ringe, 0);
    // The cell is open again for the correction, with its text.
    QApplication::setActiveWindow(&f);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(Fokus()));
    QCOMPARE(EditorText(), "10..4");
    const int fehler = u.p.ausnahmen.size();
    Tippen("10,4");
    Taste(Qt::Key_Tab);
    QCOMPARE(u.p.ausnahmen.size(), fehler);
    QCOMPARE(Schuss(u.z, 2, 5).Ringe, 1040);
    QCOMPARE(f.CursorSpalte(), 6);
    Taste(Qt::Key_F4);
    QVERIFY(!f.isVisible());
}

// The grid stays open the whole evening: a crash must not take the typed shots with it.
void TestErgebnisfenster::jederSchussSofortInDerDatei() {
    Umgebung u;
    QList<QList<int>> meldungen;
    QObject::connect(u.z.Melder.get(), &Aenderungsmelder::Geaendert,
                     [&](Aenderung art, int t, int s) {
                         meldungen << QList{int(art), t, s};
                     });
    TFormErgebnisse& f = u.oeffnen();
    const auto aufDerPlatte = [&](int t, int s) {
        Zustand gelesen;
        KonfigVorgaben(gelesen);
        if (!FinaldateiLesen(gelesen, u.z.ArbeitsdateiPfad)) return -1;
        return int(gelesen.WettkampfDaten.Teilnehmer[t].Schuss[s].Ringe);
    };
    f.CursorSetzen(2, 4);
    QVERIFY(meldungen.isEmpty()); // a move over unchanged cells writes nothing
    Tippen("9,8");
    Taste(Qt::Key_Tab);
    QCOMPARE(aufDerPlatte(1, 1), 980);
    QCOMPARE(meldungen, (QList<QList<int>>{QList{int(Aenderung::Schuss), 1, 1}}));
    Tippen("10,1");
    Taste(Qt::Key_Down);
    QCOMPARE(aufDerPlatte(1, 2), 1010);
    // Overtyping the machine shot loses its position, on the disk too.
    f.CursorSetzen(1, 3);
    Tippen("9");
    Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(aufDerPlatte(0, 0), 900);
    QCOMPARE(meldungen.size(), 3);
    // Deleting all results is stored at once as well.
    u.p.antworten << KnopfJa;
    f.FinalergebnisseLoeschenClick();
    QCOMPARE(aufDerPlatte(1, 1), 0);
    QCOMPARE(meldungen.constLast(), (QList{int(Aenderung::Schuss), -1, -1}));
    // Closing changes nothing: the followers are not told again.
    const int gemeldet = meldungen.size();
    Taste(Qt::Key_F4);
    QVERIFY(!f.isVisible());
    QCOMPARE(meldungen.size(), gemeldet);
    QCOMPARE(aufDerPlatte(0, 0), 0);
}

// Whatever confirms a typed cell puts it into the working file and tells the followers, before
// the cursor has gone anywhere.
void TestErgebnisfenster::bestaetigteZelleSofortGespeichert_data() {
    QTest::addColumn<QString>("womit");
    for (const char* womit : {"Enter", "Tab", "Pfeil", "Klick", "Befehl", "Schliessen"})
        QTest::newRow(womit) << QString::fromLatin1(womit);
}

void TestErgebnisfenster::bestaetigteZelleSofortGespeichert() {
    QFETCH(QString, womit);
    Umgebung u;
    QList<QList<int>> meldungen;
    QObject::connect(u.z.Melder.get(), &Aenderungsmelder::Geaendert,
                     [&](Aenderung art, int t, int s) {
                         meldungen << QList{int(art), t, s};
                     });
    TFormErgebnisse& f = u.oeffnen();
    int imBefehl = -1;
    f.setSortiertAnzeigen([&](int, int) { imBefehl = Schuss(u.z, 2, 4).Ringe; });
    f.CursorSetzen(2, 4);
    Tippen("9,8");
    if (womit == QLatin1String("Enter")) {
        Taste(Qt::Key_Return);
        QCOMPARE(f.CursorZeile(), 2); // the cursor stays; the value is stored all the same
        QVERIFY(!qobject_cast<QLineEdit*>(Fokus()));
    } else if (womit == QLatin1String("Tab")) {
        Taste(Qt::Key_Tab);
    } else if (womit == QLatin1String("Pfeil")) {
        Taste(Qt::Key_Up);
    } else if (womit == QLatin1String("Klick")) {
        QTableView* gitter = f.Gitter();
        const QRect zelle = gitter->visualRect(gitter->model()->index(2, 6));
        QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {}, zelle.center());
    } else if (womit == QLatin1String("Befehl")) {
        Taste(Qt::Key_F9);
        QCOMPARE(imBefehl, 980);
    } else {
        Taste(Qt::Key_F4);
        QVERIFY(!f.isVisible());
    }
    Zustand gelesen;
    QVERIFY(FinaldateiLesen(gelesen, u.z.ArbeitsdateiPfad));
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[1].Schuss[1].Ringe, 980);
    QCOMPARE(meldungen, (QList<QList<int>>{QList{int(Aenderung::Schuss), 1, 1}}));
    QVERIFY(u.p.ausnahmen.isEmpty());
}

// Ended from outside, the window closes without a box: a cell that is no number is dropped
// and handed on to be noted; what was stored stays.
void TestErgebnisfenster::programmendeVerwirftUnlesbareZelle() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    QList<QStringList> verworfen;
    f.setZelleVerworfen([&](int t, int s, const QString& text) {
        verworfen << QStringList{QString::number(t), QString::number(s), text};
    });
    f.CursorSetzen(2, 4);
    Tippen("9,8");
    Taste(Qt::Key_Tab);
    Tippen("10,,4");
    Taste(Qt::Key_Tab);
    QCOMPARE(u.p.ausnahmen.size(), 1);
    QCOMPARE(f.CursorSpalte(), 5); // refused: the cursor stays, the cell open again
    u.z.ProgrammEndet = true;
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(u.p.ausnahmen.size(), 1);
    QCOMPARE(verworfen, (QList<QStringList>{{"1", "2", "10..4"}}));
    QCOMPARE(f.Zelle(2, 5), QString());
    Zustand gelesen;
    QVERIFY(FinaldateiLesen(gelesen, u.z.ArbeitsdateiPfad));
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[1].Schuss[1].Ringe, 980);
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[1].Schuss[2].Ringe, 0);
}

// After Tab the next cell is open with its text selected, the caret shown and the editing keys
// working.
void TestErgebnisfenster::cursorNachTabSichtbar() {
    Umgebung u;
    u.z.WettkampfDaten.Teilnehmer[1].Schuss[2].Ringe = 970;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(2, 4);
    Tippen("9,5");
    Taste(Qt::Key_Tab);
    auto* editor = qobject_cast<QLineEdit*>(Fokus());
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(f.CursorSpalte(), 5);
    QCOMPARE(editor->text(), " 9.7");
    QCOMPARE(editor->selectedText(), editor->text());
    Taste(Qt::Key_Home);
    QCOMPARE(editor->cursorPosition(), 0);
    QVERIFY(!editor->hasSelectedText());
    Taste(Qt::Key_End);
    Taste(Qt::Key_Backspace);
    Tippen("8");
    QCOMPARE(editor->text(), " 9.8");
    Taste(Qt::Key_Tab);
    QCOMPARE(Schuss(u.z, 2, 5).Ringe, 980);
}

// A working file that cannot be written: the box about it comes while a cell is being left.
void TestErgebnisfenster::schreibfehlerMitEigenerSchleife() {
    Umgebung u;
    u.p.modal = true;
    u.z.ArbeitsdateiPfad = u.ordner.filePath("fehlt/Finaldat.int");
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(2, 4);
    Tippen("9,9");
    Taste(Qt::Key_Tab);
    QTest::qWait(50);
    QCOMPARE(u.p.fragen.size(), 1);
    QVERIFY(u.p.fragen.constFirst().text.contains("fehlt"));
    QCOMPARE(Schuss(u.z, 2, 4).Ringe, 990);
    QCOMPARE(f.CursorSpalte(), 5);
    QApplication::setActiveWindow(&f);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(Fokus()));
    // Told once per streak of failures.
    Tippen("9,7");
    Taste(Qt::Key_Down);
    QCOMPARE(u.p.fragen.size(), 1);
    QCOMPARE(Schuss(u.z, 2, 5).Ringe, 970);
    QCOMPARE(f.CursorZeile(), 3);
}

void TestErgebnisfenster::groesseUndLageGemerkt() {
    Umgebung u;
    {
        TFormErgebnisse& f = u.oeffnen();
        // The first opening shows every column as far as the screen allows.
        int alle = 0;
        for (int spalte = 0; spalte < RasterSpalten; ++spalte)
            alle += f.Gitter()->columnWidth(spalte);
        const int bildschirm = f.screen()->availableGeometry().width();
        QVERIFY2(f.width() >= std::min(alle, bildschirm) || f.width() == f.maximumWidth(),
                 qPrintable(QString::number(f.width())));
        f.resize(700, 400);
        f.move(30, 40);
        Taste(Qt::Key_F4);
        QVERIFY(!f.isVisible());
    }
    const QByteArray cnf = [&] {
        QFile datei(u.z.KonfigdateiPfad);
        return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
    }();
    QCOMPARE(cnf.size(), 800);
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.size(), QSize(700, 400));
    QCOMPARE(f.pos(), QPoint(30, 40));
}

void TestErgebnisfenster::ringwertAusserhalbAbgelehnt() {
    Umgebung u;
    u.p.modal = true;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(3, 7);
    Tippen("104");
    Taste(Qt::Key_Tab);
    QTest::qWait(50);
    QCOMPARE(u.p.ausnahmen,
             QStringList{"Ringwert 104 bei Fuchs, Frank, E 5: erlaubt sind 0 bis 10,9"});
    QCOMPARE(f.CursorSpalte(), 7);
    QCOMPARE(Schuss(u.z, 3, 7).Ringe, 0);
    QApplication::setActiveWindow(&f);
    QTRY_COMPARE(EditorText(), "104");
    Tippen("10,4");
    Taste(Qt::Key_Tab);
    QCOMPARE(Schuss(u.z, 3, 7).Ringe, 1040);
}

void TestErgebnisfenster::unlesbarerWertAusDerDatei() {
    Umgebung u;
    // A ring value whose one-decimal text no longer fits into hundredths.
    u.z.WettkampfDaten.Teilnehmer[2].Schuss[12].Ringe = 2147483600;
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.Zelle(3, 15), "21474836.0");
    Taste(Qt::Key_F4);
    QVERIFY(f.isVisible());
    QCOMPARE(u.p.ausnahmen,
             QStringList{QStringLiteral("'21474836.0' ist kein gültiger Gleitkommawert")});
    // The cursor shows the operator which cell it is; emptied, the window closes.
    QCOMPARE(f.CursorZeile(), 3);
    QCOMPARE(f.CursorSpalte(), 15);
    QCOMPARE(u.z.AktTeilnehmer, 2);
    Taste(Qt::Key_Backspace);
    QCOMPARE(EditorText(), "");
    Taste(Qt::Key_F4);
    QVERIFY(!f.isVisible());
    QCOMPARE(u.z.WettkampfDaten.Teilnehmer[2].Schuss[12].Ringe, 0);
}

void TestErgebnisfenster::statusleisteFolgtCursor() {
    Umgebung u;
    u.z.AktTeilnehmer = 1;
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.StatusleistenTexte(),
             QStringList({QStringLiteral("Weiß, Carla"), "Luftpistole", "Ergebnis Vorkampf: 389",
                          "Ringschnitt Vorkampf: 9.72"}));
    f.CursorSetzen(1, 3);
    for (int i = 0; i < 5; ++i)
        Taste(Qt::Key_Down);
    QCOMPARE(u.z.AktTeilnehmer, 5);
    QCOMPARE(f.StatusleistenTexte(),
             QStringList({"", "Luftgewehr", "Ergebnis Vorkampf: 0", "Ringschnitt Vorkampf: 0.00"}));
    Taste(Qt::Key_Up);
    Taste(Qt::Key_Up);
    Taste(Qt::Key_Up);
    QCOMPARE(u.z.AktTeilnehmer, 2);
    QCOMPARE(f.StatusleistenTexte().constFirst(), "Fuchs, Frank");
}

void TestErgebnisfenster::sortieren_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<int>("taste");
    QTest::addColumn<int>("modifikator");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::newRow("F9 auf E 1") << 3 << int(Qt::Key_F9) << 0 << 0 << 1;
    QTest::newRow("F9 auf E 7") << 9 << int(Qt::Key_F9) << 0 << 0 << 7;
    QTest::newRow("Ctrl+F9 auf E 10")
        << 12 << int(Qt::Key_F9) << int(Qt::ControlModifier) << 1 << 10;
    QTest::newRow("Shift+F9 auf S 1") << 13 << int(Qt::Key_F9) << int(Qt::ShiftModifier) << 2 << 11;
}

void TestErgebnisfenster::sortieren() {
    QFETCH(int, spalte);
    QFETCH(int, taste);
    QFETCH(int, modifikator);
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    Umgebung u;
    u.z.Konfiguration.DialogAusblenden = 1;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(3, spalte);
    Tippen("8.7"); // still in the editor when the command comes
    QList<int> aufruf;
    f.setSortiertAnzeigen([&](int s, int n) {
        aufruf = {s, n, Schuss(u.z, 3, spalte).Ringe, f.isVisible()};
    });
    Taste(Qt::Key(taste), Qt::KeyboardModifiers(modifikator));
    QCOMPARE(aufruf, QList<int>({sortierung, bisSchuss, 870, 0}));
    QVERIFY(f.isVisible());
    QVERIFY(WiederAktiv(f));
    QCOMPARE(f.Zelle(3, spalte), "8.7");
}

void TestErgebnisfenster::scheibe() {
    Umgebung u;
    u.z.Konfiguration.DialogAusblenden = 1;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(1, 4);
    Tippen("9,9"); // not yet written back
    int aufrufe = 0;
    f.setScheibeOeffnen([&] {
        ++aufrufe;
        QVERIFY(!f.isVisible());
        QCOMPARE(u.p.warteCursorTiefe, 0);
        QCOMPARE(Schuss(u.z, 1, 4).Ringe, 990);
        // Two machine shots arrive; the target window leaves the cursor on the last one.
        u.z.WettkampfDaten.Teilnehmer[1].Schuss[1] = TSchuss{1060, -20, 35, 1, {}};
        u.z.WettkampfDaten.Teilnehmer[2].Schuss[1] = TSchuss{1010, 90, 15, 1, {}};
        u.z.AktTeilnehmer = 2;
        u.z.AktSchuss = 1;
    });
    Taste(Qt::Key_F5);
    QCOMPARE(aufrufe, 1);
    QVERIFY(f.isVisible());
    QVERIFY(WiederAktiv(f));
    QCOMPARE(u.p.warteCursorAnzahl, 1);
    QCOMPARE(u.p.warteCursorTiefe, 0);
    QCOMPARE(f.Zelle(2, 4), "10.6");
    QCOMPARE(f.Zelle(3, 4), "10.1");
    QCOMPARE(f.CursorZeile(), 3);
    QCOMPARE(f.CursorSpalte(), 4);
    QCOMPARE(f.StatusleistenTexte().constFirst(), "Fuchs, Frank");
    QCOMPARE(Schuss(u.z, 3, 4).LageGueltig, int8_t(1));
    QCOMPARE(f.Gitter(), Fokus());

    // A cell that is no number: the message comes with the normal cursor, the target window
    // does not open.
    f.CursorSetzen(2, 6);
    Tippen("1..0");
    Taste(Qt::Key_F5);
    QCOMPARE(aufrufe, 1);
    QCOMPARE(u.p.ausnahmen, QStringList{QStringLiteral("'1..0' ist kein gültiger Gleitkommawert")});
    QCOMPARE(u.p.warteCursorBeiAusnahme, QList<int>{0});
    QCOMPARE(u.p.warteCursorTiefe, 0);
    QVERIFY(f.isVisible());
    QTRY_VERIFY(qobject_cast<QLineEdit*>(Fokus()));
    Tippen("10");
    Taste(Qt::Key_Return);

    // Out of range after the target window: the cursor goes to the nearest cell.
    f.setScheibeOeffnen([&] {
        u.z.AktTeilnehmer = 40;
        u.z.AktSchuss = -2;
    });
    Taste(Qt::Key_F5);
    QCOMPARE(f.CursorZeile(), 20);
    QCOMPARE(f.CursorSpalte(), 3);
}

void TestErgebnisfenster::ausblendenBeendetExecNicht() {
    Umgebung u;
    u.z.Konfiguration.DialogAusblenden = 1;
    TFormErgebnisse f(u.z, u.p);
    bool imHandlerVersteckt = false;
    bool laeuftNoch = false;
    bool execLaeuft = false;
    f.setScheibeOeffnen([&] { imHandlerVersteckt = !f.isVisible(); });
    QTimer::singleShot(0, &f, [&] {
        f.ScheibeClick();
        QTimer::singleShot(20, &f, [&] {
            laeuftNoch = execLaeuft && f.isVisible();
            f.EndeClick();
        });
    });
    execLaeuft = true;
    f.exec();
    execLaeuft = false;
    QVERIFY(imHandlerVersteckt);
    QVERIFY(laeuftNoch);
}

void TestErgebnisfenster::ausblenden_data() {
    QTest::addColumn<int>("wert");
    QTest::addColumn<bool>("versteckt");
    QTest::newRow("aus") << 0 << false;
    QTest::newRow("an") << 1 << true;
    QTest::newRow("byte 0xff aus der datei") << -1 << true;
}

void TestErgebnisfenster::ausblenden() {
    QFETCH(int, wert);
    QFETCH(bool, versteckt);
    Umgebung u;
    u.z.Konfiguration.DialogAusblenden = static_cast<int8_t>(wert);
    TFormErgebnisse& f = u.oeffnen();
    bool sichtbar = true;
    f.setTimerSchusszeitOeffnen([&] { sichtbar = f.isVisible(); });
    Taste(Qt::Key_F6);
    QCOMPARE(sichtbar, !versteckt);
    QVERIFY(f.isVisible());
}

void TestErgebnisfenster::timerOhneZurueckschreiben() {
    Umgebung u;
    u.z.Konfiguration.DialogAusblenden = 1;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(2, 3);
    Tippen("10.7");
    Taste(Qt::Key_Return); // confirmed: in the record at once
    QList<int> aufruf;
    f.setTimerSchusszeitOeffnen([&] { aufruf = {Schuss(u.z, 2, 3).Ringe, f.isVisible()}; });
    Taste(Qt::Key_F6);
    QCOMPARE(aufruf, QList<int>({1070, 0}));
    QVERIFY(f.isVisible());
    QVERIFY(WiederAktiv(f));
    // Shown again, the cell still holds the value.
    QCOMPARE(f.Zelle(2, 3), "10.7");
    Taste(Qt::Key_Right);
    QCOMPARE(Schuss(u.z, 2, 3).Ringe, 1070);
}

void TestErgebnisfenster::drucken() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    int gedruckt = 0;
    f.setUnsortiertDrucken([&](QPrinter&) { ++gedruckt; });
    f.CursorSetzen(1, 5);
    Tippen("10");
    u.p.druckAntworten.enqueue(false);
    Taste(Qt::Key_F8);
    QCOMPARE(gedruckt, 0);
    QCOMPARE(Schuss(u.z, 1, 5).Ringe, 1000); // written back before the print dialog
    u.p.druckAntworten.enqueue(true);
    Taste(Qt::Key_F8);
    QCOMPARE(gedruckt, 1);
}

void TestErgebnisfenster::timerVorbereitung() {
    Umgebung u;
    u.z.Konfiguration.DialogAusblenden = 1;
    TFormErgebnisse& f = u.oeffnen();
    bool sichtbar = false;
    f.setTimerVorbereitungOeffnen([&] { sichtbar = f.isVisible(); });
    Taste(Qt::Key_F10);
    QVERIFY(sichtbar);
}

void TestErgebnisfenster::hilfeUndEscape() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    Taste(Qt::Key_F1);
    QCOMPARE(u.p.hilfeThemen, QList<int>{21});
    // An Escape in an open cell only drops what was typed, right-aligned as the stored values.
    f.CursorSetzen(2, 4);
    Tippen("9,8");
    auto* editor = qobject_cast<QLineEdit*>(Fokus());
    QVERIFY(editor);
    QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(f.Gitter()->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(f.Gitter()->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    Taste(Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QVERIFY(!qobject_cast<QLineEdit*>(Fokus()));
    QCOMPARE(Schuss(u.z, 2, 4).Ringe, 0);
    // The next one closes the window, as in every other window.
    Taste(Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QVERIFY(QFile::exists(u.z.ArbeitsdateiPfad));
    // With a modifier it is no Escape of its own.
    u.oeffnen();
    Taste(Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(u.fenster->isVisible());
    Taste(Qt::Key_F4);
    QVERIFY(!u.fenster->isVisible());
}

void TestErgebnisfenster::ganzesFinaleTippenUndNeuStarten() {
    Umgebung u;
    test::FinaleMitTeilnehmern(u.z, {"A", "B", "C", "D", "E", "F", "G", "H"});
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(1, 3);
    auto wert = [](int t, int s) { return 900 + ((t * 7 + s * 3) % 19) * 10; }; // 9.0 .. 10.8
    for (int t = 0; t < 8; ++t) {
        for (int s = 0; s < SchussAnzahl; ++s) {
            const bool stechen = s == FinalschussAnzahl && (t == 3 || t == 6);
            if (s < FinalschussAnzahl || stechen) {
                const int w = wert(t, s);
                Tippen(QString::asprintf("%d,%d", w / 100, w / 10 % 10));
            }
            Taste(Qt::Key_Tab);
        }
    }
    QCOMPARE(f.CursorZeile(), 9);
    // A correction: back to the fourth finalist's E 3.
    f.CursorSetzen(4, 5);
    Tippen("10,9");
    Taste(Qt::Key_F4);
    QVERIFY(!f.isVisible());

    Zustand neu;
    KonfigVorgaben(neu);
    QVERIFY(FinaldateiLesen(neu, u.z.ArbeitsdateiPfad));
    QCOMPARE(neu.TeilnehmerAnzahl, 8);
    neu.ArbeitsdateiPfad = u.z.ArbeitsdateiPfad;
    TFormErgebnisse wieder(neu, u.p);
    wieder.show();
    for (int t = 0; t < 8; ++t) {
        for (int s = 0; s < SchussAnzahl; ++s) {
            const bool stechen = s == FinalschussAnzahl && (t == 3 || t == 6);
            int erwartet = (s < FinalschussAnzahl || stechen) ? wert(t, s) : 0;
            if (t == 3 && s == 2) erwartet = 1090;
            QCOMPARE(neu.WettkampfDaten.Teilnehmer[t].Schuss[s].Ringe, erwartet);
            QCOMPARE(wieder.Zelle(t + 1, s + 3), RingText(erwartet));
        }
    }
}

void TestErgebnisfenster::bildschirmfotos() {
    Umgebung u;
    test::AchterFinale(u.z);
    u.z.AktTeilnehmer = 2;
    const TWettkampfDaten vorher = u.z.WettkampfDaten;
    const QString ziel = qEnvironmentVariable("TARVIK_BILDER", u.ordner.filePath("bilder"));
    BildschirmfotosErgebnisse(u.z, u.p, ziel);
    QVERIFY(std::memcmp(&vorher, &u.z.WettkampfDaten, sizeof vorher) == 0);
    QVERIFY(!QFile::exists(u.z.ArbeitsdateiPfad));
    for (const char* name : {"ergebnisse.png", "ergebnisse_stechen.png"}) {
        const QImage bild(QDir(ziel).filePath(name));
        QCOMPARE(bild.size(), QSize(800, 605));
    }
}

QTEST_MAIN(TestErgebnisfenster)
#include "test_ergebnisfenster.moc"
