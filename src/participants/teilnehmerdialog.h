#pragma once
// TFormTlnNeu: adds a finalist ("new" mode) or edits the one on the participant list's
// selected line ("edit" mode). The participant list sets the mode before each showing and
// afterwards asks which slot was stored, to update its lines.

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>
#include <QLineEdit>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tarvik {

// The average field: only the dialog's own key handling fills it (RingschnittTaste); the
// cursor keys move the caret, nothing else edits it.
class RingschnittEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit RingschnittEdit(QWidget* eltern = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFormTlnNeu : public QDialog {
    Q_OBJECT
public:
    enum class Modus { Neu, Bearbeiten };

    TFormTlnNeu(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    // zeile: the participant list's selected line (edit mode only).
    void setModus(Modus modus, int zeile = -1);
    Modus modus() const { return m_modus; }

    // The slot the last "O&K F4" stored into; empty when nothing was stored.
    std::optional<int> gespeicherterSlot() const { return m_gespeichert; }

    QLineEdit* editName() const { return m_editName; }
    QComboBox* comboBoxScheibentyp() const { return m_comboScheibentyp; }
    QLineEdit* maskEditVErg() const { return m_maskVErg; }
    QLineEdit* maskEditSa() const { return m_maskSa; }
    RingschnittEdit* editRingschnitt() const { return m_editRingschnitt; }
    QPushButton* buttonBerechnen1() const { return m_buttonBerechnen; }
    QCheckBox* checkBoxBerechnen() const { return m_checkBerechnen; }
    QPushButton* buttonOK() const { return m_buttonOK; }
    QPushButton* buttonAbbrechen() const { return m_buttonAbbrechen; }

    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void ButtonBerechnen1Click();
    void ButtonOKClick();
    bool TasteVorab(QKeyEvent* event);
    // Asks before a name with characters outside the file's code page is stored.
    bool NameSpeicherbar();

    Zustand& m_z;
    Plattform& m_p;
    Modus m_modus = Modus::Neu;
    int m_zeile = -1;
    std::optional<int> m_gespeichert;

    QLineEdit* m_editName;
    QComboBox* m_comboScheibentyp;
    QLineEdit* m_maskVErg;
    QLineEdit* m_maskSa;
    RingschnittEdit* m_editRingschnitt;
    QPushButton* m_buttonBerechnen;
    QCheckBox* m_checkBerechnen;
    QPushButton* m_buttonOK;
    QPushButton* m_buttonAbbrechen;
};

} // namespace tarvik
