#pragma once
// A small read-only HTTP/1.1 server for the live results, on the main thread without ever
// waiting: every socket write only fills the socket's buffer, and a client whose unsent bytes
// grow past a limit is dropped, so no spectator's phone can hold up the range officer.
//
//   GET /                          the page (standings built in, then follows the events)
//   GET /api/stand                 the standings as JSON
//   GET /api/ereignisse            Server-Sent Events: "stand" after every change of the
//                                  final, "zeit" for every second a timer window shows
//   GET /scheibe/<startnummer>.png the target picture of that finalist
//
// It follows the final only through the state's Aenderungsmelder and never changes it.

#include "core/zustand.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <chrono>

class QTcpSocket;

namespace tarvik {

struct HttpAnfrage;

struct LiveGrenzen {
    int MaxKlienten = 200;
    qsizetype MaxKopf = 8 * 1024;    // request line and headers
    qsizetype MaxKoerper = 8 * 1024; // a request body (read and dropped)
    // Unsent bytes of one client before it is dropped (some 20 standings; 200 such clients
    // stay within 50 MiB).
    qint64 MaxRueckstau = 256 * 1024;
    // A connection that neither sends a request nor takes its answer for this long is closed.
    std::chrono::milliseconds Leerlauf{10000};
    // A comment line to the event clients keeps proxies open and finds vanished phones.
    std::chrono::milliseconds Lebenszeichen{15000};
};

class LiveServer : public QObject {
    Q_OBJECT
public:
    explicit LiveServer(Zustand& z, QObject* eltern = nullptr);
    ~LiveServer() override;

    // Takes effect for connections accepted afterwards.
    void SetzeGrenzen(const LiveGrenzen& grenzen) { m_grenzen = grenzen; }
    const LiveGrenzen& Grenzen() const { return m_grenzen; }

    // Listens on the address and port (0: any free port). False with Fehlertext() set when
    // the port cannot be had; a running server is stopped first.
    bool Starten(const QHostAddress& adresse, quint16 port);
    void Beenden();
    bool Laeuft() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Fehlertext() const { return m_fehler; }

    int Klienten() const { return int(m_verbindungen.size()); }
    int Ereignisklienten() const { return int(m_ereignisklienten.size()); }
    // True when this build can draw target pictures.
    static bool MitScheibenbild();

Q_SIGNALS:
    // A batch of events went out to every event client (for the load figure and tests).
    void Gesendet(int klienten);

private:
    struct Verbindung;

    void Annehmen();
    void Lesen(Verbindung* v);
    bool Bearbeiten(Verbindung* v, const HttpAnfrage& a);
    void Antworten(Verbindung* v, int status, const QByteArray& typ, const QByteArray& koerper,
                   bool kopf, bool schliessen, const QByteArray& weitere = {});
    void Fehlerantwort(Verbindung* v, int status, const char* text);
    void Ausklingen(Verbindung* v);
    void EreignisseBeginnen(Verbindung* v, bool kopf);
    void Senden(const QByteArray& ereignis);
    void Entfernen(QTcpSocket* socket);
    bool PlatzMachen();

    void FinaleGeaendert();
    void ZeitGeaendert(Zeitart art, const QString& text, bool laeuft);
    const QByteArray& Stand();
    QByteArray Scheibenbild(int startNr);

    Zustand& m_z;
    LiveGrenzen m_grenzen;
    QTcpServer m_server;
    QTimer m_lebenszeichen;
    QString m_fehler;
    QHash<QTcpSocket*, Verbindung*> m_verbindungen;
    QList<Verbindung*> m_ereignisklienten;
    QByteArray m_stand; // built on demand after each change
    QHash<int, QByteArray> m_scheiben;
    quint64 m_folge = 0;
};

// "stand" or "zeit" with a JSON text as one Server-Sent Event (one data line per line).
QByteArray Ereignis(const char* name, const QByteArray& daten);

} // namespace tarvik
