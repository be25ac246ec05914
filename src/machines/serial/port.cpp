#include "serial/port.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tarvik::serial {

namespace {

using Clock = std::chrono::steady_clock;

speed_t Geschwindigkeit(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

QString Grund(int fehler) {
    switch (fehler) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("Die Schnittstelle ist nicht vorhanden");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case EBUSY:
    case EWOULDBLOCK:
        return QStringLiteral("Die Schnittstelle wird von einem anderen Programm benutzt");
    case ENOTTY:
    case EINVAL:
    case EISDIR:
        return QStringLiteral("Das Gerät ist keine serielle Schnittstelle");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return QStringLiteral("Ungültiger Name der Schnittstelle");
    default:
        return QStringLiteral("Systemfehler");
    }
}

[[noreturn]] void Fehlschlag(const QString& name, const QString& pfad, int fehler) {
    throw PortError(OeffnenFehlertext(name, pfad, fehler), fehler);
}

int Wartezeit(Clock::time_point bis) {
    const auto rest = std::chrono::duration_cast<milliseconds>(bis - Clock::now()).count();
    return rest < 0 ? 0 : static_cast<int>(rest) + 1;
}

} // namespace

QString OeffnenFehlertext(const QString& name, const QString& pfad, int fehler) {
    const QString wer = name == pfad ? name : QStringLiteral("%1 (%2)").arg(name, pfad);
    QString text = QStringLiteral("Die Schnittstelle %1 kann nicht geöffnet werden: %2 "
                                  "(Systemfehler %3).")
                       .arg(wer, Grund(fehler))
                       .arg(fehler);
    // Serial devices belong to the group dialout on Debian; a new user is not in it.
    if (fehler == EACCES || fehler == EPERM)
        text += QStringLiteral("\nAbhilfe: Benutzer zur Gruppe dialout hinzufügen "
                               "(sudo adduser $USER dialout), dann ab- und wieder anmelden.");
    return text;
}

PortError::PortError(const QString& meldung, int systemFehler)
    : std::runtime_error(meldung.toStdString()), m_meldung(meldung), m_systemFehler(systemFehler) {}

Port::Port() = default;

Port::~Port() {
    close();
}

QString Port::resolveName(const QString& name) {
    const QString n = name.trimmed();
#ifdef __linux__
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto treffer = com.match(n);
    if (treffer.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(treffer.captured(1).toInt() - 1);
#endif
    // A name without a leading slash lives under /dev, also one with a folder ("pts/3");
    // only a path that says it is relative ("./m", a link beside the final) stays as it is.
    if (!n.isEmpty() && !n.startsWith(QLatin1Char('/')) && !n.startsWith(QLatin1String("./")) &&
        !n.startsWith(QLatin1String("../")))
        return QStringLiteral("/dev/") + n;
    return n;
}

void Port::open(const QString& name, const LineSettings& settings) {
    close();
    const QString pfad = resolveName(name);
    if (pfad.isEmpty()) Fehlschlag(name, pfad, ENOENT);
    const int fd =
        ::open(pfad.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fehlschlag(name, pfad, errno);
    auto aufgeben = [&](int fehler) {
        ::close(fd);
        Fehlschlag(name, pfad, fehler);
    };
    termios t{};
    if (::tcgetattr(fd, &t) != 0) aufgeben(errno == EINVAL ? ENOTTY : errno);
    // Another program of ours (or anything that locks) holding the port makes it busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) aufgeben(errno);
    ::ioctl(fd, TIOCEXCL);

    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR | ISTRIP);
    // Reads never block (O_NONBLOCK); with VMIN 1 an empty port answers EAGAIN, so that a
    // read of 0 bytes means the device is gone.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, Geschwindigkeit(settings.baud));
    ::cfsetospeed(&t, Geschwindigkeit(settings.baud));
    if (::tcsetattr(fd, TCSANOW, &t) != 0) aufgeben(errno);
    int linien = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &linien); // a pseudo-terminal has no modem lines
    ::tcflush(fd, TCIOFLUSH);

    const int wecker = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wecker < 0) aufgeben(errno);

    m_fd = fd;
    m_path = pfad;
    m_settings = settings;
    {
        // Under the lock: requestStop may come from another thread at any time.
        std::lock_guard lock(m_mutex);
        m_wakeFd = wecker;
        m_input.clear();
        m_lost = false;
        m_lostReported = false;
        m_quit = false;
        m_rxRequested = false;
        m_fakeChanged = false;
    }
    m_stop = false;
    // Without receive or DSR reports nobody needs an event thread: the waits read the device
    // themselves, which spares a thread hand-over for every byte of a polled machine.
    m_direct = !m_rxHandler && !m_dsrHandler && !settings.watchDsr;
    if (!m_direct) {
        const bool dsrBeimOeffnen = dsr();
        m_thread = std::thread([this, dsrBeimOeffnen] { eventLoop(dsrBeimOeffnen); });
    }
}

