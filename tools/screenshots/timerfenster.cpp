/*
 * Takes pictures of two timer windows in chosen states without waiting in real time. Both read one
 * clock that stands still until the code moves it on, and each move is followed by a direct call
 * of the window's tick method before the next picture. The order of steps matters, since each
 * picture shows the state left by the calls before it.
 */
#include "bildschirmfotos.h"

#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include <QApplication>

using namespace tarvik;
using namespace std::chrono_literals;

// The shot timer and the preparation timer at their own size and at the size of a maximised
// window on a 1920 x 1080 projector, on a clock of their own.
void BildschirmfotosTimer(Zustand& z, Plattform& p, const QString& ordner) {
    // Captured by reference, so adding to jetzt moves the clock of both windows; it is declared
    // before them and therefore outlives them.
    Millisekunden jetzt{0};
    const Uhr uhr = [&jetzt] { return jetzt; };
    const QSize projektor(1920, 1080);

    TFormTimer timer(z, p);
    timer.SetzeUhr(uhr);
    bildschirmfotos::Speichern(timer, ordner, QStringLiteral("TFormTimer"));
    timer.show();
    timer.Stop1Click();
    jetzt += 66s;
    timer.Timer1Timer();
    bildschirmfotos::Speichern(timer, ordner, QStringLiteral("TFormTimer_9"));
    timer.resize(projektor);
    bildschirmfotos::Speichern(timer, ordner, QStringLiteral("TFormTimer_1920x1080"));
    timer.hide();

    // Written to the caller's z and not set back here, so the windows below and later users of z
    // see these values.
    z.Konfiguration.TimerStartwertAnzeigen = 0;
    z.Konfiguration.TimerSchussnrAnzeigen = 1;
    timer.resize(330, 280);
    bildschirmfotos::Speichern(timer, ordner, QStringLiteral("TFormTimer_Fertigmachen"));
    timer.resize(projektor);
    bildschirmfotos::Speichern(timer, ordner, QStringLiteral("TFormTimer_Fertigmachen_1920x1080"));

    TFormVbTimer vb(z, p);
    vb.SetzeUhr(uhr);
    vb.show();
    vb.Start1Click();
    // The clock is not reset between the windows: vb starts at 66 s and ticks at 522 s, 456 s
    // later.
    jetzt += 456s;
    vb.Timer1Timer();
    bildschirmfotos::Speichern(vb, ordner, QStringLiteral("TFormVbTimer"));
    vb.resize(projektor);
    bildschirmfotos::Speichern(vb, ordner, QStringLiteral("TFormVbTimer_1920x1080"));
    vb.hide();
    bildschirmfotos::Speichern(vb.StartWert(), ordner, QStringLiteral("TFormVbTimerStartWert"));
}
