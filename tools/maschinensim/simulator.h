#pragma once
// A ring-reading machine on a pseudo-terminal: the component opens the device path, the
// simulator speaks the machine's side of the protocol on the master end. It answers the
// probes, handshakes and polls, takes the settings, and fires shots: one at a time from the
// test, or by itself at an interval while a program is connected.
//
// One thread per simulator; every public call is safe from any thread.

#include "saetze.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvik::sim {

enum class Typ { Rm3, Rika, Sam, Rm3Alt };
std::optional<Typ> TypAusName(const QString& name); // "rm3", "rika", "sam", "rm3alt"
QString TypName(Typ typ);

using Uhr = std::chrono::steady_clock;

struct Ereignis {
    Uhr::time_point zeit;
    QByteArray art; // see the list in simulator.cpp
    QByteArray inhalt;
};

class Simulator {
public:
    explicit Simulator(Typ typ);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Typ typ() const { return m_typ; }
    QString Pfad() const { return m_pfad; } // the device the component opens

    // Behaviour.
    void SetStumm(bool stumm);                  // answers nothing at all
    void SetModell(const QByteArray& modell);   // RM III: the name in the TYP reply
    void SetVersion(const QByteArray& ziffern); // Rika: reply to 0xD3; empty: none
    void SetSynAntwort(char byte);              // Rika: answer to SYN with nothing to report
    // Rika: the next anzahl sessions (opening byte to closing byte) get no answer at all, as
    // from a machine still waking up.
    void SetStummeSitzungen(int anzahl);
    void SetEnqAntwort(char byte); // SAM: answer to ENQ with nothing to report
    void SetStxAntworten(bool an); // RM III: answers ENQ with STX
    void SetAckAntworten(bool an); // RM III: acknowledges messages it received
    // RM III: the next anzahl ACKs of the program get lost on the wire, so the message they
    // acknowledge goes out again.
    void SetAckVerlieren(int anzahl);

    // Fires one shot: it goes out the way the machine reports it (RM III and older RM III
    // at once, Rika and SAM at the next poll).
    void Schiessen(const Schuss& s);
    // Sends a text as the machine's own message: RM III framed and acknowledged, older
    // RM III followed by CR, Rika and SAM as a record at the next poll.
    void TextSenden(const QByteArray& text);
    void RohSenden(const QByteArray& bytes);
    // Fires by itself while a program is connected: every intervall one shot from the list
    // (empty: random), anzahl shots in all (-1: no end).
    void SetAutomatik(std::chrono::milliseconds intervall, QList<Schuss> liste, int anzahl);
    // Closes the master end, as when the cable is pulled.
    void Abziehen();

    // What the simulator saw.
    QByteArray Empfangen() const; // every byte from the component
    void EmpfangenLeeren();
    QList<Ereignis> Ereignisse() const;
    QList<QByteArray> Inhalte(const QByteArray& art) const;
    int Anzahl(const QByteArray& art) const;
    int Polls() const;      // SYN or ENQ polls (Rika, SAM)
    bool Verbunden() const; // a program has opened the conversation
    int Abgefeuert() const; // shots fired so far
    // Processor time the simulator's thread has used, so that a test can leave it out.
    double CpuMs() const;

    // Each event as a German line, on the simulator's thread (the executable prints them).
    void SetProtokoll(std::function<void(const QString&)> protokoll);

private:
    struct Ausgang {
        QByteArray text;       // the message as reported (record text, line text)
        QByteArray bytes;      // on the wire
        int versuche = 0;      // RM III: times sent without acknowledgement
        bool antwort = false;  // RM III: the reply to TYP, given up after a few tries
        bool gemeldet = false; // "gesendet" recorded
    };
    void Gesendet(Ausgang& a);

    void Lauf();
    void Byte(unsigned char b);
    void Rm3Byte(unsigned char b);
    void Rm3Nachricht(const QByteArray& text);
    void RikaByte(unsigned char b);
    void SamByte(unsigned char b);
    void Rm3AltByte(unsigned char b);
    void Zeitgeber();
    void Rm3Senden();
    void Schreiben(const QByteArray& bytes);
    void Melden(const QByteArray& art, const QByteArray& inhalt, const QString& zeile = {});
    void SitzungAnfang();
    void SitzungEnde();
    void Feuern(const Schuss& s);
    void Einreihen(const QByteArray& text);
    void Wecken();

    const Typ m_typ;
    QString m_pfad;
    int m_master = -1;
    int m_slave = -1; // held open so that the device stays while no program has it open
    int m_wecker = -1;

    mutable std::mutex m_mutex;
    bool m_ende = false;
    bool m_stumm = false;
    int m_stummeSitzungen = 0;
    bool m_sitzungStumm = false;
    QByteArray m_modell = "RM III";
    QByteArray m_version = "201";
    char m_synAntwort = 0x00;
    char m_enqAntwort = 0x15;
    bool m_stxAntworten = true;
    bool m_ackAntworten = true;
    int m_ackVerlieren = 0;

    QByteArray m_empfangen;
    QList<Ereignis> m_ereignisse;
    int m_polls = 0;
    std::function<void(const QString&)> m_protokoll;

    // Conversation state.
    bool m_sitzung = false;
    enum class Lage { Frei, Nachricht, Befehl } m_lage = Lage::Frei;
    QByteArray m_puffer;
    Uhr::time_point m_lageBis;
    std::deque<Ausgang> m_ausgang;
    bool m_ausstehend = false; // the front of m_ausgang is out, waiting for its acknowledgement
    Uhr::time_point m_wiederholenUm;
    int m_nummer = 0; // shots fired

    std::chrono::milliseconds m_intervall{0};
    QList<Schuss> m_liste;
    int m_anzahl = 0;
    Uhr::time_point m_naechsterSchuss;
    QRandomGenerator m_zufall{20260101};

    std::thread m_thread;
};

} // namespace tarvik::sim
