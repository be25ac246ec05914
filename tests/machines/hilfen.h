#pragma once
// What the machine tests share: a recorder for a component's events, a silent device, and
// the processor time of this process.

#include "comport.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace tarvik::test {

// Everything a component raised, in order, with the time since the recorder was made.
struct Ereignisse {
    QStringList daten;
    QList<int> fehler;
    QList<qint64> datenMs;
    QList<qint64> fehlerMs;
    QElapsedTimer uhr;

    explicit Ereignisse(TCustomComPort& k) {
        uhr.start();
        QObject::connect(&k, &TCustomComPort::OnData, &k,
                         [this](TCustomComPort*, const QString& d) {
                             daten << d;
                             datenMs << uhr.elapsed();
                         });
        QObject::connect(&k, &TCustomComPort::OnError, &k, [this](TCustomComPort*, int c) {
            fehler << c;
            fehlerMs << uhr.elapsed();
        });
    }
};

// A pseudo-terminal with nobody speaking on the other end.
class StillesGeraet {
public:
    StillesGeraet() {
        char name[256] = {};
        ::openpty(&m_master, &m_slave, name, nullptr, nullptr);
        termios t{};
        ::tcgetattr(m_slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_pfad = QString::fromLocal8Bit(name);
    }
    ~StillesGeraet() {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    StillesGeraet(const StillesGeraet&) = delete;
    StillesGeraet& operator=(const StillesGeraet&) = delete;
    QString Pfad() const { return m_pfad; }
    int Master() const { return m_master; }
    // What the component wrote so far.
    QByteArray Lesen() {
        QByteArray alles;
        char b[4096];
        for (ssize_t n; (n = ::read(m_master, b, sizeof b)) > 0;)
            alles.append(b, n);
        return alles;
    }
    void Schliessen() {
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_pfad;
};

// Processor time of the whole process, user and system, in milliseconds.
inline double ProzessCpuMs() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
           (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

} // namespace tarvik::test
