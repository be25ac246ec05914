/*
 * Shows a ranking on screen as a table or as a graphic in one modal dialog, and lets the operator
 * step through places, print and start the applause sound. Each showing passes through
 * BeimAnzeigen, which either computes m_rangliste and fills the view from it or, when an
 * elimination final is set, branches to that final's own table and drawing. Table and bitmap share
 * the same area and are laid out by hand, with m_grafikAnsicht telling which one is in front. The
 * graphic is kept as an image plus a record of its highlighting, so a resize can repeat it. Sort
 * order and last shot must be set before the dialog is shown, because the showing computes from
 * them.
 */
#include "ausgabefenster.h"

#include "ausscheidungsausgabe.h"
#include "rangtexte.h"

#include "core/aenderungen.h"

#include "core/text1252.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvik {

namespace {

constexpr int kBreite = 792;
constexpr int kHoehe = 525;

QColor InfoHintergrund() {
    // Taken from the application palette at the time of the call. The constructor uses it once for
    // the table and the ranking graphic, whereas the elimination graphic asks again at each
    // drawing.
    return QGuiApplication::palette().color(QPalette::ToolTipBase);
}

QTableWidgetItem* Zelle(const QString& text, bool mittig) {
    auto* zelle = new QTableWidgetItem(text);
    // Enabled alone, without the selectable and editable flags, keeps the cell at full colour
    // while it can be neither selected nor edited.
    zelle->setFlags(Qt::ItemIsEnabled);
    zelle->setTextAlignment(mittig ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    return zelle;
}

} // namespace

Zeichenflaeche::Zeichenflaeche(QWidget* eltern) : QWidget(eltern) {
    // Qt then skips erasing the background before a paint, which avoids flicker; in return
    // paintEvent has to supply the pixels itself, and it does so from the bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Returns true only when the bitmap was replaced. The new one is blank white, so a caller that
// gets true has to draw again; with an unchanged size the old drawing stays as it is.
bool Zeichenflaeche::GroesseAnpassen() {
    // A widget without width or height still gets a 1 x 1 image, because a QPainter cannot be
    // opened on an empty one.
    const QSize groesse = size().expandedTo(QSize(1, 1));
    if (m_bild.size() == groesse) return false;
    m_bild = QImage(groesse, QImage::Format_RGB32);
    m_bild.fill(Qt::white);
    return true;
}

void Zeichenflaeche::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_bild);
}

// Leaves the bitmap alone and just signals. The window decides in Neuzeichnen whether there is a
// drawing to repeat, since the surface does not know what was drawn on it.
void Zeichenflaeche::resizeEvent(QResizeEvent* ereignis) {
    QWidget::resizeEvent(ereignis);
    Q_EMIT GroesseGeaendert();
}

QString ApplausDatei(const QString& verzeichnis) {
    // An empty directory stands for the current working directory; otherwise native separators are
    // turned into the forward slashes QDir works with.
    const QDir dir(verzeichnis.isEmpty() ? QDir::currentPath()
                                         : QDir::fromNativeSeparators(verzeichnis));
    const QString name = QStringLiteral("Applaus.wav");
    // Name filters of QDir ignore the case, as the original file system did.
    const QStringList treffer = dir.entryList({name}, QDir::Files | QDir::Readable);
    // The name found on disk is used in its own spelling, so "APPLAUS.WAV" also opens on a file
    // system that tells case apart. Without a match the path is still built with the standard
    // name, so the result is not proof that the file exists.
    return dir.filePath(treffer.isEmpty() ? name : treffer.constFirst());
}

