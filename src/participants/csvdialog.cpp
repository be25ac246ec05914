/*
 * Takes a participant list from the choice of a file to the stored finalists. CsvImportieren reads
 * the chosen file through CsvLesen, shows the result in TFormCsvImport and calls CsvUebernehmen
 * only after the operator accepts. Up to that call the final is only read, so each early return
 * leaves it as it was. The helpers look at the elimination final when z.Ausscheidung is set and at
 * the classic slots otherwise.
 */
#include "csvdialog.h"

#include "schrift.h"

#include "core/aenderungen.h"
#include "core/plattform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Whatever is neither semicolon nor tab is named a comma. That holds because TrennerRaten picks
// among just these three; a further candidate there needs a branch here.
QString TrennerName(QChar t) {
    if (t == u';') return QStringLiteral("Semikolon");
    if (t == u'\t') return QStringLiteral("Tabulator");
    return QStringLiteral("Komma");
}

// Shows hundredths with a decimal comma. A second decimal appears only when the last digit needs
// it: 62740 gives "627,4", 62745 gives "627,45" and 38900 gives "389,0". The -1 of a missing
// result gives an empty cell, so it stays distinct from a real 0.
QString ErgebnisText(int32_t h) {
    if (h < 0) return {};
    QString t = QString::asprintf("%.1f", h / 100.0);
    if (h % 10 != 0) t = QString::asprintf("%.2f", h / 100.0);
    return t.replace(u'.', u',');
}

// Tells CsvImportieren whether replacing would discard results, so that it can ask first. With an
// elimination final loaded, the classic slots are not looked at.
bool HatGeschossen(const Zustand& z) {
    if (z.Ausscheidung) {
        for (const AFTeilnehmer& t : z.Ausscheidung->Teilnehmer) {
            // The length of Schuesse proves nothing, because CsvUebernehmen sizes it for the whole
            // course in advance; each entry has to be asked. Stechschuesse is judged by being
            // non-empty.
            for (const AFSchuss& s : t.Schuesse)
                if (s.Abgegeben()) return true;
            if (!t.Stechschuesse.empty()) return true;
        }
        return false;
    }
    for (const TTeilnehmerSatz& t : z.WettkampfDaten.Teilnehmer)
        for (const TSchuss& s : t.Schuss)
            if (s.Ringe > 0) return true;
    return false;
}

// A classic slot is occupied when its name is not empty. The filled slots are counted, which
// differs from TeilnehmerAnzahl when there are gaps: names in slots 0, 1 and 3 give 3 here, but 4
// there.
int Vorhanden(const Zustand& z) {
    if (z.Ausscheidung) return z.Ausscheidung->Anzahl();
    int n = 0;
    for (const TTeilnehmerSatz& t : z.WettkampfDaten.Teilnehmer)
        if (t.Name[0] != '\0') ++n;
    return n;
}

} // namespace

