#pragma once
// TFormEinstellungenTimer: the settings dialog. It edits TKonfiguration in its controls and
// takes the edits over only with "O&K", which writes the settings file and the working file.
// The two start-page colours are the exception: they change at once and "A&bbrechen" puts
// them back.
//
// "Maschinentest" and "Maschine suchen" probe with the dialog's own three components. The
// probes block for up to two seconds each, so they run on a thread of their own while a
// progress dialog with "Abbrechen" keeps the window alive (MaschinenPruefung).

#include "core/plattform.h"
#include "core/zustand.h"

#include "rikacom.h"
#include "rm3wincom.h"
#include "samcom.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QValidator;

namespace tarvik {

// A rounded rectangle filled with a colour; a release of the left button over it asks for
// another colour.
class FarbFeld : public QWidget {
    Q_OBJECT
public:
    explicit FarbFeld(QWidget* eltern = nullptr);
    QColor Farbe() const { return m_farbe; }
    void SetzeFarbe(const QColor& farbe);

Q_SIGNALS:
    void Geklickt();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void mouseReleaseEvent(QMouseEvent* ereignis) override;

private:
    QColor m_farbe;
};

class TFormEinstellungenTimer : public QDialog {
    Q_OBJECT
public:
    // The entries of ComboBoxAWM, in the order of MaschinenTyp.
    static const QStringList& MaschinenNamen();
    // The ten entries of ComboBoxTimerTon, in the order of TimerTon.
    static const QStringList& TonZeitpunkte();
    // The longest field texts: Programmtitel, Drucktext and ComPort leave one byte for the NUL.
    static constexpr int kTitelMax = 49;
    static constexpr int kDrucktextMax = 25;
    static constexpr int kPortMax = 8;

    TFormEinstellungenTimer(Zustand& z, Plattform& p, QWidget* eltern = nullptr);
    ~TFormEinstellungenTimer() override;

    // Where the port list comes from (the system's serial ports unless a test says otherwise).
    void SetzeSchnittstellenQuelle(std::function<QStringList()> quelle);

    // Handlers, named after their controls.
    void FormShow();
    void BitBtnOKClick();
    void ButtonAbbrechenClick();
    void ButtonResetClick();
    void ButtonMaschinensucheClick();
    void ComboBoxAWMChange();
    void CheckBoxAufrufStartClick();
    void CheckBoxAufrufAnzeigeClick();
    void CheckBoxAufrufSchussnrClick();
    void Shape1MouseUp();
    void Shape2MouseUp();

    // The dialog's own components, used only by the test and the search.
    TRm3WinCom& Rm3WinCom1() { return m_rm3WinCom1; }
    TRikaCom& RikaCom1() { return m_rikaCom1; }
    TSamCom& SamCom1() { return m_samCom1; }

    // While a probe runs: its progress dialog (null otherwise).
    QProgressDialog* Fortschritt() const { return m_fortschritt; }

