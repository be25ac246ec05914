#include "briefkasten.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tarvik {

Briefkasten::Briefkasten(Zusteller zusteller)
    : m_zusteller(std::move(zusteller)), m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_lebt(std::make_shared<bool>(true)) {
    if (m_fd >= 0) {
        m_melder = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_melder.get(), &QSocketNotifier::activated, m_melder.get(),
                         [this] { Zustellen(); });
    }
}

Briefkasten::~Briefkasten() {
    *m_lebt = false;
    m_melder.reset();
    if (m_fd >= 0) ::close(m_fd);
}

void Briefkasten::Einwerfen(Brief brief) {
    {
        std::lock_guard lock(m_mutex);
        m_briefe.push_back(std::move(brief));
    }
    const uint64_t eins = 1;
    if (m_fd >= 0) [[maybe_unused]]
        auto r = ::write(m_fd, &eins, sizeof eins);
}

void Briefkasten::Zustellen() {
    uint64_t zaehler = 0;
    if (m_fd >= 0) [[maybe_unused]]
        auto r = ::read(m_fd, &zaehler, sizeof zaehler);
    // A handler may run a modal loop (which delivers the next letters itself) or even
    // destroy the component; each letter is taken out before it is handed on.
    const std::shared_ptr<bool> lebt = m_lebt;
    for (;;) {
        Brief brief;
        {
            std::lock_guard lock(m_mutex);
            if (m_briefe.empty()) return;
            brief = std::move(m_briefe.front());
            m_briefe.pop_front();
        }
        m_zusteller(brief);
        if (!*lebt) return;
    }
}

} // namespace tarvik
