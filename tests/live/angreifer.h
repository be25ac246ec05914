#pragma once
// Hostile clients of the live server on raw loopback sockets, on a thread of their own, for the
// attack tests and benchmarks: they never read what the server sends, and open a connection
// again as soon as the server has closed one.

#include <QHostAddress>
#include <QtGlobal>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvik::test {

class Angreifer {
public:
    enum class Art {
        Pipeline,      // GET / after GET / on one connection, as fast as it goes
        Ereignisstrom, // GET /api/ereignisse, then silence
    };

    // verbindungen connections from adressen loopback addresses (127.0.2.1, …); a small
    // empfangspuffer (bytes, 0: the system's) makes the server's bytes pile up sooner.
    Angreifer(Art art, quint16 port, int verbindungen, int adressen, int empfangspuffer)
        : m_art(art), m_port(port), m_empfangspuffer(empfangspuffer) {
        for (int i = 0; i < verbindungen; ++i)
            m_fds.push_back({-1, quint32((127u << 24) | (2u << 8) | quint32(1 + i % adressen))});
        for (auto& v : m_fds)
            Oeffnen(v);
        m_faden = std::thread([this] { Laufen(); });
    }
    ~Angreifer() { Stoppen(); }
    Angreifer(const Angreifer&) = delete;
    Angreifer& operator=(const Angreifer&) = delete;

    void Stoppen() {
        m_halt = true;
        if (m_faden.joinable()) m_faden.join();
        for (auto& v : m_fds)
            if (v.fd >= 0) ::close(v.fd);
        m_fds.clear();
    }
    // Connections the server has closed so far.
    int Getrennt() const { return m_getrennt.load(); }
    // Request bytes the server has taken.
    long long Gesendet() const { return m_gesendet.load(); }

private:
    struct Verbindung {
        int fd;
        quint32 von;
    };

    void Oeffnen(Verbindung& v) {
        v.fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_empfangspuffer > 0)
            ::setsockopt(v.fd, SOL_SOCKET, SO_RCVBUF, &m_empfangspuffer, sizeof m_empfangspuffer);
        sockaddr_in quelle{};
        quelle.sin_family = AF_INET;
        quelle.sin_addr.s_addr = htonl(v.von);
        ::bind(v.fd, reinterpret_cast<sockaddr*>(&quelle), sizeof quelle);
        sockaddr_in ziel{};
        ziel.sin_family = AF_INET;
        ziel.sin_port = htons(m_port);
        ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(v.fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel) != 0) {
            ::close(v.fd);
            v.fd = -1;
            return;
        }
        ::fcntl(v.fd, F_SETFL, ::fcntl(v.fd, F_GETFL) | O_NONBLOCK);
        if (m_art == Art::Ereignisstrom) {
            static const char anfrage[] = "GET /api/ereignisse HTTP/1.1\r\nHost: x\r\n\r\n";
            const ssize_t n = ::send(v.fd, anfrage, sizeof anfrage - 1, MSG_NOSIGNAL);
            if (n > 0) m_gesendet += n;
        }
    }

    void Schliessen(Verbindung& v) {
        ::close(v.fd);
        v.fd = -1;
        ++m_getrennt;
    }

    void Laufen() {
        QByteArray anfragen;
        for (int i = 0; i < 64; ++i)
            anfragen += "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        std::vector<pollfd> warten;
        while (!m_halt) {
            warten.clear();
            for (auto& v : m_fds) {
                if (v.fd < 0) Oeffnen(v);
                if (v.fd < 0) continue;
                if (m_art == Art::Pipeline) {
                    const ssize_t n = ::send(v.fd, anfragen.constData(), size_t(anfragen.size()),
                                             MSG_DONTWAIT | MSG_NOSIGNAL);
                    if (n > 0) m_gesendet += n;
                    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                        Schliessen(v);
                        continue;
                    }
                }
                // Never read: only ask whether the server has gone.
                const short auf =
                    m_art == Art::Pipeline ? short(POLLRDHUP | POLLOUT) : short(POLLRDHUP);
                warten.push_back({v.fd, auf, 0});
            }
            ::poll(warten.data(), nfds_t(warten.size()), 20);
            for (const pollfd& p : warten) {
                if (!(p.revents & (POLLRDHUP | POLLHUP | POLLERR))) continue;
                for (auto& v : m_fds)
                    if (v.fd == p.fd) Schliessen(v);
            }
        }
    }

    Art m_art;
    quint16 m_port;
    int m_empfangspuffer;
    std::vector<Verbindung> m_fds;
    std::thread m_faden;
    std::atomic<bool> m_halt{false};
    std::atomic<int> m_getrennt{0};
    std::atomic<long long> m_gesendet{0};
};

// Resident memory of this process in bytes.
inline qint64 Speicher() {
    long seiten = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &seiten, &resident) != 2) resident = 0;
    std::fclose(f);
    return qint64(resident) * ::sysconf(_SC_PAGESIZE);
}

} // namespace tarvik::test
