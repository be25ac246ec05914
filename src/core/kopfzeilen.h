#pragma once

#include "plattform.h"
#include "zustand.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

namespace tarvik {

// Edits header lines 2 to 4 of the final; line 1, the organiser, is shown read-only.
// Closing, by any way, writes the configuration and the working file.
class TFormKopfzeilen : public QDialog {
    Q_OBJECT
public:
    // eltern is the main window: it is repainted when the lines are taken over.
    TFormKopfzeilen(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    QLineEdit* Zeile(int i) const { return m_zeilen.at(static_cast<std::size_t>(i)); } // 0..3

    void ButtonOKClick();
    void ButtonAbbrechenClick();
    void ButtonHilfeClick();

    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    bool TasteGedrueckt(QKeyEvent* taste);
    void FokusWeiter();

    Zustand& m_z;
    Plattform& m_p;
    std::array<QLineEdit*, 4> m_zeilen{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_hilfe = nullptr;
    QPushButton* m_abbrechen = nullptr;
};

} // namespace tarvik
