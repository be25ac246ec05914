/*
 * Shows and edits the shots of a final in a dialog with menu, grid and four status panels. Two
 * complete grids are built, one classic and one for elimination finals; m_gitter, m_auswahl and
 * m_modell point at the one in use, so the same methods serve both. The stored final fills the
 * model, a confirmed cell or a cursor move writes the model back, and FinaleGeaendert tells of
 * each stored change. The flags m_gefuellt (cells mirror the final) and m_fuellt (the program is
 * writing cells) decide whether a model change counts as typing. Called windows run through
 * handlers set from outside, and closing passes through done(), which stays open on a refused cell
 * unless the program is ending.
 */
#include "ergebnisfenster.h"

#include "ergebnisgitter.h"
#include "ergebnisraster.h"

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/konfiguration.h"
#include "core/oberflaeche.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvik {

namespace {

// Panel widths in pixels, left to right. With the gap of 2 after each panel they start at 0, 182,
// 314 and 466, and the row asks for 618 in all.
constexpr int PanelBreiten[4] = {180, 130, 150, 150};
constexpr int PanelAbstand = 2;

// The status-bar panels side by side at their own widths: in a narrow window the last one is
// cut off at the right edge rather than pushed over the others.
class Panelreihe : public QWidget {
public:
    using QWidget::QWidget;

    // The label becomes a child of the row, which deletes it. It gets its place only in
    // resizeEvent, from its position in m_panels, so panels have to be added in display order.
    QLabel* Panel(int breite) {
        auto* panel = new QLabel(this);
        m_panels.append({panel, breite});
        return panel;
    }
    // A minimum width of 0 keeps the row from holding the window at the panels' total width; the
    // height still has to fit the text.
    QSize minimumSizeHint() const override { return {0, ZeilenHoehe()}; }
    QSize sizeHint() const override {
        int breite = 0;
        for (const auto& [panel, b] : m_panels)
            breite += b + PanelAbstand;
        return {breite, ZeilenHoehe()};
    }

protected:
    // No layout manages the labels, so their geometry is set by hand. Widths stay fixed and only
    // the height follows the row, which is why a narrow row clips on the right.
    void resizeEvent(QResizeEvent*) override {
        int links = 0;
        for (const auto& [panel, breite] : m_panels) {
            panel->setGeometry(links, 0, breite, height());
            links += breite + PanelAbstand;
        }
    }

private:
    int ZeilenHoehe() const {
        int hoehe = 0;
        for (const auto& [panel, breite] : m_panels)
            hoehe = std::max(hoehe, panel->sizeHint().height());
        return hoehe;
    }
    QList<QPair<QLabel*, int>> m_panels;
};
constexpr int HilfeThema = 21;

// Roles of the elimination grid's cells: the text it was filled with (what the write-back
// compares against), why no shot may be typed there, and a thicker line after it.
constexpr int FuellRolle = Qt::UserRole + 1;
// An empty value means the cell may be typed in; the grid's gesperrt callback reads it and shows
// the text as the message.
constexpr int SperrRolle = Qt::UserRole + 2;
constexpr int GrenzRolle = Qt::UserRole + 3;

constexpr int AFVorkampfBreite = 62;
constexpr int AFStechSpaltenBreite = 62;
// Set on single cells as they are filled; cells that are not grey get both colour roles cleared
// instead, so the grid's palette shows through.
const QColor GrauHintergrund{214, 214, 214};
const QColor GrauSchrift{105, 105, 105};

// Draws the series and elimination boundaries of the elimination grid.
class Grenzdelegate : public SchussDelegate {
public:
    using SchussDelegate::SchussDelegate;
    // The base class paints first so that the line lies on top of the cell. The painter is shared
    // with the cells drawn afterwards, so the pen is restored. QRect::bottom() is the last pixel
    // row inside the cell, and the extra 1 carries the line on towards the row below. A cell
    // without the role yields false and gets no line.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        SchussDelegate::paint(painter, option, index);
        if (!index.data(GrenzRolle).toBool()) return;
        painter->save();
        painter->setPen(QPen(Qt::black, 2));
        const int x = option.rect.right();
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom() + 1);
        painter->restore();
    }
};

} // namespace

