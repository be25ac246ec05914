#pragma once
// TRm3WinCom: the Disag RM III started with its Windows start disk.
//
// Sending runs on TRm3WinSendThread, one message at a time with the ENQ/STX/ACK handshake.
// Receiving runs on the port's event thread: every line is posted to the main thread for
// OnData; a shot line is acknowledged from the main thread once it is safe, any other at once;
// "SCH=" lines feed the edit list, "WSC=-" asks for the edit answer, which is built on the main
// thread (OnEdit) and sent back by the worker.
//
// The machine sends a line again when its ACK comes late or not at all (up to 10 times, 0.2 s
// apart), which is what happens whenever the worker was busy sending. A "SCH=" line equal to
// the line before it within kWiederholungFenster is such a repeat: it is not delivered as
// OnData a second time; OnWiederholung tells about it instead, and decides its ACK.

#include "comport.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvik {

enum TRm3WinScheibenTyp {
    stLG10,
    stLG5,
    stLGES,
    stLP,
    stZS,
    stLS1,
    stLS2,
    stKK50,
    stGK10,
    stGK5,
    stSCHFE,
    stUSE1,
    stUSE2
};
enum TRm3WinRingauswertung { raGR, raZR, raKR };
enum TRm3WinKaliber { kl22, kl32, kl33, kl9MM, kl357, kl36, kl38, kl44, kl45, kl58 };
enum TRm3WinRingberechnung { rbRB, rbMI };
enum TRm3WinTeilerauswertung { taKT, taZT, taHT };

// The check character: XOR of the text; below 32 as a signed byte, 32 is added.
unsigned char Rm3Pruefzeichen(QByteArrayView text);
// Text, check character, CR.
QByteArray Rm3Rahmen(QByteArrayView text);

class TRm3WinCom;

// The machine's settings; every change while the port is open sends the init string again.
// Safe to use from the main thread while the event thread builds the init string.
class TRm3WinInitstring {
public:
    explicit TRm3WinInitstring(TRm3WinCom* owner = nullptr);
    TRm3WinInitstring(const TRm3WinInitstring&) = delete;
    TRm3WinInitstring& operator=(const TRm3WinInitstring&) = delete;

    // Copies the twelve values, without sending anything.
    void Assign(const TRm3WinInitstring& quelle);

    TRm3WinScheibenTyp Scheibentyp() const;
    void SetScheibentyp(TRm3WinScheibenTyp wert);
    TRm3WinRingauswertung Ringauswertung() const;
    void SetRingauswertung(TRm3WinRingauswertung wert);
    TRm3WinKaliber Kalibereinstellung() const;
    void SetKalibereinstellung(TRm3WinKaliber wert);
    TRm3WinRingberechnung Ringberechnung() const;
    void SetRingberechnung(TRm3WinRingberechnung wert);
    TRm3WinTeilerauswertung Teilerauswertung() const;
    void SetTeilerauswertung(TRm3WinTeilerauswertung wert);
    QString Teilergrenze() const;
    void SetTeilergrenze(const QString& wert);
    // Set and read as decimal text. A text that is not a whole number leaves the number as it
    // was, sends nothing and returns false with the conversion error in *fehler.
    QString Scheibenschusszahl() const;
    bool SetScheibenschusszahl(const QString& text, QString* fehler = nullptr);
    QString Gesamtschusszahl() const;
    void SetGesamtschusszahl(const QString& wert);
    QString Zwischensummenschusszahl() const;
    void SetZwischensummenschusszahl(const QString& wert);
    bool Scheibenaufdruck() const;
    void SetScheibenaufdruck(bool wert); // sends only when set to false
    bool Teilermarkierung() const;
    void SetTeilermarkierung(bool wert); // sends only when set to true
    QString Scheibentext() const;
    void SetScheibentext(const QString& wert); // an empty text is stored without sending

    QString BuildInitString() const;

private:
    void Geaendert();

    TRm3WinCom* m_owner;
    mutable std::mutex m_mutex;
    TRm3WinScheibenTyp m_scheibentyp = stLG10;
    TRm3WinRingauswertung m_ringauswertung = raGR;
    TRm3WinKaliber m_kaliber = kl22;
    TRm3WinRingberechnung m_ringberechnung = rbRB;
    TRm3WinTeilerauswertung m_teilerauswertung = taKT;
    QString m_teilergrenze = QStringLiteral("250");
    int m_scheibenschusszahl = 1;
    QString m_gesamtschusszahl = QStringLiteral("10");
    QString m_zwischensummenschusszahl = QStringLiteral("0");
    bool m_scheibenaufdruck = true;
    bool m_teilermarkierung = true;
    QString m_scheibentext = QStringLiteral("Text");
};

// One shot known to the edit list.
struct TEditEntry {
    int Schussnr = 0;
    QString Ringwert;
    QChar Status; // 'V': OnEdit is still to see it; 'U': not (seen, or marked "G" by the machine)
};

