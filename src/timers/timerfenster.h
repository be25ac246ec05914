#pragma once
// TFormTimer ("Timer Schusszeit"): the shot-time countdown in huge yellow digits on black,
// for the audience. Schusszeituhr counts and decides the sounds; the window shows, plays
// and tells the followers of the final what it shows.

#include "taktgeber.h"
#include "zeituhren.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QAction;
class QLabel;
class QMenuBar;

namespace tarvik {

class TFormTimer : public QDialog {
    Q_OBJECT
public:
    TFormTimer(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    // Shows the window modally, centred on the calling window. A machine the caller keeps
    // connected goes on delivering its shots through the window's event loop.
    int Zeigen(QWidget* aufrufer);

    // Tests and the benchmark bring their own clock.
    void SetzeUhr(Uhr uhr, int zeitraffer = 1) { m_takt.SetzeUhr(std::move(uhr), zeitraffer); }

    QLabel* Label1() const { return m_label; }
    QAction* Ende1() const { return m_ende; }
    QAction* Stop1() const { return m_stop; }
    QAction* LeerenF81() const { return m_leeren; }
    QAction* HilfeF11() const { return m_hilfe; }
    const Schusszeituhr& Uhrwerk() const { return m_uhr; }
    bool TimerAn() const { return m_takt.Aktiv(); }

    void Ende1Click();
    void Stop1Click();
    void LeerenF81Click();
    void HilfeF11Click();
    void Timer1Timer();

    // The range command "Start": shows the window without blocking the caller (when it is not
    // shown yet) and counts down from sekunden at once. "Stopp" halts a running count.
    void Starten(int sekunden, QWidget* aufrufer);
    void Anhalten();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void hideEvent(QHideEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void Einrichten();
    void Anzeigen();
    void SchriftAnpassen();

    Zustand& m_z;
    Plattform& m_p;
    Schusszeituhr m_uhr;
    Taktgeber m_takt;
    QPointer<QWidget> m_aufrufer;
    std::optional<int> m_startwert; // handed over by the command panel for the next opening

    QMenuBar* m_menu;
    QLabel* m_label;
    QAction* m_ende;
    QAction* m_stop;
    QAction* m_leeren;
    QAction* m_hilfe;
};

} // namespace tarvik
