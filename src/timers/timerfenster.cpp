/*
 * Shows a countdown window around m_uhr, which holds the countdown, and m_takt, which wakes the
 * window when the next tick is due. Opening runs through showEvent, which sets the clock up from
 * the settings or the elimination final. After that, starting, stopping, blanking and each shown
 * tick change m_uhr and end in Anzeigen, which redraws, plans the next wake-up and reports the
 * time to the Melder. Closing runs through hideEvent, which ends the countdown and its reports.
 */
#include "timerfenster.h"

#include "ablaufstand.h"
#include "fensterhilfen.h"
#include "schriftgroesse.h"

#include "core/finaldaten.h"
#include "core/oberflaeche.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>

namespace tarvik {

namespace {

constexpr int kBreite = 330;
constexpr int kHoehe = 280;
constexpr int kHilfeThema = 23;

} // namespace

TFormTimer::TFormTimer(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_z(z), m_p(p), m_takt(this), m_menu(new QMenuBar(this)), m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("FormTimer"));
    setWindowTitle(QStringLiteral("Timer Schusszeit"));
    setSizeGripEnabled(false);

    // No key is set here: QDialog itself rejects on Esc.
    m_ende = Menuepunkt(*m_menu, QStringLiteral("&Ende ESC"));
    m_stop = Menuepunkt(*m_menu, QStringLiteral("&Start F7"), QKeySequence(Qt::Key_F7));
    m_leeren = Menuepunkt(*m_menu, QStringLiteral("&Anzeige Aus F8"), QKeySequence(Qt::Key_F8));
    m_hilfe = Menuepunkt(*m_menu, QStringLiteral("Hilfe F1"), QKeySequence(Qt::Key_F1));
    connect(m_ende, &QAction::triggered, this, &TFormTimer::Ende1Click);
    connect(m_stop, &QAction::triggered, this, &TFormTimer::Stop1Click);
    connect(m_leeren, &QAction::triggered, this, &TFormTimer::LeerenF81Click);
    connect(m_hilfe, &QAction::triggered, this, &TFormTimer::HilfeF11Click);
    connect(&m_takt, &Taktgeber::Takt, this, &TFormTimer::Timer1Timer);

    // Black is the label's, which fills everything below the menu; the menu keeps the
    // desktop's colours.
    UhrAnzeigeEinrichten(*this, *m_menu, *m_label, Qt::black, Qt::yellow);
    QFont schrift(QStringLiteral("Switzerland"));
    schrift.setPixelSize(20);
    m_label->setFont(schrift);
    m_label->setText(QStringLiteral("0"));
    m_label->installEventFilter(this);
    resize(kBreite, kHoehe);
}

int TFormTimer::Zeigen(QWidget* aufrufer) {
    m_aufrufer = aufrufer;
    return exec();
}

void TFormTimer::showEvent(QShowEvent* ereignis) {
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; setting up again then would throw the running countdown away.
    if (!ereignis->spontaneous()) {
        if (!isMaximized())
            AufAufruferZentrieren(*this, m_aufrufer ? m_aufrufer.data() : parentWidget());
        Einrichten();
        setWindowTitle(FensterTitel(m_z, QStringLiteral("Timer")));
        Anzeigen();
    }
    QDialog::showEvent(ereignis);
}

// What each opening starts from: the settings, and for the elimination final the time of the
// stretch it stands at (or the one the command panel hands over).
void TFormTimer::Einrichten() {
    SchusszeitVorgaben v = SchusszeitVorgaben::Aus(m_z.Konfiguration);
    if (m_z.Ausscheidung) {
        // m_startwert is filled only during Starten; otherwise the stretch's own time counts.
        // Either way the result is kept within 1 to 999.
        v.Startwert = std::clamp(m_startwert ? *m_startwert : SchusszeitStartwert(m_z), 1, 999);
        v.Aufruf = FertigmachenText(BestimmeAblaufStand(*m_z.Ausscheidung));
    }
    m_uhr.Oeffnen(v, SchussStand(m_z), m_takt.Jetzt());
}

