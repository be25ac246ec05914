/*
 * Holds the conversation with a Rika SAG 2, which is polled byte by byte. Opening the port starts
 * a worker thread that repeats one cycle: send a queued command if there is one, send SYN, and
 * read a record if the answer is SOH. Commands reach the worker through a deque guarded by
 * m_befehleMutex; records and errors go back as posted letters, and the worker waits for the
 * decision on a record before it answers the machine. Test() works without the worker and runs a
 * short exchange of its own on the calling thread.
 */
#include "rikacom.h"

#include "abfragebyte.h"

namespace tarvik {

namespace {

using Clock = std::chrono::steady_clock;
using serial::Wait;
using std::chrono::milliseconds;

constexpr char kOeffnen = char(0xD3);
constexpr char kSchliessen = char(0xD0);
constexpr char kSyn = 0x16;
constexpr unsigned char kSoh = 0x01;
constexpr unsigned char kEot = 0x04;
constexpr char kGenommen = 0x0C;
constexpr char kEsc = 0x1B;
constexpr unsigned char kCr = 0x0D;

} // namespace

// ---- TRikaConfig ----

void TRikaConfig::Senden(const QByteArray& befehl) {
    // Without an owner the object is a plain store of values, and the setters send nothing.
    if (m_owner) m_owner->SendString(befehl);
}

void TRikaConfig::SetSerie(int wert) {
    if (wert < 0 || wert > 200) return;
    m_serie = wert;
    // Padding to fixed width: 7 goes out as "S007". The range check above keeps the number within
    // three digits, which rightJustified() would not cut.
    Senden(QByteArray("S") + QByteArray::number(wert).rightJustified(3, '0'));
}

void TRikaConfig::SetTeiler(int wert) {
    if (wert < 0 || wert > 6500) return;
    m_teiler = wert;
    Senden(QByteArray("T") + QByteArray::number(wert).rightJustified(4, '0'));
}

void TRikaConfig::SetTeilerfaktor(int wert) {
    if (wert < 1 || wert > 99) return;
    m_teilerfaktor = wert;
    Senden(QByteArray("F") + QByteArray::number(wert).rightJustified(2, '0'));
}

void TRikaConfig::SetSchuss(RikaSchuss wert) {
    if (wert < sz1 || wert > sz5) return;
    m_schuss = wert;
    // The enum counts from 0 and the command from 1, so sz1 is sent as "U1".
    Senden(QByteArray("U") + QByteArray::number(static_cast<int>(wert) + 1));
}

void TRikaConfig::SetZehntelwertung(RikaZehntelwertung wert) {
    if (wert < zwKZ || wert > zwZRT) return;
    m_zehntelwertung = wert;
    Senden(QByteArray("Z") + QByteArray::number(static_cast<int>(wert)));
}

void TRikaConfig::SendAll() {
    // Each setter gets its own stored value back, which changes nothing but queues the command.
    SetSerie(m_serie);
    SetTeiler(m_teiler);
    SetTeilerfaktor(m_teilerfaktor);
    SetSchuss(m_schuss);
    SetZehntelwertung(m_zehntelwertung);
}

void TRikaConfig::Assign(const TRikaConfig& q) {
    m_serie = q.m_serie;
    m_teiler = q.m_teiler;
    m_teilerfaktor = q.m_teilerfaktor;
    m_schuss = q.m_schuss;
    m_zehntelwertung = q.m_zehntelwertung;
}

// ---- TRikaComThread ----

TRikaComThread::~TRikaComThread() {
    if (m_thread.joinable()) m_thread.join();
}

void TRikaComThread::Start() {
    // A second call while the thread exists does nothing.
    if (!m_thread.joinable()) m_thread = std::thread([this] { Execute(); });
}

std::optional<unsigned char> TRikaComThread::ReadByte(milliseconds limit) {
    return AbfrageByteLesen(m_a.kanal, limit, m_a.fehler, m_verloren);
}

bool TRikaComThread::SendQueuedCommand() {
    // Nothing queued, or no source of commands, counts as success; false means that no answer byte
    // came and the cycle has to end.
    const std::optional<QByteArray> text = m_a.befehl ? m_a.befehl() : std::nullopt;
    if (!text) return true;
    QByteArray befehl = kEsc + *text;
    if (!befehl.endsWith(char(kCr))) befehl += char(kCr);
    m_a.kanal.write(befehl);
    return ReadByte(serial::kNoLimit).has_value(); // the answer is not examined
}

void TRikaComThread::Execute() {
    serial::Channel& k = m_a.kanal;
    k.write(QByteArrayView(&kOeffnen, 1));
    const Wait w = k.pause(TRikaCom::kOeffnenPause);
    // A pause that ran its full length returns Timeout; the other results mean that it was cut
    // short, and then no answer is read.
    if (w == Wait::Lost) m_verloren = true;
    // The answer to the opening byte (the version) is read and dropped.
    if (w == Wait::Timeout && ReadByte(m_a.antwortGrenze))
        while (k.bytesWaiting() > 0 && ReadByte(m_a.antwortGrenze)) {
        }

    bool pauseVorher = false;
    while (!Ende()) {
        // At most one command goes out per cycle, ahead of the poll, so a long queue does not hold
        // up the records.
        if (!SendQueuedCommand()) break;
        if (pauseVorher) {
            const Wait p = k.pause(TRikaCom::kPollAbstand);
            if (p == Wait::Lost) m_verloren = true;
            if (p != Wait::Timeout) break;
        }
        k.write(QByteArrayView(&kSyn, 1));
        // The machine answers within the poll's pause: SYN, sleep, read what came, so that a
        // silent machine costs one wake-up per poll. An answer that took longer is waited for,
        // and the pause then comes before the next SYN.
        const auto gesendet = Clock::now();
        const Wait p = k.pause(TRikaCom::kPollAbstand);
        if (p == Wait::Lost) m_verloren = true;
        if (p != Wait::Timeout) break;
        const std::optional<unsigned char> antwort = ReadByte(serial::kNoLimit);
        if (!antwort) break;
        // An answer after 20 ms is read when the 50 ms pause ends, so the spacing is already kept.
        // One after 70 ms exceeds 53 ms, and the next round pauses before its SYN.
        pauseVorher = Clock::now() - gesendet > TRikaCom::kPollAbstand + milliseconds(3);
        // Without SOH there is no record to read, and the next cycle begins.
        if (*antwort != kSoh) continue;

        QByteArray satz;
        bool ganz = false;
        bool zuLang = false;
        while (const std::optional<unsigned char> b = ReadByte(serial::kNoLimit)) {
            if (*b == kEot) {
                ganz = true;
                break;
            }
            // The rest of an overlong record is still read up to EOT, otherwise its bytes would be
            // taken for answers to later polls.
            if (satz.size() >= TRikaCom::kSatzMax)
                zuLang = true;
            else
                satz.append(*b == kCr ? ';' : static_cast<char>(*b));
        }
        if (!ganz) break;           // cut short by closing: the machine keeps it and sends it again
        ReadByte(serial::kNoLimit); // the check byte, not verified
        if (!zuLang) {
            Deliver(satz);
            // Blocks the worker, so no SYN and no command goes out while the record is undecided.
            const std::optional<bool> genommen = m_a.abwarten ? m_a.abwarten() : true;
            if (!genommen) break; // closing: the machine keeps the record and sends it again
            if (!*genommen) {
                // Not safe: not taken, the machine reports it again at a later poll.
                pauseVorher = true;
                continue;
            }
        }
        if (m_verloren) break;
        // An overlong record gets here without being delivered and is acknowledged too, so that
        // the machine moves on; quittiert is not called for it.
        k.write(QByteArrayView(&kGenommen, 1));
        if (!zuLang && m_a.quittiert) m_a.quittiert(satz);
    }
    // Sent after a stop as well, to end the conversation with the machine; on a lost channel there
    // is nobody to tell.
    if (!m_verloren) k.write(QByteArrayView(&kSchliessen, 1));
}

// ---- TRikaCom ----

TRikaCom::TRikaCom(QObject* parent) : TCustomComPort({9600, false, false}, parent) {}

TRikaCom::~TRikaCom() {
    // Must happen here: in the base destructor a virtual call would no longer reach this class's
    // OnBeforeCloseEvent().
    SetConnected(false);
}

void TRikaCom::SendString(const QByteArray& text) {
    // m_worker is read without a lock, which is why this belongs to the main thread; only the
    // deque is shared.
    if (!m_worker) return;
    std::lock_guard lock(m_befehleMutex);
    m_befehle.push_back(text);
}

std::optional<QByteArray> TRikaCom::NaechsterBefehl() {
    std::lock_guard lock(m_befehleMutex);
    if (m_befehle.empty()) return std::nullopt;
    QByteArray b = std::move(m_befehle.front());
    m_befehle.pop_front();
    return b;
}

void TRikaCom::OnAfterOpenEvent() {
    {
        std::lock_guard lock(m_befehleMutex);
        // Commands left from the previous connection must not go out ahead of the settings sent
        // below.
        m_befehle.clear();
    }
    // The deliver and abwarten callbacks both run on the worker, so m_satz can carry the record's
    // number from one to the other without a lock.
    m_worker = std::make_unique<TRikaComThread>(TRikaComThread::Anschluss{
        m_port, [this](const QByteArray& satz) { m_satz = PostSatz(kBriefDaten, satz); },
        [this](int code) { PostFehler(code); }, [this] { return NaechsterBefehl(); },
        m_antwortGrenze, [this] { return SatzAbwarten(m_satz); },
        [this](const QByteArray& satz) {
            Post({kBriefQuittiert, satz, 0});
        }});
    m_worker->Start();
    // Has to follow the creation of the worker, because SendString() drops commands while there is
    // none.
    m_einstellungen.SendAll();
}

void TRikaCom::OnBeforeCloseEvent() {
    m_worker.reset(); // the port's stop request is set: the worker leaves its cycle and ends
}

bool TRikaCom::Test() {
    QString text;
    return Test(text);
}

bool TRikaCom::Test(QString& Text) {
    Text.clear();
    if (Connected()) return false;
    TestLaeuft laeuft{m_imTest};
    HandlerAbgehaengt abgehaengt{&m_afterOpenAngehaengt, &m_beforeCloseAngehaengt};
    SetConnected(true);
    m_port.write(QByteArrayView(&kOeffnen, 1));
    m_port.pause(kTestWarten);
    // Whatever arrived during the pause after the opening byte is taken as the version text; it
    // stays empty if the machine was silent.
    Text = Text1252(m_port.read(serial::Port::kInputLimit));
    m_port.write(QByteArrayView(&kSyn, 1));
    int antwort = -1;
    if (m_port.waitForInput(kTestWarten) == Wait::Ready) antwort = m_port.readByte();
    m_port.write(QByteArrayView(&kSchliessen, 1));
    m_port.pause(kTestSchluss);
    m_port.read(serial::Port::kInputLimit);
    SetConnected(false);
    // Both poll answers, 0x00 and SOH (0x01), prove a machine. A record announced by SOH is not
    // taken here, as no 0x0C is sent. No answer leaves -1 and gives false.
    return antwort == 0x00 || antwort == 0x01;
}

} // namespace tarvik
