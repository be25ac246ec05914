#pragma once
// TDruckAll ("Ergebnisausgabe"): prints any of the seven result printouts in one go, in a
// fixed order, after one print dialog. The choice is kept in DruckAuswahl of the settings.

#include "participants/druckziel.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace tarvik {

class TDruckAll : public QDialog {
    Q_OBJECT
public:
    TDruckAll(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    // 0 unsorted list, 1..3 table in orders 0..2, 4..6 graphic in orders 0..2.
    QCheckBox* Kasten(int i) const { return m_kaesten[static_cast<std::size_t>(i)]; }
    QPushButton* buttonDrucken() const { return m_drucken; }
    QPushButton* buttonHilfe() const { return m_hilfe; }
    QPushButton* buttonAbbrechen() const { return m_abbrechen; }

    void SetzeZielbauer(Zielbauer bauer) { m_zielbauer = std::move(bauer); }

    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void DruckenClick();
    void Drucken(Druckziel& ziel);

    Zustand& m_z;
    Plattform& m_p;
    Zielbauer m_zielbauer = DruckerZielbauer();
    std::array<QCheckBox*, 7> m_kaesten{};
    QStringList m_klassisch; // the classic final's box texts
    QPushButton* m_drucken;
    QPushButton* m_hilfe;
    QPushButton* m_abbrechen;
};

} // namespace tarvik