void Port::close() {
    if (m_fd < 0) return;
    requestStop();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    wake();
    if (m_thread.joinable()) m_thread.join();
    ::ioctl(m_fd, TIOCNXCL);
    std::lock_guard lock(m_mutex);
    ::close(m_fd); // also drops the lock
    ::close(m_wakeFd);
    m_fd = -1;
    m_wakeFd = -1;
    m_input.clear();
}

bool Port::isLost() const {
    std::lock_guard lock(m_mutex);
    return m_lost;
}

void Port::requestStop() {
    {
        // The wake-up under the lock, so that a close on another thread cannot take the
        // descriptor away in between.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        wake();
    }
    m_cv.notify_all();
}

bool Port::fillLocked() {
    if (m_fd < 0 || m_lost) return false;
    char stueck[4096];
    bool neu = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, stueck, sizeof stueck);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (stueck[i] == '\0' && m_settings.discardNull) continue;
                if (m_input.size() >= kInputLimit) break;
                m_input.append(stueck[i]);
                neu = true;
            }
            if (n < static_cast<ssize_t>(sizeof stueck)) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) m_lost = true;
        break;
    }
    return neu;
}

void Port::reportLost() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_lost || m_lostReported) return;
        m_lostReported = true;
    }
    m_cv.notify_all();
    if (m_lostHandler) m_lostHandler();
}

void Port::fillDirect() {
    if (!m_direct) return;
    {
        std::lock_guard lock(m_mutex);
        fillLocked();
    }
    reportLost();
}

Wait Port::waitForInput(milliseconds limit) {
    if (m_direct) return waitDirect(limit, true);
    std::unique_lock lock(m_mutex);
    auto fertig = [&] { return m_stop.load() || !m_input.isEmpty() || m_lost || m_fd < 0; };
    if (limit < milliseconds::zero())
        m_cv.wait(lock, fertig);
    else
        m_cv.wait_for(lock, limit, fertig);
    if (m_stop) return Wait::Stopped;
    if (!m_input.isEmpty()) return Wait::Ready;
    if (m_lost || m_fd < 0) return Wait::Lost;
    return Wait::Timeout;
}

Wait Port::pause(milliseconds time) {
    if (m_direct) return waitDirect(time, false);
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, time, [&] { return m_stop.load() || m_lost || m_fd < 0; });
    if (m_stop) return Wait::Stopped;
    if (m_lost || m_fd < 0) return Wait::Lost;
    return Wait::Timeout;
}

Wait Port::waitDirect(milliseconds limit, bool eingabe) {
    const auto bis = limit < milliseconds::zero() ? Clock::time_point::max() : Clock::now() + limit;
    // A polled machine's answer is usually there already: one read takes it, without a poll.
    if (eingabe) {
        std::lock_guard lock(m_mutex);
        if (m_input.isEmpty() && !m_stop) fillLocked();
    }
    for (;;) {
        reportLost();
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return Wait::Stopped;
            if (eingabe && !m_input.isEmpty()) return Wait::Ready;
            if (m_lost || m_fd < 0) return Wait::Lost;
        }
        const int warte = bis == Clock::time_point::max() ? -1 : Wartezeit(bis);
        // While pausing only a hang-up of the device counts; poll reports it without asking.
        pollfd fds[2] = {{m_fd, short(eingabe ? POLLIN : 0), 0}, {m_wakeFd, POLLIN, 0}};
        const int r = ::poll(fds, 2, warte);
        if (r == 0) return Wait::Timeout;
        if (r < 0 && errno != EINTR) {
            std::lock_guard lock(m_mutex);
            m_lost = true;
            continue;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t zaehler = 0;
            [[maybe_unused]] auto gelesen = ::read(m_wakeFd, &zaehler, sizeof zaehler);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            std::lock_guard lock(m_mutex);
            if (!fillLocked() && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) m_lost = true;
        }
    }
}

int Port::bytesWaiting() {
    fillDirect();
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_input.size());
}

QByteArray Port::read(int max) {
    {
        std::lock_guard lock(m_mutex);
        if (m_input.size() < max && m_direct) fillLocked();
    }
    reportLost();
    std::lock_guard lock(m_mutex);
    const qsizetype n = std::min<qsizetype>(std::max(max, 0), m_input.size());
    QByteArray teil = m_input.left(n);
    m_input.remove(0, n);
    return teil;
}

