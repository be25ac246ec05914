#pragma once
// TRm3Com: the older connection to a Disag RM III. It sends its settings text, delivers every
// line it receives and watches DSR: a machine whose DSR stays off for 15 s raises OnError 1.
// All of its handlers run on the main thread; the port's event thread only posts to the
// mailbox that bytes or a DSR change came in.

#include "comport.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvik {

// Runs the callback once, on its own thread, when the limit passes without a stop.
class TTimeoutThread {
public:
    TTimeoutThread(std::chrono::milliseconds limit, std::function<void()> callback);
    ~TTimeoutThread(); // stops and waits for the end
    TTimeoutThread(const TTimeoutThread&) = delete;
    TTimeoutThread& operator=(const TTimeoutThread&) = delete;
    void Stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    std::thread m_thread;
};

class TRm3Com : public TCustomComPort {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDsrGrenze{15000};
    static constexpr int kDsrVersuche = 10; // after "ENDE": up to 10 checks 10 ms apart
    static constexpr std::chrono::milliseconds kDsrSchritt{10};
    static constexpr int kZeileMax = 4096;

    explicit TRm3Com(QObject* parent = nullptr);
    ~TRm3Com() override;

    QString Einstellstring() const { return m_einstellstring; }
    // Stores the text; while open it goes out at once, followed by CR.
    void SetInitString(const QString& wert);

    // For tests: how long DSR may stay off.
    void SetDsrGrenze(std::chrono::milliseconds grenze) { m_dsrGrenze = grenze; }

    // The receive path on the main thread. Public for the fuzz target.
    void EmpfangVerarbeiten(QByteArrayView bytes);

protected:
    void OnAfterOpenEvent() override;
    void OnBeforeCloseEvent() override;
    void SyncWindowProc(const Brief& brief) override;

private:
    void RxCharEvent();
    void OnDSRChangeEvent(bool an);
    void Rm3TimeoutError();

    QString m_einstellstring = QStringLiteral("131501121");
    bool m_opened = false;
    QByteArray m_zeile;
    std::unique_ptr<TTimeoutThread> m_timeout;
    int m_timeoutNummer = 0; // tells a stale timeout letter from the running one
    std::chrono::milliseconds m_dsrGrenze = kDsrGrenze;
};

} // namespace tarvik
