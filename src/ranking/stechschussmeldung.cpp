/*
 * Builds and fills the modal notice that calls finalists to a shoot-off: a shaded headline above a
 * read-only table. The constructor sets up everything that does not depend on the standings, and
 * Fuellen replaces rows, headline and window width from a Rangliste. Anzeigen fills before it runs
 * the dialog, so showEvent centres the window at its final size. The key handlers move closing by
 * Esc from the press to the release.
 */
#include "stechschussmeldung.h"

#include "ranggrafik.h"
#include "rangtexte.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Fixed window height; Fuellen changes the width only.
constexpr int kHoehe = 205;

QTableWidgetItem* Zelle(const QString& text) {
    auto* zelle = new QTableWidgetItem(text);
    // Enabled alone, without the selectable or editable flag, keeps the cell readable but inert.
    // The table takes ownership of the item in setItem.
    zelle->setFlags(Qt::ItemIsEnabled);
    return zelle;
}

} // namespace

TFormMeldungStechschuss::TFormMeldungStechschuss(Zustand& z, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_z(z), m_label(new QLabel(this)), m_liste(new QTableWidget(this)) {
    setWindowTitle(QStringLiteral("Teilnehmer Stechschuss"));
    setFont(SansSerif(11));
    resize(329, kHoehe);

    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(QStringLiteral("Bereitmachen zum Stechschuss!"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setFixedHeight(41);
    m_label->setFont(SansSerif(16, true));
    // A QLabel leaves its background to the parent by default; without this the Midlight colour
    // set below would not be painted.
    m_label->setAutoFillBackground(true);
    QPalette pl = m_label->palette();
    pl.setColor(QPalette::Window, palette().color(QPalette::Midlight));
    m_label->setPalette(pl);

    m_liste->setColumnCount(4);
    m_liste->setHorizontalHeaderLabels(
        {QStringLiteral("Stand"), QStringLiteral("Name"), QStringLiteral("Ringe"), QString()});
    m_liste->verticalHeader()->hide();
    m_liste->setShowGrid(true);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    // The table must not take the focus, or key presses would go to it before the dialog's Esc
    // handling.
    m_liste->setFocusPolicy(Qt::NoFocus);
    m_liste->setFont(SansSerif(16));
    m_liste->horizontalHeader()->setFont(SansSerif(16));
    m_liste->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_liste->horizontalHeader()->setStretchLastSection(false);
    // Lets the empty fourth column shrink to the single pixel Fuellen gives it; the style's
    // default minimum would hold it wider.
    m_liste->horizontalHeader()->setMinimumSectionSize(1);
    m_liste->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pt = m_liste->palette();
    pt.setColor(QPalette::Base, Qt::white);
    m_liste->setPalette(pt);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The width comes from the texts alone, narrow or wide.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->addWidget(m_liste);
}

// Can be called repeatedly: the old rows are dropped first and the widths measured anew. An empty
// list leaves a table without rows and the minimum width.
void TFormMeldungStechschuss::Fuellen(const Rangliste& r) {
    const QList<StechschussEintrag> eintraege = StechschussEintraege(m_z, r);
    const QFontMetrics fm(m_liste->font());
    int breiteNr = 0;
    int breiteName = 0;
    int breiteWert = 0;
    m_liste->clearContents();
    m_liste->setRowCount(0);
    for (const StechschussEintrag& e : eintraege) {
        const QString nr = QString::number(e.StartNr);
        const QString wert = QString::asprintf("%5.1f", double(e.Wert));
        const int zeile = m_liste->rowCount();
        m_liste->insertRow(zeile);
        m_liste->setItem(zeile, 0, Zelle(nr));
        m_liste->setItem(zeile, 1, Zelle(e.Name));
        m_liste->setItem(zeile, 2, Zelle(wert));
        // The widest text of each column is measured here for the window width; the columns
        // themselves are sized by Qt below.
        breiteNr = std::max(breiteNr, fm.horizontalAdvance(nr));
        breiteName = std::max(breiteName, fm.horizontalAdvance(e.Name));
        breiteWert = std::max(breiteWert, fm.horizontalAdvance(wert));
    }
    // "Stand" and "Ringe" fit their caption, the name its longest entry.
    m_liste->resizeColumnToContents(0);
    m_liste->resizeColumnToContents(1);
    m_liste->resizeColumnToContents(2);
    m_liste->setColumnWidth(3, 1);
    m_liste->resizeRowsToContents();

    // The 95 pixels are added to the text widths whatever the content: widths of 20, 150 and 60
    // give a window 325 wide.
    resize(breiteNr + breiteName + breiteWert + 95, kHoehe);
    m_label->setText(StechschussText(r));
}

int TFormMeldungStechschuss::Anzeigen(const Rangliste& r) {
    Fuellen(r);
    return exec();
}

void TFormMeldungStechschuss::showEvent(QShowEvent* ereignis) {
    QDialog::showEvent(ereignis);
    if (const QScreen* s = screen()) {
        // The frame is centred rather than the client area, so the title bar counts too. This has
        // to follow the base call and is repeated on every show.
        QRect rahmen = frameGeometry();
        rahmen.moveCenter(s->availableGeometry().center());
        move(rahmen.topLeft());
    }
}

// Esc closes the window when the key is released.
void TFormMeldungStechschuss::keyPressEvent(QKeyEvent* ereignis) {
    if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier) {
        // QDialog would reject on the press already, so the event is consumed here and does not
        // reach the base class.
        ereignis->accept();
        return;
    }
    QDialog::keyPressEvent(ereignis);
}

void TFormMeldungStechschuss::keyReleaseEvent(QKeyEvent* ereignis) {
    // A held key can deliver repeated release events; only the real release closes the window, and
    // exec then returns Rejected.
    if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier &&
        !ereignis->isAutoRepeat()) {
        ereignis->accept();
        reject();
        return;
    }
    QDialog::keyReleaseEvent(ereignis);
}

} // namespace tarvik
