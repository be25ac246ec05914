#pragma once

#include "zustand.h"

#include <QDialog>

class QLabel;

namespace tarvik {

// What the program is, its title and the directory it works in.
class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(Zustand& z, QWidget* eltern = nullptr);

    QLabel* LabelProgrammtitel() const { return m_programmtitel; }
    QLabel* LabelProgrammpfad() const { return m_programmpfad; }

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void Fuellen();

    Zustand& m_z;
    QLabel* m_programmtitel = nullptr;
    QLabel* m_programmpfad = nullptr;
};

} // namespace tarvik
