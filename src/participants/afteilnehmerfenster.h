#pragma once
// TFormAFTeilnehmer: the finalists of an elimination final in start order. The operator types
// start number, name, club and qualification result straight into the table, adds (F3),
// removes, reorders and imports finalists from a list. Every committed cell is stored at once.

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>

class QTableWidget;
class QTableWidgetItem;
class QPushButton;
class QLabel;

namespace tarvik {

// Plain edits of the finalist list, without widgets; false (and a German reason) when the
// value is refused.
bool AFZelleSetzen(Ausscheidungsfinale& f, int zeile, int spalte, const QString& text,
                   QString* grund);
bool AFHatGeschossen(const AFTeilnehmer& t);

class TFormAFTeilnehmer : public QDialog {
    Q_OBJECT
public:
    enum Spalte { SpStartNr, SpName, SpVerein, SpVorkampf, SpScheibe, SpAnzahl };

    TFormAFTeilnehmer(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    QTableWidget* liste() const { return m_liste; }
    void Neu();
    void Entfernen();
    void Verschieben(int richtung);
    void CsvImport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Aufbauen();
    void ZeileSchreiben(int zeile);
    void ZelleGeaendert(QTableWidgetItem* item);

    Zustand& m_z;
    Plattform& m_p;
    QTableWidget* m_liste;
    QLabel* m_hinweis;
    QPushButton* m_neu;
    bool m_aufbau = false;
};

} // namespace tarvik