TFormAusgabe::TFormAusgabe(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_z(z), m_p(p), m_zeichner(z, m_rangliste), m_menu(new QMenuBar(this)),
      m_flaeche(new QWidget(this)), m_liste(new QTableWidget(m_flaeche)),
      m_bild(new Zeichenflaeche(m_flaeche)), m_meldung(new TFormMeldungStechschuss(z, this)) {
    setWindowTitle(QStringLiteral("Sortierte Ausgabe"));
    setFont(SansSerif(11));

    // This item gets no shortcut of its own; Escape reaches EndeClick through Taste.
    m_ende = m_menu->addAction(QStringLiteral("&Ende ESC"));
    m_timer = m_menu->addAction(QStringLiteral("Timer Schusszeit F6"));
    m_timer->setShortcut(Qt::Key_F6);
    m_drucken = m_menu->addAction(QStringLiteral("&Drucken F8"));
    m_drucken->setShortcut(Qt::Key_F8);
    m_grafik = m_menu->addAction(QStringLiteral("&Grafik F 10"));
    m_grafik->setShortcut(Qt::Key_F10);
    m_vorheriger = m_menu->addAction(QStringLiteral("Vorheriger Schütze F11"));
    m_vorheriger->setShortcut(Qt::Key_F11);
    m_alle = m_menu->addAction(QStringLiteral("Alle anzeigen F2"));
    m_alle->setShortcut(Qt::Key_F2);
    m_naechster = m_menu->addAction(QStringLiteral("Nächster Schütze F12"));
    m_naechster->setShortcut(Qt::Key_F12);
    m_stechschuss = m_menu->addAction(QStringLiteral("Stechschuss"));
    m_applaus = m_menu->addAction(QStringLiteral("Appla&us"));
    m_hilfe = m_menu->addAction(QStringLiteral("Hilfe F1"));
    m_hilfe->setShortcut(Qt::Key_F1);
    for (QAction* a : m_menu->actions())
        a->setShortcutContext(Qt::WindowShortcut);
    // Ten items in one line at 792 pixels, as the menu bar of the window always had them.
    m_menu->setFont(SansSerif(11));
    m_menu->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 3px; }"));
    // Shot timer and printing come from other windows; until they are handed in, their items
    // stay visibly disabled.
    m_timer->setEnabled(false);
    m_drucken->setEnabled(false);
    // Unlike the two items above, this one depends on the ranking and is decided again at each
    // showing.
    m_stechschuss->setEnabled(false);

    connect(m_ende, &QAction::triggered, this, &TFormAusgabe::EndeClick);
    connect(m_timer, &QAction::triggered, this, &TFormAusgabe::TimerSchusszeitClick);
    connect(m_drucken, &QAction::triggered, this, &TFormAusgabe::DruckenClick);
    connect(m_grafik, &QAction::triggered, this, &TFormAusgabe::GrafikClick);
    connect(m_vorheriger, &QAction::triggered, this, &TFormAusgabe::VorherigerClick);
    connect(m_alle, &QAction::triggered, this, &TFormAusgabe::AlleAnzeigenClick);
    connect(m_naechster, &QAction::triggered, this, &TFormAusgabe::NaechsterClick);
    connect(m_stechschuss, &QAction::triggered, this, &TFormAusgabe::StechschussClick);
    connect(m_applaus, &QAction::triggered, this, &TFormAusgabe::ApplausClick);
    connect(m_hilfe, &QAction::triggered, this, &TFormAusgabe::HilfeClick);

    // The table: large bold type on the tooltip background, a grid, no editing.
    const QColor hintergrund = InfoHintergrund();
    m_liste->setColumnCount(6);
    m_liste->verticalHeader()->hide();
    m_liste->setShowGrid(true);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setFocusPolicy(Qt::NoFocus);
    m_liste->setWordWrap(false);
    QFont tabellenSchrift = SansSerif(24, true);
    m_liste->setFont(tabellenSchrift);
    m_liste->horizontalHeader()->setFont(tabellenSchrift);
    m_liste->horizontalHeader()->setSectionsClickable(false);
    m_liste->horizontalHeader()->setHighlightSections(false);
    m_liste->horizontalHeader()->setStretchLastSection(false);
    m_liste->horizontalHeader()->setMinimumSectionSize(10);
    m_liste->viewport()->setCursor(Qt::ForbiddenCursor);
    QPalette pl = m_liste->palette();
    pl.setColor(QPalette::Base, hintergrund);
    pl.setColor(QPalette::Text, Qt::black);
    m_liste->setPalette(pl);
    // Key events sent to the table pass through eventFilter first, so the window's keys take
    // effect before the table can use them for scrolling.
    m_liste->installEventFilter(this);

    m_bild->hide();
    m_zeichner.SetzeHintergrund(hintergrund);
    // Connected after the bitmap is hidden and before anything is drawn; Neuzeichnen ignores the
    // signal until a graphic exists.
    connect(m_bild, &Zeichenflaeche::GroesseGeaendert, this, &TFormAusgabe::Neuzeichnen);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_flaeche);
    // Table and bitmap lie on top of each other in m_flaeche without a layout, so its resize
    // events have to be caught here for Anordnen to place them.
    m_flaeche->installEventFilter(this);

    setMinimumSize(600, 350);
    setMaximumSize(800, 600);
    // The menu's height is added on top, so that the area below it comes to 792 x 525.
    resize(kBreite, kHoehe + m_menu->sizeHint().height());
}

