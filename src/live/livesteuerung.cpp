/*
 * Connects the main window's menu and status bar with the built-in live server and with
 * publishing. The constructor creates the menu items; a click on the first leads through
 * AktionGeklickt to Einschalten or Ausschalten, a click on the second opens the publishing dialog.
 * Einschalten reads the stored settings afresh each time, chooses port and address, starts the
 * server and sets the check mark by the outcome. Changes in reachability arrive as a signal from
 * the sender and are shown in a status bar label, which a timer hides again after good news.
 */
#include "livesteuerung.h"

#include "veroeffentlichungsdialog.h"

#include "core/konfiguration.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

namespace tarvik {

namespace {

// An empty text or "*" means all interfaces. A text that is no IP address gives a null address,
// which Einschalten recognises and reports; host names are not looked up.
QHostAddress Bindeadresse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("*")) return QHostAddress(QHostAddress::Any);
    return QHostAddress(t);
}

} // namespace

LiveEinstellungen LiveEinstellungenLesen() {
    QSettings s = Rechnereinstellungen();
    LiveEinstellungen e;
    bool ok = false;
    const int port = s.value(QStringLiteral("Live/Port")).toInt(&ok);
    // The range is checked before narrowing to quint16, since 70000 would otherwise wrap round to
    // 4464. For a missing or unusable entry the struct's default port stays.
    if (ok && port > 0 && port <= 65535) e.Port = quint16(port);
    e.Adresse = s.value(QStringLiteral("Live/Adresse")).toString().trimmed();
    return e;
}

void LiveEinstellungenSchreiben(const LiveEinstellungen& e) {
    QSettings s = Rechnereinstellungen();
    s.setValue(QStringLiteral("Live/Port"), int(e.Port));
    s.setValue(QStringLiteral("Live/Adresse"), e.Adresse);
}

// The first matching option decides and later ones are not looked at. "--live=8081" and "--live
// 8081" both give 8081; "--live" alone, "--live=abc" and "--live=70000" give 0, which Einschalten
// takes as no port chosen.
std::optional<quint16> LiveAusArgumenten(const QStringList& argumente) {
    for (int i = 0; i < argumente.size(); ++i) {
        QString a = argumente[i];
        QString wert;
        if (a.startsWith(QLatin1String("--live="))) {
            wert = a.mid(7);
        } else if (a == QLatin1String("--live")) {
            // A following argument that begins with "-" is the next option, not a port.
            if (i + 1 < argumente.size() && !argumente[i + 1].startsWith(QLatin1Char('-')))
                wert = argumente[i + 1];
        } else {
            continue;
        }
        bool ok = false;
        const int port = wert.toInt(&ok);
        return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(0);
    }
    return std::nullopt;
}

QStringList LiveAdressen(const QHostAddress& gebunden, quint16 port) {
    auto url = [port](const QHostAddress& a) {
        // An IPv6 address needs brackets in a URL, or its colons would run into the one before the
        // port.
        const QString host = a.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + a.toString() + QLatin1Char(']')
                                 : a.toString();
        return QStringLiteral("http://%1:%2/").arg(host).arg(port);
    };
    // Bound to one address, the server can be reached only there, so the computer's other
    // addresses are not listed.
    if (gebunden != QHostAddress::Any && gebunden != QHostAddress::AnyIPv4 &&
        gebunden != QHostAddress::AnyIPv6)
        return {url(gebunden)};
    QStringList adressen;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) adressen << url(a);
    if (adressen.isEmpty()) adressen << url(QHostAddress(QHostAddress::LocalHost));
    return adressen;
}

LiveSteuerung::LiveSteuerung(Zustand& z, Plattform& p, QMainWindow& hauptfenster)
    : QObject(&hauptfenster), m_p(p), m_hauptfenster(hauptfenster), m_server(z),
      m_veroeffentlichung(z) {
    m_aktion = new QAction(QStringLiteral("&Live-Ergebnisse"), this);
    m_aktion->setCheckable(true);
    m_aktion->setStatusTip(QStringLiteral("Ergebnisse im Browser zeigen"));
    // triggered comes only from the user's action, not from setChecked, so the calls of setChecked
    // in Einschalten and Ausschalten do not lead back here.
    connect(m_aktion, &QAction::triggered, this, &LiveSteuerung::AktionGeklickt);

    QMenu* datei = nullptr;
    const QList<QAction*> menues = hauptfenster.menuBar()->actions();
    if (!menues.isEmpty()) datei = menues.first()->menu();
    if (datei) {
        // Before the separator above "Programm beenden".
        QAction* vor = nullptr;
        const QList<QAction*> eintraege = datei->actions();
        // Runs through to the end so that the last separator wins. Without one, vor stays null and
        // insertAction appends the item to the menu.
        for (QAction* a : eintraege)
            if (a->isSeparator()) vor = a;
        datei->insertAction(vor, m_aktion);
        datei->insertSeparator(m_aktion);
    } else {
        hauptfenster.menuBar()->addAction(m_aktion);
    }
    // Must come after m_aktion is in the menu, because the second item looks for its place behind
    // it.
    VeroeffentlichenEinrichten(datei);
}

