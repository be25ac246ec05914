#include "liveserver.h"

#include "httpanfrage.h"
#include "livestand.h"

#include "core/finaldaten.h"
#include "ranking/rangfolge.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#ifdef TARVIK_MIT_SCHEIBENBILD
#include "target/scheibenbild.h"
#endif

namespace tarvik {

namespace {

// How long a client may go on sending after its last answer, and how much of it is read.
constexpr std::chrono::milliseconds kAusklingen{2000};
constexpr qint64 kMaxVerworfen = 64 * 1024;
// Refused newcomers waiting for their 503; beyond that they are cut off at once.
constexpr int kMaxAbweisungen = 32;
constexpr std::chrono::milliseconds kAbweisungszeit{1000};
// How often the server looks at every connection's progress.
constexpr std::chrono::milliseconds kAufsicht{250};

const char* Statustext(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    }
    return "Error";
}

QByteArray Kopfzeilen(int status, const QByteArray& typ, qint64 laenge, bool schliessen,
                      const QByteArray& weitere) {
    QByteArray k = "HTTP/1.1 " + QByteArray::number(status) + ' ' + Statustext(status) + "\r\n";
    k += "Content-Type: " + typ + "\r\n";
    if (laenge >= 0) k += "Content-Length: " + QByteArray::number(laenge) + "\r\n";
    k += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    k += weitere;
    k += schliessen ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    return k;
}

// Nothing of the page may come from elsewhere.
const QByteArray kSeitenregeln =
    "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; "
    "script-src 'unsafe-inline'; connect-src 'self'; img-src 'self' data:\r\n";

// Bytes the system holds for the socket that the client has not acknowledged yet.
qint64 Systemrest(const QTcpSocket* s) {
#ifdef Q_OS_LINUX
    int n = 0;
    if (::ioctl(int(s->socketDescriptor()), SIOCOUTQ, &n) == 0 && n > 0) return n;
#else
    Q_UNUSED(s);
#endif
    return 0;
}

void Halbschliessen(QTcpSocket* s) {
#ifdef Q_OS_UNIX
    ::shutdown(int(s->socketDescriptor()), SHUT_WR);
#else
    s->disconnectFromHost();
#endif
}

// IPv4 clients of a dual-stack socket count under their IPv4 address.
QHostAddress Klientadresse(const QTcpSocket* s) {
    const QHostAddress a = s->peerAddress();
    bool v4 = false;
    const quint32 zahl = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(zahl) : a;
}

} // namespace

// Jobs for one thread from another: handed over under a mutex, the thread woken through an
// eventfd, so that what one thread gives the other is ordered in a way the thread sanitizer
// sees too (Qt's own event queue is not instrumented).
class LiveServer::Postfach {
public:
    Postfach() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Postfach() {
        {
            std::lock_guard sperre(m_mutex);
            m_melder.reset();
        }
        if (m_fd >= 0) ::close(m_fd);
    }
    // On the thread that runs the jobs; jobs dropped in before wait until then.
    void Bereit() {
        if (m_fd < 0) return;
        m_melder = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(),
                         [this] { Leeren(); });
    }
    // On the same thread, before it ends.
    void Schluss() {
        std::lock_guard sperre(m_mutex);
        m_melder.reset();
    }
    // Any thread.
    void Einwerfen(std::function<void()> auftrag) {
        {
            std::lock_guard sperre(m_mutex);
            m_auftraege.push_back(std::move(auftrag));
        }
        const uint64_t eins = 1;
        if (m_fd >= 0) [[maybe_unused]]
            auto r = ::write(m_fd, &eins, sizeof eins);
    }
    // Any other thread: runs the job and waits until it is done.
    void Abwarten(const std::function<void()>& auftrag) {
        std::mutex m;
        std::condition_variable fertig;
        bool erledigt = false;
        Einwerfen([&] {
            auftrag();
            std::lock_guard sperre(m);
            erledigt = true;
            fertig.notify_one();
        });
        std::unique_lock sperre(m);
        fertig.wait(sperre, [&] { return erledigt; });
    }

private:
    void Leeren() {
        uint64_t zaehler = 0;
        [[maybe_unused]] auto r = ::read(m_fd, &zaehler, sizeof zaehler);
        for (;;) {
            std::function<void()> auftrag;
            {
                std::lock_guard sperre(m_mutex);
                if (m_auftraege.empty()) return;
                auftrag = std::move(m_auftraege.front());
                m_auftraege.pop_front();
            }
            auftrag();
        }
    }

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_melder;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_auftraege;
};

