/*
 * Shows the audience picture in its own window and keeps it current while the operator works
 * elsewhere. The change notifier drives it: BeiAenderung and BeiZeit pass the news to m_ansicht,
 * then Veraltet marks the cached image as stale and asks for a repaint, and Bild draws it again
 * when it is next needed. A machine shot also puts a target beside the standings, which
 * m_schussZeit takes away again. Oeffnen has to be called to choose the screen and show the
 * window.
 */
#include "zuschauerfenster.h"

#include "core/konfiguration.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSettings>

namespace tarvik {

Zuschauereinstellungen Zuschauereinstellungen::Lesen() {
    QSettings s = Rechnereinstellungen();
    Zuschauereinstellungen e;
    e.Bildschirm = s.value(QStringLiteral("Zuschauer/Bildschirm"), -1).toInt();
    // The clamp keeps a stored value usable as a timer length: 90 becomes 60 and -3 becomes 0,
    // which turns the target off.
    e.ScheibeSekunden =
        std::clamp(s.value(QStringLiteral("Zuschauer/ScheibeSekunden"), 5).toInt(), 0, 60);
    return e;
}

void Zuschauereinstellungen::Schreiben() const {
    QSettings s = Rechnereinstellungen();
    s.setValue(QStringLiteral("Zuschauer/Bildschirm"), Bildschirm);
    s.setValue(QStringLiteral("Zuschauer/ScheibeSekunden"), ScheibeSekunden);
}

QScreen* ZuschauerBildschirm(int gewaehlt) {
    const QList<QScreen*> alle = QGuiApplication::screens();
    if (alle.isEmpty()) return nullptr;
    // An index past the end, for example 2 after one of three screens was unplugged, falls through
    // to the automatic choice below.
    if (gewaehlt >= 0 && gewaehlt < alle.size()) return alle[gewaehlt];
    // The operator's windows live on the primary screen; the audience gets another one.
    QScreen* primaer = QGuiApplication::primaryScreen();
    for (QScreen* s : alle)
        if (s != primaer) return s;
    return alle.first();
}

TFormZuschauer::TFormZuschauer(Zustand& z, QWidget* eltern)
    : QWidget(eltern, Qt::Window), m_z(z), m_ansicht(z),
      m_einstellungen(Zuschauereinstellungen::Lesen()) {
    setWindowTitle(QStringLiteral("Zuschaueranzeige"));
    setObjectName(QStringLiteral("TFormZuschauer"));
    // The operator keeps typing in his windows while this one is shown and updated.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The program ends with the operator's main window, whether the display is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(320, 240);
    resize(1024, 768);

    m_schussZeit.setSingleShot(true);
    connect(&m_schussZeit, &QTimer::timeout, this, &TFormZuschauer::SchussAusblenden);
    connect(z.Melder.get(), &Aenderungsmelder::Geaendert, this, &TFormZuschauer::BeiAenderung);
    connect(z.Melder.get(), &Aenderungsmelder::Zeitanzeige, this, &TFormZuschauer::BeiZeit);
    // The signals only report later changes, so the time already running and the current standings
    // are fetched once here.
    m_ansicht.SetzeZeit(z.Melder->AktuelleZeitart(), z.Melder->AktuelleZeit(),
                        z.Melder->ZeitLaeuft());
    m_ansicht.Aktualisieren();
}

void TFormZuschauer::Oeffnen() {
    QScreen* bildschirm = ZuschauerBildschirm(m_einstellungen.Bildschirm);
    m_vollbild = bildschirm && QGuiApplication::screens().size() > 1;
    Qt::WindowFlags flaggen = Qt::Window | Qt::WindowDoesNotAcceptFocus;
    if (m_vollbild) flaggen |= Qt::FramelessWindowHint;
    // Changing the flags hides a window that is already open, so show() at the end is needed on a
    // second call too.
    setWindowFlags(flaggen);
    if (bildschirm) {
        setScreen(bildschirm);
        if (m_vollbild) {
            setGeometry(bildschirm->geometry());
        } else {
            QRect r = geometry();
            r.moveCenter(bildschirm->availableGeometry().center());
            move(r.topLeft());
        }
    }
    m_ansicht.Aktualisieren();
    Veraltet();
    // Not showFullScreen(): it would also try to activate the window and take the focus.
    if (m_vollbild) setWindowState(windowState() | Qt::WindowFullScreen);
    show();
}

void TFormZuschauer::BeiAenderung(Aenderung art, int teilnehmer, int schuss) {
    if (art == Aenderung::Einstellungen) return;
    m_ansicht.Aktualisieren();
    // The target beside the standings is drawn from the classic final's records.
    if (art == Aenderung::Maschinenschuss && !m_z.Ausscheidung &&
        m_einstellungen.ScheibeSekunden > 0 && teilnehmer >= 0 && teilnehmer < MaxTeilnehmer &&
        schuss >= 0 && schuss < SchussAnzahl) {
        Zuschauerschuss s;
        s.Teilnehmer = teilnehmer;
        s.Schuss = schuss;
        // Calling an empty std::function would throw. Without a source the shot is still set, with
        // a null image.
        if (m_quelle) s.Scheibe = m_quelle(m_z, teilnehmer, schuss);
        m_ansicht.SetzeSchuss(s);
        // Starting a running timer restarts it, so a second shot gets its full time: 5 seconds are
        // 5000 ms from that shot on.
        m_schussZeit.start(m_einstellungen.ScheibeSekunden * 1000);
    } else if (art == Aenderung::Finale || art == Aenderung::Teilnehmer) {
        // The shot shown may belong to a finalist who is no longer there.
        SchussAusblenden();
    }
    Veraltet();
}

void TFormZuschauer::BeiZeit(Zeitart art, const QString& text, bool laeuft) {
    m_ansicht.SetzeZeit(art, text, laeuft);
    Veraltet();
}

void TFormZuschauer::SchussAusblenden() {
    // Also reached directly from BeiAenderung, where a pending timeout would otherwise fire later
    // for nothing.
    m_schussZeit.stop();
    m_ansicht.SetzeSchuss({});
    Veraltet();
}

void TFormZuschauer::Veraltet() {
    // Only marks and requests; several changes before the next paint event cost one drawing.
    m_veraltet = true;
    update();
}

const QImage& TFormZuschauer::Bild() {
    // A QImage without width or height is null and cannot be painted on, hence at least one pixel.
    const QSize groesse = size().expandedTo(QSize(1, 1));
    if (m_veraltet || m_bild.size() != groesse) {
        // A new image has undefined pixels, so Zeichnen must cover the whole surface.
        if (m_bild.size() != groesse) m_bild = QImage(groesse, QImage::Format_RGB32);
        QPainter p(&m_bild);
        m_ansicht.Zeichnen(p, groesse);
        m_veraltet = false;
    }
    return m_bild;
}

void TFormZuschauer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Bild());
}

void TFormZuschauer::resizeEvent(QResizeEvent* ereignis) {
    QWidget::resizeEvent(ereignis);
    Veraltet();
}

void TFormZuschauer::closeEvent(QCloseEvent* ereignis) {
    QWidget::closeEvent(ereignis);
    Q_EMIT Geschlossen();
}

} // namespace tarvik