// The order matters: MenueAufbauen needs the layout to exist, GitterAufbauen builds the classic
// grid, and AusscheidungsgitterAufbauen sets that one aside while it builds the second and then
// makes it current again. BefehleFreigeben comes last because it needs the actions; no handler is
// set yet, so the commands that depend on one start disabled.
TFormErgebnisse::TFormErgebnisse(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern), m_z(z), m_p(p) {
    setObjectName(QStringLiteral("FormErgebnisse"));
    setWindowTitle(QStringLiteral("Final-Ergebnisse"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(615, 300);
    setMaximumSize(1200, 605);
    resize(800, 605);
    // The face of the window's menu and status bar; the grid has its own.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MenueAufbauen();
    GitterAufbauen();
    layout->addWidget(m_gitter, 1);
    AusscheidungsgitterAufbauen();
    layout->addWidget(m_ausscheidung.gitter, 1);

    m_statusleiste = new QStatusBar(this);
    auto* panels = new Panelreihe(m_statusleiste);
    for (int i = 0; i < 4; ++i) {
        m_panel[i] = panels->Panel(PanelBreiten[i]);
        m_panel[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panel[i]->setTextFormat(Qt::PlainText);
        m_panel[i]->setAlignment(Qt::AlignCenter);
        m_panel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_statusleiste->addWidget(panels, 1);
    layout->addWidget(m_statusleiste);
    BefehleFreigeben();
}

TFormErgebnisse::~TFormErgebnisse() = default;

// Creates an action owned by the window and also adds it to the window itself, so the shortcut
// does not depend on the menu alone. The hint serves as status tip, which event() shows in the
// status bar, and as tooltip. An empty hint or key is left unset.
QAction* TFormErgebnisse::Befehl(const QString& text, const QString& hinweis,
                                 const QKeySequence& taste, const char* name) {
    auto* befehl = new QAction(text, this);
    befehl->setObjectName(QLatin1String(name));
    if (!hinweis.isEmpty()) {
        befehl->setStatusTip(hinweis);
        befehl->setToolTip(hinweis);
    }
    if (!taste.isEmpty()) befehl->setShortcut(taste);
    befehl->setShortcutContext(Qt::WindowShortcut);
    addAction(befehl);
    return befehl;
}

// Must run after the layout is set, since the menu bar is attached to it. The index in
// m_sortierung is also the sort order handed to SortierenClick: 0 for F9, 1 for Ctrl+F9, 2 for
// Shift+F9.
void TFormErgebnisse::MenueAufbauen() {
    auto* leiste = new QMenuBar(this);
    leiste->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(leiste);

    m_ende = Befehl(QStringLiteral("&Ende F4"), QStringLiteral("Ende"), QKeySequence(Qt::Key_F4),
                    "Ende1");
    m_scheibe = Befehl(QStringLiteral("&Scheibe F5"),
                       QStringLiteral("Ergebnis-Übernahme von Ringlesemaschine"),
                       QKeySequence(Qt::Key_F5), "Scheibe1");
    m_timerSchusszeit =
        Befehl(QStringLiteral("&Timer Schusszeit F6"), QStringLiteral("Anzeige und Start Timer"),
               QKeySequence(Qt::Key_F6), "TimerSchusszeit1");
    m_drucken = Befehl(QStringLiteral("&Drucken F8"), QStringLiteral("Ausdruck unsortiert"),
                       QKeySequence(Qt::Key_F8), "Drucken1");
    m_sortierung[0] = Befehl(QStringLiteral("nach Summe Finalergebnis+&Vorergebnis"), {},
                             QKeySequence(Qt::Key_F9), "NachSumme1");
    m_sortierung[1] = Befehl(QStringLiteral("nach &Finalergebnis"), {},
                             QKeySequence(Qt::CTRL | Qt::Key_F9), "NachFinalergebnis1");
    m_sortierung[2] = Befehl(QStringLiteral("nach &Differenz zu Schnitt Vorergebnis"), {},
                             QKeySequence(Qt::SHIFT | Qt::Key_F9), "NachDifferenz1");
    m_timerVorbereitung = Befehl(QStringLiteral("Timer Vorbereitungszeit F10"), {},
                                 QKeySequence(Qt::Key_F10), "TimerVorbereitungszeit1");
    m_loeschen =
        Befehl(QStringLiteral("Finalergebnisse löschen"), {}, {}, "Finalergebnisseloeschen1");
    m_hilfe = Befehl(QStringLiteral("Hilfe F1"), {}, QKeySequence(Qt::Key_F1), "Hilfe1");

    leiste->addAction(m_ende);
    leiste->addAction(m_scheibe);
    leiste->addAction(m_timerSchusszeit);
    leiste->addAction(m_drucken);
    m_sortieren = leiste->addMenu(QStringLiteral("S&ortieren F9"));
    m_sortieren->setObjectName(QStringLiteral("Sortieren1"));
    // The submenu is not made by Befehl, so its hints are set on its menu action by hand.
    m_sortieren->menuAction()->setStatusTip(QStringLiteral("Ergebnisse sortieren und anzeigen"));
    m_sortieren->menuAction()->setToolTip(QStringLiteral("Ergebnisse sortieren und anzeigen"));
    for (QAction* befehl : m_sortierung)
        m_sortieren->addAction(befehl);
    leiste->addAction(m_timerVorbereitung);
    leiste->addAction(m_loeschen);
    leiste->addAction(m_hilfe);

    connect(m_ende, &QAction::triggered, this, &TFormErgebnisse::EndeClick);
    connect(m_scheibe, &QAction::triggered, this, &TFormErgebnisse::ScheibeClick);
    connect(m_timerSchusszeit, &QAction::triggered, this, &TFormErgebnisse::TimerSchusszeitClick);
    connect(m_drucken, &QAction::triggered, this, &TFormErgebnisse::DruckenClick);
    for (int i = 0; i < 3; ++i)
        connect(m_sortierung[i], &QAction::triggered, this, [this, i] { SortierenClick(i); });
    connect(m_timerVorbereitung, &QAction::triggered, this,
            &TFormErgebnisse::TimerVorbereitungClick);
    connect(m_loeschen, &QAction::triggered, this, &TFormErgebnisse::FinalergebnisseLoeschenClick);
    connect(m_hilfe, &QAction::triggered, this, &TFormErgebnisse::HilfeClick);
}

// Builds a model, a view and a selection model and puts them into m_modell, m_gitter and
// m_auswahl, overwriting what was there. It runs once for each grid, so whoever calls it a second
// time has to keep the first three pointers beforehand.
void TFormErgebnisse::GitterAufbauen() {
    m_modell = new QStandardItemModel(MaxTeilnehmer, RasterSpalten, this);
    const QBrush fest = palette().brush(QPalette::Button);
    for (int spalte = 0; spalte < RasterSpalten; ++spalte) {
        auto* kopf = new QStandardItem(KopfText(spalte));
        kopf->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_modell->setHorizontalHeaderItem(spalte, kopf);
        for (int zeile = 0; zeile < MaxTeilnehmer; ++zeile) {
            auto* zelle = new QStandardItem;
            // Values on the right, in the cell and in its editor alike.
            zelle->setTextAlignment((spalte < FesteSpalten ? Qt::AlignLeft : Qt::AlignRight) |
                                    Qt::AlignVCenter);
            // Fixed cells carry no flags at all, so they can be neither selected nor edited; the
            // cursor belongs to the shot columns.
            if (spalte < FesteSpalten) {
                zelle->setFlags(Qt::NoItemFlags);
                zelle->setBackground(fest);
            } else {
                zelle->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            m_modell->setItem(zeile, spalte, zelle);
        }
    }

    m_gitter = new ErgebnisGitter(this);
    m_gitter->setObjectName(QStringLiteral("StringGrid1"));
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setBold(true);
    schrift.setPixelSize(16);
    m_gitter->setFont(schrift);
    QPalette farben = m_gitter->palette();
    farben.setColor(QPalette::Base, farben.color(QPalette::ToolTipBase));
    farben.setColor(QPalette::Text, farben.color(QPalette::ToolTipText));
    m_gitter->setPalette(farben);

    m_gitter->setModel(m_modell);
    // A cell is stored as soon as it is confirmed (Enter, Tab, an arrow, a click elsewhere, a
    // command), not only when the cursor leaves it.
    connect(m_modell, &QStandardItemModel::itemChanged, this, [this](QStandardItem* zelle) {
        // itemChanged also comes for texts set by the program, hence the two flags: no storing
        // while the grid is being filled and none before the first filling. The result is dropped
        // on purpose of the flow here: a refused text stays in the cell without a message until a
        // cursor move or a command runs Zurueckschreiben.
        if (m_fuellt || !m_gefuellt || zelle->column() < ErsteSchussSpalte) return;
        BestaetigtSpeichern();
    });
    auto* auswahl = new GitterAuswahl(m_modell, m_gitter);
    m_auswahl = auswahl;
    // Runs before the cursor leaves its cell and reports false when a cell was refused, after the
    // message has been shown.
    auswahl->vorWechsel = [this](const QModelIndex&) { return Zurueckschreiben(); };
    auswahl->nachWechsel = [this](const QModelIndex& neu) {
        // Without this check, placing the cursor while the grid is being built would overwrite
        // AktTeilnehmer with 0. The model row is the 0-based finalist, so it can be stored as it
        // is.
        if (!m_gefuellt || !neu.isValid()) return;
        m_z.AktTeilnehmer = neu.row();
        StatusleisteFuellen();
    };
    // Has to follow setModel, because setModel gives the view a new selection model of its own and
    // would replace this one.
    m_gitter->setSelectionModel(auswahl);
    m_gitter->setItemDelegate(new SchussDelegate(m_gitter));

    m_gitter->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_gitter->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_gitter->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    m_gitter->setTabKeyNavigation(true);
    m_gitter->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_gitter->setWordWrap(false);
    m_gitter->setCornerButtonEnabled(false);
    m_gitter->verticalHeader()->hide();
    m_gitter->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_gitter->verticalHeader()->setDefaultSectionSize(RasterZeilenHoehe);
    m_gitter->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_gitter->horizontalHeader()->setSectionsMovable(false);
    m_gitter->horizontalHeader()->setHighlightSections(false);
    // The header row is a fixed row: a click on it selects nothing and moves no cursor.
    m_gitter->horizontalHeader()->setSectionsClickable(false);
    m_gitter->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_gitter->horizontalHeader()->setFixedHeight(RasterZeilenHoehe);
    for (int spalte = 0; spalte < FesteSpalten; ++spalte)
        m_gitter->setColumnWidth(spalte, FesteSpaltenBreiten[spalte]);
    for (int spalte = FesteSpalten; spalte < RasterSpalten; ++spalte)
        m_gitter->setColumnWidth(spalte, SchussSpaltenBreite);
    m_gitter->FesteSpaltenEinrichten(FesteSpalten, SchussSpaltenBreite);
    m_gitter->FesteSpaltenAnsicht()->horizontalHeader()->setFixedHeight(RasterZeilenHoehe);

    // The cursor starts on the first shot cell; nothing is written back before the first filling.
    m_gitter->setCurrentIndex(m_modell->index(0, ErsteSchussSpalte));
}

// A command is usable only while its handler is set; an empty std::function converts to false.
// Disabling the action silences its shortcut too. Ende, deleting and help need no handler and are
// left alone. Each setter below calls this, so passing an empty function disables the command
// again.
void TFormErgebnisse::BefehleFreigeben() {
    m_scheibe->setEnabled(static_cast<bool>(m_scheibeHandler));
    m_timerSchusszeit->setEnabled(static_cast<bool>(m_timerSchusszeitHandler));
    m_drucken->setEnabled(static_cast<bool>(m_druckHandler));
    for (QAction* befehl : m_sortierung)
        befehl->setEnabled(static_cast<bool>(m_sortiertHandler));
    m_sortieren->menuAction()->setEnabled(static_cast<bool>(m_sortiertHandler));
    m_timerVorbereitung->setEnabled(static_cast<bool>(m_timerVorbereitungHandler));
}

void TFormErgebnisse::setScheibeOeffnen(std::function<void()> handler) {
    m_scheibeHandler = std::move(handler);
    BefehleFreigeben();
}

void TFormErgebnisse::setTimerSchusszeitOeffnen(std::function<void()> handler) {
    m_timerSchusszeitHandler = std::move(handler);
    BefehleFreigeben();
}

void TFormErgebnisse::setUnsortiertDrucken(std::function<void(QPrinter&)> handler) {
    m_druckHandler = std::move(handler);
    BefehleFreigeben();
}

// The handler receives the sort order, 0 to 2, and the shot up to which the ranking counts, as
// worked out in SortierenClick.
void TFormErgebnisse::setSortiertAnzeigen(std::function<void(int, int)> handler) {
    m_sortiertHandler = std::move(handler);
    BefehleFreigeben();
}

void TFormErgebnisse::setTimerVorbereitungOeffnen(std::function<void()> handler) {
    m_timerVorbereitungHandler = std::move(handler);
    BefehleFreigeben();
}

QTableView* TFormErgebnisse::Gitter() const {
    return m_gitter;
}

// Rows count from 1 because row 0 is the header, while columns count from 0: Zelle(1, 3) reads
// model row 0, column 3. The write-back functions read the grid through this, so their error
// positions use the same counting. A position outside the model gives an empty text.
QString TFormErgebnisse::Zelle(int zeile, int spalte) const {
    if (zeile == 0) return m_modell->headerData(spalte, Qt::Horizontal).toString();
    return m_modell->data(m_modell->index(zeile - 1, spalte)).toString();
}

// Counts like Zelle, with the first finalist as 1, which is also the answer while there is no
// cursor.
int TFormErgebnisse::CursorZeile() const {
    const QModelIndex aktuell = m_gitter->currentIndex();
    return aktuell.isValid() ? aktuell.row() + 1 : 1;
}

int TFormErgebnisse::CursorSpalte() const {
    const QModelIndex aktuell = m_gitter->currentIndex();
    return aktuell.isValid() ? aktuell.column() : ErsteSchussSpalte;
}

QStringList TFormErgebnisse::StatusleistenTexte() const {
    QStringList texte;
    for (const QLabel* panel : m_panel)
        texte << panel->text();
    return texte;
}

// Replaces what the cells show with the stored final; typed text that was not stored is lost, so
// callers write back first where it matters. The grid is chosen before filling because the final
// may have changed its kind since the last time.
void TFormErgebnisse::GitterFuellen() {
    // An editor left open would put its old text over the new values when it closes.
    m_gitter->EditorVerwerfen();
    GitterWaehlen();
    if (m_ausscheidungAktiv) {
        AusscheidungFuellen();
        m_gefuellt = true;
        // The cursor starts on the first shot, as in the classic grid.
        if (!m_gitter->currentIndex().isValid() && m_modell->rowCount() > 0)
            m_auswahl->OhnePruefungSetzen(m_modell->index(0, ErsteSchussSpalte));
        return;
    }
    for (int spalte = 0; spalte < FesteSpalten; ++spalte)
        m_gitter->setColumnWidth(spalte, FesteSpaltenBreiten[spalte]);
    for (int spalte = FesteSpalten; spalte < RasterSpalten; ++spalte)
        m_gitter->setColumnWidth(spalte, SchussSpaltenBreite);
    {
        // Each setText raises itemChanged. Without the flag the first filled cell would trigger a
        // write-back of a half-filled grid, putting old texts over the final. The flag falls back
        // at the end of the block.
        const QScopedValueRollback fuellt(m_fuellt, true);
        for (int zeile = 1; zeile <= MaxTeilnehmer; ++zeile)
            for (int spalte = 0; spalte < RasterSpalten; ++spalte)
                m_modell->item(zeile - 1, spalte)->setText(ZellenText(m_z, zeile, spalte));
    }
    m_gefuellt = true;
}

// Stores what was typed and shows the message if a cell is refused. True means the caller may go
// on; on false the cursor already stands on the refused cell.
bool TFormErgebnisse::Zurueckschreiben() {
    const auto fehler = ZellenZurueckschreiben();
    if (fehler) FehlerZeigen(*fehler);
    return !fehler;
}

void TFormErgebnisse::FehlerZeigen(const Umwandlungsfehler& fehler) {
    // The box runs its own event loop and takes the focus: an editor left open would be closed
    // from within it. Its text is in the model already; the cell opens again afterwards.
    const bool offen = m_gitter->Bearbeitet();
    m_gitter->EditorVerwerfen();
    // For the elimination final the message was kept in m_afMeldung by
    // AusscheidungZurueckschreiben, since the error passed in carries only the position. That
    // method therefore has to have run before this one.
    m_p.Ausnahme(this, m_ausscheidungAktiv ? m_afMeldung : FehlerMeldung(m_z, fehler));
    if (offen) m_gitter->EditorOeffnen();
}

// The quiet write-back: it reads the model only, leaves an open editor and the cursor alone and
// shows no message. ZellenZurueckschreiben is the variant that takes over the editor's text first
// and moves to a refused cell. Before the first filling there is nothing to store, which counts as
// success.
std::optional<Umwandlungsfehler> TFormErgebnisse::BestaetigtSpeichern() {
    if (!m_gefuellt) return std::nullopt;
    if (m_ausscheidungAktiv) {
        const auto fehler = AusscheidungBestaetigtSpeichern();
        if (!fehler) return std::nullopt;
        return Umwandlungsfehler{fehler->zeile, fehler->spalte, {}};
    }
    Rueckschreibung geaendert;
    const auto fehler = tarvik::Zurueckschreiben(
        m_z, [this](int zeile, int spalte) { return Zelle(zeile, spalte); }, &geaendert);
    // Reported even when a later cell was refused, because the cells before it are already stored
    // in the final.
    if (geaendert.anzahl > 0)
        FinaleGeaendert(m_z, m_p, Aenderung::Schuss, geaendert.teilnehmer, geaendert.schuss);
    return fehler;
}

// Used when the program ends and nobody can correct a cell. Each round stores up to the first
// refused cell, reports its text to m_verworfenHandler, puts the stored text back and tries again.
// The number of rounds is limited by the number of cells, so a cell that kept being refused could
// not hold up the end.
void TFormErgebnisse::UnlesbaresVerwerfen() {
    m_gitter->EditorUebernehmen();
    // One refused cell at a time; each one dropped lets the write-back get further.
    const int zellen = m_modell->rowCount() * m_modell->columnCount();
    for (int rest = std::max(zellen, MaxTeilnehmer * RasterSpalten); rest > 0; --rest) {
        const auto fehler = BestaetigtSpeichern();
        if (!fehler) break;
        // Putting the old text back raises itemChanged, which would start another write-back from
        // inside this loop.
        const QScopedValueRollback fuellt(m_fuellt, true);
        QStandardItem* zelle = m_modell->item(fehler->zeile - 1, fehler->spalte);
        if (m_ausscheidungAktiv) {
            const AFSpalte& s = m_afSpalten[size_t(fehler->spalte)];
            // The handler gets the finalist and the shot counted from 0: row 3 and shot 7 arrive
            // as 2 and 6. A column that holds no shot is reported as -1. The call comes before the
            // text is reset, because Zelle still has to read the dropped one.
            if (m_verworfenHandler)
                m_verworfenHandler(fehler->zeile - 1, s.IstSchuss() ? s.Schuss - 1 : -1,
                                   Zelle(fehler->zeile, fehler->spalte));
            // With the text equal to its fill text the cell no longer counts as changed, so the
            // next round passes over it.
            zelle->setText(zelle->data(FuellRolle).toString());
            continue;
        }
        if (m_verworfenHandler)
            m_verworfenHandler(fehler->zeile - 1, fehler->spalte - ErsteSchussSpalte,
                               Zelle(fehler->zeile, fehler->spalte));
        zelle->setText(ZellenText(m_z, fehler->zeile, fehler->spalte));
    }
}

// The full write-back behind cursor moves and commands. The editor's text has to reach the model
// first, because only the model is read. That step may already store the value through
// itemChanged; the pass here then finds it stored, or meets the refused cell again and returns it.
std::optional<Umwandlungsfehler> TFormErgebnisse::ZellenZurueckschreiben() {
    if (!m_gefuellt) return std::nullopt;
    m_gitter->EditorUebernehmen();
    if (m_ausscheidungAktiv) return AusscheidungZurueckschreiben();
    Rueckschreibung geaendert;
    const auto fehler = tarvik::Zurueckschreiben(
        m_z, [this](int zeile, int spalte) { return Zelle(zeile, spalte); }, &geaendert);
    // What was stored goes into the working file at once, also the cells before a refused one.
    if (geaendert.anzahl > 0)
        FinaleGeaendert(m_z, m_p, Aenderung::Schuss, geaendert.teilnehmer, geaendert.schuss);
    if (!fehler) return std::nullopt;
    // Typed text is always in the current cell; a value from the file that cannot be read
    // back is shown to the operator by moving there.
    const QModelIndex zelle = m_modell->index(fehler->zeile - 1, fehler->spalte);
    // Moves without the check before the change: that check is Zurueckschreiben itself and would
    // run into the same refused cell again.
    if (zelle != m_gitter->currentIndex()) m_auswahl->OhnePruefungSetzen(zelle);
    return fehler;
}

// AFStatusTexte needs the finalist passed in, while StatusTexte works from the state alone.
// value(i) gives an empty text when the list is shorter than the four panels.
void TFormErgebnisse::StatusleisteFuellen() {
    const QStringList texte =
        m_ausscheidungAktiv ? AFStatusTexte(m_z, m_z.AktTeilnehmer) : StatusTexte(m_z);
    for (int i = 0; i < 4; ++i)
        m_panel[i]->setText(texte.value(i));
}

// Takes a row from 1 and a column from 0, as CursorZeile and CursorSpalte return them, and limits
// both to the shot cells. A final without rows is left early, as std::clamp must not be called
// with an upper limit below the lower one.
void TFormErgebnisse::CursorSetzen(int zeile, int spalte) {
    if (m_ausscheidungAktiv) {
        if (m_modell->rowCount() <= 0) return;
        zeile = std::clamp(zeile, 1, m_modell->rowCount());
        spalte = std::clamp(spalte, ErsteSchussSpalte, m_modell->columnCount() - 1);
        m_gitter->setCurrentIndex(m_modell->index(zeile - 1, spalte));
        return;
    }
    zeile = std::clamp(zeile, 1, MaxTeilnehmer);
    spalte = std::clamp(spalte, ErsteSchussSpalte, RasterSpalten - 1);
    m_gitter->setCurrentIndex(m_modell->index(zeile - 1, spalte));
}

void TFormErgebnisse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again after a called window: the cells still hold what the operator typed.
    if (event->spontaneous() || m_ausgeblendet) return;
    setWindowTitle(FensterTitel(m_z, QStringLiteral("Ergebnisse")));
    GroesseWiederherstellen();
    GitterFuellen();
    StatusleisteFuellen();
    m_gitter->setFocus();
}

void TFormErgebnisse::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window as F4 does. An Escape that ends editing a cell never gets here:
    // the cell's editor takes it and only drops what was typed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Escape with reject(). Accepting the key here keeps it from doing
        // so, and while a cell is being edited the key has no effect on the window.
        event->accept();
        if (!m_gitter->Bearbeitet()) EndeClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Menu actions send their hint as a StatusTip event, which a QDialog does not show by itself. A
// message in the status bar temporarily hides the panels; the empty hint sent when the pointer
// leaves the menu clears it and brings them back.
bool TFormErgebnisse::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString hinweis = static_cast<QStatusTipEvent*>(event)->tip();
        if (hinweis.isEmpty())
            m_statusleiste->clearMessage();
        else
            m_statusleiste->showMessage(hinweis);
        return true;
    }
    return QDialog::event(event);
}

namespace {
// Size and place of the window belong to this computer, not to the 800-byte settings file
// that travels with the finals.
constexpr const char* GeometrieSchluessel = "Ergebnisse/Geometrie";
} // namespace

int TFormErgebnisse::VolleBreite() const {
    // Every column in view, S 1 to S 5 included, with room for a vertical scroll bar.
    int breite = 2 * m_gitter->frameWidth() +
                 m_gitter->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_gitter);
    for (int spalte = 0; spalte < m_modell->columnCount(); ++spalte)
        breite += m_gitter->columnWidth(spalte);
    return breite;
}

// Remembered geometry wins. restoreGeometry fails on an empty value, as on the first start, and
// then the window is made wide enough for all columns. The screen limits that first, the window's
// own limits last: 1300 pixels needed become 1200 on a large screen and 1024 on a screen of that
// width. The height stays as it is.
void TFormErgebnisse::GroesseWiederherstellen() {
    if (restoreGeometry(
            Rechnereinstellungen().value(QLatin1String(GeometrieSchluessel)).toByteArray()))
        return;
    int breite = std::max(width(), VolleBreite());
    if (const QScreen* bildschirm = screen())
        breite = std::min(breite, bildschirm->availableGeometry().width());
    resize(std::clamp(breite, minimumWidth(), maximumWidth()), height());
}

void TFormErgebnisse::GroesseMerken() {
    Rechnereinstellungen().setValue(QLatin1String(GeometrieSchluessel), saveGeometry());
}

// When hiding is switched off or the window is not visible, m_ausgeblendet stays false and the
// matching Einblenden does nothing, so the two can be called as a pair without asking.
void TFormErgebnisse::Ausblenden() {
    if (m_z.Konfiguration.DialogAusblenden == 0 || !isVisible()) return;
    m_ausgeblendet = true;
    // QDialog::setVisible(false) would end the exec() this window is shown with.
    QWidget::setVisible(false);
}

void TFormErgebnisse::Einblenden() {
    if (!m_ausgeblendet) return;
    // The flag is cleared only after show(): showEvent runs inside it, sees the flag and leaves
    // cells, cursor and size untouched.
    show();
    m_ausgeblendet = false;
}

// close() leads through QDialog's close handling to done(), so F4, Escape and the close button all
// store the cells in the same place.
void TFormErgebnisse::EndeClick() {
    close();
}

// Returning without QDialog::done keeps the window open, which is how a refused cell prevents
// closing. A grid that was never filled has nothing to store and closes normally. The geometry is
// saved before the base class hides the window.
void TFormErgebnisse::done(int ergebnis) {
    // Ended from outside, the window goes whatever a cell holds.
    if (m_z.ProgrammEndet && m_gefuellt)
        UnlesbaresVerwerfen();
    else if (!Zurueckschreiben())
        return;
    m_gitter->EditorVerwerfen();
    GroesseMerken();
    // Every change was stored and told when it was made; closing only makes sure of the files.
    DateienSichern(m_z, m_p);
    // Other windows may change the final before the next opening, which fills the grid anew.
    m_gefuellt = false;
    QDialog::done(ergebnis);
}

// The typed cells are stored first, because the grid is filled anew from the final once the called
// window returns. ZellenZurueckschreiben is used instead of Zurueckschreiben so that the wait
// cursor can be taken away before a message appears.
void TFormErgebnisse::ScheibeClick() {
    if (!m_scheibeHandler) return;
    m_p.WarteCursor(true);
    const auto fehler = ZellenZurueckschreiben();
    // The target window runs with the normal cursor, and so does the error message.
    m_p.WarteCursor(false);
    if (fehler) {
        FehlerZeigen(*fehler);
        return;
    }
    Ausblenden();
    m_scheibeHandler();
    Einblenden();
    GitterFuellen();
    // AktTeilnehmer and AktSchuss count from 0. The classic grid has its shots side by side, so
    // AktSchuss 4 is four columns after the first one; in the elimination grid shoot-off columns
    // may lie between, so the column of shot 5 is looked up.
    if (m_ausscheidungAktiv)
        CursorSetzen(m_z.AktTeilnehmer + 1, AusscheidungsSpalte(m_z.AktSchuss + 1));
    else
        CursorSetzen(std::clamp(m_z.AktTeilnehmer, 0, MaxTeilnehmer - 1) + 1,
                     std::clamp(m_z.AktSchuss, 0, SchussAnzahl - 1) + ErsteSchussSpalte);
    StatusleisteFuellen();
    m_gitter->setFocus();
}

// Neither stores nor fills: the cells, including one that is not yet valid, are the same when the
// window comes back.
void TFormErgebnisse::TimerSchusszeitClick() {
    if (!m_timerSchusszeitHandler) return;
    Ausblenden();
    m_timerSchusszeitHandler();
    Einblenden();
}

// Stores first so that the printout contains what was just typed; a refused cell or a cancelled
// printer dialog ends the command before anything is printed.
void TFormErgebnisse::DruckenClick() {
    if (!m_druckHandler) return;
    if (!Zurueckschreiben()) return;
    QPrinter drucker(QPrinter::HighResolution);
    if (!m_p.DruckDialog(this, drucker)) return;
    m_druckHandler(drucker);
}

void TFormErgebnisse::SortierenClick(int sortierung) {
    if (!m_sortiertHandler) return;
    // Has to come before bisSchuss is worked out: a shot typed last may be the one that completes
    // a round.
    if (!Zurueckschreiben()) return;
    // The elimination final is ranked after the last shot every finalist still in has fired.
    const int bisSchuss = m_ausscheidungAktiv && m_z.Ausscheidung
                              ? LetzterVollstaendigerSchuss(*m_z.Ausscheidung)
                              : BisSchuss(CursorSpalte());
    Ausblenden();
    m_sortiertHandler(std::clamp(sortierung, 0, 2), bisSchuss);
    Einblenden();
}

void TFormErgebnisse::TimerVorbereitungClick() {
    if (m_timerVorbereitungHandler) m_timerVorbereitungHandler();
}

// No is the preselected answer, so a hasty Enter deletes nothing.
void TFormErgebnisse::FinalergebnisseLoeschenClick() {
    const Knopf antwort =
        m_p.Frage(this, QStringLiteral("Sollen wirklich alle Finalergebnisse gelöscht werden?"),
                  QStringLiteral("Abfrage"), Symbol::Frage, KnopfJa | KnopfNein, KnopfNein);
    if (antwort != KnopfJa) return;
    // An open editor would otherwise write its text into the emptied cell when it closes.
    m_gitter->EditorVerwerfen();
    if (m_ausscheidungAktiv && m_z.Ausscheidung) {
        for (AFTeilnehmer& t : m_z.Ausscheidung->Teilnehmer) {
            // Assigning as many blank shots as there were keeps the length of the list, so each
            // shot keeps its slot. Shoot-off shots have no fixed number and are removed
            // altogether.
            t.Schuesse.assign(t.Schuesse.size(), AFSchuss{});
            t.Stechschuesse.clear();
        }
        AusscheidungFuellen();
        FinaleGeaendert(m_z, m_p, Aenderung::Schuss);
        return;
    }
    AlleErgebnisseLoeschen(m_z);
    // Emptying the cells raises itemChanged for each of them; with the flag set they cause no
    // write-back, and the whole deletion is announced once below, without naming a finalist or
    // shot.
    const QScopedValueRollback fuellt(m_fuellt, true);
    for (int zeile = 0; zeile < MaxTeilnehmer; ++zeile)
        for (int spalte = ErsteSchussSpalte; spalte < RasterSpalten; ++spalte)
            m_modell->item(zeile, spalte)->setText(QString());
    FinaleGeaendert(m_z, m_p, Aenderung::Schuss);
}

void TFormErgebnisse::HilfeClick() {
    m_p.Hilfe(this, HilfeThema);
}

// ---- the elimination final

void TFormErgebnisse::AusscheidungsgitterAufbauen() {
    // GitterAufbauen overwrites the three current pointers, so the classic set is put aside here
    // and made current again at the end.
    m_klassisch = {m_gitter, m_auswahl, m_modell};
    // The same controls and key handling as the classic grid; columns and rows come with the
    // first filling.
    GitterAufbauen();
    m_ausscheidung = {m_gitter, m_auswahl, m_modell};
    m_gitter->setObjectName(QStringLiteral("StringGridAusscheidung"));
    m_gitter->setItemDelegate(new Grenzdelegate(m_gitter));
    // Asked with a cell of this grid: a cell without a stored reason is free, for another the
    // reason is shown as a message and true returned.
    m_gitter->gesperrt = [this](const QModelIndex& zelle) {
        const QString grund = zelle.data(SperrRolle).toString();
        if (grund.isEmpty()) return false;
        m_p.Ausnahme(this, grund);
        return true;
    };
    m_modell->setColumnCount(FesteSpalten);
    m_modell->setRowCount(0);
    // This list describes the model's columns one to one and has to match them from the start,
    // because SpaltenAngleichen changes both in step and the cells are looked up by the same
    // index.
    m_afSpalten = {{AFSpalte::Art::Nr}, {AFSpalte::Art::Name}, {AFSpalte::Art::Vorkampf}};
    m_gitter->hide();
    m_gitter = m_klassisch.gitter;
    m_auswahl = m_klassisch.auswahl;
    m_modell = m_klassisch.modell;
}

// The kind of final decides which grid is shown; nothing happens if it is already the right one.
// An editor still open in the outgoing grid is dropped, not stored, since its final may be gone.
// The incoming model may hold old texts, so a filling has to follow, as in GitterFuellen.
void TFormErgebnisse::GitterWaehlen() {
    const bool ausscheidung = m_z.Ausscheidung.has_value();
    if (ausscheidung == m_ausscheidungAktiv) return;
    m_gitter->EditorVerwerfen();
    m_gitter->hide();
    const Gitterteile& teile = ausscheidung ? m_ausscheidung : m_klassisch;
    m_gitter = teile.gitter;
    m_auswahl = teile.auswahl;
    m_modell = teile.modell;
    m_ausscheidungAktiv = ausscheidung;
    m_gitter->show();
}

// Turns the old columns into the new ones with single insertions and removals, leaving unchanged
// columns alone. Example: with shots 1, 2, 3 in columns 3 to 5 and a new shoot-off after shot 2,
// column 5 differs, shot 3 still occurs later, so the shoot-off is inserted at 5 and shot 3 moves
// to 6. When the shoot-off goes away again, it is not found in the new list and is removed.
void TFormErgebnisse::SpaltenAngleichen(const std::vector<AFSpalte>& neu) {
    // Both lists are in grid order: shoot-off columns come and go between the shots, and the
    // cells beside them (the cursor among them) keep their place in the model.
    size_t i = 0;
    while (i < neu.size() || i < m_afSpalten.size()) {
        if (i < neu.size() && i < m_afSpalten.size() && neu[i] == m_afSpalten[i]) {
            ++i;
            continue;
        }
        const bool bleibt =
            i < m_afSpalten.size() &&
            std::find(neu.begin() + qsizetype(i), neu.end(), m_afSpalten[i]) != neu.end();
        // An old column goes if the new list no longer has it or has already ended. The index
        // stays, because the next old column has moved into this place.
        if (i < m_afSpalten.size() && (!bleibt || i >= neu.size())) {
            m_modell->removeColumn(int(i));
            m_afSpalten.erase(m_afSpalten.begin() + qsizetype(i));
            continue;
        }
        // Reached only while the new list still has an entry at i, so neu[i] is valid. Each round
        // either removes an old column or moves i on, so the loop ends.
        m_modell->insertColumn(int(i));
        m_afSpalten.insert(m_afSpalten.begin() + qsizetype(i), neu[i]);
        m_gitter->setColumnWidth(int(i), SchussSpaltenBreite);
        ++i;
    }
}

// Brings columns, rows, texts, locks and colours in line with the stored final. With fehler set,
// texts from the refused cell onwards that differ from their fill text are kept, because the
// write-back stopped there and has not looked at them.
void TFormErgebnisse::AusscheidungFuellen(const std::optional<AFZellenfehler>& fehler) {
    if (!m_z.Ausscheidung) return;
    const QScopedValueRollback fuellt(m_fuellt, true);
    Ausscheidungsfinale& f = *m_z.Ausscheidung;
    f.Ausrichten();
    // Worked out once and used for the columns and for all cells, so they show the same state of
    // the final.
    const AusscheidungsStand st = AktuellerStand(f);
    SpaltenAngleichen(AFSpalten(f, st));
    if (m_modell->rowCount() != f.Anzahl()) m_modell->setRowCount(f.Anzahl());
    // The qualification has a tenth here; shoot-off captions are wider than shot numbers.
    for (int spalte = 0; spalte < FesteSpalten; ++spalte)
        m_gitter->setColumnWidth(spalte,
                                 spalte == 2 ? AFVorkampfBreite : FesteSpaltenBreiten[spalte]);
    for (int spalte = FesteSpalten; spalte < int(m_afSpalten.size()); ++spalte)
        m_gitter->setColumnWidth(spalte,
                                 m_afSpalten[size_t(spalte)].art == AFSpalte::Art::Stechschuss
                                     ? AFStechSpaltenBreite
                                     : SchussSpaltenBreite);
    const QBrush fest = palette().brush(QPalette::Button);
    for (int spalte = 0; spalte < int(m_afSpalten.size()); ++spalte) {
        const AFSpalte& s = m_afSpalten[size_t(spalte)];
        const QString kopf = AFKopfText(s);
        if (m_modell->headerData(spalte, Qt::Horizontal).toString() != kopf) {
            auto* k = new QStandardItem(kopf);
            k->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_modell->setHorizontalHeaderItem(spalte, k);
        }
        const bool grenze = AFGrenzeDanach(f, m_afSpalten, spalte);
        for (int zeile = 0; zeile < f.Anzahl(); ++zeile) {
            QStandardItem* item = m_modell->item(zeile, spalte);
            // Inserted rows and columns have no items yet; existing ones are reused, which keeps
            // their typed text available for the comparison below.
            if (!item) {
                item = new QStandardItem;
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                m_modell->setItem(zeile, spalte, item);
            }
            const AFZelle inhalt = AFZellenInhalt(f, st, zeile, s);
            // Typed at or after a refused cell: not stored, so the text stays for a correction.
            const bool danach =
                fehler && (zeile + 1 > fehler->zeile ||
                           (zeile + 1 == fehler->zeile && spalte >= fehler->spalte));
            // With a refusal in row 3, column 7, the cell in row 3, column 6 is refreshed, while
            // row 3 from column 7 on and all of row 4 keep a differing text.
            if (!(danach && item->text() != item->data(FuellRolle).toString()))
                item->setText(inhalt.text);
            // Set for kept cells too: their text then still differs from the fill text, so the
            // next write-back tries them again.
            item->setData(inhalt.text, FuellRolle);
            item->setData(grenze, GrenzRolle);
            if (!s.IstSchuss()) {
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(fest);
                continue;
            }
            item->setData(inhalt.sperrgrund, SperrRolle);
            item->setToolTip(inhalt.sperrgrund);
            // A locked cell loses only the right to be edited. It can still be selected, so the
            // cursor can rest on it.
            item->setFlags(inhalt.gesperrt
                               ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                               : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
            if (inhalt.grau) {
                item->setBackground(GrauHintergrund);
                item->setForeground(GrauSchrift);
            } else {
                // Items are reused, so grey from an earlier filling has to be cleared explicitly;
                // an empty value lets the palette apply again.
                item->setData(QVariant(), Qt::BackgroundRole);
                item->setData(QVariant(), Qt::ForegroundRole);
            }
        }
    }
}

// Compares each shown text with its fill text, so only cells that were really changed are stored.
// The grid is refilled only if something was stored, and the error goes along so that text not yet
// stored survives. The refill itself causes no new write-back, as it runs with m_fuellt set.
std::optional<AFZellenfehler> TFormErgebnisse::AusscheidungBestaetigtSpeichern() {
    Rueckschreibung geaendert;
    const auto fehler = AFZurueckschreiben(
        m_z, m_afSpalten, [this](int zeile, int spalte) { return Zelle(zeile, spalte); },
        [this](int zeile, int spalte) {
            return m_modell->data(m_modell->index(zeile - 1, spalte), FuellRolle).toString();
        },
        &geaendert);
    if (geaendert.anzahl > 0) {
        FinaleGeaendert(m_z, m_p, Aenderung::Schuss, geaendert.teilnehmer, geaendert.schuss);
        // Locks, places and shoot-off columns follow the change.
        AusscheidungFuellen(fehler);
        StatusleisteFuellen();
    }
    return fehler;
}

std::optional<Umwandlungsfehler> TFormErgebnisse::AusscheidungZurueckschreiben() {
    const auto fehler = AusscheidungBestaetigtSpeichern();
    if (!fehler) return std::nullopt;
    // Kept for FehlerZeigen, because the error returned below carries only the position.
    m_afMeldung = fehler->meldung;
    const QModelIndex zelle = m_modell->index(fehler->zeile - 1, fehler->spalte);
    if (zelle != m_gitter->currentIndex()) m_auswahl->OhnePruefungSetzen(zelle);
    return Umwandlungsfehler{fehler->zeile, fehler->spalte, {}};
}

// Finds the column of a competition shot counted from 1. A fixed offset would not do: with one
// shoot-off column after shot 16, shot 16 is in column 18 but shot 17 in column 20. A shot the
// grid does not have leads to the first shot column.
int TFormErgebnisse::AusscheidungsSpalte(int schuss) const {
    for (int spalte = 0; spalte < int(m_afSpalten.size()); ++spalte)
        if (m_afSpalten[size_t(spalte)].art == AFSpalte::Art::Schuss &&
            m_afSpalten[size_t(spalte)].Schuss == schuss)
            return spalte;
    return ErsteSchussSpalte;
}

} // namespace tarvik
