#pragma once
// TRikaCom: the Rika SAG 2, version 2.01.
//
// TRikaComThread opens the conversation (0xD3), then polls with SYN; a record between SOH
// and EOT goes to OnData, each CR replaced by ";", and is taken (0x0C) only once the main
// thread has it safe (SetQuittungAbwarten). Settings are short ESC commands, sent one
// per polling cycle; all five go out again at every open.

#include "comport.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvik {

enum RikaSchuss { sz1, sz2, sz3, sz4, sz5 };
enum RikaZehntelwertung { zwKZ, zwZR, zwZT, zwZRT };

class TRikaCom;

// A setter takes a value in its range, stores it and sends its command; other values are
// ignored. Main thread.
class TRikaConfig {
public:
    explicit TRikaConfig(TRikaCom* owner = nullptr) : m_owner(owner) {}
    TRikaConfig(const TRikaConfig&) = delete;
    TRikaConfig& operator=(const TRikaConfig&) = delete;

    int Serie() const { return m_serie; }
    void SetSerie(int wert); // 0..200, "S%03d"
    int Teiler() const { return m_teiler; }
    void SetTeiler(int wert); // 0..6500, "T%04d"
    int Teilerfaktor() const { return m_teilerfaktor; }
    void SetTeilerfaktor(int wert); // 1..99, "F%02d"
    RikaSchuss Schuss() const { return m_schuss; }
    void SetSchuss(RikaSchuss wert); // "U1".."U5"
    RikaZehntelwertung Zehntelwertung() const { return m_zehntelwertung; }
    void SetZehntelwertung(RikaZehntelwertung wert); // "Z0".."Z3"

    // Sends all five, through their setters, in this order.
    void SendAll();
    // Copies the values without sending.
    void Assign(const TRikaConfig& quelle);

private:
    void Senden(const QByteArray& befehl);

    TRikaCom* m_owner;
    int m_serie = 10;
    int m_teiler = 0;
    int m_teilerfaktor = 1;
    RikaSchuss m_schuss = sz1;
    RikaZehntelwertung m_zehntelwertung = zwKZ;
};

// The worker. It runs over any byte channel; what it finds leaves through the callbacks.
class TRikaComThread {
public:
    struct Anschluss {
        serial::Channel& kanal;
        std::function<void(const QByteArray&)> deliver;    // one record
        std::function<void(int)> fehler;                   // an OnError code
        std::function<std::optional<QByteArray>()> befehl; // next queued command, no waiting
        std::chrono::milliseconds antwortGrenze;           // for the answer to 0xD3
        // After each record: blocks until it is decided whether the machine is told it was
        // taken (true), kept for a new attempt (false), or the port closes (nullopt). Empty:
        // always taken.
        std::function<std::optional<bool>()> abwarten = {};
        std::function<void(const QByteArray&)> quittiert = {}; // 0x0C for a record went out
    };

    explicit TRikaComThread(Anschluss anschluss) : m_a(std::move(anschluss)) {}
    ~TRikaComThread(); // waits for the end; the stop request goes through the channel
    TRikaComThread(const TRikaComThread&) = delete;
    TRikaComThread& operator=(const TRikaComThread&) = delete;

    void Start();
    // The whole conversation, on the calling thread, until the channel is stopped or lost.
    void Execute();

private:
    std::optional<unsigned char> ReadByte(std::chrono::milliseconds limit);
    void Deliver(const QByteArray& text) { m_a.deliver(text); }
    bool SendQueuedCommand();
    bool Ende() const { return m_verloren || m_a.kanal.stopRequested(); }

    Anschluss m_a;
    bool m_verloren = false;
    std::thread m_thread;
};

class TRikaCom : public TCustomComPort {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAntwortGrenze{10000};
    static constexpr std::chrono::milliseconds kOeffnenPause{100};
    // The machine knows a poll about every 50 ms; it is not asked more often.
    static constexpr std::chrono::milliseconds kPollAbstand{50};
    static constexpr std::chrono::milliseconds kTestWarten{100};
    static constexpr std::chrono::milliseconds kTestSchluss{10};
    // A record longer than this is read to its end and dropped.
    static constexpr int kSatzMax = 4096;

    explicit TRikaCom(QObject* parent = nullptr);
    ~TRikaCom() override;

    TRikaConfig& Einstellungen() { return m_einstellungen; }
    void SetEinstellungen(const TRikaConfig& wert) { m_einstellungen.Assign(wert); }

    // Queues one command for the worker; dropped while closed.
    void SendString(const QByteArray& text);

    // Probes the machine at Port; Text gets the version digits the machine sent after 0xD3.
    // Throws serial::PortError when the port cannot be opened. Raises no events.
    bool Test(QString& Text);
    bool Test();

    // For tests: the time the machine has to answer the opening byte.
    void SetAntwortGrenze(std::chrono::milliseconds grenze) { m_antwortGrenze = grenze; }

protected:
    void OnAfterOpenEvent() override;
    void OnBeforeCloseEvent() override;

private:
    std::optional<QByteArray> NaechsterBefehl();

    TRikaConfig m_einstellungen{this};
    std::unique_ptr<TRikaComThread> m_worker; // main thread only
    int m_satz = 0;                           // the worker's last record: worker only
    std::mutex m_befehleMutex;
    std::deque<QByteArray> m_befehle;
    std::chrono::milliseconds m_antwortGrenze = kAntwortGrenze;
};

} // namespace tarvik