// Defined here, where QPrinter is a complete type, as the unique_ptr in m_drucker needs for
// deleting it.
TFormAusgabe::~TFormAusgabe() = default;

// Handing in an empty function takes the feature away again: the menu item follows whether there
// is something to call.
void TFormAusgabe::SetzeTimerSchusszeit(TimerAufruf aufruf) {
    m_timerAufruf = std::move(aufruf);
    m_timer->setEnabled(bool(m_timerAufruf));
}

void TFormAusgabe::SetzeDrucken(DruckAufruf aufruf) {
    m_druckAufruf = std::move(aufruf);
    m_drucken->setEnabled(bool(m_druckAufruf));
}

// Refers to the live image of the surface, so its content changes with the next drawing.
const QImage& TFormAusgabe::Grafik() const {
    return m_bild->Bild();
}

// Both values are stored before exec, because showing the dialog triggers BeimAnzeigen, which
// clamps them and computes the ranking from them. Blocks until the dialog closes and returns its
// result code.
int TFormAusgabe::Anzeigen(int sortierung, int bisSchuss) {
    SetzeSortierung(sortierung);
    SetzeBisSchuss(bisSchuss);
    return exec();
}

void TFormAusgabe::showEvent(QShowEvent* ereignis) {
    QDialog::showEvent(ereignis);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They must not rebuild the view, or the operator's place and choice of view would
    // be reset.
    if (!ereignis->spontaneous()) BeimAnzeigen();
}

void TFormAusgabe::hideEvent(QHideEvent* ereignis) {
    QDialog::hideEvent(ereignis);
    // The current participant is cleared when the program hides the dialog, not when the window is
    // minimised.
    if (!ereignis->spontaneous()) m_z.AktTeilnehmer = 0;
}

// Prepares a showing from the current data: limits the inputs, computes the ranking, then builds
// the start view. The order matters, since the table, the graphic and the shoot-off item read
// m_rangliste.
void TFormAusgabe::BeimAnzeigen() {
    if (m_z.Ausscheidung) {
        AusscheidungAnzeigen();
        return;
    }
    const int n = RanglistenTeilnehmer(m_z);
    auto& v = m_z.Konfiguration.Vorgaben;
    // The explicit int makes the three arguments one type for std::clamp; the clamped value then
    // goes back into the narrow member.
    m_sortierung = static_cast<int8_t>(std::clamp<int>(m_sortierung, srtSumme, srtDifferenz));
    m_bisSchuss = static_cast<int8_t>(std::clamp<int>(m_bisSchuss, 0, SchussAnzahl));

    // Picks the place highlighted at the start: -1 for the view of all lines, 0 for the first
    // place, n - 1 for the last. With 8 participants the last is 7; with none it becomes -1, which
    // again means all lines.
    if (v.GrafikStart <= 0)
        m_markierterPlatz = -1;
    else if (v.GrafikStart == 1)
        m_markierterPlatz = 0;
    else
        m_markierterPlatz = static_cast<int8_t>(n - 1);

    setWindowTitle(
        AusgabeTitel(m_sortierung, m_bisSchuss, TextLesen(m_z.Konfiguration.Finaldatei)));

    BerechneRangfolge(m_z, m_rangliste, m_sortierung, m_bisSchuss);
    BerechneAnzeigewerte(m_z, m_rangliste, m_sortierung, m_bisSchuss);

    m_namensBreite = Ranggrafik::NamensBreiteMessen(m_z);
    m_zeichner.SetzeSortierung(m_sortierung);
    m_zeichner.SetzeNamensBreite(m_namensBreite);
    // Cleared before Anordnen, whose setGeometry can make the bitmap signal a new size.
    // Neuzeichnen then does nothing instead of drawing the new ranking with the highlighting of
    // the previous showing.
    m_gezeichnet = false;
    Anordnen();

    bool grafik;
    // With 0 or less the view used last is kept; 1 forces the table and anything higher the
    // graphic. A forced view is also written to AusgabeGrafik, because DruckenClick reads that
    // setting to choose what is printed.
    if (v.AusgabeStart <= 0) {
        grafik = v.AusgabeGrafik > 0;
    } else if (v.AusgabeStart == 1) {
        v.AusgabeGrafik = 0;
        grafik = false;
    } else {
        v.AusgabeGrafik = 1;
        grafik = true;
    }
    if (grafik) {
        // A start value of -1 is needed just for this drawing. Afterwards the position moves to 0,
        // matching the place ZeichneGrafik records as highlighted, so the next step forward goes
        // to place 1.
        ZeichneGrafik(m_markierterPlatz);
        if (m_markierterPlatz < 0) m_markierterPlatz = 0;
    } else {
        TabelleZeigen();
    }

    // The notice is offered only when the ranking runs exactly to shot FinalschussAnzahl and
    // contains places for a shoot-off.
    m_stechschuss->setEnabled(m_bisSchuss == FinalschussAnzahl &&
                              m_rangliste.AnzahlStechPlaetze > 0);
    AnsichtMelden();
}

