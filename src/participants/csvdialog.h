#pragma once
// TFormCsvImport: the preview of a finalist list read from a CSV file. It shows what was
// recognised (encoding, separator, columns), every finalist that will be taken and every line
// that will not, and lets the operator replace the finalists there or append to them.

#include "csvimport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace tarvik {

class TFormCsvImport : public QDialog {
    Q_OBJECT
public:
    // vorhanden: how many finalists the final holds now; maximum: how many it can hold.
    TFormCsvImport(const QString& datei, const CsvListe& liste, int vorhanden, int maximum,
                   QWidget* eltern = nullptr);

    bool ersetzen() const;

    QTableWidget* vorschau() const { return m_vorschau; }
    QPlainTextEdit* hinweise() const { return m_hinweise; }
    QCheckBox* ersetzenBox() const { return m_ersetzen; }
    QPushButton* uebernehmenKnopf() const { return m_uebernehmen; }
    QLabel* erkannt() const { return m_erkannt; }

private:
    QTableWidget* m_vorschau;
    QPlainTextEdit* m_hinweise;
    QCheckBox* m_ersetzen;
    QPushButton* m_uebernehmen;
    QLabel* m_erkannt;
    bool m_auswahl = false; // there are finalists to replace or to append to
};

// The whole command of the participant list: choose a file, read it, show the preview, take
// the finalists over and report the change; nachher runs once they are in (the list shows
// them), before the notes on what could not be taken. False when nothing changed.
bool CsvImportieren(Zustand& z, Plattform& p, QWidget* eltern,
                    const std::function<void()>& nachher = {});

} // namespace tarvik
