#pragma once
// The serial port under the machine components, over POSIX termios and poll.
//
// A port with a receive or DSR handler has an event thread. It is then the only reader of
// the device: it moves what arrives into an input buffer, wakes whoever waits for input and
// reports received bytes, DSR changes and the loss of the device to the handlers. A port
// without such handlers (a polled machine) has no event thread; its waits read the device
// themselves. Either way a wait blocks in the kernel, so a silent port costs no processor
// time, and every wait (waitForInput, pause) ends at once on requestStop(), which closing
// relies on. The loss of the device is reported once per open, by whoever notices it.

#include "serial/channel.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tarvik::serial {

struct LineSettings {
    int baud = 9600;          // 8 data bits, no parity, 1 stop bit, no flow control always
    bool discardNull = false; // NUL bytes never reach the input buffer
    bool watchDsr = false;    // report DSR changes to the DSR handler
};

// A port that cannot be opened; the text is German and names the port and the reason.
class PortError : public std::runtime_error {
public:
    PortError(const QString& meldung, int systemFehler);
    const QString& meldung() const { return m_meldung; }
    int systemFehler() const { return m_systemFehler; }

private:
    QString m_meldung;
    int m_systemFehler;
};

// The text of PortError for a port that cannot be opened: the port (name and device path when
// they differ), the reason for the system error code and, where the user lacks the right to
// the device, what to do about it.
QString OeffnenFehlertext(const QString& name, const QString& pfad, int fehler);

class Port final : public Channel {
public:
    Port();
    ~Port() override;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // "ttyUSB0" means /dev/ttyUSB0; on Linux the Windows name "COMn" means /dev/ttyS(n-1).
    static QString resolveName(const QString& name);

    // Throws PortError. Clears both directions after opening and raises DTR and RTS (a
    // pseudo-terminal refuses the modem lines; that is tolerated).
    void open(const QString& name, const LineSettings& settings);
    // Ends the event thread and closes the device. Safe to call when closed.
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool isLost() const;
    QString path() const { return m_path; }

    Wait waitForInput(milliseconds limit) override;
    Wait pause(milliseconds time) override;
    int bytesWaiting() override;
    QByteArray read(int max) override;
    int peek() override;
    bool write(QByteArrayView bytes) override;
    bool writeAhead(char byte) override;
    void clear() override;
    void clearInput() override;
    bool stopRequested() const override { return m_stop.load(); }

    // Every wait ends at once, now and until the next open. Safe from any thread, also while
    // another thread opens or closes the port.
    void requestStop();

    // DSR as the port reports it. A device without modem lines (a pseudo-terminal) reads as
    // on, so that nothing waits for a line that cannot exist.
    bool dsr() const;
    // Tests only: DSR as given, reported to the DSR handler like a real change; nullopt
    // returns to the device's own line.
    void fakeDsr(std::optional<bool> zustand);

    // The handlers run on the event thread. Set them while the port is closed.
    void setRxHandler(std::function<void(int waiting)> handler);
    void setDsrHandler(std::function<void(bool on)> handler);
    void setLostHandler(std::function<void()> handler);
    // Asks the event thread to run the receive handler for bytes already waiting (bytes that
    // came in while their reader held back).
    void notifyRx();

    // Most the input buffer holds; further bytes are dropped as in a driver overrun.
    static constexpr int kInputLimit = 64 * 1024;

private:
    void eventLoop(bool letzteDsr);
    void wake();
    // Reads what the device holds into the input buffer without waiting; true when bytes
    // came. Sets m_lost when the device is gone. Call with m_mutex held.
    bool fillLocked();
    void fillDirect();
    // Calls the lost handler once per open, after m_lost was set.
    void reportLost();
    Wait waitDirect(milliseconds limit, bool eingabe);
    bool deviceDsr(bool* supported) const;

    int m_fd = -1;
    int m_wakeFd = -1;
    QString m_path;
    LineSettings m_settings;
    std::thread m_thread;

    mutable std::mutex m_mutex; // the input buffer and the flags below
    std::condition_variable m_cv;
    QByteArray m_input;
    bool m_lost = false;
    bool m_lostReported = false;
    bool m_direct = false;
    bool m_quit = false;
    bool m_rxRequested = false;
    std::optional<bool> m_fakeDsr;
    bool m_fakeChanged = false;
    std::atomic<bool> m_stop{false};

    std::mutex m_writeMutex; // one write at a time, so a message is never split

    std::function<void(int)> m_rxHandler;
    std::function<void(bool)> m_dsrHandler;
    std::function<void()> m_lostHandler;
};

} // namespace tarvik::serial
