#pragma once
// A plain HTTP client for the live server tests, on the test's own event loop (the server runs
// on the same thread, so nothing here may block).

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTest>

namespace tarvik::test {

struct Antwort {
    int status = 0;
    QByteArray kopf; // status line and headers
    QByteArray koerper;
    QByteArray Feld(const QByteArray& name) const {
        for (const QByteArray& zeile : kopf.split('\n')) {
            const qsizetype d = zeile.indexOf(':');
            if (d > 0 && zeile.left(d).trimmed().toLower() == name.toLower())
                return zeile.mid(d + 1).trimmed();
        }
        return {};
    }
};

class Klient {
public:
    // von: the loopback address to come from (127.x.y.z), so that tests can be many clients.
    explicit Klient(quint16 port, const QHostAddress& von = {}) {
        // Straight to the server, whatever proxy this computer is set to.
        m_socket.setProxy(QNetworkProxy::NoProxy);
        if (!von.isNull()) m_socket.bind(von);
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }

    // False as soon as the connection is refused.
    bool Verbunden(int ms = 3000) {
        (void)QTest::qWaitFor(
            [this] {
                return m_socket.state() == QAbstractSocket::ConnectedState ||
                       m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    void Schreiben(const QByteArray& daten) { m_socket.write(daten); }
    // Everything received so far.
    QByteArray Empfangen() {
        m_daten += m_socket.readAll();
        return m_daten;
    }
    bool Getrennt(int ms = 3000) {
        return QTest::qWaitFor(
            [this] {
                Empfangen();
                return m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
    }
    // Waits until the text has come n times.
    bool WarteAuf(const QByteArray& text, int n = 1, int ms = 3000) {
        return QTest::qWaitFor([&] { return Empfangen().count(text) >= n; }, ms);
    }
    // One whole answer (by Content-Length, or to the end of the connection).
    Antwort Lesen(int ms = 3000) {
        Antwort a;
        (void)QTest::qWaitFor(
            [&] {
                const QByteArray d = Empfangen();
                const qsizetype ende = d.indexOf("\r\n\r\n");
                if (ende < 0) return m_socket.state() == QAbstractSocket::UnconnectedState;
                a.kopf = d.left(ende);
                const QByteArray laenge = a.Feld("Content-Length");
                a.koerper = d.mid(ende + 4);
                // A HEAD answer names the length without sending the body.
                const bool zu = m_socket.state() == QAbstractSocket::UnconnectedState;
                return zu || (!laenge.isEmpty() && a.koerper.size() >= laenge.toLongLong());
            },
            ms);
        const QList<QByteArray> statuszeile = a.kopf.left(a.kopf.indexOf('\r')).split(' ');
        if (statuszeile.size() >= 2) a.status = statuszeile[1].toInt();
        return a;
    }
    QTcpSocket& Socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_daten;
};

// A request with Connection: close, and its answer.
inline Antwort Anfrage(quint16 port, const QByteArray& roh, const QHostAddress& von = {}) {
    Klient k(port, von);
    if (!k.Verbunden()) return {};
    k.Schreiben(roh);
    Antwort a = k.Lesen();
    return a;
}

inline Antwort Holen(quint16 port, const QByteArray& pfad, const QHostAddress& von = {}) {
    return Anfrage(port, "GET " + pfad + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", von);
}

// The n-th of many loopback client addresses (127.0.1.1, 127.0.1.2, …).
inline QHostAddress Schleifenadresse(int n) {
    return QHostAddress(
        quint32((127u << 24) | (1u << 8) | quint32(1 + n % 250) | (quint32(n / 250) << 16)));
}

} // namespace tarvik::test