QByteArray Ereignis(const char* name, const QByteArray& daten) {
    QByteArray e = QByteArray("event: ") + name + '\n';
    for (const QByteArray& zeile : daten.trimmed().split('\n'))
        e += "data: " + zeile + '\n';
    return e + '\n';
}

// The sockets, on the server's own thread. It reads the standings the main thread left and
// asks the main thread only for target pictures, never waiting for the answer.
class LiveServer::Netz : public QObject {
public:
    explicit Netz(LiveServer& aussen) : m_aussen(aussen) {
        connect(&m_server, &QTcpServer::newConnection, this, &Netz::Annehmen);
        connect(&m_lebenszeichen, &QTimer::timeout, this, [this] { Senden(": \n\n", 0); });
        connect(&m_aufsicht, &QTimer::timeout, this, &Netz::Aufsicht);
        m_server.setParent(this);
        // A server on the range's network: no proxy to look up.
        m_server.setProxy(QNetworkProxy::NoProxy);
        m_lebenszeichen.setParent(this);
        m_aufsicht.setParent(this);
    }
    ~Netz() override { Beenden(); }

    void SetzeGrenzen(const LiveGrenzen& g) {
        m_grenzen = g;
        if (m_server.isListening()) m_lebenszeichen.start(m_grenzen.Lebenszeichen);
    }
    bool Starten(const QHostAddress& adresse, quint16 port, QString& fehler, quint16& gebunden);
    void Beenden();
    void Senden(const QByteArray& ereignis, quint64 folge);
    void BildDa(int startNr, quint64 folge, const QByteArray& png);
    qint64 Rueckstau();

private:
    struct Verbindung {
        QTcpSocket* socket = nullptr;
        QHostAddress adresse;
        QByteArray eingang;
        QTimer leerlauf;
        QElapsedTimer zuletzt;     // since the last byte in, or taken by the client
        QElapsedTimer fortschritt; // since the client last took a byte while bytes waited
        QElapsedTimer gestaut;     // since its requests are held back; invalid: they are not
        qint64 geschrieben = 0;    // bytes handed to the socket
        qint64 genommen = 0;       // of those, taken by the client
        qint64 koerperRest = 0;    // body bytes still to drop
        qint64 verworfen = 0;      // input dropped after the last answer or on an event stream
        quint64 standFolge = 0;    // the change whose standings an event client has
        int bildFuer = -1;         // waiting for the target picture of this start number
        bool bildKopf = false;
        bool bildSchliessen = false;
        bool ereignisse = false;
        bool geschlossen = false; // answered for the last time; input is dropped
        bool ausklingend = false; // our side is shut, waiting for the client to close
    };
    struct Abweisung {
        QTcpSocket* socket = nullptr;
        QTimer zeit;
        QByteArray ende; // the last bytes read, to find the end of the head
        qint64 gelesen = 0;
        bool beantwortet = false;
    };

    void Annehmen();
    bool PlatzMachen(const QHostAddress& neu, bool nurVonDort);
    void Abweisen(QTcpSocket* s);
    void AbweisungLesen(Abweisung* a);
    void AbweisungBeantworten(Abweisung* a);
    void AbweisungEntfernen(QTcpSocket* s);
    void Lesen(Verbindung* v);
    void Verwerfen(Verbindung* v);
    bool Bearbeiten(Verbindung* v, const HttpAnfrage& a);
    void Antworten(Verbindung* v, int status, const QByteArray& typ, const QByteArray& koerper,
                   bool kopf, bool schliessen, const QByteArray& weitere = {});
    void Fehlerantwort(Verbindung* v, int status, const char* text);
    void Ausklingen(Verbindung* v);
    void EreignisseBeginnen(Verbindung* v, bool kopf);
    void Schreiben(Verbindung* v, const QByteArray& daten);
    qint64 Wartend(Verbindung* v);
    bool Gestaut(Verbindung* v);
    void Aufsicht();
    void Entfernen(QTcpSocket* socket);
    void Zaehlen();

    const QByteArray& Seite(const Stand& s);
    const QByteArray& ErstesEreignis(const Stand& s);

    LiveServer& m_aussen;
    LiveGrenzen m_grenzen;
    QTcpServer m_server;
    QTimer m_lebenszeichen;
    QTimer m_aufsicht;
    QHash<QTcpSocket*, Verbindung*> m_verbindungen;
    QList<Verbindung*> m_ereignisklienten;
    QHash<QHostAddress, int> m_jeAdresse;
    QHash<QTcpSocket*, Abweisung*> m_abweisungen;
    quint64 m_seiteVersion = 0;
    QByteArray m_seite;
    quint64 m_ersteVersion = 0;
    QByteArray m_erstes;
    QHash<int, std::pair<quint64, QByteArray>> m_bilder; // start number -> (change, PNG)
    QSet<int> m_bildAngefragt;
};

