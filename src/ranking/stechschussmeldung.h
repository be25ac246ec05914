#pragma once
// TFormMeldungStechschuss: names the places to be shot off after shot 10 and lists the
// finalists who must shoot, with firing point (start number) and value.

#include "rangfolge.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace tarvik {

class TFormMeldungStechschuss : public QDialog {
    Q_OBJECT
public:
    explicit TFormMeldungStechschuss(Zustand& z, QWidget* eltern = nullptr);

    // Fills the window from the last computation (after shot 10); Anzeigen also shows it
    // modally.
    void Fuellen(const Rangliste& r);
    int Anzeigen(const Rangliste& r);

    QLabel* Label1() const { return m_label; }
    QTableWidget* ListView1() const { return m_liste; }

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;
    void keyReleaseEvent(QKeyEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;

private:
    Zustand& m_z;
    QLabel* m_label;
    QTableWidget* m_liste;
};

} // namespace tarvik
