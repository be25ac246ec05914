#include "liveserver.h"

#include "httpanfrage.h"
#include "livestand.h"

#include "core/finaldaten.h"
#include "ranking/rangfolge.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

#ifdef TARVIK_MIT_SCHEIBENBILD
#include "target/scheibenbild.h"
#endif

namespace tarvik {

struct LiveServer::Verbindung {
    QTcpSocket* socket = nullptr;
    QByteArray eingang;
    QTimer leerlauf;
    QElapsedTimer zuletzt;  // since the last byte in or out
    qint64 koerperRest = 0; // body bytes still to drop
    bool ereignisse = false;
    bool geschlossen = false; // answered for the last time; input is dropped
    bool ausklingend = false; // our side is shut, waiting for the client to close
};

namespace {

// How long a client may go on sending after its last answer.
constexpr std::chrono::milliseconds kAusklingen{2000};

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

} // namespace

QByteArray Ereignis(const char* name, const QByteArray& daten) {
    QByteArray e = QByteArray("event: ") + name + '\n';
    for (const QByteArray& zeile : daten.trimmed().split('\n'))
        e += "data: " + zeile + '\n';
    return e + '\n';
}

LiveServer::LiveServer(Zustand& z, QObject* eltern) : QObject(eltern), m_z(z) {
    connect(&m_server, &QTcpServer::newConnection, this, &LiveServer::Annehmen);
    connect(m_z.Melder.get(), &Aenderungsmelder::Geaendert, this, &LiveServer::FinaleGeaendert);
    connect(m_z.Melder.get(), &Aenderungsmelder::Zeitanzeige, this, &LiveServer::ZeitGeaendert);
    connect(&m_lebenszeichen, &QTimer::timeout, this, [this] { Senden(": \n\n"); });
}

LiveServer::~LiveServer() {
    Beenden();
}

bool LiveServer::MitScheibenbild() {
#ifdef TARVIK_MIT_SCHEIBENBILD
    return true;
#else
    return false;
#endif
}

bool LiveServer::Starten(const QHostAddress& adresse, quint16 port) {
    Beenden();
    m_fehler.clear();
    if (!m_server.listen(adresse, port)) {
        switch (m_server.serverError()) {
        case QAbstractSocket::AddressInUseError:
            m_fehler = QStringLiteral("Der Port ist schon belegt (von einem anderen Programm "
                                      "oder einem zweiten Tarvik).");
            break;
        case QAbstractSocket::SocketAccessError:
            m_fehler = QStringLiteral("Der Port darf nicht benutzt werden (Ports unter 1024 "
                                      "brauchen besondere Rechte).");
            break;
        case QAbstractSocket::SocketAddressNotAvailableError:
            m_fehler = QStringLiteral("Die Adresse gehört nicht zu diesem Rechner.");
            break;
        default:
            m_fehler = m_server.errorString();
        }
        return false;
    }
    m_lebenszeichen.start(m_grenzen.Lebenszeichen);
    return true;
}

void LiveServer::Beenden() {
    m_server.close();
    m_lebenszeichen.stop();
    const QList<QTcpSocket*> sockets = m_verbindungen.keys();
    for (QTcpSocket* s : sockets) {
        s->abort();
        Entfernen(s);
    }
}

void LiveServer::Annehmen() {
    while (m_server.hasPendingConnections()) {
        QTcpSocket* s = m_server.nextPendingConnection();
        if (!s) break;
        if (m_verbindungen.size() >= m_grenzen.MaxKlienten && !PlatzMachen()) {
            // Full of event clients: say so and let go. The timer ends it should the client
            // not even take these few bytes.
            s->write(Kopfzeilen(503, "text/plain; charset=utf-8", 0, true, "Retry-After: 5\r\n"));
            s->disconnectFromHost();
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(1000, s, [s] {
                s->abort();
                s->deleteLater();
            });
            continue;
        }
        auto* v = new Verbindung;
        v->socket = s;
        // The socket takes no more than a request may hold; the rest waits in the kernel.
        s->setReadBufferSize(m_grenzen.MaxKopf + m_grenzen.MaxKoerper);
        v->leerlauf.setSingleShot(true);
        v->leerlauf.setInterval(m_grenzen.Leerlauf);
        v->zuletzt.start();
        m_verbindungen.insert(s, v);
        // Queued: the abort removes the connection and with it this timer.
        connect(
            &v->leerlauf, &QTimer::timeout, s, [s] { s->abort(); }, Qt::QueuedConnection);
        connect(s, &QTcpSocket::readyRead, this, [this, v] { Lesen(v); });
        connect(s, &QTcpSocket::bytesWritten, this, [this, v] {
            v->zuletzt.restart();
            if (!v->ereignisse) v->leerlauf.start();
            if (v->geschlossen && v->socket->bytesToWrite() == 0) Ausklingen(v);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { Entfernen(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] {
            if (s->state() == QAbstractSocket::UnconnectedState) Entfernen(s);
        });
        v->leerlauf.start();
        if (s->bytesAvailable() > 0) Lesen(v);
    }
}

bool LiveServer::PlatzMachen() {
    // The connection that has been quiet longest without an answer underway gives way, so
    // idle or trickling connections cannot keep the page from new spectators.
    Verbindung* aeltester = nullptr;
    for (Verbindung* v : std::as_const(m_verbindungen)) {
        if (v->ereignisse || v->socket->bytesToWrite() > 0) continue;
        if (!aeltester || v->zuletzt.elapsed() > aeltester->zuletzt.elapsed()) aeltester = v;
    }
    if (!aeltester) return false;
    QTcpSocket* s = aeltester->socket;
    s->abort();
    Entfernen(s);
    return true;
}

void LiveServer::Entfernen(QTcpSocket* socket) {
    Verbindung* v = m_verbindungen.take(socket);
    if (!v) return;
    m_ereignisklienten.removeOne(v);
    socket->disconnect(this);
    socket->deleteLater();
    delete v;
}

void LiveServer::Lesen(Verbindung* v) {
    QTcpSocket* s = v->socket;
    v->zuletzt.restart();
    if (v->geschlossen || v->ereignisse) {
        // Nothing more is read from these; dropping keeps the kernel buffer moving.
        s->readAll();
        return;
    }
    // The idle time runs from a request's first byte: a head sent a byte at a time does not
    // keep its connection for ever.
    if (v->eingang.isEmpty()) v->leerlauf.start();
    v->eingang += s->readAll();
    while (m_verbindungen.contains(s) && !v->geschlossen && !v->ereignisse) {
        if (v->koerperRest > 0) {
            const qint64 weg = std::min<qint64>(v->koerperRest, v->eingang.size());
            v->eingang.remove(0, weg);
            v->koerperRest -= weg;
            if (v->koerperRest > 0) return;
        }
        const Anfragekopf k = AnfragekopfLesen(v->eingang, m_grenzen.MaxKopf, m_grenzen.MaxKoerper);
        if (k.Status == 0) return;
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

bool LiveServer::Bearbeiten(Verbindung* v, const HttpAnfrage& a) {
    const bool kopf = a.Methode == "HEAD";
    const QByteArray& pfad = a.Pfad;

    if (pfad == "/" || pfad == "/index.html") {
        Antworten(v, 200, "text/html; charset=utf-8", SeiteHtml(Stand(), true), kopf, a.Schliessen,
                  kSeitenregeln);
    } else if (pfad == "/api/stand") {
        Antworten(v, 200, "application/json; charset=utf-8", Stand(), kopf, a.Schliessen);
    } else if (pfad == "/api/ereignisse") {
        EreignisseBeginnen(v, kopf);
        return false;
    } else {
        static const QRegularExpression scheibe(QStringLiteral("^/scheibe/([0-9]{1,6})\\.png$"));
        const QRegularExpressionMatch m = scheibe.match(QString::fromLatin1(pfad));
        const QByteArray bild = m.hasMatch() ? Scheibenbild(m.captured(1).toInt()) : QByteArray();
        if (bild.isEmpty())
            Antworten(v, 404, "text/plain; charset=utf-8", "Nicht gefunden\n", kopf, a.Schliessen);
        else
            Antworten(v, 200, "image/png", bild, kopf, a.Schliessen);
    }
    return !a.Schliessen;
}

void LiveServer::Antworten(Verbindung* v, int status, const QByteArray& typ,
                           const QByteArray& koerper, bool kopf, bool schliessen,
                           const QByteArray& weitere) {
    QTcpSocket* s = v->socket;
    QByteArray aus = Kopfzeilen(status, typ, koerper.size(), schliessen, weitere);
    if (!kopf) aus += koerper;
    s->write(aus);
    // The connection ends once the answer is out; the idle timer ends a client that never
    // takes it.
    if (schliessen) v->geschlossen = true;
}

void LiveServer::Ausklingen(Verbindung* v) {
#ifdef Q_OS_UNIX
    // Only our side is closed: what the client still sends is read and dropped until it
    // closes too. Closing at once with unread input would reset the connection, and the
    // client could lose the answer (a 431 to a header it is still sending, for example).
    if (v->ausklingend) return;
    v->ausklingend = true;
    ::shutdown(int(v->socket->socketDescriptor()), SHUT_WR);
    v->leerlauf.start(kAusklingen);
#else
    v->socket->disconnectFromHost();
#endif
}

void LiveServer::Fehlerantwort(Verbindung* v, int status, const char* text) {
    const QByteArray weitere = status == 405 ? QByteArray("Allow: GET, HEAD\r\n") : QByteArray();
    Antworten(v, status, "text/plain; charset=utf-8", QByteArray(text) + '\n', false, true,
              weitere);
}

void LiveServer::EreignisseBeginnen(Verbindung* v, bool kopf) {
    QByteArray aus = Kopfzeilen(200, "text/event-stream; charset=utf-8", -1, kopf, {});
    if (kopf) {
        v->socket->write(aus);
        v->geschlossen = true;
        return;
    }
    v->ereignisse = true;
    v->eingang.clear();
    v->leerlauf.stop();
    m_ereignisklienten.append(v);
    aus += "retry: 2000\n\n";
    aus += Ereignis("stand", Stand());
    v->socket->write(aus);
}

void LiveServer::Senden(const QByteArray& ereignis) {
    // By socket, looked up each time: a failing write may end a connection on the way.
    QList<QTcpSocket*> sockets;
    sockets.reserve(m_ereignisklienten.size());
    for (const Verbindung* v : std::as_const(m_ereignisklienten))
        sockets.append(v->socket);
    QList<QTcpSocket*> zuLangsam;
    for (QTcpSocket* s : std::as_const(sockets)) {
        if (!m_verbindungen.contains(s)) continue;
        if (s->bytesToWrite() > m_grenzen.MaxRueckstau) {
            zuLangsam.append(s);
            continue;
        }
        s->write(ereignis);
    }
    // A phone that takes nothing would only pile up the standings in memory; it may come back
    // and gets the whole standings again.
    for (QTcpSocket* s : std::as_const(zuLangsam)) {
        if (!m_verbindungen.contains(s)) continue;
        s->abort();
        Entfernen(s);
    }
    Q_EMIT Gesendet(int(m_ereignisklienten.size()));
}

void LiveServer::FinaleGeaendert() {
    m_stand.clear();
    m_scheiben.clear();
    ++m_folge;
    if (m_ereignisklienten.isEmpty()) return;
    Senden("id: " + QByteArray::number(m_folge) + '\n' + Ereignis("stand", Stand()));
}

void LiveServer::ZeitGeaendert(Zeitart art, const QString& text, bool laeuft) {
    m_stand.clear();
    if (m_ereignisklienten.isEmpty()) return;
    Senden(Ereignis("zeit", ZeitJson(art, text, laeuft)));
}

const QByteArray& LiveServer::Stand() {
    if (m_stand.isEmpty()) m_stand = LiveStandJson(m_z);
    return m_stand;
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