bool LiveServer::Netz::Starten(const QHostAddress& adresse, quint16 port, QString& fehler,
                               quint16& gebunden) {
    Beenden();
    if (!m_server.listen(adresse, port)) {
        switch (m_server.serverError()) {
        case QAbstractSocket::AddressInUseError:
            fehler = QStringLiteral("Der Port ist schon belegt (von einem anderen Programm "
                                    "oder einem zweiten Tarvik).");
            break;
        case QAbstractSocket::SocketAccessError:
            fehler = QStringLiteral("Der Port darf nicht benutzt werden (Ports unter 1024 "
                                    "brauchen besondere Rechte).");
            break;
        case QAbstractSocket::SocketAddressNotAvailableError:
            fehler = QStringLiteral("Die Adresse gehört nicht zu diesem Rechner.");
            break;
        default:
            fehler = m_server.errorString();
        }
        return false;
    }
    gebunden = m_server.serverPort();
#ifdef Q_OS_UNIX
    // Accepted sockets inherit it: the system keeps no more of a client's requests waiting
    // than one may hold, instead of megabytes of a pipeline that is never answered.
    const int empfang = int(m_grenzen.MaxKopf + m_grenzen.MaxKoerper);
    ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &empfang, sizeof empfang);
#endif
    m_lebenszeichen.start(m_grenzen.Lebenszeichen);
    m_aufsicht.start(kAufsicht);
    return true;
}

void LiveServer::Netz::Beenden() {
    m_server.close();
    m_lebenszeichen.stop();
    m_aufsicht.stop();
    const QList<QTcpSocket*> sockets = m_verbindungen.keys();
    for (QTcpSocket* s : sockets) {
        s->abort();
        Entfernen(s);
    }
    const QList<QTcpSocket*> abgewiesen = m_abweisungen.keys();
    for (QTcpSocket* s : abgewiesen) {
        s->abort();
        AbweisungEntfernen(s);
    }
    m_bilder.clear();
    m_bildAngefragt.clear();
}

void LiveServer::Netz::Zaehlen() {
    m_aussen.m_klienten = int(m_verbindungen.size());
    m_aussen.m_ereignisklienten = int(m_ereignisklienten.size());
}

