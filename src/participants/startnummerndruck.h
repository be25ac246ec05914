/*
 * Declares a dialog that keeps its choices in its controls while it is open: they are loaded from
 * the settings in m_z when it is shown and go back there when printing starts. The accessors hand
 * out the controls themselves, which stay owned by the dialog.
 */
#pragma once
// TFormTlnStNrPrint: chooses size and options of the start-number cards and prints them for
// all finalists or for one (opened by "&Drucken" of the participant list).

#include "druckziel.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvik {

class TFormTlnStNrPrint : public QDialog {
    Q_OBJECT
public:
    TFormTlnStNrPrint(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    QRadioButton* radioA4() const { return m_a4; }
    QRadioButton* radioA5() const { return m_a5; }
    QCheckBox* checkName() const { return m_name; }
    QCheckBox* checkErgebnis() const { return m_ergebnis; }
    QCheckBox* checkSchnitt() const { return m_schnitt; }
    QCheckBox* checkScheibentyp() const { return m_scheibentyp; }
    QCheckBox* checkAlle() const { return m_alle; }
    QLabel* labelAb() const { return m_labelAb; }
    QLineEdit* maskEditAb() const { return m_ab; }
    QPushButton* buttonDrucken() const { return m_drucken; }
    QPushButton* buttonAbbrechen() const { return m_abbrechen; }

    // Takes effect at the next click on Drucken; bauer must hold a function that returns a target,
    // as its result is used directly.
    void SetzeZielbauer(Zielbauer bauer) { m_zielbauer = std::move(bauer); }

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void AlleClick();
    void DruckenClick();

    // Both are kept as references and must outlive the dialog.
    Zustand& m_z;
    Plattform& m_p;
    // Builds a Geraeteziel unless SetzeZielbauer puts another function here.
    Zielbauer m_zielbauer = DruckerZielbauer();
    QRadioButton* m_a4;
    QRadioButton* m_a5;
    QCheckBox* m_name;
    QCheckBox* m_ergebnis;
    QCheckBox* m_schnitt;
    QCheckBox* m_scheibentyp;
    QCheckBox* m_alle;
    QLabel* m_labelAb;
    QLineEdit* m_ab;
    QPushButton* m_drucken;
    QPushButton* m_abbrechen;
};

} // namespace tarvik
