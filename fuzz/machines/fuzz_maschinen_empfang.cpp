// Random bytes through the receive path of each component. The first byte picks the
// component (and whether the port ends stopped or lost); the rest is what the machine sends.
// The polled machines run their whole worker over a buffer channel.

#include "rikacom.h"
#include "rm3com.h"
#include "rm3wincom.h"
#include "samcom.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

using namespace tarvik;

namespace {

// The machine's bytes one after the other; when they are used up, the port is closed (or
// gone). Waits with a limit see the next byte at once.
class PufferKanal final : public serial::Channel {
public:
    PufferKanal(QByteArray eingabe, bool verlorenAmEnde)
        : m_eingabe(std::move(eingabe)), m_verlorenAmEnde(verlorenAmEnde) {}

    // The limit is ignored, so no run spends time waiting. The end is reported only after the last
    // byte has been read, so a worker gets the chance to take all of the input first.
    serial::Wait waitForInput(std::chrono::milliseconds) override {
        if (m_pos < m_eingabe.size()) return serial::Wait::Ready;
        return Ende();
    }
    // Does not sleep. It reports the end as waitForInput does, so a worker that only pauses
    // between polls also finds out that the port is gone.
    serial::Wait pause(std::chrono::milliseconds) override {
        return m_pos < m_eingabe.size() ? serial::Wait::Timeout : Ende();
    }
    int bytesWaiting() override { return static_cast<int>(m_eingabe.size() - m_pos); }
    QByteArray read(int max) override {
        // The lower bound matters: mid takes a length of -1 as "up to the end", which would hand
        // out more than was asked for.
        const QByteArray teil = m_eingabe.mid(m_pos, std::max(max, 0));
        m_pos += teil.size();
        return teil;
    }
    int peek() override {
        // The cast keeps byte 0xFF at 255, distinct from the -1 that means nothing is left.
        return m_pos < m_eingabe.size() ? static_cast<unsigned char>(m_eingabe[m_pos]) : -1;
    }
    bool write(QByteArrayView bytes) override {
        m_geschrieben += bytes.size();
        return true;
    }
    bool writeAhead(char) override { return write(QByteArrayView("x", 1)); }
    // Clearing leaves m_pos alone; otherwise a worker that empties its buffers would throw away
    // the bytes meant to test it.
    void clear() override {}
    void clearInput() override {}
    // True only in the stopped variant. A lost port shows itself through Wait::Lost alone.
    bool stopRequested() const override { return m_pos >= m_eingabe.size() && !m_verlorenAmEnde; }

private:
    serial::Wait Ende() const {
        return m_verlorenAmEnde ? serial::Wait::Lost : serial::Wait::Stopped;
    }

    QByteArray m_eingabe;
    qsizetype m_pos = 0;
    bool m_verlorenAmEnde;
    qsizetype m_geschrieben = 0;
};

void Pruefen(bool bedingung) {
    if (!bedingung) std::abort();
}

void Satz(const QByteArray& s, int max) {
    Pruefen(s.size() <= max);
    Pruefen(!s.contains('\r'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static because the application object must outlive this call: later inputs use its event
    // loop.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    if (groesse == 0) return 0;
    const int wahl = daten[0];
    const QByteArray eingabe(reinterpret_cast<const char*>(daten + 1),
                             static_cast<qsizetype>(groesse - 1));
    // The low two bits pick the component. Bit 2 picks the ending for the two workers: 6 is binary
    // 110, so case 2 with a lost port.
    switch (wahl & 3) {
    case 0: {
        TRm3WinCom k;
        int zeilen = 0;
        QObject::connect(&k, &TCustomComPort::OnData, &k, [&](TCustomComPort*, const QString& d) {
            Pruefen(d.size() < TRm3WinCom::kZeileMax);
            Pruefen(!d.contains(QLatin1Char('\r')) && !d.contains(QChar(0)));
            ++zeilen;
        });
        // The handler changes ring through the reference, so the component goes on with an edited
        // value.
        QObject::connect(&k, &TRm3WinCom::OnEdit, &k,
                         [](TRm3WinCom*, int, QString& ring) { ring.append(QLatin1Char('1')); });
        // In pieces, as the event thread gets them.
        const qsizetype stueck = 1 + (wahl >> 2);
        for (qsizetype i = 0; i < eingabe.size(); i += stueck)
            k.EmpfangVerarbeiten(
                QByteArrayView(eingabe).sliced(i, std::min(stueck, eingabe.size() - i)));
        // Anything posted to the event loop must run before the two checks below.
        QCoreApplication::processEvents();
        // A carriage return yields at most one line, and an unfinished tail yields none.
        Pruefen(zeilen <= eingabe.count('\r'));
        Pruefen(!k.Editing());
        break;
    }
    case 1: {
        PufferKanal kanal(eingabe, wahl & 4);
        int befehle = 2;
        TRikaComThread w({kanal, [](const QByteArray& s) { Satz(s, TRikaCom::kSatzMax); },
                          [](int c) { Pruefen(c == 0); },
                          [&]() -> std::optional<QByteArray> {
                              // Two commands, then none, so the command supply cannot keep the
                              // worker busy forever.
                              if (befehle-- > 0) return QByteArray("S001");
                              return std::nullopt;
                          },
                          std::chrono::milliseconds(10)});
        // Runs on this thread and has to return by itself once the channel reports its end.
        w.Execute();
        break;
    }
    case 2: {
        PufferKanal kanal(eingabe, wahl & 4);
        TSamComThread w({kanal, [](const QByteArray& s) { Satz(s, TSamCom::kSatzMax); },
                         [](int c) { Pruefen(c == 0); }, std::chrono::milliseconds(10)});
        w.Execute();
        break;
    }
    case 3: {
        TRm3Com k;
        QObject::connect(&k, &TCustomComPort::OnData, &k, [](TCustomComPort*, const QString& d) {
            Pruefen(d.size() < TRm3Com::kZeileMax);
        });
        // Here the whole input arrives in one call, unlike the pieces of case 0.
        k.EmpfangVerarbeiten(eingabe);
        break;
    }
    }
    return 0;
}