void TFormAusgabe::AnsichtMelden() {
    // The live page and the audience display show what the operator shows here.
    if (m_z.AnsichtSortierung == m_sortierung && m_z.AnsichtGrafik == m_grafikAnsicht) return;
    // Both fields are written before the change is announced, so a listener that reads them at
    // once gets the new view.
    m_z.AnsichtSortierung = m_sortierung;
    m_z.AnsichtGrafik = m_grafikAnsicht;
    AenderungMelden(m_z, Aenderung::Ansicht);
}

void TFormAusgabe::Anordnen() {
    const QSize groesse = m_flaeche->size();
    // The table keeps a small margin on the left and right, as it always had.
    m_liste->setGeometry(8, 0, std::max(0, groesse.width() - 12), groesse.height());
    // The bitmap fills the whole area, while an area 792 wide gives a table 780 wide, starting at
    // 8 and leaving 4 on the right. Setting the geometry can trigger Neuzeichnen through the
    // resize signal.
    m_bild->setGeometry(0, 0, groesse.width(), groesse.height());
    // Skipped while the table is hidden behind the graphic; TabelleZeigen fills and fits the
    // ranking table again when it returns.
    if (!m_grafikAnsicht) NamenEinpassen();
}

// The totals and gaps always stay in view: where the table is too narrow for the longest
// name, the name column gives way, first with smaller type, then with "…".
void TFormAusgabe::NamenEinpassen() {
    constexpr int kKleinste = 16;
    constexpr int kRand = 12; // the cell's margins
    const int zeilen = m_liste->rowCount();
    if (zeilen == 0) return;
    int andere = 0;
    // Column 2 holds the name and is left out: the others keep their width, and the name gets what
    // remains.
    for (int s : {0, 1, 3, 4, 5})
        andere += m_liste->columnWidth(s);
    // Header and row heights are added up to foresee whether a vertical scroll bar will appear,
    // since it would take its width from the name column.
    int hoehe = m_liste->horizontalHeader()->height();
    for (int r = 0; r < zeilen; ++r)
        hoehe += m_liste->rowHeight(r);
    // A table 780 wide with a frame of 1 and 500 pixels in the other columns leaves 780 - 2 - 500
    // = 278 for the name, less the scroll bar if one is needed. The result can be negative in a
    // narrow window.
    int frei = m_liste->width() - 2 * m_liste->frameWidth() - andere;
    if (hoehe > m_liste->height() - 2 * m_liste->frameWidth())
        frei -= m_liste->verticalScrollBar()->sizeHint().width();
    // Starts from the table's own font each time rather than the reduced one in the cells, so
    // names grow back when the window is widened.
    const QFont voll = m_liste->font();
    // Measures the full names kept under Qt::UserRole, because the visible text may already be
    // shortened by an earlier call.
    auto breiteste = [&](const QFont& f) {
        const QFontMetrics fm(f);
        int b = 0;
        for (int r = 0; r < zeilen; ++r)
            if (const QTableWidgetItem* zelle = m_liste->item(r, 2))
                b = std::max(b, fm.horizontalAdvance(zelle->data(Qt::UserRole).toString()));
        return b + kRand;
    };
    QFont schrift = voll;
    // Shrinks one pixel at a time until the longest name fits or the smallest size is reached. If
    // the natural column width already fits, the font is not touched.
    while (m_namensSpalte > frei && breiteste(schrift) > frei && schrift.pixelSize() > kKleinste)
        schrift.setPixelSize(schrift.pixelSize() - 1);
    const bool passt = m_namensSpalte <= frei || breiteste(schrift) <= frei;
    const QFontMetrics fm(schrift);
    for (int r = 0; r < zeilen; ++r) {
        QTableWidgetItem* zelle = m_liste->item(r, 2);
        if (!zelle) continue;
        const QString name = zelle->data(Qt::UserRole).toString();
        // Names are cut only if they do not fit even at the smallest size. The width passed on is
        // held at 1 or more, as the free space can be less than the margin.
        const QString gezeigt =
            passt ? name : fm.elidedText(name, Qt::ElideRight, std::max(frei - kRand, 1));
        zelle->setText(gezeigt);
        zelle->setFont(schrift);
        // The tooltip carries the full name just where it was shortened; an empty string removes
        // one left from a narrower window.
        zelle->setToolTip(gezeigt == name ? QString() : name);
    }
    // The column never exceeds its natural width: with 300 needed it becomes 278 when 278 are
    // free, but stays 300 when 320 are.
    m_liste->setColumnWidth(2, std::min(m_namensSpalte, std::max(frei, 0)));
}

