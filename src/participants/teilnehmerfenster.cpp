/*
 * Shows the finalists as table lines and turns menu, button, key and check-box input into changes
 * of the slots in Zustand. Line n stands for slot n throughout: ZeileSchreiben copies a slot into
 * its line, and only the check marks travel the other way, through ListViewTlnClick. Showing the
 * window runs FormShow, which rebuilds the lines and then sets selection and buttons. Moving or
 * removing a finalist changes the slots first, then the lines and the selection, and reports to
 * FinaleGeaendert last. TeilnehmerAnzahl is taken from the number of lines after adding, removing
 * and importing.
 */
#include "teilnehmerfenster.h"

#include "afteilnehmerfenster.h"
#include "csvdialog.h"
#include "schrift.h"
#include "teilnehmerliste.h"
#include "umbruchmenue.h"

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/oberflaeche.h"
#include "core/text1252.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvik {

namespace {

constexpr int kHilfeThema = 17;

// An empty hint or key is simply not set, so such an entry keeps Qt's defaults. A key named in the
// text has no effect by itself; only the key sequence passed here makes it work.
QAction* MenuePunkt(UmbruchMenue* menue, const QString& text, const QString& hinweis,
                    const QKeySequence& taste, const char* name) {
    auto* a = menue->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!hinweis.isEmpty()) {
        a->setStatusTip(hinweis);
        a->setToolTip(hinweis);
    }
    if (!taste.isEmpty()) a->setShortcut(taste);
    return a;
}

