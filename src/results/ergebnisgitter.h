#pragma once
// The table controls of the results grid: the view with its three fixed columns laid over it,
// the cell editor with the key filter, and a selection model that lets the window refuse a
// cursor move (a cell that is no number keeps the cursor).

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace tarvik {

// Applies the cell key filter; true when the event was dropped or replaced by a point.
// weiter hands the (possibly replaced) event on to the widget's own handling.
bool TasteFiltern(QKeyEvent* event, const std::function<void(QKeyEvent*)>& weiter);

class SchussEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit SchussEditor(QWidget* eltern) : QLineEdit(eltern) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class SchussDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* eltern, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

// Asks before the current cell changes; a refused move leaves the cursor where it is.
class GitterAuswahl : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    std::function<bool(const QModelIndex& neu)> vorWechsel;
    std::function<void(const QModelIndex& neu)> nachWechsel;
    bool abgelehnt = false; // the last move was refused; the view tidies up after it

    void setCurrentIndex(const QModelIndex& index,
                         QItemSelectionModel::SelectionFlags command) override;
    // Moves the cursor without asking first.
    void OhnePruefungSetzen(const QModelIndex& index);
};

class ErgebnisGitter : public QTableView {
    Q_OBJECT
public:
    explicit ErgebnisGitter(QWidget* eltern = nullptr);

    // After setModel: builds the view of the fixed columns over the first ones. The other
    // columns, all schritt wide, scroll by whole columns.
    void FesteSpaltenEinrichten(int anzahl, int schritt);
    QTableView* FesteSpaltenAnsicht() const { return m_fest; }

    // Puts the text of an open editor into the model; the editor stays open.
    void EditorUebernehmen();
    // Closes an open editor without taking its text.
    void EditorVerwerfen();
    // Opens the current cell again for a correction, unless an editor is open.
    void EditorOeffnen();
    bool Bearbeitet() const { return state() == QAbstractItemView::EditingState; }
    QWidget* OffenerEditor() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    using QTableView::edit;

    // Asked before the operator starts typing into a cell (a key, Enter, F2, a double click):
    // true refuses it; the handler has told the operator why.
    std::function<bool(const QModelIndex& index)> gesperrt;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void NachAblehnung();
    bool GehoertZumGitter(const QWidget* editor) const;
    void FesteSpaltenPlatzieren();
    void GanzeSpaltenEinrasten();
    int FesteBreite() const;

    QTableView* m_fest = nullptr;
    int m_festeAnzahl = 0;
    int m_schritt = 1;
    bool m_einrastenAus = false; // while the view itself moves the scroll bar
    // The editor being closed: a box shown meanwhile takes its focus, and the delegate would
    // close it a second time from within.
    QWidget* m_schliessend = nullptr;
};

} // namespace tarvik
