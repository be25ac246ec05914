#pragma once
// TSamCom: the SAM 4000.
//
// TSamComThread opens with 0xB2 and polls with ENQ every 10 ms; NAK means nothing to report,
// STX starts a record that ends with ETB and two check bytes. The record goes to OnData with
// each CR replaced by ";" and is acknowledged 300 ms after it came, and never before the main
// thread has it safe (SetQuittungAbwarten).

#include "comport.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tarvik {

class TSamComThread {
public:
    struct Anschluss {
        serial::Channel& kanal;
        std::function<void(const QByteArray&)> deliver; // one record
        std::function<void(int)> fehler;                // an OnError code
        std::chrono::milliseconds antwortGrenze;        // for the answer to a poll
        // After each record: blocks until it is decided whether the machine is told it was
        // taken (true), kept for a new attempt (false), or the port closes (nullopt). Empty:
        // always taken.
        std::function<std::optional<bool>()> abwarten = {};
        std::function<void(const QByteArray&)> quittiert = {}; // the ACK for a record went out
    };

    explicit TSamComThread(Anschluss anschluss) : m_a(std::move(anschluss)) {}
    ~TSamComThread(); // waits for the end; the stop request goes through the channel
    TSamComThread(const TSamComThread&) = delete;
    TSamComThread& operator=(const TSamComThread&) = delete;

    void Start();
    // The whole conversation, on the calling thread, until the channel is stopped or lost.
    void Execute();

private:
    std::optional<unsigned char> ReadByte(bool limited);
    void Deliver(const QByteArray& text) { m_a.deliver(text); }
    bool Ende() const { return m_verloren || m_a.kanal.stopRequested(); }

    Anschluss m_a;
    bool m_verloren = false;
    std::thread m_thread;
};

class TSamCom : public TCustomComPort {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAntwortGrenze{10000};
    static constexpr std::chrono::milliseconds kPollPause{10};
    static constexpr std::chrono::milliseconds kAckPause{300};
    static constexpr std::chrono::milliseconds kTestVorlauf{10};
    static constexpr std::chrono::milliseconds kTestWarten{100};
    // A record longer than this is read to its end, acknowledged and dropped.
    static constexpr int kSatzMax = 4096;

    explicit TSamCom(QObject* parent = nullptr);
    ~TSamCom() override;

    // Probes the machine at Port: true when it answers ENQ with NAK or ACK. Throws
    // serial::PortError when the port cannot be opened. Raises no events.
    bool Test();

    // For tests: the time the machine has to answer a poll.
    void SetAntwortGrenze(std::chrono::milliseconds grenze) { m_antwortGrenze = grenze; }

protected:
    void OnAfterOpenEvent() override;
    void OnBeforeCloseEvent() override;

private:
    std::unique_ptr<TSamComThread> m_worker; // main thread only
    int m_satz = 0;                          // the worker's last record: worker only
    std::chrono::milliseconds m_antwortGrenze = kAntwortGrenze;
};

} // namespace tarvik