    QLineEdit* EditPrgTitel() const { return m_editPrgTitel; }
    FarbFeld* Shape1() const { return m_shape1; }
    FarbFeld* Shape2() const { return m_shape2; }
    QLineEdit* MaskEdit1() const { return m_maskEdit1; }
    QCheckBox* CheckBoxDialogaufruf() const { return m_checkBoxDialogaufruf; }
    QComboBox* ComboScheibe() const { return m_comboScheibe; }
    QLineEdit* MaskEditSchussVK() const { return m_maskEditSchussVK; }
    QCheckBox* CheckBoxAutoSchnittBerechnen() const { return m_checkBoxAutoSchnitt; }
    QCheckBox* CheckBoxAufrufStart() const { return m_checkBoxAufrufStart; }
    QCheckBox* CheckBoxAufrufAnzeige() const { return m_checkBoxAufrufAnzeige; }
    QCheckBox* CheckBoxAufrufSchussnr() const { return m_checkBoxAufrufSchussnr; }
    QLineEdit* MaskEditTimerStartWert() const { return m_maskEditTimerStartWert; }
    QComboBox* ComboBoxTimerTon() const { return m_comboBoxTimerTon; }
    QRadioButton* RadioButtonBeep() const { return m_radioButtonBeep; }
    QRadioButton* RadioButtonStdSignal() const { return m_radioButtonStdSignal; }
    QLineEdit* MaskEditVbZeit() const { return m_maskEditVbZeit; }
    QButtonGroup* RadioGroupSAF9() const { return m_radioGroupSAF9; }
    QButtonGroup* RadioGroupAnzgGrafik() const { return m_radioGroupAnzgGrafik; }
    QComboBox* ComboBoxComNr() const { return m_comboBoxComNr; }
    QComboBox* ComboBoxAWM() const { return m_comboBoxAWM; }
    QPushButton* ButtonReset() const { return m_buttonReset; }
    QPushButton* ButtonMaschinensuche() const { return m_buttonMaschinensuche; }
    QGroupBox* GroupBoxDrucker() const { return m_groupBoxDrucker; }
    QCheckBox* CheckBoxDruckerEinAus() const { return m_checkBoxDruckerEinAus; }
    QLabel* LabelDrucktext() const { return m_labelDrucktext; }
    QLineEdit* EditDrucktext() const { return m_editDrucktext; }
    QPushButton* BitBtnOK() const { return m_bitBtnOK; }
    QPushButton* ButtonHilfe() const { return m_buttonHilfe; }
    QPushButton* ButtonAbbrechen() const { return m_buttonAbbrechen; }

    // Escape and "A&bbrechen": the colours go back, nothing else is taken over.
    void reject() override;

protected:
    void showEvent(QShowEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    struct Pruefung;
    // Runs arbeit on a thread of its own and waits for it with a progress dialog, the event
    // loop running. False when the operator cancelled. A serial::PortError thrown by arbeit
    // is shown here and also gives false.
    bool Pruefen(const QString& titel, int schritte, const std::function<void(Pruefung&)>& arbeit);
    void Druckersteuerung();
    void PortlisteFuellen();
    void StartseiteNeuZeichnen();

    Zustand& m_z;
    Plattform& m_p;
    std::function<QStringList()> m_schnittstellen;
    int32_t m_alteHintergrundfarbe = 0;
    int32_t m_alteSchriftfarbe = 0;
    // The texts as loaded: a text longer than its field is kept byte for byte while it is
    // not edited.
    QString m_geladenerTitel;
    QString m_geladenerDrucktext;
    QString m_geladenerPort;
    QStringList m_systemPorts; // as listed when the dialog was shown

    TRm3WinCom m_rm3WinCom1;
    TRikaCom m_rikaCom1;
    TSamCom m_samCom1;
    QProgressDialog* m_fortschritt = nullptr;
    bool m_pruefungLaeuft = false;
    QValidator* m_portPruefer;

    QLineEdit* m_editPrgTitel;
    FarbFeld* m_shape1;
    FarbFeld* m_shape2;
    QLineEdit* m_maskEdit1;
    QCheckBox* m_checkBoxDialogaufruf;
    QComboBox* m_comboScheibe;
    QLineEdit* m_maskEditSchussVK;
    QCheckBox* m_checkBoxAutoSchnitt;
    QCheckBox* m_checkBoxAufrufStart;
    QCheckBox* m_checkBoxAufrufAnzeige;
    QCheckBox* m_checkBoxAufrufSchussnr;
    QLineEdit* m_maskEditTimerStartWert;
    QComboBox* m_comboBoxTimerTon;
    QRadioButton* m_radioButtonBeep;
    QRadioButton* m_radioButtonStdSignal;
    QLineEdit* m_maskEditVbZeit;
    QButtonGroup* m_radioGroupSAF9;
    QButtonGroup* m_radioGroupAnzgGrafik;
    QComboBox* m_comboBoxComNr;
    QComboBox* m_comboBoxAWM;
    QPushButton* m_buttonReset;
    QPushButton* m_buttonMaschinensuche;
    QGroupBox* m_groupBoxDrucker;
    QCheckBox* m_checkBoxDruckerEinAus;
    QLabel* m_labelDrucktext;
    QLineEdit* m_editDrucktext;
    QPushButton* m_bitBtnOK;
    QPushButton* m_buttonHilfe;
    QPushButton* m_buttonAbbrechen;
};

} // namespace tarvik
