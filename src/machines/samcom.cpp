#include "samcom.h"

#include "abfragebyte.h"

namespace tarvik {

namespace {

using serial::Wait;

constexpr char kOeffnen = char(0xB2);
constexpr char kSchliessen = char(0xB0);
constexpr char kEnq = 0x05;
constexpr unsigned char kNak = 0x15;
constexpr unsigned char kStx = 0x02;
constexpr unsigned char kEtb = 0x17;
constexpr char kAck = 0x06;
constexpr unsigned char kCr = 0x0D;

} // namespace

TSamComThread::~TSamComThread() {
    if (m_thread.joinable()) m_thread.join();
}

void TSamComThread::Start() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Execute(); });
}

std::optional<unsigned char> TSamComThread::ReadByte(bool limited) {
    return AbfrageByteLesen(m_a.kanal, limited ? m_a.antwortGrenze : serial::kNoLimit, m_a.fehler,
                            m_verloren);
}

void TSamComThread::Execute() {
    using Clock = std::chrono::steady_clock;
    serial::Channel& k = m_a.kanal;
    k.write(QByteArrayView(&kOeffnen, 1));
    bool pauseVorher = true;
    while (!Ende()) {
        if (pauseVorher) {
            const Wait p = k.pause(TSamCom::kPollPause);
            if (p == Wait::Lost) m_verloren = true;
            if (p != Wait::Timeout) break;
        }
        k.write(QByteArrayView(&kEnq, 1));
        // The answer comes within the poll's pause, so that the pause is the only wake-up of a
        // silent machine's poll: ENQ, sleep, read what came. Only an answer that took longer
        // than the pause is waited for, and then the pause comes before the next ENQ.
        const auto gesendet = Clock::now();
        const Wait p = k.pause(TSamCom::kPollPause);
        if (p == Wait::Lost) m_verloren = true;
        if (p != Wait::Timeout) break;
        const std::optional<unsigned char> antwort = ReadByte(true);
        pauseVorher = Clock::now() - gesendet > TSamCom::kPollPause + std::chrono::milliseconds(3);
        if (!antwort || *antwort != kStx) continue; // NAK, anything else, or silence

        QByteArray satz;
        bool ganz = false;
        bool zuLang = false;
        while (const std::optional<unsigned char> b = ReadByte(false)) {
            if (*b == kEtb) {
                ganz = true;
                break;
            }
            if (satz.size() >= TSamCom::kSatzMax)
                zuLang = true;
            else
                satz.append(*b == kCr ? ';' : static_cast<char>(*b));
        }
        if (!ganz) break; // cut short by closing: not acknowledged, the machine sends it again
        ReadByte(false);  // two check bytes, not verified
        ReadByte(false);
        const auto angekommen = Clock::now();
        if (!zuLang) {
            Deliver(satz);
            const std::optional<bool> genommen = m_a.abwarten ? m_a.abwarten() : true;
            if (!genommen) break; // closing: the machine keeps the record and sends it again
            if (!*genommen) {
                // Not safe: no ACK, the machine sends the record again at a later poll.
                pauseVorher = false;
                if (k.pause(TSamCom::kAckPause) != Wait::Timeout) break;
                continue;
            }
        }
        if (m_verloren) break;
        // The acknowledgement follows its pause after the record, or at once when closing: a
        // record that is safe need not come a second time.
        const auto rest = angekommen + TSamCom::kAckPause - Clock::now();
        if (rest > Clock::duration::zero() &&
            k.pause(std::chrono::ceil<std::chrono::milliseconds>(rest)) == Wait::Lost)
            break;
        k.write(QByteArrayView(&kAck, 1));
        if (!zuLang && m_a.quittiert) m_a.quittiert(satz);
        pauseVorher = true;
    }
    if (!m_verloren) k.write(QByteArrayView(&kSchliessen, 1));
}

TSamCom::TSamCom(QObject* parent) : TCustomComPort({9600, false, false}, parent) {}

TSamCom::~TSamCom() {
    SetConnected(false);
}

void TSamCom::OnAfterOpenEvent() {
    m_worker = std::make_unique<TSamComThread>(TSamComThread::Anschluss{
        m_port, [this](const QByteArray& satz) { m_satz = PostSatz(kBriefDaten, satz); },
        [this](int code) { PostFehler(code); }, m_antwortGrenze,
        [this] { return SatzAbwarten(m_satz); },
        [this](const QByteArray& satz) {
            Post({kBriefQuittiert, satz, 0});
        }});
    m_worker->Start();
}

void TSamCom::OnBeforeCloseEvent() {
    m_worker.reset();
}

bool TSamCom::Test() {
    if (Connected()) return false;
    TestLaeuft laeuft{m_imTest};
    HandlerAbgehaengt abgehaengt{&m_afterOpenAngehaengt, &m_beforeCloseAngehaengt};
    SetConnected(true);
    m_port.write(QByteArrayView(&kOeffnen, 1));
    m_port.pause(kTestVorlauf);
    m_port.write(QByteArrayView(&kEnq, 1));
    int antwort = -1;
    if (m_port.waitForInput(kTestWarten) == Wait::Ready) antwort = m_port.readByte();
    m_port.write(QByteArrayView(&kSchliessen, 1));
    SetConnected(false);
    return antwort == kNak || antwort == static_cast<unsigned char>(kAck);
}

} // namespace tarvik