QToolButton* PfeilKnopf(Qt::ArrowType pfeil, const QString& hinweis, const char* name,
                        QWidget* eltern) {
    auto* b = new QToolButton(eltern);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(pfeil);
    b->setToolTip(hinweis);
    b->setStatusTip(hinweis);
    b->setFixedSize(41, 33);
    // StrongFocus lets the button take the focus by click as well as by Tab, which the tab order
    // set in the constructor relies on.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

TFormTeilnehmer::TFormTeilnehmer(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern), m_z(z), m_p(p), m_tlnNeu(new TFormTlnNeu(z, p, this)) {
    setObjectName(QStringLiteral("FormTeilnehmer"));
    setWindowTitle(FensterTitel(z, QStringLiteral("Teilnehmer")));
    setSizeGripEnabled(false);
    setMinimumSize(390, 200);
    setMaximumSize(563, 450);
    resize(563, 326);

    // Set before the child widgets are made, because the line height of the list is worked out
    // further down from the list's own font metrics.
    setFont(FensterSchrift());
    auto* menue = new UmbruchMenue(this);
    // The entry gets no key although its text names ESC: Escape has its own shortcut at the end of
    // the constructor, which calls reject, while this entry runs Ende1Click, which takes over the
    // line count before it accepts.
    m_ende = MenuePunkt(menue, QStringLiteral("&Ende ESC"), QStringLiteral("Dialog beenden"), {},
                        "Ende1");
    m_importieren = MenuePunkt(menue, QStringLiteral("&Importieren"), {}, {}, "Importieren1");
    m_csvImport = MenuePunkt(menue, QStringLiteral("&CSV"),
                             QStringLiteral("Teilnehmer aus einer Tabelle (CSV) übernehmen"), {},
                             "CsvImport1");
    m_neu = MenuePunkt(menue, QStringLiteral("&Neu F3"), {}, QKeySequence(Qt::Key_F3), "Neu1");
    m_bearbeiten = MenuePunkt(menue, QStringLiteral("&Bearbeiten F4"), {}, QKeySequence(Qt::Key_F4),
                              "Bearbeiten1");
    m_entfernen = MenuePunkt(menue, QStringLiteral("Ent&fernen"), {}, {}, "Entfernen1");
    m_drucken =
        MenuePunkt(menue, QStringLiteral("&Drucken"), QStringLiteral("Startnummern drucken"),
                   QKeySequence(Qt::Key_F8), "Drucken1");
    m_timer = MenuePunkt(menue, QStringLiteral("Timer Vorbereitungszeit F10"), {},
                         QKeySequence(Qt::Key_F10), "TimerVorbereitungszeit1");
    m_hilfe =
        MenuePunkt(menue, QStringLiteral("&Hilfe F1"), {}, QKeySequence(Qt::Key_F1), "Hilfe1");
    m_drucken->setEnabled(false);
    m_timer->setEnabled(false);

    m_list = new QTableWidget(0, SpaltenAnzahl, this);
    m_list->setObjectName(QStringLiteral("ListViewTln"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("S-Nr."), QStringLiteral("Name"),
                                       QStringLiteral("V-Erg."), QStringLiteral("Schuss"),
                                       QStringLiteral("Schnitt"), QStringLiteral("Scheibentyp")});
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected line at most is what ausgewaehlteZeile and the commands built on it expect.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setTabKeyNavigation(false); // Tab leaves the list for the arrow buttons
    m_list->setCornerButtonEnabled(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    QHeaderView* kopf = m_list->horizontalHeader();
    kopf->setSectionsClickable(false);
    kopf->setHighlightSections(false);
    kopf->setStretchLastSection(false);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths stand in the order of the column constants and add up to 445, which leaves the
    // rest of the initial 563 for the arrow buttons. The last column is not stretched, so it keeps
    // its 75.
    const int breiten[SpaltenAnzahl] = {40, 180, 50, 50, 50, 75};
    for (int s = 0; s < SpaltenAnzahl; ++s)
        m_list->setColumnWidth(s, breiten[s]);
    // The headings of the number columns follow the right alignment that ZeileSchreiben gives
    // their cells.
    for (int s : {SpalteErgebnis, SpalteSchuss, SpalteSchnitt})
        m_list->horizontalHeaderItem(s)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The list borrows the tooltip colours of the palette; background and text are taken together
    // so that they stay readable against each other under any colour scheme that pairs them.
    QPalette farben = m_list->palette();
    farben.setColor(QPalette::Base, farben.color(QPalette::ToolTipBase));
    farben.setColor(QPalette::Text, farben.color(QPalette::ToolTipText));
    // The selection stays visible when the list loses the focus.
    for (auto rolle : {QPalette::Highlight, QPalette::HighlightedText})
        farben.setColor(QPalette::Inactive, rolle, farben.color(QPalette::Active, rolle));
    m_list->setPalette(farben);

    auto* reihenfolge = new QGroupBox(QStringLiteral("&Reihenfolge"), this);
    m_up =
        PfeilKnopf(Qt::UpArrow, QStringLiteral("markierten Finalteilnehmer nach oben verschieben"),
                   "UpButton", reihenfolge);
    m_down = PfeilKnopf(Qt::DownArrow,
                        QStringLiteral("markierten Finalteilnehmer nach unten verschieben"),
                        "DownButton", reihenfolge);
    auto* pfeile = new QVBoxLayout(reihenfolge);
    pfeile->addWidget(m_up, 0, Qt::AlignHCenter);
    pfeile->addWidget(m_down, 0, Qt::AlignHCenter);
    auto* panel = new QVBoxLayout;
    panel->addWidget(reihenfolge);
    panel->addStretch(1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(true);

    auto* mitte = new QHBoxLayout;
    mitte->setContentsMargins(0, 0, 6, 0);
    mitte->setSpacing(6);
    mitte->addWidget(m_list, 1);
    mitte->addLayout(panel);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);
    haupt->setMenuBar(menue);
    haupt->addLayout(mitte, 1);
    haupt->addWidget(m_statusBar);

    // The elimination final's own list; a child, so that it gets the keys every window of the
    // program has (Strg+F12).
    m_afListe = new TFormAFTeilnehmer(m_z, m_p, this);

    // The window opens wide enough for its menu in one line.
    if (const int menueBreite = menue->sizeHint().width(); menueBreite > width()) {
        // The maximum has to grow before the resize, which would otherwise be cut to 563. A menu
        // 600 wide, for example, raises the maximum to 600 and opens the window at 600 by 326.
        setMaximumWidth(std::max(maximumWidth(), menueBreite));
        resize(menueBreite, height());
    }

    setTabOrder(m_list, m_up);
    setTabOrder(m_up, m_down);

    connect(m_ende, &QAction::triggered, this, &TFormTeilnehmer::Ende1Click);
    connect(m_importieren, &QAction::triggered, this, &TFormTeilnehmer::Importieren1Click);
    connect(m_csvImport, &QAction::triggered, this, &TFormTeilnehmer::CsvImport1Click);
    connect(m_neu, &QAction::triggered, this, &TFormTeilnehmer::Neu1Click);
    connect(m_bearbeiten, &QAction::triggered, this, &TFormTeilnehmer::Bearbeiten1Click);
    connect(m_entfernen, &QAction::triggered, this, &TFormTeilnehmer::Entfernen1Click);
    connect(m_drucken, &QAction::triggered, this, &TFormTeilnehmer::Drucken1Click);
    connect(m_timer, &QAction::triggered, this, &TFormTeilnehmer::TimerVorbereitungszeit1Click);
    connect(m_hilfe, &QAction::triggered, this, &TFormTeilnehmer::Hilfe1Click);
    connect(m_up, &QToolButton::clicked, this, &TFormTeilnehmer::UpButtonClick);
    connect(m_down, &QToolButton::clicked, this, &TFormTeilnehmer::DownButtonClick);
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            &TFormTeilnehmer::ListViewTlnSelectItem);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &TFormTeilnehmer::ListViewTlnDblClick);
    // A check mark set by mouse or by the space bar goes straight into the final.
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Writing a line raises itemChanged as well, and m_aufbau holds those signals back.
        // Without it a half-written line, whose check mark is not set yet, would be read back into
        // the final.
        if (!m_aufbau && item->column() == SpalteStartNr) ListViewTlnClick();
    });
    m_list->installEventFilter(this);
    // Escape closes without recounting, whatever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