void LiveServer::Netz::Annehmen() {
    while (m_server.hasPendingConnections()) {
        QTcpSocket* s = m_server.nextPendingConnection();
        if (!s) break;
        const QHostAddress adresse = Klientadresse(s);
        bool platz =
            m_jeAdresse.value(adresse) < m_grenzen.MaxJeAdresse || PlatzMachen(adresse, true);
        if (platz && m_verbindungen.size() >= m_grenzen.MaxKlienten)
            platz = PlatzMachen(adresse, false);
        if (!platz) {
            Abweisen(s);
            continue;
        }
        auto* v = new Verbindung;
        v->socket = s;
        v->adresse = adresse;
        // The socket takes no more than a request may hold; the rest waits in the system.
        s->setReadBufferSize(m_grenzen.MaxKopf + m_grenzen.MaxKoerper);
        v->leerlauf.setSingleShot(true);
        v->leerlauf.setInterval(m_grenzen.Leerlauf);
        v->zuletzt.start();
        v->fortschritt.start();
        m_verbindungen.insert(s, v);
        ++m_jeAdresse[adresse];
        Zaehlen();
        // Queued: the abort removes the connection and with it this timer.
        connect(
            &v->leerlauf, &QTimer::timeout, s, [s] { s->abort(); }, Qt::QueuedConnection);
        connect(s, &QTcpSocket::readyRead, this, [this, v] { Lesen(v); });
        connect(s, &QTcpSocket::bytesWritten, this, [this, v] {
            if (!v->ereignisse) v->leerlauf.start();
            if (v->geschlossen && v->socket->bytesToWrite() == 0) Ausklingen(v);
            // Room again: the requests held back are read on.
            if (v->gestaut.isValid() && !Gestaut(v)) Lesen(v);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { Entfernen(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] {
            if (s->state() == QAbstractSocket::UnconnectedState) Entfernen(s);
        });
        v->leerlauf.start();
        if (s->bytesAvailable() > 0) Lesen(v);
    }
}

bool LiveServer::Netz::PlatzMachen(const QHostAddress& neu, bool nurVonDort) {
    // First the connection that has not taken its waiting bytes for longest, then the one
    // quiet longest without an answer underway; each only once it has been so for a moment,
    // so that a burst of newcomers does not push itself out. Then, so that a few addresses
    // cannot crowd out everyone else, a connection of the address with the most of them, if
    // that is clearly more than the newcomer's; last the event stream quiet longest of the
    // address with the most connections. Only stalled connections give way to an address
    // that already has as many as theirs.
    const qint64 mindestens = m_grenzen.Nachgeben.count();
    QHostAddress voll;
    if (!nurVonDort) {
        int meiste = m_jeAdresse.value(neu) + 2;
        for (auto je = m_jeAdresse.cbegin(); je != m_jeAdresse.cend(); ++je)
            if (je.value() > meiste) {
                meiste = je.value();
                voll = je.key();
            }
    }
    struct Wahl {
        Verbindung* v = nullptr;
        std::pair<qint64, qint64> rang{-1, -1};
        void Pruefen(Verbindung* kandidat, qint64 wieLange, qint64 vorher = 0) {
            if (std::pair(vorher, wieLange) > rang) {
                v = kandidat;
                rang = {vorher, wieLange};
            }
        }
    };
    Wahl stau, ruhig, ruhigerStrom, vonVoll, stromVonVoll;
    const int neuZahl = m_jeAdresse.value(neu);
    for (Verbindung* v : std::as_const(m_verbindungen)) {
        if (nurVonDort && v->adresse != neu) continue;
        const bool wartet = Wartend(v) > 0;
        // How long it has not taken a byte while some wait, or has been quiet.
        const qint64 still = wartet ? v->fortschritt.elapsed() : v->zuletzt.elapsed();
        if (!voll.isNull() && v->adresse == voll)
            (v->ereignisse ? stromVonVoll : vonVoll).Pruefen(v, still);
        if (still < mindestens) continue;
        // A quiet connection gives way only to someone who has fewer than its own address.
        const int zahl = m_jeAdresse.value(v->adresse);
        if (wartet)
            stau.Pruefen(v, still);
        else if (!nurVonDort && zahl <= neuZahl)
            continue;
        else if (!v->ereignisse)
            ruhig.Pruefen(v, still);
        else // a spectator who has been following alone is the last to go
            ruhigerStrom.Pruefen(v, still, zahl);
    }
    Verbindung* weicht = stau.v           ? stau.v
                         : ruhig.v        ? ruhig.v
                         : vonVoll.v      ? vonVoll.v
                         : stromVonVoll.v ? stromVonVoll.v
                                          : ruhigerStrom.v;
    if (!weicht) return false;
    QTcpSocket* s = weicht->socket;
    s->abort();
    Entfernen(s);
    return true;
}

void LiveServer::Netz::Abweisen(QTcpSocket* s) {
    if (m_abweisungen.size() >= kMaxAbweisungen) {
        s->abort();
        s->deleteLater();
        return;
    }
    // The request is read first and the answer sent before the connection ends: closing with
    // the request unread would reset it, and the client would never see its 503.
    auto* a = new Abweisung;
    a->socket = s;
    s->setReadBufferSize(m_grenzen.MaxKopf);
    m_abweisungen.insert(s, a);
    a->zeit.setSingleShot(true);
    connect(&a->zeit, &QTimer::timeout, this, [this, a] {
        if (a->beantwortet) {
            QTcpSocket* s = a->socket;
            s->abort();
            AbweisungEntfernen(s);
        } else {
            AbweisungBeantworten(a);
        }
    });
    connect(s, &QTcpSocket::readyRead, this, [this, a] { AbweisungLesen(a); });
    connect(s, &QTcpSocket::bytesWritten, this, [a] {
        if (a->socket->bytesToWrite() == 0) Halbschliessen(a->socket);
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { AbweisungEntfernen(s); });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s] {
        if (s->state() == QAbstractSocket::UnconnectedState) AbweisungEntfernen(s);
    });
    a->zeit.start(kAbweisungszeit);
    if (s->bytesAvailable() > 0) AbweisungLesen(a);
}

void LiveServer::Netz::AbweisungLesen(Abweisung* a) {
    QTcpSocket* s = a->socket;
    if (a->beantwortet) {
        if (a->gelesen < kMaxVerworfen + m_grenzen.MaxKopf)
            a->gelesen += s->skip(s->bytesAvailable());
        return;
    }
    const QByteArray neu = s->readAll();
    a->gelesen += neu.size();
    a->ende = a->ende.right(3) + neu;
    if (a->ende.contains("\r\n\r\n") || a->ende.contains("\n\n") || a->gelesen > m_grenzen.MaxKopf)
        AbweisungBeantworten(a);
}

void LiveServer::Netz::AbweisungBeantworten(Abweisung* a) {
    if (a->beantwortet) return;
    a->beantwortet = true;
    a->socket->write(Kopfzeilen(503, "text/plain; charset=utf-8", 0, true, "Retry-After: 5\r\n"));
    a->zeit.start(kAusklingen);
}

void LiveServer::Netz::AbweisungEntfernen(QTcpSocket* s) {
    Abweisung* a = m_abweisungen.take(s);
    if (!a) return;
    s->disconnect(this);
    s->deleteLater();
    delete a;
}

void LiveServer::Netz::Entfernen(QTcpSocket* socket) {
    Verbindung* v = m_verbindungen.take(socket);
    if (!v) return;
    m_ereignisklienten.removeOne(v);
    auto je = m_jeAdresse.find(v->adresse);
    if (je != m_jeAdresse.end() && --*je <= 0) m_jeAdresse.erase(je);
    socket->disconnect(this);
    socket->deleteLater();
    delete v;
    Zaehlen();
}

qint64 LiveServer::Netz::Wartend(Verbindung* v) {
    QTcpSocket* s = v->socket;
    const qint64 system = Systemrest(s);
    const qint64 wartend = system + s->bytesToWrite();
    const qint64 genommen = v->geschrieben - wartend;
    if (genommen > v->genommen) {
        v->genommen = genommen;
        v->fortschritt.restart();
        v->zuletzt.restart();
    } else if (wartend == 0) {
        // Nothing waits: the clock of a stall starts with the next bytes.
        v->fortschritt.restart();
    }
    return wartend;
}

bool LiveServer::Netz::Gestaut(Verbindung* v) {
    if (Wartend(v) > m_grenzen.MaxRueckstau) {
        if (!v->gestaut.isValid()) v->gestaut.start();
        return true;
    }
    v->gestaut.invalidate();
    return false;
}

void LiveServer::Netz::Schreiben(Verbindung* v, const QByteArray& daten) {
    Wartend(v);
    v->geschrieben += v->socket->write(daten);
}

void LiveServer::Netz::Aufsicht() {
    const QList<QTcpSocket*> sockets = m_verbindungen.keys();
    for (QTcpSocket* s : sockets) {
        Verbindung* v = m_verbindungen.value(s);
        if (!v) continue;
        const qint64 wartend = Wartend(v);
        const bool steht = wartend > 0 && v->fortschritt.elapsed() > m_grenzen.Stillstand.count();
        const bool zuLangeGestaut = v->gestaut.isValid() &&
                                    v->gestaut.elapsed() > m_grenzen.Stau.count() &&
                                    wartend > m_grenzen.MaxRueckstau;
        if (steht || zuLangeGestaut) {
            s->abort();
            Entfernen(s);
        } else if (v->gestaut.isValid() && !Gestaut(v)) {
            Lesen(v);
        }
    }
}

qint64 LiveServer::Netz::Rueckstau() {
    qint64 summe = 0;
    for (Verbindung* v : std::as_const(m_verbindungen))
        summe += Wartend(v);
    for (const Abweisung* a : std::as_const(m_abweisungen))
        summe += a->socket->bytesToWrite() + Systemrest(a->socket);
    return summe;
}

void LiveServer::Netz::Verwerfen(Verbindung* v) {
    // Nothing more is read from these; a little is dropped so that a client finishing its
    // request sees the answer, but a stream that never ends is left to the system's buffer.
    QTcpSocket* s = v->socket;
    if (v->verworfen >= kMaxVerworfen) return;
    v->verworfen += s->skip(std::min(s->bytesAvailable(), kMaxVerworfen - v->verworfen));
}

void LiveServer::Netz::Lesen(Verbindung* v) {
    QTcpSocket* s = v->socket;
    if (v->geschlossen || v->ereignisse) {
        Verwerfen(v);
        return;
    }
    const qsizetype hoechstens = m_grenzen.MaxKopf + m_grenzen.MaxKoerper;
    while (m_verbindungen.contains(s) && !v->geschlossen && !v->ereignisse && v->bildFuer < 0) {
        // A client that does not take its answers gets no more of them.
        if (Gestaut(v)) return;
        const qsizetype platz = hoechstens - v->eingang.size();
        const bool neu = platz > 0 && s->bytesAvailable() > 0;
        if (neu) {
            // The idle time runs from a request's first byte: a head sent a byte at a time
            // does not keep its connection for ever.
            if (v->eingang.isEmpty() && v->koerperRest == 0) v->leerlauf.start();
            v->eingang += s->read(platz);
            v->zuletzt.restart();
        }
        if (v->koerperRest > 0) {
            const qint64 weg = std::min<qint64>(v->koerperRest, v->eingang.size());
            v->eingang.remove(0, weg);
            v->koerperRest -= weg;
            if (v->koerperRest > 0) {
                if (neu) continue;
                return;
            }
        }
        const Anfragekopf k = AnfragekopfLesen(v->eingang, m_grenzen.MaxKopf, m_grenzen.MaxKoerper);
        if (k.Status == 0) {
            if (neu) continue;
            return;
        }
        if (k.Status != 200) {
            Fehlerantwort(v, k.Status, k.Text);
            return;
        }
        v->eingang.remove(0, k.Verbraucht);
        const HttpAnfrage& a = k.Anfrage;
        v->koerperRest = a.Laenge;
        if (!Bearbeiten(v, a)) return;
    }
}

bool LiveServer::Netz::Bearbeiten(Verbindung* v, const HttpAnfrage& a) {
    const bool kopf = a.Methode == "HEAD";
    const QByteArray& pfad = a.Pfad;
    const std::shared_ptr<const Stand> stand = m_aussen.AktuellerStand();

    if (pfad == "/" || pfad == "/index.html") {
        Antworten(v, 200, "text/html; charset=utf-8", Seite(*stand), kopf, a.Schliessen,
                  kSeitenregeln);
    } else if (pfad == "/api/stand") {
        Antworten(v, 200, "application/json; charset=utf-8", stand->Json, kopf, a.Schliessen);
    } else if (pfad == "/api/ereignisse") {
        EreignisseBeginnen(v, kopf);
        return false;
    } else {
        static const QRegularExpression scheibe(QStringLiteral("^/scheibe/([0-9]{1,6})\\.png$"));
        const QRegularExpressionMatch m = scheibe.match(QString::fromLatin1(pfad));
        const int nr = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (nr < 0 || !stand->MitBild.contains(nr)) {
            Antworten(v, 404, "text/plain; charset=utf-8", "Nicht gefunden\n", kopf, a.Schliessen);
            return !a.Schliessen;
        }
        const auto gemerkt = m_bilder.constFind(nr);
        if (gemerkt != m_bilder.cend() && gemerkt->first == stand->Folge) {
            Antworten(v, 200, "image/png", gemerkt->second, kopf, a.Schliessen);
            return !a.Schliessen;
        }
        // Drawn on the main thread; this connection's further requests wait for it, the
        // others go on.
        v->bildFuer = nr;
        v->bildKopf = kopf;
        v->bildSchliessen = a.Schliessen;
        if (!m_bildAngefragt.contains(nr)) {
            m_bildAngefragt.insert(nr);
            LiveServer* aussen = &m_aussen;
            aussen->m_zumHaupt->Einwerfen([aussen, nr] { aussen->BildBauen(nr); });
        }
        return false;
    }
    return !a.Schliessen;
}

void LiveServer::Netz::BildDa(int startNr, quint64 folge, const QByteArray& png) {
    m_bildAngefragt.remove(startNr);
    if (!png.isEmpty()) m_bilder.insert(startNr, {folge, png});
    const QList<Verbindung*> wartende = m_verbindungen.values();
    for (Verbindung* v : wartende) {
        if (v->bildFuer != startNr || !m_verbindungen.contains(v->socket)) continue;
        v->bildFuer = -1;
        if (png.isEmpty())
            Antworten(v, 404, "text/plain; charset=utf-8", "Nicht gefunden\n", v->bildKopf,
                      v->bildSchliessen);
        else
            Antworten(v, 200, "image/png", png, v->bildKopf, v->bildSchliessen);
        if (!v->geschlossen) Lesen(v);
    }
}

const QByteArray& LiveServer::Netz::Seite(const Stand& s) {
    if (m_seite.isEmpty() || m_seiteVersion != s.Version) {
        m_seite = SeiteHtml(s.Json, true);
        m_seiteVersion = s.Version;
    }
    return m_seite;
}

const QByteArray& LiveServer::Netz::ErstesEreignis(const Stand& s) {
    if (m_erstes.isEmpty() || m_ersteVersion != s.Version) {
        m_erstes = Ereignis("stand", s.Json);
        m_ersteVersion = s.Version;
    }
    return m_erstes;
}

void LiveServer::Netz::Antworten(Verbindung* v, int status, const QByteArray& typ,
                                 const QByteArray& koerper, bool kopf, bool schliessen,
                                 const QByteArray& weitere) {
    QByteArray aus = Kopfzeilen(status, typ, koerper.size(), schliessen, weitere);
    if (!kopf) aus += koerper;
    Schreiben(v, aus);
    // The connection ends once the answer is out; the idle timer ends a client that never
    // takes it.
    if (schliessen) v->geschlossen = true;
}

void LiveServer::Netz::Ausklingen(Verbindung* v) {
    // Only our side is closed: a little of what the client still sends is read and dropped
    // until it closes too. Closing at once with unread input would reset the connection, and
    // the client could lose the answer (a 431 to a header it is still sending, for example).
    if (v->ausklingend) return;
    v->ausklingend = true;
    Halbschliessen(v->socket);
    v->leerlauf.start(kAusklingen);
}

void LiveServer::Netz::Fehlerantwort(Verbindung* v, int status, const char* text) {
    const QByteArray weitere = status == 405 ? QByteArray("Allow: GET, HEAD\r\n") : QByteArray();
    Antworten(v, status, "text/plain; charset=utf-8", QByteArray(text) + '\n', false, true,
              weitere);
}

void LiveServer::Netz::EreignisseBeginnen(Verbindung* v, bool kopf) {
    QByteArray aus = Kopfzeilen(200, "text/event-stream; charset=utf-8", -1, kopf, {});
    if (kopf) {
        Schreiben(v, aus);
        v->geschlossen = true;
        return;
    }
    const std::shared_ptr<const Stand> stand = m_aussen.AktuellerStand();
    v->ereignisse = true;
    v->eingang.clear();
    v->leerlauf.stop();
    v->standFolge = stand->Folge;
    m_ereignisklienten.append(v);
    Zaehlen();
    aus += "retry: 2000\n\n";
    aus += ErstesEreignis(*stand);
    Schreiben(v, aus);
}

void LiveServer::Netz::Senden(const QByteArray& ereignis, quint64 folge) {
    // By socket, looked up each time: a failing write may end a connection on the way.
    QList<QTcpSocket*> sockets;
    sockets.reserve(m_ereignisklienten.size());
    for (const Verbindung* v : std::as_const(m_ereignisklienten))
        sockets.append(v->socket);
    QList<QTcpSocket*> zuLangsam;
    for (QTcpSocket* s : std::as_const(sockets)) {
        Verbindung* v = m_verbindungen.value(s);
        if (!v) continue;
        // Joined after this change: its first standings hold it already.
        if (folge != 0 && v->standFolge >= folge) continue;
        if (Wartend(v) > m_grenzen.MaxRueckstau) {
            zuLangsam.append(s);
            continue;
        }
        v->geschrieben += s->write(ereignis);
        if (folge != 0) v->standFolge = folge;
    }
    // A phone that takes nothing would only pile up the standings in memory; it may come back
    // and gets the whole standings again.
    for (QTcpSocket* s : std::as_const(zuLangsam)) {
        if (!m_verbindungen.contains(s)) continue;
        s->abort();
        Entfernen(s);
    }
    const int klienten = int(m_ereignisklienten.size());
    LiveServer* aussen = &m_aussen;
    aussen->m_zumHaupt->Einwerfen([aussen, klienten] { Q_EMIT aussen->Gesendet(klienten); });
}

LiveServer::LiveServer(Zustand& z, QObject* eltern)
    : QObject(eltern), m_z(z), m_zumNetz(std::make_unique<Postfach>()),
      m_zumHaupt(std::make_unique<Postfach>()) {
    m_zumHaupt->Bereit();
    m_netz = new Netz(*this);
    m_netz->moveToThread(&m_faden);
    // Both run on the server's thread, at its start and at its end.
    connect(
        &m_faden, &QThread::started, &m_faden, [this] { m_zumNetz->Bereit(); },
        Qt::DirectConnection);
    connect(
        &m_faden, &QThread::finished, &m_faden,
        [this] {
            delete m_netz;
            m_zumNetz->Schluss();
        },
        Qt::DirectConnection);
    m_faden.setObjectName(QStringLiteral("Live-Server"));
    m_faden.start();
    connect(m_z.Melder.get(), &Aenderungsmelder::Geaendert, this, &LiveServer::FinaleGeaendert);
    connect(m_z.Melder.get(), &Aenderungsmelder::Zeitanzeige, this, &LiveServer::ZeitGeaendert);
    m_stand = std::make_shared<Stand>(); // built when the server starts
}

LiveServer::~LiveServer() {
    Beenden();
    // The thread ends its own loop, so that nothing wakes it from outside while it ends.
    m_zumNetz->Einwerfen([this] { m_faden.quit(); });
    m_faden.wait();
}

bool LiveServer::MitScheibenbild() {
#ifdef TARVIK_MIT_SCHEIBENBILD
    return true;
#else
    return false;
#endif
}

void LiveServer::SetzeGrenzen(const LiveGrenzen& grenzen) {
    m_grenzen = grenzen;
    // Waits, so that the next connection already meets the new limits.
    m_zumNetz->Abwarten([this, grenzen] { m_netz->SetzeGrenzen(grenzen); });
}

bool LiveServer::Starten(const QHostAddress& adresse, quint16 port) {
    Beenden();
    m_fehler.clear();
    StandBauen();
    bool ok = false;
    QString fehler;
    quint16 gebunden = 0;
    m_zumNetz->Abwarten([&] { ok = m_netz->Starten(adresse, port, fehler, gebunden); });
    m_laeuft = ok;
    m_port = ok ? gebunden : 0;
    m_fehler = fehler;
    return ok;
}

void LiveServer::Beenden() {
    m_zumNetz->Abwarten([this] { m_netz->Beenden(); });
    m_laeuft = false;
    m_port = 0;
}

qint64 LiveServer::Rueckstau() const {
    qint64 bytes = 0;
    m_zumNetz->Abwarten([this, &bytes] { bytes = m_netz->Rueckstau(); });
    return bytes;
}

void LiveServer::StandBauen() {
    auto s = std::make_shared<Stand>();
    s->Folge = m_folge;
    s->Version = ++m_version;
    s->Json = LiveStandJson(m_z);
#ifdef TARVIK_MIT_SCHEIBENBILD
    const int n = RanglistenTeilnehmer(m_z);
    for (int p = 0; p < n; ++p) {
        const TTeilnehmerSatz& t = m_z.WettkampfDaten.Teilnehmer[p];
        if (SlotBenutzt(t)) s->MitBild.append(t.StartNr);
    }
#endif
    std::lock_guard sperre(m_standSperre);
    m_stand = std::move(s);
}

std::shared_ptr<const LiveServer::Stand> LiveServer::AktuellerStand() const {
    std::lock_guard sperre(m_standSperre);
    return m_stand;
}

void LiveServer::FinaleGeaendert() {
    m_scheiben.clear();
    ++m_folge;
    if (!m_laeuft) return;
    // Built once here; the server's thread sends the same bytes to every client.
    StandBauen();
    const std::shared_ptr<const Stand> s = AktuellerStand();
    const QByteArray ereignis =
        "id: " + QByteArray::number(s->Folge) + '\n' + Ereignis("stand", s->Json);
    const quint64 folge = s->Folge;
    m_zumNetz->Einwerfen([this, ereignis, folge] { m_netz->Senden(ereignis, folge); });
}

void LiveServer::ZeitGeaendert(Zeitart art, const QString& text, bool laeuft) {
    if (!m_laeuft) return;
    // A page loaded now shows the timer too.
    StandBauen();
    const QByteArray ereignis = Ereignis("zeit", ZeitJson(art, text, laeuft));
    m_zumNetz->Einwerfen([this, ereignis] { m_netz->Senden(ereignis, 0); });
}

void LiveServer::BildBauen(int startNr) {
    const QByteArray png = Scheibenbild(startNr);
    const quint64 folge = m_folge;
    m_zumNetz->Einwerfen([this, startNr, folge, png] { m_netz->BildDa(startNr, folge, png); });
}

QByteArray LiveServer::Scheibenbild(int startNr) {
#ifdef TARVIK_MIT_SCHEIBENBILD
    const int n = RanglistenTeilnehmer(m_z);
    for (int p = 0; p < n; ++p) {
        const TTeilnehmerSatz& t = m_z.WettkampfDaten.Teilnehmer[p];
        if (t.StartNr != startNr || !SlotBenutzt(t)) continue;
        auto gemerkt = m_scheiben.constFind(p);
        if (gemerkt != m_scheiben.cend()) return *gemerkt;
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        ScheibenBild(m_z, p, std::max(0, LetzterSchuss(t)), true).save(&puffer, "PNG");
        m_scheiben.insert(p, png);
        return png;
    }
#else
    Q_UNUSED(startNr);
#endif
    return {};
}

} // namespace tarvik