int Port::peek() {
    {
        std::lock_guard lock(m_mutex);
        if (m_input.isEmpty() && m_direct) fillLocked();
    }
    reportLost();
    std::lock_guard lock(m_mutex);
    return m_input.isEmpty() ? -1 : static_cast<unsigned char>(m_input[0]);
}

bool Port::write(QByteArrayView bytes) {
    std::lock_guard schreiben(m_writeMutex);
    if (m_fd < 0) return false;
    // The bytes take their time on the wire; a port that stays blocked much longer than that
    // (nobody reads the other end of a pseudo-terminal) gives up instead of hanging.
    const auto grenze =
        milliseconds(1000 + bytes.size() * 10 * 1000 / std::max(m_settings.baud, 1));
    const auto bis = Clock::now() + grenze;
    qsizetype fort = 0;
    while (fort < bytes.size()) {
        const ssize_t n =
            ::write(m_fd, bytes.data() + fort, static_cast<size_t>(bytes.size() - fort));
        if (n > 0) {
            fort += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        pollfd p{m_fd, POLLOUT, 0};
        const int warte = Wartezeit(bis);
        if (warte == 0 || ::poll(&p, 1, warte) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

bool Port::writeAhead(char byte) {
    // POSIX has no way to put a byte in front of what the driver already holds; our writes
    // hand every message over whole, so the byte goes out right after the one in progress.
    return write(QByteArrayView(&byte, 1));
}

void Port::clear() {
    std::lock_guard lock(m_mutex); // the event thread reads the device under this lock too
    if (m_fd >= 0) ::tcflush(m_fd, TCIOFLUSH);
    m_input.clear();
}

void Port::clearInput() {
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0) ::tcflush(m_fd, TCIFLUSH);
    m_input.clear();
}

bool Port::deviceDsr(bool* supported) const {
    int status = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &status) != 0) {
        *supported = false;
        return true;
    }
    *supported = true;
    return (status & TIOCM_DSR) != 0;
}

bool Port::dsr() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_fakeDsr) return *m_fakeDsr;
    }
    bool supported = false;
    return deviceDsr(&supported);
}

void Port::fakeDsr(std::optional<bool> zustand) {
    {
        std::lock_guard lock(m_mutex);
        m_fakeDsr = zustand;
        m_fakeChanged = true;
    }
    wake();
}

void Port::setRxHandler(std::function<void(int)> handler) {
    m_rxHandler = std::move(handler);
}
void Port::setDsrHandler(std::function<void(bool)> handler) {
    m_dsrHandler = std::move(handler);
}
void Port::setLostHandler(std::function<void()> handler) {
    m_lostHandler = std::move(handler);
}

void Port::notifyRx() {
    {
        std::lock_guard lock(m_mutex);
        m_rxRequested = true;
    }
    wake();
}

void Port::wake() {
    const uint64_t eins = 1;
    if (m_wakeFd >= 0) [[maybe_unused]]
        auto r = ::write(m_wakeFd, &eins, sizeof eins);
}

void Port::eventLoop(bool letzteDsr) {
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // The modem lines give no event that poll could wait for; the DSR watch looks at them
        // every 50 ms, and only a component that asks for it pays that.
        const int r = ::poll(fds, 2, m_settings.watchDsr ? 50 : -1);
        bool neu = false;
        bool rx = false;
        bool dsrGemeldet = false;
        bool weg = r < 0 && errno != EINTR;
        if (fds[1].revents & POLLIN) {
            uint64_t zaehler = 0;
            [[maybe_unused]] auto gelesen = ::read(m_wakeFd, &zaehler, sizeof zaehler);
            std::lock_guard lock(m_mutex);
            if (m_quit) return;
            rx = m_rxRequested;
            m_rxRequested = false;
            dsrGemeldet = m_fakeChanged;
            m_fakeChanged = false;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            std::lock_guard lock(m_mutex);
            neu = fillLocked();
            if (!neu && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) m_lost = true;
            weg = weg || m_lost;
        }
        if (neu) m_cv.notify_all();
        if (weg) {
            {
                std::lock_guard lock(m_mutex);
                m_lost = true;
            }
            reportLost();
            return;
        }
        if (m_settings.watchDsr || dsrGemeldet) {
            const bool jetzt = dsr();
            if (jetzt != letzteDsr) {
                letzteDsr = jetzt;
                if (m_settings.watchDsr && m_dsrHandler) m_dsrHandler(jetzt);
            }
        }
        if ((neu || rx) && m_rxHandler) {
            const int wartend = bytesWaiting();
            if (wartend > 0) m_rxHandler(wartend);
        }
    }
}

} // namespace tarvik::serial