// Passing an empty handler disables the command again.
void TFormTeilnehmer::setDruckenHandler(Befehl handler) {
    m_druckenHandler = std::move(handler);
    m_drucken->setEnabled(static_cast<bool>(m_druckenHandler));
}

void TFormTeilnehmer::setVorbereitungsTimerHandler(Befehl handler) {
    m_timerHandler = std::move(handler);
    m_timer->setEnabled(static_cast<bool>(m_timerHandler));
}

// Counts selected lines, not the current cell, because the table can keep a current cell after its
// selection has been cleared.
int TFormTeilnehmer::ausgewaehlteZeile() const {
    const auto zeilen = m_list->selectionModel()->selectedRows();
    return zeilen.isEmpty() ? -1 : zeilen.constFirst().row();
}

void TFormTeilnehmer::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Rebuilding then would throw the operator's selection back to the first line.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

bool TFormTeilnehmer::event(QEvent* event) {
    // Hints of the menu and the buttons go to the status bar.
    if (event->type() == QEvent::StatusTip) {
        // An empty tip, sent when the pointer leaves an entry, clears the message. Returning true
        // keeps the hint from travelling on to the parent window.
        m_statusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool TFormTeilnehmer::eventFilter(QObject* objekt, QEvent* event) {
    // The space bar ticks the selected line whichever cell was clicked last; the view itself
    // would toggle only when the current cell is the one with the check box.
    if (objekt == m_list && event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        if ((taste->key() == Qt::Key_Space || taste->key() == Qt::Key_Select) &&
            taste->modifiers() == Qt::NoModifier) {
            // Changing the check state raises itemChanged, and the handler connected in the
            // constructor then carries the mark into the final. The key is consumed even with no
            // line selected, so that the view cannot toggle a second time on its own.
            const int zeile = ausgewaehlteZeile();
            if (QTableWidgetItem* item = zeile < 0 ? nullptr : m_list->item(zeile, SpalteStartNr))
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TFormTeilnehmer::done(int ergebnis) {
    // Every change is in the working file already; this catches what another way changed.
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer);
    QDialog::done(ergebnis);
}

void TFormTeilnehmer::FormShow() {
    setWindowTitle(FensterTitel(m_z, QStringLiteral("Teilnehmer")));
    ZeilenAufbauen();
    OeffnenAbschliessen();
}

void TFormTeilnehmer::ZeilenAufbauen() {
    // Dropping all lines also drops their items and the selection; callers therefore select a line
    // again afterwards.
    m_list->setRowCount(0);
    int zeile = 0;
    for (int slot = 0; slot < MaxTeilnehmer; ++slot) {
        if (m_z.WettkampfDaten.Teilnehmer[slot].Name[0] == '\0') continue;
        m_list->insertRow(zeile);
        ZeileSchreiben(zeile);
        ++zeile;
    }
}

// Line number and slot number are the same here, so both limits are checked. The early return
// comes before m_aufbau is set, which therefore cannot stay set by it.
void TFormTeilnehmer::ZeileSchreiben(int zeile) {
    if (zeile < 0 || zeile >= m_list->rowCount() || zeile >= MaxTeilnehmer) return;
    m_aufbau = true;
    const QStringList texte = TeilnehmerSpalten(m_z, zeile);
    for (int s = 0; s < SpaltenAnzahl; ++s) {
        QTableWidgetItem* item = m_list->item(zeile, s);
        // Items are made on the first writing only and reused later, so flags and alignment are
        // set once. Only the start-number cell can be ticked.
        if (!item) {
            item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (s == SpalteStartNr) flags |= Qt::ItemIsUserCheckable;
            item->setFlags(flags);
            if (s == SpalteErgebnis || s == SpalteSchuss || s == SpalteSchnitt)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(zeile, s, item);
        }
        item->setText(texte.at(s));
    }
    m_list->item(zeile, SpalteStartNr)
        ->setCheckState(m_z.WettkampfDaten.Teilnehmer[zeile].Markiert ? Qt::Checked
                                                                      : Qt::Unchecked);
    m_aufbau = false;
}

void TFormTeilnehmer::ZeileWaehlen(int zeile) {
    if (zeile < 0 || zeile >= m_list->rowCount()) {
        m_list->clearSelection();
    } else {
        m_list->setCurrentCell(zeile, SpalteStartNr);
        m_list->scrollToItem(m_list->item(zeile, SpalteStartNr));
    }
    // The view may have reported the selection while rows were still being removed, or not at
    // all when the line was current already.
    ListViewTlnSelectItem();
}

// Steps shared by opening and import: current finalist, first line, enabling, focus.
void TFormTeilnehmer::OeffnenAbschliessen() {
    const int zeilen = m_list->rowCount();
    // The count in TeilnehmerAnzahl decides whether the first line is selected, so a caller that
    // has changed the lines must store the new count before it comes here, as both imports do.
    m_z.AktTeilnehmer = 0;
    if (m_z.TeilnehmerAnzahl > 0 && zeilen > 0) ZeileWaehlen(0);
    m_bearbeiten->setEnabled(zeilen > 0);
    m_entfernen->setEnabled(zeilen > 0);
    m_neu->setEnabled(zeilen < MaxTeilnehmer);
    if (zeilen < 2) {
        m_up->setEnabled(false);
        m_down->setEnabled(false);
    }
    if (ausgewaehlteZeile() <= 0) m_up->setEnabled(false);
    m_list->setFocus();
}

void TFormTeilnehmer::ListViewTlnSelectItem() {
    const int zeile = ausgewaehlteZeile();
    if (zeile < 0) {
        m_up->setEnabled(false);
        m_down->setEnabled(false);
        return;
    }
    m_down->setEnabled(zeile < m_list->rowCount() - 1);
    m_up->setEnabled(zeile > 0);
}

// Compares the marks of all lines with the slots instead of relying on which item changed. When
// nothing differs, as after a mere change of a start-number text, nothing is reported; otherwise
// the last differing slot is passed on.
void TFormTeilnehmer::ListViewTlnClick() {
    const int zeilen = std::min(m_list->rowCount(), MaxTeilnehmer);
    int geaendert = -1;
    for (int i = 0; i < zeilen; ++i) {
        const int8_t markiert = m_list->item(i, SpalteStartNr)->checkState() == Qt::Checked;
        if (m_z.WettkampfDaten.Teilnehmer[i].Markiert != markiert) geaendert = i;
        m_z.WettkampfDaten.Teilnehmer[i].Markiert = markiert;
    }
    if (geaendert >= 0) FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer, geaendert);
}

void TFormTeilnehmer::ListViewTlnDblClick() {
    Bearbeiten1Click();
}

void TFormTeilnehmer::UpButtonClick() {
    const int i = ausgewaehlteZeile();
    if (i > 0) Verschieben(i, i - 1);
}

void TFormTeilnehmer::DownButtonClick() {
    const int i = ausgewaehlteZeile();
    if (i >= 0 && i < m_list->rowCount() - 1) Verschieben(i, i + 1);
}

void TFormTeilnehmer::Verschieben(int von, int nach) {
    const int zeilen = m_list->rowCount();
    TeilnehmerTauschen(m_z, von, nach, zeilen);
    ZeileSchreiben(von);
    ZeileSchreiben(nach);
    // Renumbering may have touched other start numbers as well.
    for (int k = 0; k < zeilen; ++k)
        m_list->item(k, SpalteStartNr)->setText(QString::number(k + 1));
    ZeileWaehlen(nach);
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer);
}

void TFormTeilnehmer::Ende1Click() {
    // This way of closing stores the line count first; accept then leads to done, which reports
    // the change.
    m_z.TeilnehmerAnzahl = m_list->rowCount();
    accept();
}

void TFormTeilnehmer::Importieren1Click() {
    DateiDialog dialog;
    dialog.filter = QStringLiteral("Final-Teilnehmerdatei (*.ftn)|*.ftn");
    const QString pfad = m_p.DateiOeffnen(this, dialog);
    // An empty path ends the command before anything is touched.
    if (pfad.isEmpty()) return;
    m_p.WarteCursor(true);
    const bool ok = TeilnehmerImportieren(m_z, m_p, this, pfad);
    // The wait cursor is taken back before the result is looked at, so it is gone on both paths
    // and does not hang over the error message.
    m_p.WarteCursor(false);
    if (!ok) {
        m_p.Meldung(this, QStringLiteral("Fehler beim Einlesen der Datei"),
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    ZeilenAufbauen();
    // Must stand between the rebuilding, which yields the count, and OeffnenAbschliessen, which
    // reads it. Unlike the single commands, an import is reported as a change of the whole final.
    m_z.TeilnehmerAnzahl = m_list->rowCount();
    OeffnenAbschliessen();
    FinaleGeaendert(m_z, m_p, Aenderung::Finale);
}

void TFormTeilnehmer::CsvImport1Click() {
    // The refresh is handed over as a function, so the lines are rebuilt when CsvImportieren calls
    // it. It takes the same steps in the same order as the other import.
    CsvImportieren(m_z, m_p, this, [this] {
        ZeilenAufbauen();
        m_z.TeilnehmerAnzahl = m_list->rowCount();
        OeffnenAbschliessen();
    });
}

int TFormTeilnehmer::exec() {
    // In an elimination final this window is not shown at all, so FormShow does not run, and the
    // caller gets the result of the other list.
    if (!m_z.Ausscheidung) return QDialog::exec();
    return m_afListe->exec();
}

void TFormTeilnehmer::Neu1Click() {
    // The mode has to be set before each showing because the same dialog also serves for editing.
    // Afterwards an empty slot means that nothing was stored, and the lines stay as they are.
    m_tlnNeu->setModus(TFormTlnNeu::Modus::Neu);
    m_tlnNeu->exec();
    if (const auto slot = m_tlnNeu->gespeicherterSlot()) {
        // With four lines, slot 4 is the next line and is simply appended; any other slot lies
        // elsewhere in the order, so all lines are rebuilt.
        if (*slot == m_list->rowCount()) {
            m_list->insertRow(*slot);
            ZeileSchreiben(*slot);
        } else {
            ZeilenAufbauen();
        }
        ZeileWaehlen(*slot);
    }
    const int zeilen = m_list->rowCount();
    if (zeilen > 0) {
        m_bearbeiten->setEnabled(true);
        m_entfernen->setEnabled(true);
        m_neu->setEnabled(true);
    }
    // Both arrows are switched on first and then off again where the selected line is the first or
    // the last one.
    if (zeilen > 1) {
        m_up->setEnabled(true);
        m_down->setEnabled(true);
    }
    if (zeilen > 0) {
        const int zeile = ausgewaehlteZeile();
        if (zeile <= 0) m_up->setEnabled(false);
        if (zeile == zeilen - 1) m_down->setEnabled(false);
    }
    m_z.TeilnehmerAnzahl = zeilen;
}

void TFormTeilnehmer::Bearbeiten1Click() {
    const int zeile = ausgewaehlteZeile();
    if (zeile < 0) return;
    m_tlnNeu->setModus(TFormTlnNeu::Modus::Bearbeiten, zeile);
    m_tlnNeu->exec();
    // Editing keeps the finalist in the same slot, so rewriting the one line is enough and the
    // selection stays.
    if (m_tlnNeu->gespeicherterSlot()) ZeileSchreiben(zeile);
}

void TFormTeilnehmer::Entfernen1Click() {
    const int k = ausgewaehlteZeile();
    if (k < 0) return;
    const QString name =
        TextLesen(m_z.WettkampfDaten.Teilnehmer[std::min(k, MaxTeilnehmer - 1)].Name);
    // Only an explicit yes removes the finalist; any other answer leaves slots and lines
    // untouched.
    if (m_p.Frage(this, QStringLiteral("%1 mit allen Ergebnissen entfernen?").arg(name),
                  QStringLiteral("Abfrage"), Symbol::Frage, KnopfJa | KnopfNein,
                  KnopfNein) != KnopfJa)
        return;
    // Slots and lines must both have closed up before the renumbering below: each new number
    // raises itemChanged, and ListViewTlnClick then copies the marks back by line number. Out of
    // step, they would land on the wrong finalists.
    TeilnehmerEntfernen(m_z, k);
    m_list->removeRow(k);
    const int zeilen = m_list->rowCount();
    ZeileWaehlen(k > 0 ? k - 1 : 0);
    for (int i = 0; i < zeilen; ++i)
        m_list->item(i, SpalteStartNr)->setText(QString::number(i + 1));
    if (zeilen == 0) {
        m_bearbeiten->setEnabled(false);
        m_entfernen->setEnabled(false);
    }
    if (zeilen < 2) {
        m_up->setEnabled(false);
        m_down->setEnabled(false);
    }
    m_z.TeilnehmerAnzahl = zeilen;
    m_neu->setEnabled(true);
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer);
}

void TFormTeilnehmer::Drucken1Click() {
    const int zeile = ausgewaehlteZeile();
    // Without a selection the first finalist counts as the current one.
    m_z.AktTeilnehmer = zeile < 0 ? 0 : zeile;
    if (m_druckenHandler) m_druckenHandler(this);
}

void TFormTeilnehmer::TimerVorbereitungszeit1Click() {
    if (m_timerHandler) m_timerHandler(this);
}

void TFormTeilnehmer::Hilfe1Click() {
    m_p.Hilfe(this, kHilfeThema);
}

} // namespace tarvik
