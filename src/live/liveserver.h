#pragma once
// A small read-only HTTP/1.1 server for the live results. Its sockets live on a thread of their
// own: the main thread builds the standings once per change and hands the bytes over, so no
// number of spectators can hold up the range officer.
//
//   GET /                          the page (standings built in, then follows the events)
//   GET /api/stand                 the standings as JSON
//   GET /api/ereignisse            Server-Sent Events: "stand" after every change of the
//                                  final, "zeit" for every second a timer window shows
//   GET /scheibe/<startnummer>.png the target picture of that finalist (drawn on the main
//                                  thread when first asked for after a change)
//
// No client makes the program hold more than a fixed amount for it (LiveGrenzen). It follows
// the final only through the state's Aenderungsmelder and never changes it.

#include "core/zustand.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace tarvik {

struct LiveGrenzen {
    int MaxKlienten = 200;
    // Connections from one client address; a browser needs about six.
    int MaxJeAdresse = 16;
    qsizetype MaxKopf = 8 * 1024;    // request line and headers
    qsizetype MaxKoerper = 8 * 1024; // a request body (read and dropped)
    // Unsent bytes of one client, answers and events alike, in this program and in the
    // system's send buffer: beyond it no further request of the client is read, and an event
    // stream is dropped (some 10 standings of the largest final). The worst case for the
    // whole server: MaxKlienten × (MaxRueckstau + the largest answer, under 64 KiB + what a
    // request may hold twice, 32 KiB) = 200 × 224 KiB, about 44 MiB.
    qint64 MaxRueckstau = 128 * 1024;
    // Requests held back for so long because the client does not take its answers: closed.
    std::chrono::milliseconds Stau{5000};
    // Bytes waiting and the client has taken none of them for so long: closed.
    std::chrono::milliseconds Stillstand{15000};
    // When the server or a client address is full, a connection stalled or quiet for at least
    // so long gives way to a newcomer (event streams included); otherwise the newcomer gets 503.
    std::chrono::milliseconds Nachgeben{1000};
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

    // Takes effect at once; connections already open keep their idle time and read buffer.
    void SetzeGrenzen(const LiveGrenzen& grenzen);
    const LiveGrenzen& Grenzen() const { return m_grenzen; }

    // Listens on the address and port (0: any free port). False with Fehlertext() set when
    // the port cannot be had; a running server is stopped first.
    bool Starten(const QHostAddress& adresse, quint16 port);
    void Beenden();
    bool Laeuft() const { return m_laeuft; }
    quint16 Port() const { return m_port; }
    QString Fehlertext() const { return m_fehler; }

    int Klienten() const { return m_klienten.load(); }
    int Ereignisklienten() const { return m_ereignisklienten.load(); }
    // The bytes queued for all clients now (answers and events, in this program and in the
    // system's send buffers); asks the server's thread and waits for it.
    qint64 Rueckstau() const;
    // True when this build can draw target pictures.
    static bool MitScheibenbild();

Q_SIGNALS:
    // A batch of events went out to every event client (for the load figure and tests).
    void Gesendet(int klienten);

private:
    class Netz;
    class Postfach;
    friend class Netz;
    // The standings as the server's thread serves them; replaced whole after every change.
    struct Stand {
        quint64 Folge = 0;   // changes of the final
        quint64 Version = 0; // every new build (the timer changes the standings too)
        QByteArray Json;
        QList<int> MitBild; // start numbers that have a target picture
    };

    void FinaleGeaendert();
    void ZeitGeaendert(Zeitart art, const QString& text, bool laeuft);
    void StandBauen();
    std::shared_ptr<const Stand> AktuellerStand() const;
    void BildBauen(int startNr);
    QByteArray Scheibenbild(int startNr);

    Zustand& m_z;
    LiveGrenzen m_grenzen;
    QThread m_faden;
    std::unique_ptr<Postfach> m_zumNetz;  // jobs for the server's thread
    std::unique_ptr<Postfach> m_zumHaupt; // and from there for the main thread
    Netz* m_netz = nullptr;               // lives on m_faden
    bool m_laeuft = false;
    quint16 m_port = 0;
    QString m_fehler;
    std::atomic<int> m_klienten{0};
    std::atomic<int> m_ereignisklienten{0};
    mutable std::mutex m_standSperre;
    std::shared_ptr<const Stand> m_stand;
    QHash<int, QByteArray> m_scheiben; // target pictures drawn since the last change
    quint64 m_folge = 0;
    quint64 m_version = 0;
};

// "stand" or "zeit" with a JSON text as one Server-Sent Event (one data line per line).
QByteArray Ereignis(const char* name, const QByteArray& daten);

} // namespace tarvik