TFormCsvImport::TFormCsvImport(const QString& datei, const CsvListe& liste, int vorhanden,
                               int maximum, QWidget* eltern)
    : QDialog(eltern) {
    setObjectName(QStringLiteral("FormCsvImport"));
    setWindowTitle(QStringLiteral("Teilnehmer aus Liste übernehmen"));
    setFont(FensterSchrift());

    // File name and header cells come from outside, so the label must show them as plain text;
    // otherwise Qt could take markup in them for rich text.
    m_erkannt = new QLabel(this);
    m_erkannt->setTextFormat(Qt::PlainText);
    m_erkannt->setWordWrap(true);
    QStringList spalten;
    // Header cells without text would leave bare commas in the joined list.
    for (const QString& k : liste.Kopf)
        if (!k.isEmpty()) spalten << k;
    m_erkannt->setText(QStringLiteral("%1\nErkannt: %2, Trennzeichen %3, Spalten: %4\n"
                                      "%5 Teilnehmer übernehmbar (das Finale fasst %6).")
                           .arg(QFileInfo(datei).fileName(), liste.Kodierung,
                                TrennerName(liste.Trenner), spalten.join(QStringLiteral(", ")))
                           .arg(liste.Teilnehmer.size())
                           .arg(maximum));

    m_vorschau = new QTableWidget(static_cast<int>(liste.Teilnehmer.size()), 5, this);
    m_vorschau->setObjectName(QStringLiteral("Vorschau"));
    m_vorschau->setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("StartNr"),
                                           QStringLiteral("Name"), QStringLiteral("Verein"),
                                           QStringLiteral("Ergebnis")});
    m_vorschau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vorschau->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vorschau->verticalHeader()->hide();
    for (int r = 0; r < m_vorschau->rowCount(); ++r) {
        // Row r shows entry r of the list in file order. The first column is the line in the file,
        // which can run ahead of r because of the header, blank lines and refused lines.
        const CsvTeilnehmer& t = liste.Teilnehmer[static_cast<size_t>(r)];
        const QString werte[5] = {QString::number(t.Zeile),
                                  t.StartNr > 0 ? QString::number(t.StartNr) : QString(), t.Name,
                                  t.Verein, ErgebnisText(t.Ergebnis)};
        for (int s = 0; s < 5; ++s) {
            auto* item = new QTableWidgetItem(werte[s]);
            if (s == 0 || s == 1 || s == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Finalists beyond what the final holds are shown, but greyed.
            if (r >= maximum) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            // The table takes ownership of the item.
            m_vorschau->setItem(r, s, item);
        }
    }
    m_vorschau->resizeColumnsToContents();
    m_vorschau->resizeRowsToContents();
    // Column 2 is the name; it absorbs the spare width, while the others keep the width fitted to
    // their contents.
    m_vorschau->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    m_hinweise = new QPlainTextEdit(this);
    m_hinweise->setObjectName(QStringLiteral("Hinweise"));
    m_hinweise->setReadOnly(true);
    m_hinweise->setPlainText(liste.Hinweise.isEmpty()
                                 ? QStringLiteral("Alle Zeilen sind lesbar.")
                                 : liste.Hinweise.join(u'\n'));
    m_hinweise->setMaximumHeight(m_hinweise->fontMetrics().height() * 6);
    // Red text marks real notes only; the message that all lines are readable keeps the normal
    // colour.
    if (!liste.Hinweise.isEmpty()) {
        QPalette farben = m_hinweise->palette();
        farben.setColor(QPalette::Text, QColor(0xB0, 0, 0));
        m_hinweise->setPalette(farben);
    }

    m_ersetzen = new QCheckBox(
        QStringLiteral("&Vorhandene %1 Teilnehmer ersetzen (sonst anfügen)").arg(vorhanden), this);
    m_ersetzen->setChecked(true);
    // Remembers whether there is a choice at all. With no finalists present the box is hidden, and
    // ersetzen() answers without it.
    m_auswahl = vorhanden > 0;
    m_ersetzen->setVisible(m_auswahl);

    auto* knoepfe = new QDialogButtonBox(this);
    m_uebernehmen = knoepfe->addButton(QStringLiteral("Ü&bernehmen"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    m_uebernehmen->setDefault(true);
    // A list can arrive here with notes but no usable finalist. The preview then still shows why,
    // but cannot be accepted.
    m_uebernehmen->setEnabled(!liste.Teilnehmer.empty());
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(m_erkannt);
    haupt->addWidget(m_vorschau, 1);
    haupt->addWidget(new QLabel(QStringLiteral("Hinweise:"), this));
    haupt->addWidget(m_hinweise);
    haupt->addWidget(m_ersetzen);
    haupt->addWidget(knoepfe);
    resize(620, 460);
}

// Works from m_auswahl and not from the box's visibility, because CsvImportieren asks after exec()
// has closed the dialog, when its children no longer count as visible. With nothing to append to,
// the answer is true.
bool TFormCsvImport::ersetzen() const { return !m_auswahl || m_ersetzen->isChecked(); }

bool CsvImportieren(Zustand& z, Plattform& p, QWidget* eltern,
                    const std::function<void()>& nachher) {
    DateiDialog dialog;
    dialog.titel = QStringLiteral("Teilnehmerliste (CSV) öffnen");
    dialog.filter = QStringLiteral("Teilnehmerliste (*.csv *.txt)|*.csv;*.txt|Alle Dateien (*)|*");
    const QString pfad = p.DateiOeffnen(eltern, dialog);
    if (pfad.isEmpty()) return false;

    QFile datei(pfad);
    // A list of finalists is small; anything far larger is not one.
    constexpr qint64 grenze = 4 * 1024 * 1024;
    // Opening comes first, so that isOpen() below can tell the two failures apart: an open file
    // was too large, a closed one could not be read.
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > grenze) {
        p.Meldung(eltern,
                  datei.isOpen() ? QStringLiteral("Die Datei \"%1\" ist zu groß für eine "
                                                  "Teilnehmerliste.")
                                       .arg(pfad)
                                 : QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                       .arg(pfad, datei.errorString()),
                  QStringLiteral("Fehler"), Symbol::Fehler);
        return false;
    }
    // The size check above means that a read of up to grenze bytes covers the whole file.
    const CsvListe liste = CsvLesen(datei.read(grenze));
    if (!liste.Fehler.isEmpty()) {
        p.Meldung(eltern, liste.Fehler, QStringLiteral("Fehler"), Symbol::Fehler);
        return false;
    }
    // The elimination final takes its limit from its course, the classic one from its fixed number
    // of slots. CsvUebernehmen applies the same two limits, so keep them in step.
    const int maximum = z.Ausscheidung ? z.Ausscheidung->Kurs.MaxTeilnehmer : MaxTeilnehmer;
    TFormCsvImport vorschau(pfad, liste, Vorhanden(z), maximum, eltern);
    if (vorschau.exec() != QDialog::Accepted) return false;
    const bool ersetzen = vorschau.ersetzen();
    // Appending keeps existing results and needs no question. When replacing, any answer other
    // than KnopfJa stops before the first change.
    if (ersetzen && HatGeschossen(z) &&
        p.Frage(eltern,
                QStringLiteral("Die vorhandenen Teilnehmer haben schon geschossen.\n"
                               "Mit allen Ergebnissen ersetzen?"),
                QStringLiteral("Abfrage"), Symbol::Frage, KnopfJa | KnopfNein,
                KnopfNein) != KnopfJa)
        return false;
    QStringList hinweise;
    const int genommen = CsvUebernehmen(z, liste, ersetzen, &hinweise);
    // CsvUebernehmen changes the data without reporting it, so the report has to follow here,
    // before nachher and the message.
    FinaleGeaendert(z, p, Aenderung::Teilnehmer);
    if (nachher) nachher();
    if (!hinweise.isEmpty())
        p.Meldung(eltern,
                  QStringLiteral("%1 Teilnehmer übernommen.\n\n%2")
                      .arg(genommen)
                      .arg(hinweise.join(u'\n')),
                  QStringLiteral("Hinweis"), Symbol::Information);
    return true;
}

} // namespace tarvik
