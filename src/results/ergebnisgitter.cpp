#include "ergebnisgitter.h"

#include "ergebnisraster.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace tarvik {

bool TasteFiltern(QKeyEvent* event, const std::function<void(QKeyEvent*)>& weiter) {
    switch (ZeichenFiltern(event->text())) {
    case Zeichenfilter::Durchlassen:
        return false;
    case Zeichenfilter::Verwerfen:
        event->accept();
        return true;
    case Zeichenfilter::AlsPunkt:
        break;
    }
    if (event->text() == QLatin1String(".")) return false;
    QKeyEvent punkt(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
    weiter(&punkt);
    event->setAccepted(punkt.isAccepted());
    return true;
}

void SchussEditor::keyPressEvent(QKeyEvent* event) {
    if (!TasteFiltern(event, [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        QLineEdit::keyPressEvent(event);
}

QWidget* SchussDelegate::createEditor(QWidget* eltern, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    auto* editor = new SchussEditor(eltern);
    editor->setFrame(false);
    // What is typed stands where the stored values stand.
    const QVariant ausrichtung = index.data(Qt::TextAlignmentRole);
    if (ausrichtung.isValid()) editor->setAlignment(Qt::Alignment::fromInt(ausrichtung.toInt()));
    return editor;
}

void SchussDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    // Typing replaces the value, as it does when typing starts on the cell.
    if (auto* zeile = qobject_cast<QLineEdit*>(editor)) zeile->selectAll();
}

void GitterAuswahl::setCurrentIndex(const QModelIndex& index,
                                    QItemSelectionModel::SelectionFlags command) {
    const bool wechsel = index != currentIndex();
    // The write-back before the move may add or remove columns; the target follows its cell.
    const QPersistentModelIndex ziel(index);
    if (wechsel && vorWechsel && !vorWechsel(index)) {
        abgelehnt = true;
        return;
    }
    if (index.isValid() && !ziel.isValid()) return;
    QItemSelectionModel::setCurrentIndex(ziel, command);
    if (wechsel && nachWechsel) nachWechsel(ziel);
}

void GitterAuswahl::OhnePruefungSetzen(const QModelIndex& index) {
    const bool wechsel = index != currentIndex();
    QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (wechsel && nachWechsel) nachWechsel(index);
}

ErgebnisGitter::ErgebnisGitter(QWidget* eltern) : QTableView(eltern) {}

void ErgebnisGitter::FesteSpaltenEinrichten(int anzahl, int schritt) {
    m_festeAnzahl = anzahl;
    m_schritt = std::max(schritt, 1);
    horizontalScrollBar()->setSingleStep(m_schritt);
    m_fest = new QTableView(this);
    m_fest->setObjectName(QStringLiteral("FesteSpalten"));
    m_fest->setModel(model());
    m_fest->setFocusPolicy(Qt::NoFocus);
    m_fest->setSelectionMode(QAbstractItemView::NoSelection);
    m_fest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fest->setVerticalScrollMode(verticalScrollMode());
    m_fest->setFrameStyle(QFrame::NoFrame);
    m_fest->setCornerButtonEnabled(false);
    m_fest->setWordWrap(wordWrap());
    m_fest->verticalHeader()->hide();
    m_fest->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fest->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_fest->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fest->horizontalHeader()->setSectionsMovable(false);
    m_fest->horizontalHeader()->setHighlightSections(false);
    m_fest->horizontalHeader()->setSectionsClickable(false);
    m_fest->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
    for (int spalte = 0; spalte < model()->columnCount(); ++spalte) {
        if (spalte < anzahl)
            m_fest->setColumnWidth(spalte, columnWidth(spalte));
        else
            m_fest->setColumnHidden(spalte, true);
    }
    // The fixed cells are not editable and therefore disabled; they still read like text.
    QPalette farben = palette();
    for (const auto rolle : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        farben.setColor(QPalette::Disabled, rolle, farben.color(QPalette::Active, rolle));
    m_fest->setPalette(farben);
    m_fest->horizontalHeader()->setPalette(farben);

    viewport()->stackUnder(m_fest);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int spalte, int, int breite) {
                if (spalte < m_festeAnzahl) {
                    m_fest->setColumnWidth(spalte, breite);
                    FesteSpaltenPlatzieren();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int zeile, int, int hoehe) { m_fest->setRowHeight(zeile, hoehe); });
    connect(m_fest->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fest->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Dragging the slider, a click beside it or a narrower view must not leave a cut column
    // beside the fixed ones either.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this] { GanzeSpaltenEinrasten(); });
    FesteSpaltenPlatzieren();
    m_fest->show();
}

void ErgebnisGitter::GanzeSpaltenEinrasten() {
    if (m_einrastenAus) return;
    QScrollBar* leiste = horizontalScrollBar();
    const int wert = leiste->value();
    const int eingerastet = std::min((wert + m_schritt / 2) / m_schritt * m_schritt,
                                     leiste->maximum() / m_schritt * m_schritt);
    if (eingerastet != wert) leiste->setValue(eingerastet);
}

int ErgebnisGitter::FesteBreite() const {
    int breite = 0;
    for (int spalte = 0; spalte < m_festeAnzahl; ++spalte)
        breite += columnWidth(spalte);
    return breite;
}

void ErgebnisGitter::FesteSpaltenPlatzieren() {
    if (!m_fest) return;
    const int links =
        (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) + frameWidth();
    m_fest->setGeometry(links, frameWidth(), FesteBreite(),
                        viewport()->height() + horizontalHeader()->height());
}

QWidget* ErgebnisGitter::OffenerEditor() const {
    const QModelIndex aktuell = currentIndex();
    return aktuell.isValid() ? indexWidget(aktuell) : nullptr;
}

void ErgebnisGitter::EditorUebernehmen() {
    if (QWidget* editor = OffenerEditor()) commitData(editor);
}

void ErgebnisGitter::EditorVerwerfen() {
    if (QWidget* editor = OffenerEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void ErgebnisGitter::EditorOeffnen() {
    if (!Bearbeitet() && currentIndex().isValid()) edit(currentIndex());
}

bool ErgebnisGitter::GehoertZumGitter(const QWidget* editor) const {
    const QAbstractItemModel* m = model();
    if (!m) return false;
    for (int zeile = 0; zeile < m->rowCount(); ++zeile)
        for (int spalte = 0; spalte < m->columnCount(); ++spalte)
            if (indexWidget(m->index(zeile, spalte)) == editor) return true;
    return false;
}

void ErgebnisGitter::scrollTo(const QModelIndex& index, ScrollHint hint) {
    {
        // The steps in between need not be whole columns; the last one is.
        const QScopedValueRollback aus(m_einrastenAus, true);
        QTableView::scrollTo(index, hint);
        if (!m_fest || !index.isValid() || index.column() < m_festeAnzahl) return;
        // Keep the cell out from under the fixed columns.
        QScrollBar* leiste = horizontalScrollBar();
        const int verdeckt = FesteBreite() - visualRect(index).left();
        if (verdeckt > 0) leiste->setValue(leiste->value() - verdeckt);
        // Whole columns beside the fixed ones, never a cut one.
        leiste->setValue((leiste->value() + m_schritt - 1) / m_schritt * m_schritt);
    }
    GanzeSpaltenEinrasten();
}

bool ErgebnisGitter::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // After a refused move the view would still open an editor on the cell it wanted to go to.
    if (index.isValid() && index != currentIndex()) return false;
    if (gesperrt && index.isValid()) {
        const auto* taste = event && event->type() == QEvent::KeyPress
                                ? static_cast<const QKeyEvent*>(event)
                                : nullptr;
        const bool tippen = trigger == AnyKeyPressed && taste && !taste->text().isEmpty() &&
                            taste->text().at(0).unicode() >= 0x20;
        if ((tippen || trigger == EditKeyPressed || trigger == DoubleClicked) && gesperrt(index))
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void ErgebnisGitter::NachAblehnung() {
    auto* auswahl = qobject_cast<GitterAuswahl*>(selectionModel());
    if (!auswahl || !auswahl->abgelehnt) return;
    auswahl->abgelehnt = false;
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
    // The cursor stays on the cell that is no number; let the operator correct it right away.
    QTimer::singleShot(0, this, [this] { EditorOeffnen(); });
}

void ErgebnisGitter::keyPressEvent(QKeyEvent* event) {
    const QModelIndex aktuell = currentIndex();
    // The Enter of the number pad carries the keypad modifier; it is the same key here.
    const Qt::KeyboardModifiers mod =
        event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (!Bearbeitet() && aktuell.isValid() && mod == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens the cell, as F2 does.
            if (edit(aktuell, EditKeyPressed, event)) return;
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Opens the cell with its text selected, so the key empties it.
            if (edit(aktuell, EditKeyPressed, event)) {
                if (QWidget* editor = OffenerEditor()) QCoreApplication::sendEvent(editor, event);
                return;
            }
            break;
        default:
            break;
        }
    }
    if (!TasteFiltern(event, [this](QKeyEvent* e) { QTableView::keyPressEvent(e); }))
        QTableView::keyPressEvent(event);
    NachAblehnung();
}

void ErgebnisGitter::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    NachAblehnung();
}

void ErgebnisGitter::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    NachAblehnung();
}

void ErgebnisGitter::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (!editor || editor == m_schliessend) return;
    const QPointer<QWidget> bleibt(editor);
    const QScopedValueRollback schliessend(m_schliessend, editor);
    // Tab out of a cell: ask first, so that a refused move does not try to open the next cell.
    auto* auswahl = qobject_cast<GitterAuswahl*>(selectionModel());
    if ((hint == QAbstractItemDelegate::EditNextItem ||
         hint == QAbstractItemDelegate::EditPreviousItem) &&
        auswahl && auswahl->vorWechsel && !auswahl->vorWechsel(QModelIndex())) {
        auswahl->abgelehnt = true;
        hint = QAbstractItemDelegate::NoHint;
    }
    // Whatever ran meanwhile may have closed it after all.
    if (bleibt && GehoertZumGitter(editor)) QTableView::closeEditor(editor, hint);
    NachAblehnung();
}

void ErgebnisGitter::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    FesteSpaltenPlatzieren();
}

void ErgebnisGitter::updateGeometries() {
    QScrollBar* leiste = horizontalScrollBar();
    const int vorher = leiste->value();
    {
        const QScopedValueRollback aus(m_einrastenAus, true);
        QTableView::updateGeometries();
        // Room to scroll the last column fully into view with a whole column beside the fixed
        // ones; the base class has cut the value down to its own maximum meanwhile.
        if (m_fest && leiste->maximum() > 0) {
            leiste->setRange(0, (leiste->maximum() + m_schritt - 1) / m_schritt * m_schritt);
            leiste->setValue(vorher);
        }
    }
    GanzeSpaltenEinrasten();
    FesteSpaltenPlatzieren();
}

} // namespace tarvik