void TFormTimer::Starten(int sekunden, QWidget* aufrufer) {
    // Einrichten reads this, called either directly or from showEvent, which show() runs before it
    // returns. It is reset afterwards, so Starten with 60 counts from 60 just this once and a
    // later Zeigen takes the final's own time again.
    m_startwert = sekunden;
    if (isVisible()) {
        Einrichten();
    } else {
        m_aufrufer = aufrufer;
        setModal(false);
        show();
    }
    m_startwert.reset();
    // StartStopp toggles, so calling it on a running clock would stop it.
    if (!m_uhr.Laeuft()) m_uhr.StartStopp(m_takt.Jetzt());
    Anzeigen();
}

void TFormTimer::Anhalten() {
    if (!m_uhr.Laeuft()) return;
    m_uhr.StartStopp(m_takt.Jetzt());
    Anzeigen();
}

void TFormTimer::hideEvent(QHideEvent* ereignis) {
    QDialog::hideEvent(ereignis);
    // Minimising is a spontaneous hide and leaves the countdown running; Ende, Esc and the close
    // button all reach the lines below.
    if (ereignis->spontaneous()) return;
    m_z.AktTeilnehmer = 0;
    m_uhr.Schliessen();
    m_takt.Planen(std::nullopt);
    m_z.Melder->MeldeZeit(Zeitart::Keine, {}, false);
}

bool TFormTimer::eventFilter(QObject* objekt, QEvent* ereignis) {
    // The label is watched, not the window, because the text must fit the label, whose size the
    // layout sets.
    if (objekt == m_label && ereignis->type() == QEvent::Resize) SchriftAnpassen();
    return QDialog::eventFilter(objekt, ereignis);
}

void TFormTimer::Ende1Click() {
    reject();
}

void TFormTimer::Stop1Click() {
    m_uhr.StartStopp(m_takt.Jetzt());
    Anzeigen();
}

void TFormTimer::LeerenF81Click() {
    m_uhr.Leeren();
    Anzeigen();
}

void TFormTimer::HilfeF11Click() {
    m_p.Hilfe(this, kHilfeThema);
}

void TFormTimer::Timer1Timer() {
    const Schusszeituhr::Takt takt = m_uhr.Ticken(m_takt.Jetzt());
    if (takt.Ton) m_p.Spielen(*takt.Ton);
    // A wake-up fires once, so both branches must plan the next one; without that the countdown
    // would stand still.
    if (takt.Gezeigt)
        Anzeigen();
    else
        m_takt.Planen(m_uhr.NaechsterTakt()); // woken early: wait for the due instant
}

// Brings the window in line with the countdown: text, font, menu, the wake-up, the followers.
void TFormTimer::Anzeigen() {
    m_label->setText(m_uhr.Text());
    SchriftAnpassen();
    m_stop->setText(m_uhr.StartStoppText());
    m_leeren->setVisible(m_uhr.LeerenSichtbar());
    m_takt.Planen(m_uhr.NaechsterTakt());
    m_z.Melder->MeldeZeit(Zeitart::Schusszeit, m_uhr.Text(), m_uhr.Laeuft());
}

void TFormTimer::SchriftAnpassen() {
    const bool zahl = m_uhr.Schriftart() == Schusszeituhr::Schrift::Zahl;
    QFont schrift = m_label->font();
    const int gewuenscht =
        PixelAusPunkten(schrift, zahl ? m_z.TimerSchriftZahl : m_z.TimerSchriftText);
    // The smaller ratio counts: a window of 660 by 280 has twice the width but the same height, so
    // the factor stays 1.
    const double faktor = std::min(width() / double(kBreite), height() / double(kHoehe));
    // Digits are sized for the widest number of the countdown, so that the size stays put
    // while it counts down.
    QStringList texte{m_uhr.Text()};
    // A start value of 250 adds "000", so 99 and 9 keep the size chosen for three digits.
    if (zahl) texte << QString(QString::number(m_uhr.Startwert()).size(), QLatin1Char('0'));
    schrift.setPixelSize(
        PassendePixelgroesse(schrift, gewuenscht, faktor, m_label->contentsRect().size(), texte));
    m_label->setFont(schrift);
}

} // namespace tarvik
