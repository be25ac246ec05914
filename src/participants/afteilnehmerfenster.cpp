/*
 * Edits the finalists of the current Ausscheidungsfinale in a table. The table is only a view: a
 * typed cell goes through AFZelleSetzen, which checks it and writes it into the final, and the row
 * is then filled again from the final, whether the text was taken or not. Adding, removing and
 * moving change the Teilnehmer vector directly, report through FinaleGeaendert and rebuild the
 * table with Aufbauen, so a table row is also the index into that vector. The flag m_aufbau marks
 * writes made by the dialog, which would otherwise come back as user input.
 */
#include "afteilnehmerfenster.h"

#include "csvdialog.h"
#include "schrift.h"

#include "core/aenderungen.h"
#include "core/oberflaeche.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace tarvik {

namespace {

// The target type is chosen from the names, not typed.
class ScheibentypAuswahl : public QStyledItemDelegate {
public:
    ScheibentypAuswahl(QStringList namen, QObject* eltern)
        : QStyledItemDelegate(eltern), m_namen(std::move(namen)) {}
    QWidget* createEditor(QWidget* eltern, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* auswahl = new QComboBox(eltern);
        auswahl->addItems(m_namen);
        return auswahl;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* auswahl = static_cast<QComboBox*>(editor);
        // indexOf gives -1 for a text that is not among the names; the max turns that into the
        // first entry, so the box never opens without a choice.
        auswahl->setCurrentIndex(std::max<qsizetype>(0, m_namen.indexOf(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modell,
                      const QModelIndex& index) const override {
        // Only the text is stored. That raises itemChanged, and AFZelleSetzen turns the text back
        // into a type number.
        modell->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    QStringList m_namen;
};

// The value is held in hundredths; a second decimal appears only when it is needed: 5705 gives
// "57.05", 5710 gives "57.1", 5700 gives "57.0". Zero and less show as an empty cell, which
// AFZelleSetzen reads back as 0.
QString VorkampfText(int32_t h) {
    if (h <= 0) return {};
    return QString::asprintf(h % 10 ? "%.2f" : "%.1f", h / 100.0);
}

} // namespace

// Asks each shot whether it was fired, because the size of Schuesse says nothing: Neu creates all
// entries of the course in advance. One fired shot in Stechschuesse is enough too.
bool AFHatGeschossen(const AFTeilnehmer& t) {
    for (const AFSchuss& s : t.Schuesse)
        if (s.Abgegeben()) return true;
    for (const auto& [punkt, schuesse] : t.Stechschuesse)
        for (const AFSchuss& s : schuesse)
            if (s.Abgegeben()) return true;
    return false;
}

// Writes a field only after its checks have passed, so a false return leaves the final unchanged.
// For refused input *grund holds the message, so grund must not be null; a row or column outside
// the table returns false and leaves it untouched.
bool AFZelleSetzen(Ausscheidungsfinale& f, int zeile, int spalte, const QString& text,
                   QString* grund) {
    if (zeile < 0 || zeile >= f.Anzahl()) return false;
    AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(zeile)];
    const QString w = text.trimmed();
    switch (spalte) {
    case TFormAFTeilnehmer::SpStartNr: {
        bool ok = false;
        const int n = w.toInt(&ok);
        if (!ok || n < 1 || n > 99999) {
            *grund = QStringLiteral("Startnummer \"%1\": erlaubt sind 1 bis 99999.").arg(w);
            return false;
        }
        // The finalist's own row is skipped, so entering the same number again is accepted.
        for (int i = 0; i < f.Anzahl(); ++i)
            if (i != zeile && f.Teilnehmer[static_cast<size_t>(i)].StartNr == n) {
                *grund = QStringLiteral("Die Startnummer %1 hat schon %2.")
                             .arg(n)
                             .arg(f.Teilnehmer[static_cast<size_t>(i)].Name);
                return false;
            }
        t.StartNr = n;
        return true;
    }
    case TFormAFTeilnehmer::SpName:
        if (w.isEmpty()) {
            *grund = QStringLiteral("Ein Finalist braucht einen Namen.");
            return false;
        }
        // Longer names are cut at 39 characters without a message; the user sees the result when
        // the row is written back.
        t.Name = w.left(39);
        return true;
    case TFormAFTeilnehmer::SpVerein: t.Verein = w.left(59); return true;
    case TFormAFTeilnehmer::SpVorkampf: {
        QString zahl = w;
        zahl.replace(u',', u'.');
        bool ok = zahl.isEmpty();
        const double v = zahl.isEmpty() ? 0 : zahl.toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0 || v > 9999) {
            *grund = QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(w);
            return false;
        }
        // Rounds instead of truncating: 4.35 * 100 is slightly below 435 in binary and would
        // otherwise end up as 434. The upper limit of 9999 gives 999900, which fits into int32_t.
        t.Vorkampf = static_cast<int32_t>(std::llround(v * 100));
        return true;
    }
    case TFormAFTeilnehmer::SpScheibe: {
        // Exactly "Luftpistole" means type 1, any other text type 0. Choosing the type already set
        // is accepted even after the first shot.
        const int typ = w == QLatin1String("Luftpistole") ? 1 : 0;
        if (typ != t.Scheibentyp && AFHatGeschossen(t)) {
            *grund = QStringLiteral("%1 hat schon geschossen und behält den Scheibentyp.").arg(t.Name);
            return false;
        }
        t.Scheibentyp = static_cast<int8_t>(typ);
        return true;
    }
    default: return false;
    }
}

TFormAFTeilnehmer::TFormAFTeilnehmer(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern), m_z(z), m_p(p) {
    setObjectName(QStringLiteral("FormAFTeilnehmer"));
    setFont(FensterSchrift());
    m_liste = new QTableWidget(0, SpAnzahl, this);
    m_liste->setObjectName(QStringLiteral("Finalisten"));
    m_liste->setHorizontalHeaderLabels({QStringLiteral("S-Nr."), QStringLiteral("Name"),
                                        QStringLiteral("Verein"), QStringLiteral("Vorkampf"),
                                        QStringLiteral("Scheibentyp")});
    m_liste->verticalHeader()->hide();
    m_liste->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a delegate; the parent m_liste deletes it. The delegate
    // keeps its own copy of the names, taken here.
    m_liste->setItemDelegateForColumn(SpScheibe, new ScheibentypAuswahl(z.ScheibentypNamen, m_liste));
    const int breiten[SpAnzahl] = {50, 200, 160, 70, 90};
    for (int s = 0; s < SpAnzahl; ++s) m_liste->setColumnWidth(s, breiten[s]);
    connect(m_liste, &QTableWidget::itemChanged, this, &TFormAFTeilnehmer::ZelleGeaendert);

    m_hinweis = new QLabel(this);
    m_hinweis->setTextFormat(Qt::PlainText);

    m_neu = new QPushButton(QStringLiteral("&Neu F3"), this);
    auto* entfernen = new QPushButton(QStringLiteral("Ent&fernen"), this);
    auto* hoch = new QPushButton(QStringLiteral("Nach &oben"), this);
    auto* runter = new QPushButton(QStringLiteral("Nach &unten"), this);
    auto* csv = new QPushButton(QStringLiteral("&CSV-Import..."), this);
    auto* ende = new QPushButton(QStringLiteral("&Ende ESC"), this);
    connect(m_neu, &QPushButton::clicked, this, &TFormAFTeilnehmer::Neu);
    connect(entfernen, &QPushButton::clicked, this, &TFormAFTeilnehmer::Entfernen);
    connect(hoch, &QPushButton::clicked, this, [this] { Verschieben(-1); });
    connect(runter, &QPushButton::clicked, this, [this] { Verschieben(1); });
    connect(csv, &QPushButton::clicked, this, &TFormAFTeilnehmer::CsvImport);
    // There is nothing to save or discard on leaving: every accepted cell is already in the final.
    connect(ende, &QPushButton::clicked, this, &QDialog::accept);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TFormAFTeilnehmer::Neu);

