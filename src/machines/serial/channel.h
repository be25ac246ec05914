#pragma once
// The byte channel the machine protocols speak through. Port is the real serial port; the
// fuzz targets put a buffer behind the same interface.

#include <QByteArray>
#include <QByteArrayView>
#include <chrono>

namespace tarvik::serial {

using std::chrono::milliseconds;

// How a wait ended.
enum class Wait {
    Ready,   // at least one byte is waiting
    Timeout, // the time limit passed
    Stopped, // a stop request was made (closing)
    Lost,    // the port went away (adapter pulled, other end of a pseudo-terminal closed)
};

inline constexpr milliseconds kNoLimit{-1};

class Channel {
public:
    virtual ~Channel() = default;

    // Until at least one byte is waiting or the limit passes (kNoLimit: no limit). Ends at
    // once on a stop request, which wins over waiting bytes, and when the port is gone.
    virtual Wait waitForInput(milliseconds limit) = 0;
    // Sleeps for the given time unless a stop request comes or the port goes away first.
    virtual Wait pause(milliseconds time) = 0;
    virtual int bytesWaiting() = 0;
    // Takes up to max waiting bytes; never waits.
    virtual QByteArray read(int max) = 0;
    // The first waiting byte without taking it, or -1.
    virtual int peek() = 0;
    // Writes all bytes; false when the port refused them or stayed blocked too long.
    virtual bool write(QByteArrayView bytes) = 0;
    // One byte that must not wait behind queued output (an acknowledgement).
    virtual bool writeAhead(char byte) = 0;
    // Discards what is waiting in both directions.
    virtual void clear() = 0;
    // Discards only what came in and was not read.
    virtual void clearInput() = 0;
    virtual bool stopRequested() const = 0;

    // One waiting byte (0..255), or -1 when none is waiting.
    int readByte() {
        const QByteArray b = read(1);
        return b.isEmpty() ? -1 : static_cast<unsigned char>(b[0]);
    }
};

} // namespace tarvik::serial