// Sends the queued messages one after the other with the handshake.
class TRm3WinSendThread {
public:
    explicit TRm3WinSendThread(TRm3WinCom& owner);
    ~TRm3WinSendThread(); // stops and waits for the end
    TRm3WinSendThread(const TRm3WinSendThread&) = delete;
    TRm3WinSendThread& operator=(const TRm3WinSendThread&) = delete;

    void Start();
    void Enqueue(const QByteArray& text, int attempts = 10);
    void Stop();
    // One message with the handshake. With probe set (Test, on the calling thread) the stop
    // request does not end it and no OnError is posted.
    bool Transmit(const QByteArray& text, int attempts, bool probe);

private:
    void Execute();

    TRm3WinCom& m_owner;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::pair<int, QByteArray>> m_queue;
    bool m_stop = false;
};

class TRm3WinCom : public TCustomComPort {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kEnqWarten{200};
    static constexpr std::chrono::milliseconds kAckWarten{300};
    static constexpr int kEnqVersuche = 10;
    static constexpr int kSendungen = 5;
    static constexpr std::chrono::milliseconds kAntwortWarten{100}; // Test: the TYP reply
    // A machine that never sends CR does not make the line grow without end.
    static constexpr int kZeileMax = 4096;
    static constexpr std::chrono::milliseconds kWiederholungFenster{5000};
    using Uhr = std::chrono::steady_clock;

    explicit TRm3WinCom(QObject* parent = nullptr);
    ~TRm3WinCom() override;

    TRm3WinInitstring& Einstellstring() { return m_einstellstring; }
    void SetEinstellstring(const TRm3WinInitstring& wert) { m_einstellstring.Assign(wert); }

    // Probes the machine at Port: "TYP" with the handshake; Text gets the model name. The
    // port is opened and closed by Test; it raises no events. Throws serial::PortError when
    // the port cannot be opened. A connected component is not probed (false).
    bool Test(QString& Text);
    bool Test();

    // Queues the init string when open, with a worker, and not editing. Any thread.
    void Reset();
    // Empties the edit list unless an edit answer is being built.
    void ClearEditData();
    QList<TEditEntry> EditListe() const;
    bool Editing() const { return m_editing.load(); }
    bool Busy() const { return m_busy.load(); }

    // The receive path: what the event thread does with the bytes it read. Public for the
    // fuzz target.
    void EmpfangVerarbeiten(QByteArrayView bytes);

    // For tests: the clock the repeat window is measured with. Set it while not connected.
    void SetUhr(std::function<Uhr::time_point()> uhr) { m_uhr = std::move(uhr); }
    // The line before and when it came, as a journal of an earlier run knows it, so that the
    // repeat window also holds across a restart. Only while not connected.
    void SetLetzteZeile(const QByteArray& zeile, Uhr::time_point zeit) {
        if (Connected()) return;
        m_letzteZeile = zeile;
        m_letzteZeit = zeit;
    }
    Uhr::time_point Jetzt() const { return m_uhr ? m_uhr() : Uhr::now(); }

Q_SIGNALS:
    // A shot line that repeated the one before it; not delivered as OnData. Its ACK is decided
    // as for OnData (Quittieren).
    void OnWiederholung(tarvik::TRm3WinCom* Sender, const QString& Data);
    // During the edit answer, for each shot the handler has not seen; it may change Ringwert.
    void OnEdit(tarvik::TRm3WinCom* Sender, int Schussnr, QString& Ringwert);

protected:
    void OnAfterOpenEvent() override;
    void OnBeforeCloseEvent() override;
    void SyncWindowProc(const Brief& brief) override;
    void SatzEntschieden(const Brief& brief, bool dauerhaft) override;

private:
    friend class TRm3WinSendThread;

    void RxCharEvent(int count);
    void ZeileVerarbeiten(const QByteArray& zeile);
    void Sync(const QByteArray& zeile) { PostDaten(zeile); }
    void ProcessEdit();
    void SendEdit(const QList<TEditEntry>& liste);

    TRm3WinInitstring m_einstellstring{this};

    std::mutex m_workerMutex; // the worker pointer: the event thread queues through it
    std::unique_ptr<TRm3WinSendThread> m_worker;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_editing{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_empfangAngehaengt{true};
    // Held by the receive handler while it reads; Transmit takes it once after setting Busy,
    // so a handler already reading finishes before the handshake touches the input.
    std::mutex m_empfangMutex;

    mutable std::mutex m_editMutex;
    QList<TEditEntry> m_editListe;

    QByteArray m_zeile; // event thread only
    // The line before, and when it came: event thread only. Kept over a close and open, since
    // the machine goes on repeating a line whose ACK it missed.
    QByteArray m_letzteZeile;
    Uhr::time_point m_letzteZeit{};
    std::function<Uhr::time_point()> m_uhr;
};

} // namespace tarvik