bool LiveSteuerung::Einschalten(quint16 port, bool melden) {
    const LiveEinstellungen e = LiveEinstellungenLesen();
    // Order of choice: the argument, then a port given earlier in this run, then the settings.
    // After Einschalten(9000), switching off and on from the menu passes 0 and takes 9000 again.
    if (port != 0) m_port = port;
    port = m_port != 0 ? m_port : e.Port;
    const QHostAddress adresse = Bindeadresse(e.Adresse);
    // A null address ends the attempt before the server is touched; the reason then comes from the
    // address text and not from Fehlertext.
    bool ok = !adresse.isNull() && m_server.Starten(adresse, port);
    // Qt has already ticked the item when it was clicked; a failed start takes the tick away
    // again.
    m_aktion->setChecked(ok);
    if (!ok) {
        const QString grund =
            adresse.isNull()
                ? QStringLiteral("Die Adresse \"%1\" ist keine IP-Adresse.").arg(e.Adresse)
                : m_server.Fehlertext();
        m_p.Meldung(&m_hauptfenster,
                    QStringLiteral("Die Live-Ergebnisse können auf Port %1 nicht gestartet "
                                   "werden.\n%2")
                        .arg(port)
                        .arg(grund),
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return false;
    }
    // The addresses are built with the port the server itself reports.
    if (melden)
        m_p.Meldung(&m_hauptfenster,
                    QStringLiteral("Die Live-Ergebnisse sind im Browser zu sehen unter:\n%1")
                        .arg(LiveAdressen(adresse, m_server.Port()).join(QLatin1Char('\n'))),
                    QStringLiteral("Info"), Symbol::Information);
    return true;
}

void LiveSteuerung::Ausschalten() {
    m_server.Beenden();
    m_aktion->setChecked(false);
}

void LiveSteuerung::AktionGeklickt(bool an) {
    if (an)
        Einschalten();
    else
        Ausschalten();
}

} // namespace tarvik

namespace tarvik {

// datei may be null when the menu bar has no first menu; the item then goes straight into the menu
// bar.
void LiveSteuerung::VeroeffentlichenEinrichten(QMenu* datei) {
    m_veroeffentlichenAktion =
        new QAction(QStringLiteral("Live-Ergebnisse &veröffentlichen..."), this);
    m_veroeffentlichenAktion->setCheckable(true);
    m_veroeffentlichenAktion->setStatusTip(
        QStringLiteral("Ergebnisse an einen Webserver senden, für Zuschauer außerhalb des Stands"));
    connect(m_veroeffentlichenAktion, &QAction::triggered, this,
            &LiveSteuerung::VeroeffentlichenOeffnen);
    if (datei) {
        const QList<QAction*> eintraege = datei->actions();
        const qsizetype i = eintraege.indexOf(m_aktion);
        // Takes the place before the entry that follows m_aktion, so the two live items stand
        // together; a null pointer appends when m_aktion is the last entry.
        datei->insertAction(i + 1 < eintraege.size() ? eintraege[i + 1] : nullptr,
                            m_veroeffentlichenAktion);
    } else {
        m_hauptfenster.menuBar()->addAction(m_veroeffentlichenAktion);
    }

    m_veroeffentlichungszeile = new QLabel;
    m_veroeffentlichungszeile->setObjectName(QStringLiteral("LabelVeroeffentlichung"));
    // Plain text, because the label shows a host name and an error reason, whose characters must
    // not be read as markup.
    m_veroeffentlichungszeile->setTextFormat(Qt::PlainText);
    m_veroeffentlichungszeile->hide();
    // The status bar becomes the label's parent and deletes it, which is why the member is a
    // QPointer and is tested before use.
    m_hauptfenster.statusBar()->addPermanentWidget(m_veroeffentlichungszeile);
    m_zeileAus.setSingleShot(true);
    m_zeileAus.setInterval(10000);
    connect(&m_zeileAus, &QTimer::timeout, m_veroeffentlichungszeile, &QWidget::hide);
    connect(&m_veroeffentlichung.Sender(), &Veroeffentlicher::ErreichbarkeitGeaendert, this,
            &LiveSteuerung::ErreichbarkeitZeigen);
}

void LiveSteuerung::VeroeffentlichenOeffnen() {
    VeroeffentlichungsDialog dialog(m_veroeffentlichung, m_p, &m_hauptfenster);
    dialog.Laden();
    dialog.exec();
    // Clicking flips the check mark by itself, whatever happens in the dialog, so it is set to the
    // real state afterwards.
    m_veroeffentlichenAktion->setChecked(m_veroeffentlichung.Laeuft());
    // Once publishing is off, an old message about the server no longer applies, and the timer has
    // nothing left to hide.
    if (!m_veroeffentlichung.Laeuft() && m_veroeffentlichungszeile) {
        m_zeileAus.stop();
        m_veroeffentlichungszeile->hide();
    }
}

void LiveSteuerung::ErreichbarkeitZeigen(bool erreichbar, const QString& grund) {
    QLabel* zeile = m_veroeffentlichungszeile;
    if (!zeile) return; // the main window is closing
    const QString server = m_veroeffentlichung.Sender().Adresse().host();
    if (erreichbar) {
        zeile->setStyleSheet(QString());
        zeile->setText(QStringLiteral("Veröffentlichen: %1 ist wieder erreichbar.").arg(server));
        zeile->setToolTip(QString());
        // A good word is enough for a while; a failure stays until it is mended.
        m_zeileAus.start();
    } else {
        // A timer still running from an earlier "wieder erreichbar" would otherwise hide this
        // failure after at most ten seconds.
        m_zeileAus.stop();
        zeile->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
        zeile->setText(
            QStringLiteral("Veröffentlichen: %1 nicht erreichbar – %2").arg(server, grund));
        zeile->setToolTip(QStringLiteral("Tarvik versucht es weiter; sobald der Server wieder "
                                         "erreichbar ist, geht der neueste Stand hinaus."));
    }
    zeile->show();
}

} // namespace tarvik
