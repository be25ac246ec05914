#pragma once
// TCustomComPort: what the four machine components share. It owns the serial port and the
// main-thread mailbox, opens and closes the port when Connected is set and calls the
// component's after-open and before-close handlers around that.
//
// Events are Qt signals emitted on the main thread only: OnData with one message of the
// machine, OnError with one of the codes below. Workers never emit; they post letters to the
// mailbox, which delivers them in posting order.

#include "briefkasten.h"
#include "serial/port.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvik {

// OnError codes.
enum MaschinenFehler : int {
    kFehlerKeineAntwort = 0,     // the machine did not answer (RM III send, Rika opening, SAM poll)
    kFehlerDsr = 1,              // older RM III: DSR stayed off too long
    kFehlerSchnittstelleWeg = 2, // the port went away while open (adapter pulled)
};

// Kinds of mailbox letters.
enum BriefArt : int {
    kBriefDaten = 1,        // text: one message for OnData
    kBriefFehler = 2,       // wert: an OnError code
    kBriefEdit = 3,         // RM III: build the edit answer
    kBriefWiederholung = 4, // RM III: text is a shot line that repeated the one before
    kBriefQuittiert = 5,    // text: a record the machine was just told we have
    kBriefEmpfang = 10,     // older RM III: bytes are waiting
    kBriefDsr = 11,         // older RM III: wert is the new DSR state
    kBriefZeitablauf = 12,  // older RM III: wert is the number of the DSR timeout that fired
};

// The machines speak 8-bit Windows-1252 text; one byte is one character.
QString Text1252(QByteArrayView bytes);
QByteArray Bytes1252(const QString& text);

// A whole decimal number: optional leading blanks, optional sign, digits, nothing after.
std::optional<int> GanzeZahl(QStringView text);

class TCustomComPort : public QObject {
    Q_OBJECT
public:
    ~TCustomComPort() override;

    QString Port() const { return m_portName; }
    // While connected the port is closed and opened again under the new name.
    void SetPort(const QString& name);
    bool Connected() const { return m_port.isOpen(); }
    // Opening throws serial::PortError (German text) to the caller when the port cannot be
    // opened; the component then stays closed.
    void SetConnected(bool verbinden);

    const serial::LineSettings& Leitung() const { return m_leitung; }
    serial::Port& Schnittstelle() { return m_port; }

    // The machine is told "received" (RM III ACK, Rika 0x0C, SAM ACK) only for a record that is
    // safe. With SetQuittungAbwarten(true) the OnData (and OnWiederholung) handler decides: it
    // calls Quittieren(true) once the record is on disk, Quittieren(false) when it could not be
    // stored; a record left undecided counts as not stored. The machine keeps a record it was
    // not told about and sends it again. Without it, a record is acknowledged as soon as it was
    // handed to the handlers (a program that only shows what the machine sends). Main thread.
    void SetQuittungAbwarten(bool an) { m_quittungAbwarten = an; }
    bool QuittungAbwarten() const { return m_quittungAbwarten; }
    void Quittieren(bool dauerhaft);

Q_SIGNALS:
    void OnData(tarvik::TCustomComPort* Sender, const QString& Data);
    void OnError(tarvik::TCustomComPort* Sender, int ErrorCode);
    // A record delivered by OnData was acknowledged to the machine: it will not come again.
    void OnQuittiert(tarvik::TCustomComPort* Sender, const QString& Data);

protected:
    TCustomComPort(const serial::LineSettings& leitung, QObject* parent);

    // The component's handlers; Test detaches them through the flags below.
    virtual void OnAfterOpenEvent() {}
    virtual void OnBeforeCloseEvent() {}
    // Main thread: one letter out of the mailbox. Unknown kinds are ignored.
    virtual void SyncWindowProc(const Brief& brief);

    void Post(Brief brief) { m_briefkasten.Einwerfen(std::move(brief)); }
    void PostDaten(const QByteArray& text) { Post({kBriefDaten, text, 0}); }
    void PostFehler(int code) { Post({kBriefFehler, {}, code}); }
    // A record that waits for the main thread's verdict; its number for SatzAbwarten.
    int PostSatz(int art, const QByteArray& text);
    // Worker: blocks until the main thread decided on record nr (true: tell the machine) or
    // the port is being closed (nullopt).
    std::optional<bool> SatzAbwarten(int nr);
    // Main thread: hands a record letter to its handlers (aussenden emits) and settles it.
    void SatzZustellen(const Brief& brief, const std::function<void()>& aussenden);
    // Main thread: the verdict on a record; the RM III sends its ACK from here.
    virtual void SatzEntschieden(const Brief& brief, bool dauerhaft);

    bool m_afterOpenAngehaengt = true;
    bool m_beforeCloseAngehaengt = true;
    // Set while Test runs: Test raises no events, not even for a port that goes away.
    std::atomic<bool> m_imTest{false};

    // Declared in this order: the port (and with it its event thread) goes before the mailbox.
    Briefkasten m_briefkasten;
    serial::Port m_port;

private:
    QString m_portName = QStringLiteral("COM1");
    serial::LineSettings m_leitung;

    bool m_quittungAbwarten = false;
    const Brief* m_zustellung = nullptr; // the record being delivered (main thread)
    bool m_entschieden = false;
    std::atomic<int> m_satzNr{0};
    std::mutex m_satzMutex;
    std::condition_variable m_satzCv;
    int m_entschiedenNr = 0;
    bool m_entschiedenWert = false;
    bool m_satzStop = false;
};

// Marks a running Test, also when opening throws.
class TestLaeuft {
public:
    explicit TestLaeuft(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~TestLaeuft() { m_flag = false; }
    TestLaeuft(const TestLaeuft&) = delete;
    TestLaeuft& operator=(const TestLaeuft&) = delete;

private:
    std::atomic<bool>& m_flag;
};

// Restores the handler flags when Test ends, also when opening threw.
class HandlerAbgehaengt {
public:
    explicit HandlerAbgehaengt(std::initializer_list<bool*> flags) : m_flags(flags) {
        for (bool* f : m_flags) {
            m_alt.push_back(*f);
            *f = false;
        }
    }
    ~HandlerAbgehaengt() {
        for (std::size_t i = 0; i < m_flags.size(); ++i)
            *m_flags[i] = m_alt[i];
    }
    HandlerAbgehaengt(const HandlerAbgehaengt&) = delete;
    HandlerAbgehaengt& operator=(const HandlerAbgehaengt&) = delete;

private:
    std::vector<bool*> m_flags;
    std::vector<bool> m_alt;
};

} // namespace tarvik
