#pragma once
// TFormKommandos ("Kommandos"): the range officer's panel for the elimination final. It shows
// the next range command of the course as the rules phrase it, gives it with Enter (the
// audience display and the live page show it, espeak-ng speaks it when asked), and its
// "Start" starts the shot timer with the stretch's time, which the operator may change first.
// Kommandofuehrung decides the commands; the window shows and passes them on.

#include "ablaufstand.h"

#include "core/aenderungen.h"
#include "core/zustand.h"

#include <QDialog>
#include <QPointer>
#include <QProcess>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvik {

class TFormTimer;
class TFormVbTimer;

class TFormKommandos : public QDialog {
    Q_OBJECT
public:
    TFormKommandos(Zustand& z, QWidget* eltern = nullptr);

    void SetzeTimer(TFormTimer* schusszeit, TFormVbTimer* vorbereitung);
    // The program that speaks (espeak-ng); empty: not installed, the switch stays hidden.
    void SetzeSprecher(const QString& programm);

    // Shows the panel above the calling window (usable while that one is modal) without
    // blocking it.
    void Oeffnen(QWidget* aufrufer);

    void AnsagenClick();
    void ZurueckClick();

    QLabel* StandText() const { return m_stand; }
    QLabel* NaechstesText() const { return m_naechstes; }
    QLabel* AktuellesText() const { return m_aktuelles; }
    QSpinBox* Sekunden() const { return m_sekunden; }
    QPushButton* Ansagen() const { return m_ansagen; }
    QCheckBox* Sprechen() const { return m_sprechen; }
    const Kommandofuehrung& Fuehrung() const { return m_fuehrung; }
    // The last text handed to the speaker (for tests); empty when nothing was spoken.
    const QString& Gesprochen() const { return m_gesprochen; }

private:
    void BeiAenderung(Aenderung art);
    void Aktualisieren();
    void Anzeigen();
    void Sprechen(const QString& text);

    Zustand& m_z;
    Kommandofuehrung m_fuehrung;
    QPointer<TFormTimer> m_schusszeit;
    QPointer<TFormVbTimer> m_vorbereitung;
    QString m_sprecher;
    QPointer<QProcess> m_stimme;
    QString m_gesprochen;
    AblaufStand m_sekundenFuer; // the stretch the seconds field was filled for

    QLabel* m_stand;
    QLabel* m_aktuelles;
    QLabel* m_naechstes;
    QSpinBox* m_sekunden;
    QPushButton* m_ansagen;
    QPushButton* m_zurueck;
    QCheckBox* m_sprechen;
};

// A short description of the stretch: "1. Wettkampfserie (Schuss 1-5)", "Wettkampfschuss 13",
// "Stechschuss 1 um Platz 8", "Finale beendet".
QString StandBeschreibung(const AblaufStand& s);

} // namespace tarvik
