/*
 * Runs the line-based connection to a Disag RM III from the main thread. The port handlers only
 * post letters, and SyncWindowProc() turns these into reading, line splitting and the DSR watch.
 * The watch is a one-shot thread that posts a numbered letter when its time is up, so an expiry is
 * judged on the main thread as well.
 */
#include "rm3com.h"

namespace tarvik {

TTimeoutThread::TTimeoutThread(std::chrono::milliseconds limit, std::function<void()> callback)
    : m_thread([this, limit, callback = std::move(callback)] {
          std::unique_lock lock(m_mutex);
          // The predicate also catches a stop set before the wait began; true means stopped, false
          // that the limit passed.
          if (m_cv.wait_for(lock, limit, [&] { return m_stop; })) return;
          lock.unlock();
          callback();
      }) {}

TTimeoutThread::~TTimeoutThread() {
    Stop();
    // The join means that the callback must not destroy its own TTimeoutThread.
    if (m_thread.joinable()) m_thread.join();
}

void TTimeoutThread::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
}

TRm3Com::TRm3Com(QObject* parent) : TCustomComPort({2400, true, true}, parent) {
    m_port.setRxHandler([this](int) { Post({kBriefEmpfang, {}, 0}); });
    m_port.setDsrHandler([this](bool an) { Post({kBriefDsr, {}, an ? 1 : 0}); });
}

TRm3Com::~TRm3Com() {
    SetConnected(false);
}

void TRm3Com::SetInitString(const QString& wert) {
    m_einstellstring = wert;
    if (m_opened) m_port.write(Bytes1252(wert) + '\r');
}

void TRm3Com::OnAfterOpenEvent() {
    m_opened = true;
    SetInitString(m_einstellstring);
}

void TRm3Com::OnBeforeCloseEvent() {
    m_opened = false;
    m_timeout.reset();
}

void TRm3Com::SyncWindowProc(const Brief& brief) {
    switch (brief.art) {
    case kBriefEmpfang:
        RxCharEvent();
        break;
    case kBriefDsr:
        OnDSRChangeEvent(brief.wert != 0);
        break;
    case kBriefZeitablauf:
        // Only the watch that is still running counts; one cancelled meanwhile does not.
        if (m_timeout && brief.wert == m_timeoutNummer) {
            m_timeout.reset();
            Rm3TimeoutError();
        }
        break;
    default:
        TCustomComPort::SyncWindowProc(brief);
        break;
    }
}

void TRm3Com::RxCharEvent() {
    if (!Connected()) return;
    EmpfangVerarbeiten(m_port.read(serial::Port::kInputLimit));
}

void TRm3Com::EmpfangVerarbeiten(QByteArrayView bytes) {
    for (char b : bytes) {
        if (b == '\0') continue;
        if (b != '\r') {
            // An overlong line is dropped and collecting restarts with the current byte; the cap
            // keeps a stream without CR from growing the buffer.
            if (m_zeile.size() >= kZeileMax) m_zeile.clear();
            m_zeile.append(b);
            continue;
        }
        const QByteArray zeile = std::move(m_zeile);
        m_zeile.clear();
        if (zeile == "ENDE") {
            if (Connected()) {
                // Blocks the main thread for at most 10 * 10 ms = 100 ms until DSR is on; the
                // settings go out afterwards either way.
                for (int i = 0; i < kDsrVersuche && !m_port.dsr(); ++i)
                    std::this_thread::sleep_for(kDsrSchritt);
            }
            SetInitString(m_einstellstring);
        }
        Q_EMIT OnData(this, Text1252(zeile));
    }
}

void TRm3Com::OnDSRChangeEvent(bool an) {
    if (!m_opened) return;
    m_timeout.reset();
    if (!an) {
        // DSR off starts watch 1, on cancels it, off again starts watch 2; a late letter numbered
        // 1 no longer matches.
        const int nummer = ++m_timeoutNummer;
        m_timeout = std::make_unique<TTimeoutThread>(m_dsrGrenze, [this, nummer] {
            Post({kBriefZeitablauf, {}, nummer});
        });
    }
}

void TRm3Com::Rm3TimeoutError() {
    Q_EMIT OnError(this, kFehlerDsr);
}

} // namespace tarvik
