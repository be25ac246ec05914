/*
 * Carries a signal from its handler to the event loop through a socket pair shared file-wide. The
 * constructor opens the pair before installing the handlers, Lesen drains it, and the destructor
 * undoes these steps in reverse. Outside Unix the object does nothing.
 */
#include "signalwaechter.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tarvik {

#ifdef Q_OS_UNIX
namespace {

// The handler writes to end 0 and Lesen reads from end 1; -1 means no instance holds the pair.
int g_rohr[2] = {-1, -1};
constexpr int kSignale[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_vorher[std::size(kSignale)];

extern "C" void SignalAngekommen(int signal) {
    const int gesichert = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe means an end is already under way; nothing else may be done here.
    [[maybe_unused]] const ssize_t n = ::write(g_rohr[0], &byte, 1);
    // The interrupted code may be about to check errno, which write can change.
    errno = gesichert;
}

} // namespace
#endif

Signalwaechter::Signalwaechter(QObject* eltern) : QObject(eltern) {
#ifdef Q_OS_UNIX
    if (g_rohr[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_rohr) != 0) {
        qWarning("Signalwaechter: kein Signalrohr");
        return;
    }
    ::fcntl(g_rohr[0], F_SETFL, ::fcntl(g_rohr[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_rohr[1], F_SETFL, ::fcntl(g_rohr[1], F_GETFL) | O_NONBLOCK);
    m_melder = new QSocketNotifier(g_rohr[1], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, &Signalwaechter::Lesen);
    struct sigaction aktion {};
    aktion.sa_handler = SignalAngekommen;
    sigemptyset(&aktion.sa_mask);
    aktion.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignale); ++i)
        ::sigaction(kSignale[i], &aktion, &g_vorher[i]);
#endif
}

Signalwaechter::~Signalwaechter() {
#ifdef Q_OS_UNIX
    // Without a notifier the constructor gave up early, so the pair and handlers may belong to
    // another instance.
    if (!m_melder) return;
    for (std::size_t i = 0; i < std::size(kSignale); ++i)
        ::sigaction(kSignale[i], &g_vorher[i], nullptr);
    delete m_melder;
    m_melder = nullptr;
    ::close(g_rohr[0]);
    ::close(g_rohr[1]);
    g_rohr[0] = g_rohr[1] = -1;
#endif
}

void Signalwaechter::Lesen() {
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    int letztes = 0;
    // Non-blocking, so an empty pair ends the loop. Signals 2 and 15 queued together give one
    // emission, with 15.
    while (::read(g_rohr[1], &byte, 1) == 1)
        letztes = byte;
    if (letztes) Q_EMIT BeendenAngefordert(letztes);
#endif
}

} // namespace tarvik