// Switches to the table and rebuilds its rows from scratch, so it can be called again at any time
// during a showing. AusgabeGrafik is left to the callers.
void TFormAusgabe::TabelleZeigen() {
    m_grafikAnsicht = false;
    m_grafik->setText(QStringLiteral("Grafik F 10"));
    m_vorheriger->setVisible(false);
    m_naechster->setVisible(false);
    m_bild->hide();
    m_liste->show();
    m_liste->clearContents();
    m_liste->setRowCount(0);
    if (m_z.Ausscheidung) {
        AusscheidungstabelleZeigen();
        return;
    }
    // Set again on each call because the elimination table uses a smaller font in the same widget.
    // It has to come before the columns are measured.
    m_liste->setFont(SansSerif(24, true));
    m_liste->horizontalHeader()->setFont(SansSerif(24, true));

    const QStringList titel = Spaltentitel(m_sortierung);
    for (int s = 0; s < titel.size(); ++s) {
        auto* kopf = new QTableWidgetItem(titel[s]);
        kopf->setTextAlignment(s == 0 || s == 2 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                : Qt::AlignCenter);
        m_liste->setHorizontalHeaderItem(s, kopf);
    }

    const QList<Tabellenzeile> zeilen = Tabellenzeilen(m_z, m_rangliste, m_sortierung);
    m_liste->setRowCount(int(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const Tabellenzeile& z = zeilen[r];
        m_liste->setItem(r, 0, Zelle(z.Platz, false));
        m_liste->setItem(r, 1, Zelle(z.StartNr, true));
        m_liste->setItem(r, 2, Zelle(z.Name, false));
        // The full name is stored beside the visible text, which NamenEinpassen may replace by a
        // shortened one.
        m_liste->item(r, 2)->setData(Qt::UserRole, z.Name);
        m_liste->setItem(r, 3, Zelle(z.Spalte3, true));
        // The shoot-off shot that decided a tie stands beside the total it did not change.
        m_liste->setItem(r, 4,
                         Zelle(z.Stechwert.isEmpty() ? z.Spalte4
                                                     : z.Spalte4 + QStringLiteral("  (") +
                                                           z.Stechwert + QLatin1Char(')'),
                               true));
        // The last row has no row below it, so its gap cell stays empty: with 8 rows, rows 0 to 6
        // get one.
        if (r + 1 < zeilen.size()) m_liste->setItem(r, 5, Zelle(z.Abstand, true));
    }
    for (int s = 0; s < 5; ++s)
        m_liste->resizeColumnToContents(s);
    // Remembered at full type size, before NamenEinpassen narrows the column; it is the upper
    // limit for later fittings.
    m_namensSpalte = m_liste->columnWidth(2);
    m_liste->setColumnWidth(5, 150);
    // Row heights must be settled first, since NamenEinpassen adds them up to foresee the scroll
    // bar.
    m_liste->resizeRowsToContents();
    NamenEinpassen();
}

// Draws the graphic afresh for place h, or the view of all lines when h is negative, and records
// the state that Schritt and Neuzeichnen build on. Leaves m_markierterPlatz to the callers.
void TFormAusgabe::ZeichneGrafik(int h) {
    m_grafikAnsicht = true;
    m_grafik->setText(QStringLiteral("Tabelle F 10"));
    m_vorheriger->setVisible(true);
    m_naechster->setVisible(true);
    m_liste->hide();
    m_bild->show();
    m_bild->GroesseAnpassen();

    // Opened only after GroesseAnpassen, which may replace the image; a painter must not be active
    // on an image that is being exchanged.
    QPainter p(&m_bild->Bild());
    if (m_z.Ausscheidung) {
        // Every line is drawn at once; there is no place to step through.
        m_vorheriger->setVisible(false);
        m_naechster->setVisible(false);
        AFGrafikZeichnen(p, m_bild->Bild().size(), *m_z.Ausscheidung, m_bisSchuss,
                         InfoHintergrund());
        m_gezeichnet = true;
        m_bild->update();
        return;
    }
    m_zeichner.ZeichneGrafik(p, m_bild->Bild().size(), h, m_bisSchuss);
    const int n = std::min(m_rangliste.Teilnehmer, MaxTeilnehmer);
    // Keeps the per-place flags that ZeichneNeu needs to repeat the drawing: set for all places in
    // the view of all lines, cleared for all when a single place is shown.
    std::fill(std::begin(m_schwarz), std::end(m_schwarz), h < 0);
    // With 8 places, h = -1 records place 0 and h = 3 records 3. A value of 8 or more is first
    // clamped to 7 and then set to -1 below, meaning no highlight, as does an empty ranking.
    m_hervorgehoben = n > 0 ? std::clamp(h < 0 ? 0 : h, 0, n - 1) : -1;
    if (h >= n) m_hervorgehoben = -1;
    m_gezeichnet = true;
    m_bild->update();
}

// Makes the graphic the stored choice and puts the position on the first place, so that stepping
// on from here leads to the second.
void TFormAusgabe::AlleLinien() {
    m_markierterPlatz = -1;
    m_z.Konfiguration.Vorgaben.AusgabeGrafik = 1;
    ZeichneGrafik(-1);
    m_markierterPlatz = 0;
}

// A resized surface gets a new bitmap; the drawing is made again in the state it had.
void TFormAusgabe::Neuzeichnen() {
    // Nothing is repeated before the first drawing of a showing or while the table is in front;
    // the next ZeichneGrafik adapts the size itself.
    if (!m_gezeichnet || !m_grafikAnsicht || !m_bild->isVisible()) return;
    if (!m_bild->GroesseAnpassen()) return;
    QPainter p(&m_bild->Bild());
    if (m_z.Ausscheidung) {
        AFGrafikZeichnen(p, m_bild->Bild().size(), *m_z.Ausscheidung, m_bisSchuss,
                         InfoHintergrund());
        m_bild->update();
        return;
    }
    // Highlight and flags are passed in as recorded, so the places already stepped through look
    // the same after the resize.
    m_zeichner.ZeichneNeu(p, m_bild->Bild().size(), m_hervorgehoben, m_bisSchuss, m_schwarz);
    m_bild->update();
}

// Moves the highlight one place on or back by drawing over the existing bitmap: first the old
// place is unmarked, then the new one marked. m_schwarz and m_hervorgehoben are updated alongside,
// or a later resize would restore an older state.
void TFormAusgabe::Schritt(bool naechster) {
    // The graphic of the elimination final shows every line at once.
    if (m_z.Ausscheidung) return;
    // The smaller of the ranking's count and the current one limits the steps, so a place must
    // exist in both.
    const int n = std::min(m_rangliste.Teilnehmer, RanglistenTeilnehmer(m_z));
    if (n <= 0) return;
    // Before the first drawing of this showing there is nothing to draw over; the place
    // still moves.
    const bool zeichnen = m_gezeichnet;
    // The painter is optional so that it is opened only when there is a drawing, and can be closed
    // before the surface is asked to repaint.
    std::optional<QPainter> p;
    if (zeichnen) p.emplace(&m_bild->Bild());
    int platz = m_markierterPlatz;
    // A position of -1 has no line to unmark. It occurs when a showing began with the table and no
    // place chosen.
    if (platz >= 0 && platz < n && zeichnen) {
        m_zeichner.DemarkierePlatz(*p, platz, m_bisSchuss);
        m_schwarz[platz] = true;
        if (m_hervorgehoben == platz) m_hervorgehoben = -1;
    }
    // Wraps at both ends: with 8 places, 7 is followed by 0, and going back from 0 leads to 7.
    // From -1, forward gives 0 and back gives the last place.
    if (naechster) {
        ++platz;
        if (platz >= n) platz = 0;
    } else {
        --platz;
        if (platz < 0) platz = n - 1;
    }
    m_markierterPlatz = static_cast<int8_t>(platz);
    if (zeichnen) {
        m_zeichner.MarkierePlatz(*p, platz, m_bisSchuss);
        m_hervorgehoben = platz;
        p.reset();
        m_bild->update();
    }
}

void TFormAusgabe::EndeClick() {
    reject();
}

// A graphic is first reset to the view of all lines. The callback then runs while this dialog is
// still open, and the dialog closes after it returns.
void TFormAusgabe::TimerSchusszeitClick() {
    if (!m_timerAufruf) return;
    if (m_grafikAnsicht) ZeichneGrafik(-1);
    m_timerAufruf();
    reject();
}

void TFormAusgabe::DruckenClick() {
    if (!m_druckAufruf) return;
    // Created at the first print request and then kept, so settings made in the print dialog are
    // still there the next time.
    if (!m_drucker) m_drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A cancelled dialog ends here without printing.
    if (!m_p.DruckDialog(this, *m_drucker)) return;
    m_druckAufruf(*m_drucker, m_rangliste, m_sortierung,
                  m_z.Konfiguration.Vorgaben.AusgabeGrafik > 0);
}

void TFormAusgabe::GrafikClick() {
    // Both directions store the choice in AusgabeGrafik, the graphic by way of AlleLinien, so the
    // next showing can start with it.
    if (m_grafikAnsicht) {
        m_z.Konfiguration.Vorgaben.AusgabeGrafik = 0;
        TabelleZeigen();
    } else {
        AlleLinien();
    }
    AnsichtMelden();
}

void TFormAusgabe::VorherigerClick() {
    Schritt(false);
}
void TFormAusgabe::NaechsterClick() {
    Schritt(true);
}
void TFormAusgabe::AlleAnzeigenClick() {
    AlleLinien();
}

void TFormAusgabe::StechschussClick() {
    // A disabled action does not trigger by itself; the check covers a direct call of this slot.
    if (!m_stechschuss->isEnabled()) return;
    if (m_grafikAnsicht) AlleLinien();
    m_meldung->Anzeigen(m_rangliste);
}

void TFormAusgabe::ApplausClick() {
    // The file is looked up at each click, so a sound file put into the working directory later is
    // found without reopening the window.
    m_p.WavSpielen(ApplausDatei(m_z.Arbeitsverzeichnis));
}

void TFormAusgabe::HilfeClick() {
    m_p.Hilfe(this, 24);
}

// The window sees the keys before its controls do.
bool TFormAusgabe::Taste(QKeyEvent* e, bool gedrueckt) {
    // Keys with Ctrl or Alt belong to others (Ctrl+F12: the audience display); "+" may need
    // Shift, the other keys go without any modifier. The number pad's keys are the same keys.
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const bool ohne = mod == Qt::NoModifier;
    if (mod & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (gedrueckt) {
        if (ohne && e->key() == Qt::Key_Escape) {
            EndeClick();
            return true;
        }
        // Compared by the typed text, not the key code, so the main keyboard and the number pad
        // both work whatever the layout. Held down, the key repeats and keeps stepping, as presses
        // are not checked for auto-repeat.
        if (e->text() == QLatin1String("+")) {
            NaechsterClick();
            return true;
        }
        if (e->text() == QLatin1String("-")) {
            VorherigerClick();
            return true;
        }
        // With the table their items are hidden, and a hidden item's shortcut is dead; the
        // keys still step the hidden graphic. A visible item's shortcut takes the key first.
        if (ohne && e->key() == Qt::Key_F11) {
            VorherigerClick();
            return true;
        }
        if (ohne && e->key() == Qt::Key_F12) {
            NaechsterClick();
            return true;
        }
        return false;
    }
    // Auto-repeat also sends releases while a key is held; ignoring them makes one long press of
    // Up or Down a single step.
    if (e->isAutoRepeat() || !ohne) return false;
    if (e->key() == Qt::Key_Up) {
        VorherigerClick();
        return true;
    }
    if (e->key() == Qt::Key_Down) {
        NaechsterClick();
        return true;
    }
    return false;
}

void TFormAusgabe::keyPressEvent(QKeyEvent* ereignis) {
    // Keys not used by the window keep their normal dialog behaviour.
    if (!Taste(ereignis, true)) QDialog::keyPressEvent(ereignis);
}

void TFormAusgabe::keyReleaseEvent(QKeyEvent* ereignis) {
    if (!Taste(ereignis, false)) QDialog::keyReleaseEvent(ereignis);
}

bool TFormAusgabe::eventFilter(QObject* objekt, QEvent* ereignis) {
    // The resize is only observed, not consumed; m_flaeche still receives the event.
    if (objekt == m_flaeche && ereignis->type() == QEvent::Resize) Anordnen();
    if (objekt == m_liste) {
        if (ereignis->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(ereignis);
            // Up and Down still move through the table; the window acts on their release.
            if (Taste(e, true)) return true;
        } else if (ereignis->type() == QEvent::KeyRelease) {
            // Returning true stops the event here. Otherwise it could travel on from the table to
            // the window and the same release would step twice.
            if (Taste(static_cast<QKeyEvent*>(ereignis), false)) return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

// ---- the elimination final

void TFormAusgabe::AusscheidungAnzeigen() {
    const Ausscheidungsfinale& f = *m_z.Ausscheidung;
    auto& v = m_z.Konfiguration.Vorgaben;
    // The upper limit is the number of shots of this final's course, not SchussAnzahl as in the
    // ranking.
    m_bisSchuss = static_cast<int8_t>(std::clamp<int>(m_bisSchuss, 0, f.Kurs.Schuesse));
    m_markierterPlatz = -1;
    setWindowTitle(AFAusgabeTitel(m_bisSchuss, m_z.AusscheidungsPfad));
    m_gezeichnet = false;
    Anordnen();
    bool grafik;
    // Follows the same rule for the start view as BeimAnzeigen, including writing a forced choice
    // back to the settings.
    if (v.AusgabeStart <= 0) {
        grafik = v.AusgabeGrafik > 0;
    } else if (v.AusgabeStart == 1) {
        v.AusgabeGrafik = 0;
        grafik = false;
    } else {
        v.AusgabeGrafik = 1;
        grafik = true;
    }
    if (grafik)
        ZeichneGrafik(-1);
    else
        TabelleZeigen();
    // The open shoot-off stands in the table; the classic notice does not apply.
    m_stechschuss->setEnabled(false);
    AnsichtMelden();
}

// Fills the table that TabelleZeigen has just emptied. The standing is computed here from the
// final itself up to m_bisSchuss; m_rangliste plays no part.
void TFormAusgabe::AusscheidungstabelleZeigen() {
    const Ausscheidungsfinale& f = *m_z.Ausscheidung;
    const AusscheidungsStand st = BerechneAusscheidung(f, m_bisSchuss);
    const QStringList titel = AFSpaltentitel(f, st);
    for (int s = 0; s < titel.size(); ++s) {
        auto* kopf = new QTableWidgetItem(titel[s]);
        // Text columns are left-aligned and number columns centred; the Zelle call below names the
        // complementary columns 1, 3 and 4, so both lists have to change together.
        kopf->setTextAlignment(s == 0 || s == 2 || s == 5 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                          : Qt::AlignCenter);
        m_liste->setHorizontalHeaderItem(s, kopf);
    }
    const QList<AFTabellenzeile> zeilen = AFTabellenzeilen(f, st);
    // Six columns with the standing in words: a size smaller than the classic table.
    m_liste->setFont(SansSerif(19, true));
    m_liste->horizontalHeader()->setFont(SansSerif(19, true));
    m_liste->setRowCount(int(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const AFTabellenzeile& z = zeilen[r];
        const QStringList texte{z.Platz, z.StartNr, z.Name, z.Summe, z.Schuesse, z.Stand};
        for (int s = 0; s < texte.size(); ++s) {
            QTableWidgetItem* zelle = Zelle(texte[s], s == 1 || s == 3 || s == 4);
            // Eliminated finalists keep their place, greyed; the open shoot-off stands out.
            if (z.Ausgeschieden) zelle->setForeground(QColor(110, 110, 110));
            // Set after the grey, so red wins if a row carries both marks.
            if (z.ImStechen) zelle->setForeground(QColor(190, 0, 0));
            m_liste->setItem(r, s, zelle);
        }
    }
    // The last column holds words here, so it is sized to its content as well instead of getting
    // the fixed 150 pixels of the ranking table.
    for (int s = 0; s < 6; ++s)
        m_liste->resizeColumnToContents(s);
    m_liste->resizeRowsToContents();
}

} // namespace tarvik
