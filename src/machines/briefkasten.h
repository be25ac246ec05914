#pragma once
// The main-thread mailbox of a machine component. Any thread drops (kind, text, value)
// letters in; the main thread takes them out in the order they were posted and hands each to
// the component. An eventfd watched by a QSocketNotifier wakes the main thread; the letters
// themselves pass under a mutex, so nothing but our own queue crosses threads.

#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace tarvik {

struct Brief {
    int art = 0;
    QByteArray text;
    int wert = 0;
};

class Briefkasten {
public:
    using Zusteller = std::function<void(const Brief&)>;

    // Create on the main thread; the Zusteller runs there.
    explicit Briefkasten(Zusteller zusteller);
    ~Briefkasten();
    Briefkasten(const Briefkasten&) = delete;
    Briefkasten& operator=(const Briefkasten&) = delete;

    // Any thread.
    void Einwerfen(Brief brief);
    // Main thread: delivers what is waiting now (also what the notifier would deliver later).
    void Zustellen();

private:
    Zusteller m_zusteller;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_melder;
    std::shared_ptr<bool> m_lebt;
    std::mutex m_mutex;
    std::deque<Brief> m_briefe;
};

} // namespace tarvik