    auto* knoepfe = new QVBoxLayout;
    for (QPushButton* b : {m_neu, entfernen, hoch, runter, csv}) {
        // Buttons in a QDialog are auto-default, so Enter could press one of them; here Enter
        // belongs to the cell being edited.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch(1);
    ende->setAutoDefault(false);
    knoepfe->addWidget(ende);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(m_liste, 1);
    mitte->addLayout(knoepfe);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(mitte, 1);
    haupt->addWidget(m_hinweis);
    resize(760, 360);
}

void TFormAFTeilnehmer::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for example after minimising; rebuilding
    // then would lose the current cell.
    if (!event->spontaneous()) {
        setWindowTitle(FensterTitel(m_z, QStringLiteral("Teilnehmer")));
        Aufbauen();
        m_liste->setFocus();
        if (m_liste->rowCount() > 0) m_liste->setCurrentCell(0, SpName);
    }
    QDialog::showEvent(event);
}

// Clearing the rows deletes the items and loses the current cell, so callers set it again
// afterwards.
void TFormAFTeilnehmer::Aufbauen() {
    m_aufbau = true;
    m_liste->setRowCount(0);
    if (m_z.Ausscheidung) {
        const Ausscheidungsfinale& f = *m_z.Ausscheidung;
        m_liste->setRowCount(f.Anzahl());
        for (int r = 0; r < f.Anzahl(); ++r) ZeileSchreiben(r);
        const int max = f.Kurs.MaxTeilnehmer;
        m_neu->setEnabled(f.Anzahl() < max);
        m_hinweis->setText(QStringLiteral("%1 von höchstens %2 Finalisten. Eintippen oder F2 "
                                          "ändert die Zelle, Enter übernimmt sie.")
                               .arg(f.Anzahl())
                               .arg(max));
    }
    m_aufbau = false;
}

void TFormAFTeilnehmer::ZeileSchreiben(int r) {
    if (!m_z.Ausscheidung || r < 0 || r >= m_z.Ausscheidung->Anzahl() || r >= m_liste->rowCount())
        return;
    // Called from Aufbauen with the flag already set and from ZelleGeaendert with it clear;
    // restoring the old value suits both.
    const bool vorher = m_aufbau;
    m_aufbau = true;
    const AFTeilnehmer& t = m_z.Ausscheidung->Teilnehmer[static_cast<size_t>(r)];
    const QString texte[SpAnzahl] = {QString::number(t.StartNr), t.Name, t.Verein,
                                     VorkampfText(t.Vorkampf),
                                     m_z.ScheibentypNamen.value(t.Scheibentyp == 1 ? 1 : 0)};
    for (int s = 0; s < SpAnzahl; ++s) {
        QTableWidgetItem* item = m_liste->item(r, s);
        if (!item) {
            item = new QTableWidgetItem;
            if (s == SpStartNr || s == SpVorkampf)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_liste->setItem(r, s, item);
        }
        item->setText(texte[s]);
    }
    m_aufbau = vorher;
}

void TFormAFTeilnehmer::ZelleGeaendert(QTableWidgetItem* item) {
    if (m_aufbau || !m_z.Ausscheidung) return;
    QString grund;
    const int zeile = item->row();
    const bool gut = AFZelleSetzen(*m_z.Ausscheidung, zeile, item->column(), item->text(), &grund);
    // The row shows what the final holds now, in place: the item that told of the change stays.
    ZeileSchreiben(zeile);
    if (!gut) {
        m_p.Meldung(this, grund, QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer, zeile);
}

void TFormAFTeilnehmer::Neu() {
    if (!m_z.Ausscheidung) return;
    Ausscheidungsfinale& f = *m_z.Ausscheidung;
    // Needed although the button is disabled at the limit: the F3 shortcut calls this method
    // directly.
    if (f.Anzahl() >= f.Kurs.MaxTeilnehmer) return;
    AFTeilnehmer t;
    int nr = 1;
    // One above the highest number, gaps stay open: 1, 2 and 5 give 6, an empty list gives 1.
    for (const AFTeilnehmer& a : f.Teilnehmer) nr = std::max(nr, a.StartNr + 1);
    t.StartNr = nr;
    t.Name = QStringLiteral("Finalist %1").arg(nr);
    t.Scheibentyp = m_z.Konfiguration.Maschine.VorgabeScheibentyp == 1 ? 1 : 0;
    t.Schuesse.resize(static_cast<size_t>(f.Kurs.Schuesse));
    f.Teilnehmer.push_back(t);
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer, f.Anzahl() - 1);
    Aufbauen();
    m_liste->setCurrentCell(f.Anzahl() - 1, SpName);
    m_liste->editItem(m_liste->currentItem());
}

void TFormAFTeilnehmer::Entfernen() {
    if (!m_z.Ausscheidung) return;
    Ausscheidungsfinale& f = *m_z.Ausscheidung;
    const int r = m_liste->currentRow();
    if (r < 0 || r >= f.Anzahl()) return;
    const AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(r)];
    if (m_p.Frage(this, QStringLiteral("%1 mit allen Ergebnissen entfernen?").arg(t.Name),
                  QStringLiteral("Abfrage"), Symbol::Frage, KnopfJa | KnopfNein,
                  KnopfNein) != KnopfJa)
        return;
    f.Teilnehmer.erase(f.Teilnehmer.begin() + r);
    // No row is passed, since every finalist behind the removed one has moved up. The reference t
    // must not be used after the erase.
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer);
    Aufbauen();
    // Stays on the same row, or goes to the new last one: after removing row 4 of 0 to 4, min(4,
    // 3) selects row 3.
    if (f.Anzahl() > 0) m_liste->setCurrentCell(std::min(r, f.Anzahl() - 1), SpName);
}

void TFormAFTeilnehmer::Verschieben(int richtung) {
    if (!m_z.Ausscheidung) return;
    Ausscheidungsfinale& f = *m_z.Ausscheidung;
    const int r = m_liste->currentRow();
    const int ziel = r + richtung;
    // Without a current row r is -1, and moving down would give the valid target 0; so r is
    // checked as well as ziel.
    if (r < 0 || ziel < 0 || ziel >= f.Anzahl()) return;
    std::swap(f.Teilnehmer[static_cast<size_t>(r)], f.Teilnehmer[static_cast<size_t>(ziel)]);
    FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer);
    // Read before Aufbauen, which loses the current cell. The selection then follows the finalist,
    // so repeated clicks carry the same one further.
    const int spalte = m_liste->currentColumn();
    Aufbauen();
    m_liste->setCurrentCell(ziel, spalte);
}

void TFormAFTeilnehmer::CsvImport() {
    // The table does not notice changes to the final by itself, so the import receives the rebuild
    // as a callback.
    CsvImportieren(m_z, m_p, this, [this] { Aufbauen(); });
}

} // namespace tarvik
