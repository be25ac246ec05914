#pragma once
// The range officer's switch for the live results: "Live-Ergebnisse" in the main window's
// file menu, the port and address from the settings folder (not the program's 800-byte
// settings file, which other programs read), and the server itself. Beside it "Live-Ergebnisse
// veröffentlichen...", which publishes to nginx with nchan.

#include "liveserver.h"
#include "liveveroeffentlichung.h"

#include "core/plattform.h"

#include <QHostAddress>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;

namespace tarvik {

struct LiveEinstellungen {
    QString Adresse; // empty: all interfaces
    quint16 Port = 8080;
};

// From QSettings "Tarvik", group "Live" (keys Port, Adresse); defaults for what is missing or
// unusable.
LiveEinstellungen LiveEinstellungenLesen();
void LiveEinstellungenSchreiben(const LiveEinstellungen& e);

// "--live [PORT]" in the arguments: nullopt without the option, 0 for the configured port.
std::optional<quint16> LiveAusArgumenten(const QStringList& argumente);

// Where spectators open the page: http://<address>:<port>/ for every non-loopback IPv4
// address of this computer (or the one bound to), the loopback address when there is none.
QStringList LiveAdressen(const QHostAddress& gebunden, quint16 port);

class LiveSteuerung : public QObject {
    Q_OBJECT
public:
    // Adds the menu item to the main window's "&Datei" menu (before "Programm beenden").
    LiveSteuerung(Zustand& z, Plattform& p, QMainWindow& hauptfenster);

    // Starts the server; port 0 takes the configured one, another port is kept for this run
    // (tarvik --live PORT, then off and on from the menu). melden: tell the operator the
    // addresses. A failure is always told. False when the server does not run.
    bool Einschalten(quint16 port = 0, bool melden = true);
    void Ausschalten();

    QAction* Aktion() const { return m_aktion; }
    LiveServer& Server() { return m_server; }

    // Publishing to nginx: "Live-Ergebnisse veröffentlichen..." opens its dialog; whether the
    // server can be reached is told once each way in the status bar.
    QAction* VeroeffentlichenAktion() const { return m_veroeffentlichenAktion; }
    LiveVeroeffentlichung& Veroeffentlichung() { return m_veroeffentlichung; }
    void VeroeffentlichenOeffnen();

private:
    void AktionGeklickt(bool an);
    void VeroeffentlichenEinrichten(QMenu* datei);
    void ErreichbarkeitZeigen(bool erreichbar, const QString& grund);

    Plattform& m_p;
    QMainWindow& m_hauptfenster;
    LiveServer m_server;
    QAction* m_aktion = nullptr;
    quint16 m_port = 0; // chosen at start, 0: from the settings
    LiveVeroeffentlichung m_veroeffentlichung;
    QAction* m_veroeffentlichenAktion = nullptr;
    QPointer<QLabel> m_veroeffentlichungszeile; // in the main window's status bar
    QTimer m_zeileAus;                          // hides the line a while after "wieder erreichbar"
};

} // namespace tarvik
