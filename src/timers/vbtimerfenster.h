#pragma once
// TFormVbTimer ("Vorbereitungszeit"): the preparation time before the final in minutes and
// seconds, silent, and TFormVbTimerStartWert, where F8 changes its start value. Vorbereitungsuhr
// counts; the window shows and tells the followers of the final what it shows.

#include "taktgeber.h"
#include "zeituhren.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace tarvik {

class TFormVbTimerStartWert : public QDialog {
    Q_OBJECT
public:
    TFormVbTimerStartWert(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    QLineEdit* MaskEditVbZeit() const { return m_edit; }
    QPushButton* OKBtn() const { return m_ok; }
    QPushButton* CancelBtn() const { return m_abbrechen; }

    void OKBtnClick();

    // With a value the dialog edits it instead of the settings' minutes.
    void SetzeEigeneMinuten(std::optional<int> minuten) { m_minuten = minuten; }
    std::optional<int> EigeneMinuten() const { return m_minuten; }

protected:
    void showEvent(QShowEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    Zustand& m_z;
    Plattform& m_p;
    std::optional<int> m_minuten;
    QFrame* m_bevel;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_abbrechen;
};

class TFormVbTimer : public QDialog {
    Q_OBJECT
public:
    TFormVbTimer(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    // Shows the window modally, centred on the calling window. A machine the caller keeps
    // connected goes on delivering its shots through the window's event loop.
    int Zeigen(QWidget* aufrufer);

    void SetzeUhr(Uhr uhr, int zeitraffer = 1) { m_takt.SetzeUhr(std::move(uhr), zeitraffer); }

    QLabel* Label1() const { return m_label; }
    QAction* Ende1() const { return m_ende; }
    QAction* Start1() const { return m_start; }
    QAction* Startzeit1() const { return m_startzeit; }
    QAction* Hilfe1() const { return m_hilfe; }
    TFormVbTimerStartWert& StartWert() { return *m_startWert; }
    const Vorbereitungsuhr& Uhrwerk() const { return m_uhr; }
    bool TimerAn() const { return m_takt.Aktiv(); }

    void Ende1Click();
    void Start1Click();
    void Startzeit1Click();
    void Hilfe1Click();
    void Timer1Timer();

    // The range command: shows the window without blocking the caller and starts the count
    // (a count already running goes on); "Stopp" stops it.
    void Starten(QWidget* aufrufer);
    void Anhalten();
    // The start value: the settings' minutes for the classic final, the course's
    // preparation time (or the one chosen with F8) for the elimination final.
    int Startsekunden() const;

protected:
    void showEvent(QShowEvent* ereignis) override;
    void hideEvent(QHideEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void Anzeigen();
    void SchriftAnpassen();

    Zustand& m_z;
    Plattform& m_p;
    Vorbereitungsuhr m_uhr;
    std::optional<int> m_eigeneSekunden; // chosen with F8 for the elimination final
    Taktgeber m_takt;
    QPointer<QWidget> m_aufrufer;

    QMenuBar* m_menu;
    QLabel* m_label;
    QAction* m_ende;
    QAction* m_start;
    QAction* m_startzeit;
    QAction* m_hilfe;
    TFormVbTimerStartWert* m_startWert;
};

} // namespace tarvik
