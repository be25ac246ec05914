#include "simulator.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// Events recorded (Ereignis::art):
//   "oeffnen"     a program opened the conversation (RM III: settings received)
//   "schliessen"  the program closed it (Rika 0xD0, SAM 0xB0)
//   "nachricht"   RM III: a message received with a correct check character;
//                 older RM III: a line received
//   "nak"         RM III: a message with a wrong check character
//   "befehl"      Rika: a command (without ESC and CR)
//   "schuss"      a shot fired; inhalt is its text as the machine reports it
//   "gesendet"    a text went out for the first time
//   "abgeholt"    the program acknowledged a text
//   "abgezogen"   the master end was closed

namespace tarvik::sim {

namespace {

using namespace std::chrono_literals;

constexpr unsigned char kSoh = 0x01, kStx = 0x02, kEot = 0x04, kEnq = 0x05, kAck = 0x06, kFf = 0x0C,
                        kCr = 0x0D, kNak = 0x15, kSyn = 0x16, kEtb = 0x17, kEsc = 0x1B;
constexpr unsigned char kRikaAuf = 0xD3, kRikaZu = 0xD0, kSamAuf = 0xB2, kSamZu = 0xB0;

constexpr auto kNachrichtFrist = 1000ms; // RM III: a message must end within this
constexpr auto kWiederholen = 500ms;     // RM III: unacknowledged line goes out again
constexpr int kVersucheSchuss = 20;
constexpr int kVersucheAntwort = 3;
constexpr int kPufferMax = 4096;

unsigned char Pruefzeichen(const QByteArray& text) {
    unsigned char x = 0;
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    if (x < 0x20 || x >= 0x80) x = static_cast<unsigned char>(x + 0x20);
    return x;
}

QByteArray Rm3Rahmen(const QByteArray& text) {
    return text + char(Pruefzeichen(text)) + char(kCr);
}

unsigned char Xor(const QByteArray& text) {
    unsigned char x = 0;
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    return x;
}

QString Sichtbar(const QByteArray& text) {
    QString s;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F)
            s += QString::asprintf("\\x%02X", b);
        else
            s += QLatin1Char(c);
    }
    return s;
}

} // namespace

std::optional<Typ> TypAusName(const QString& name) {
    if (name == QLatin1String("rm3")) return Typ::Rm3;
    if (name == QLatin1String("rika")) return Typ::Rika;
    if (name == QLatin1String("sam")) return Typ::Sam;
    if (name == QLatin1String("rm3alt")) return Typ::Rm3Alt;
    return std::nullopt;
}

QString TypName(Typ typ) {
    switch (typ) {
    case Typ::Rm3:
        return QStringLiteral("Disag RM III");
    case Typ::Rika:
        return QStringLiteral("Rika SAG 2");
    case Typ::Sam:
        return QStringLiteral("SAM 4000");
    case Typ::Rm3Alt:
        return QStringLiteral("Disag RM III (ältere Verbindung)");
    }
    return {};
}

Simulator::Simulator(Typ typ) : m_typ(typ) {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty fehlgeschlagen");
    m_pfad = QString::fromLocal8Bit(name);
    termios t{};
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_wecker = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread([this] { Lauf(); });
}

Simulator::~Simulator() {
    {
        std::lock_guard lock(m_mutex);
        m_ende = true;
    }
    Wecken();
    m_thread.join();
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
    ::close(m_wecker);
}

void Simulator::Wecken() {
    const uint64_t eins = 1;
    [[maybe_unused]] auto r = ::write(m_wecker, &eins, sizeof eins);
}

#define SIM_SETZER(Name, Typ, feld)                                                                \
    void Simulator::Name(Typ wert) {                                                               \
        std::lock_guard lock(m_mutex);                                                             \
        feld = wert;                                                                               \
    }
SIM_SETZER(SetStumm, bool, m_stumm)
SIM_SETZER(SetModell, const QByteArray&, m_modell)
SIM_SETZER(SetVersion, const QByteArray&, m_version)
SIM_SETZER(SetSynAntwort, char, m_synAntwort)
SIM_SETZER(SetStummeSitzungen, int, m_stummeSitzungen)
SIM_SETZER(SetEnqAntwort, char, m_enqAntwort)
SIM_SETZER(SetStxAntworten, bool, m_stxAntworten)
SIM_SETZER(SetAckAntworten, bool, m_ackAntworten)
SIM_SETZER(SetAckVerlieren, int, m_ackVerlieren)
#undef SIM_SETZER

void Simulator::SetProtokoll(std::function<void(const QString&)> protokoll) {
    std::lock_guard lock(m_mutex);
    m_protokoll = std::move(protokoll);
}

void Simulator::Schiessen(const Schuss& s) {
    {
        std::lock_guard lock(m_mutex);
        Feuern(s);
    }
    Wecken();
}

void Simulator::TextSenden(const QByteArray& text) {
    {
        std::lock_guard lock(m_mutex);
        Einreihen(text);
    }
    Wecken();
}

void Simulator::RohSenden(const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    Schreiben(bytes);
}

void Simulator::SetAutomatik(std::chrono::milliseconds intervall, QList<Schuss> liste, int anzahl) {
    {
        std::lock_guard lock(m_mutex);
        m_intervall = intervall;
        m_liste = std::move(liste);
        m_anzahl = anzahl;
        m_naechsterSchuss = Uhr::now() + intervall;
    }
    Wecken();
}

void Simulator::Abziehen() {
    std::lock_guard lock(m_mutex);
    if (m_master < 0) return;
    // The thread may be in poll() on the master: it leaves at the wake-up, and a closed
    // descriptor is no longer handed to poll after that.
    ::close(m_master);
    ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    Melden("abgezogen", {}, QStringLiteral("Verbindung unterbrochen"));
    Wecken();
}

QByteArray Simulator::Empfangen() const {
    std::lock_guard lock(m_mutex);
    // A copy of its own: a shared one would be freed by the caller while this thread appends.
    return QByteArray(m_empfangen.constData(), m_empfangen.size());
}

void Simulator::EmpfangenLeeren() {
    std::lock_guard lock(m_mutex);
    m_empfangen.clear();
}

QList<Ereignis> Simulator::Ereignisse() const {
    std::lock_guard lock(m_mutex);
    return m_ereignisse;
}

QList<QByteArray> Simulator::Inhalte(const QByteArray& art) const {
    std::lock_guard lock(m_mutex);
    QList<QByteArray> liste;
    for (const Ereignis& e : m_ereignisse)
        if (e.art == art) liste.append(e.inhalt);
    return liste;
}

int Simulator::Anzahl(const QByteArray& art) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Ereignis& e : m_ereignisse)
        n += e.art == art;
    return n;
}

int Simulator::Polls() const {
    std::lock_guard lock(m_mutex);
    return m_polls;
}

bool Simulator::Verbunden() const {
    std::lock_guard lock(m_mutex);
    return m_sitzung;
}

int Simulator::Abgefeuert() const {
    std::lock_guard lock(m_mutex);
    return m_nummer;
}

double Simulator::CpuMs() const {
    clockid_t uhr{};
    timespec t{};
    if (::pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), &uhr) != 0 ||
        ::clock_gettime(uhr, &t) != 0)
        return 0;
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void Simulator::Melden(const QByteArray& art, const QByteArray& inhalt, const QString& zeile) {
    m_ereignisse.append({Uhr::now(), art, inhalt});
    if (m_protokoll && !zeile.isEmpty()) m_protokoll(zeile);
}

void Simulator::Schreiben(const QByteArray& bytes) {
    if (m_master < 0) return;
    qsizetype fort = 0;
    while (fort < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + fort, static_cast<size_t>(bytes.size() - fort));
        if (n > 0) {
            fort += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return; // nobody reads and the terminal is full: the machine's output is lost
        }
    }
}

void Simulator::SitzungAnfang() {
    if (m_sitzung) return;
    m_sitzung = true;
    m_naechsterSchuss = Uhr::now() + m_intervall;
    Melden("oeffnen", {}, QStringLiteral("Verbindung geöffnet"));
}

void Simulator::SitzungEnde() {
    if (!m_sitzung) return;
    m_sitzung = false;
    Melden("schliessen", {}, QStringLiteral("Verbindung geschlossen"));
}

void Simulator::Feuern(const Schuss& s) {
    const int nr = ++m_nummer;
    QByteArray text;
    switch (m_typ) {
    case Typ::Rm3:
    case Typ::Rm3Alt:
        text = Rm3Schusszeile(nr, s);
        break;
    case Typ::Rika:
        text = RikaSatz(nr, s);
        break;
    case Typ::Sam:
        text = SamSatz(nr, s);
        break;
    }
    Melden("schuss", text, QStringLiteral("Schuss %1: %2").arg(nr).arg(Beschreibung(s)));
    Einreihen(text);
}

void Simulator::Einreihen(const QByteArray& text) {
    Ausgang a{text, {}, 0, false, false};
    switch (m_typ) {
    case Typ::Rm3:
        a.bytes = Rm3Rahmen(text);
        break;
    case Typ::Rm3Alt:
        a.bytes = text + char(kCr);
        break;
    case Typ::Rika:
        a.bytes = char(kSoh) + text + char(kEot) + char(Xor(text));
        break;
    case Typ::Sam:
        a.bytes = char(kStx) + text + char(kEtb) + QString::asprintf("%02X", Xor(text)).toLatin1();
        break;
    }
    m_ausgang.push_back(a);
}

void Simulator::Byte(unsigned char b) {
    switch (m_typ) {
    case Typ::Rm3:
        Rm3Byte(b);
        break;
    case Typ::Rika:
        RikaByte(b);
        break;
    case Typ::Sam:
        SamByte(b);
        break;
    case Typ::Rm3Alt:
        Rm3AltByte(b);
        break;
    }
}

// ---- RM III: ENQ is answered with STX, then text, check character, CR; ACK or NAK back.
// Its own lines go out framed the same way and are repeated until acknowledged.

void Simulator::Rm3Byte(unsigned char b) {
    auto quittiert = [&] {
        if (!m_ausstehend || m_ausgang.empty()) return;
        Melden("abgeholt", m_ausgang.front().text,
               QStringLiteral("abgeholt: %1").arg(Sichtbar(m_ausgang.front().text)));
        m_ausgang.pop_front();
        m_ausstehend = false;
    };
    if (b == kAck) {
        if (m_ackVerlieren > 0) {
            --m_ackVerlieren;
            Melden("ack verloren", {}, QStringLiteral("ACK verloren"));
            return;
        }
        quittiert();
        return;
    }
    if (b == kEnq) {
        if (!m_stxAntworten) return;
        Schreiben(QByteArray(1, char(kStx)));
        m_lage = Lage::Nachricht;
        m_puffer.clear();
        m_lageBis = Uhr::now() + kNachrichtFrist;
        return;
    }
    if (m_lage != Lage::Nachricht) return;
    if (b != kCr) {
        if (m_puffer.size() < kPufferMax) m_puffer.append(char(b));
        return;
    }
    const QByteArray puffer = std::exchange(m_puffer, {});
    if (puffer.isEmpty()) return;
    const QByteArray text = puffer.chopped(1);
    // Without an acknowledgement the sender repeats the message: stay ready for it.
    m_lageBis = Uhr::now() + kNachrichtFrist;
    if (Pruefzeichen(text) != static_cast<unsigned char>(puffer.back())) {
        Schreiben(QByteArray(1, char(kNak)));
        Melden("nak", text, QStringLiteral("Prüfzeichen falsch: %1").arg(Sichtbar(puffer)));
        return;
    }
    if (!m_ackAntworten) {
        Melden("nachricht", text,
               QStringLiteral("empfangen, nicht quittiert: %1").arg(Sichtbar(text)));
        return;
    }
    m_lage = Lage::Frei;
    Schreiben(QByteArray(1, char(kAck)));
    Rm3Nachricht(text);
}

void Simulator::Rm3Nachricht(const QByteArray& text) {
    Melden("nachricht", text, QStringLiteral("empfangen: %1").arg(Sichtbar(text)));
    if (text == "TYP") {
        const QByteArray antwort = "TYP=" + m_modell;
        // The reply goes first; a line that was out goes again after it.
        m_ausgang.push_front({antwort, Rm3Rahmen(antwort), 0, true, false});
        m_ausstehend = false;
    } else if (text.startsWith("SCH=")) {
        SitzungAnfang();
    }
}

// Noted before the bytes are written: the program may read and answer them before this thread
// runs again, and the time between sending and the answer must not come out too short.
void Simulator::Gesendet(Ausgang& a) {
    if (a.gemeldet) return;
    a.gemeldet = true;
    Melden("gesendet", a.text, QStringLiteral("gesendet: %1").arg(Sichtbar(a.text)));
}

void Simulator::Rm3Senden() {
    if (m_master < 0 || m_lage != Lage::Frei || m_ausgang.empty()) return;
    Ausgang& a = m_ausgang.front();
    if (m_ausstehend && Uhr::now() < m_wiederholenUm) return;
    if (a.versuche >= (a.antwort ? kVersucheAntwort : kVersucheSchuss)) {
        m_ausstehend = false;
        if (a.antwort) {
            m_ausgang.pop_front();
        } else {
            // Nobody acknowledges any more: the program is gone. The line waits for the next
            // connection, and no further shots are fired meanwhile.
            a.versuche = 0;
            SitzungEnde();
        }
        return;
    }
    if (!m_sitzung && !a.antwort) return;
    Gesendet(a);
    Schreiben(a.bytes);
    ++a.versuche;
    m_ausstehend = true;
    m_wiederholenUm = Uhr::now() + kWiederholen;
}

// ---- Rika SAG 2: 0xD3 opens (answered with the version), SYN polls (SOH record EOT check,
// or the no-record byte), 0x0C takes the record, ESC command CR sets, 0xD0 closes.

void Simulator::RikaByte(unsigned char b) {
    if (b == kRikaAuf && m_stummeSitzungen > 0) {
        --m_stummeSitzungen;
        m_sitzungStumm = true;
    }
    if (m_sitzungStumm) {
        if (b == kRikaZu) m_sitzungStumm = false;
        return;
    }
    if (m_lage == Lage::Befehl) {
        if (b == kCr) {
            m_lage = Lage::Frei;
            Melden("befehl", m_puffer, QStringLiteral("Befehl: %1").arg(Sichtbar(m_puffer)));
            Schreiben(QByteArray(1, char(kAck)));
        } else if (m_puffer.size() < kPufferMax) {
            m_puffer.append(char(b));
        }
        return;
    }
    switch (b) {
    case kRikaAuf:
        SitzungAnfang();
        if (!m_version.isEmpty()) Schreiben(m_version);
        break;
    case kSyn:
        ++m_polls;
        if (m_ausgang.empty()) {
            Schreiben(QByteArray(1, m_synAntwort));
        } else {
            Gesendet(m_ausgang.front());
            Schreiben(m_ausgang.front().bytes);
            m_ausstehend = true;
        }
        break;
    case kFf:
        if (m_ausstehend && !m_ausgang.empty()) {
            Melden("abgeholt", m_ausgang.front().text,
                   QStringLiteral("abgeholt: %1").arg(Sichtbar(m_ausgang.front().text)));
            m_ausgang.pop_front();
            m_ausstehend = false;
        }
        break;
    case kEsc:
        m_lage = Lage::Befehl;
        m_puffer.clear();
        break;
    case kRikaZu:
        SitzungEnde();
        break;
    default:
        break;
    }
}

// ---- SAM 4000: 0xB2 opens, ENQ polls (STX record ETB two check bytes, or NAK), ACK takes
// the record, 0xB0 closes.

void Simulator::SamByte(unsigned char b) {
    switch (b) {
    case kSamAuf:
        SitzungAnfang();
        break;
    case kEnq:
        ++m_polls;
        if (m_ausgang.empty()) {
            Schreiben(QByteArray(1, m_enqAntwort));
        } else {
            Gesendet(m_ausgang.front());
            Schreiben(m_ausgang.front().bytes);
            m_ausstehend = true;
        }
        break;
    case kAck:
        if (m_ausstehend && !m_ausgang.empty()) {
            Melden("abgeholt", m_ausgang.front().text,
                   QStringLiteral("abgeholt: %1").arg(Sichtbar(m_ausgang.front().text)));
            m_ausgang.pop_front();
            m_ausstehend = false;
        }
        break;
    case kSamZu:
        SitzungEnde();
        break;
    default:
        break;
    }
}

// ---- Older RM III: lines end with CR in both directions, nothing is acknowledged.

void Simulator::Rm3AltByte(unsigned char b) {
    if (b != kCr) {
        if (m_puffer.size() < kPufferMax) m_puffer.append(char(b));
        return;
    }
    const QByteArray zeile = std::exchange(m_puffer, {});
    Melden("nachricht", zeile, QStringLiteral("empfangen: %1").arg(Sichtbar(zeile)));
    SitzungAnfang();
}

void Simulator::Zeitgeber() {
    const auto jetzt = Uhr::now();
    if (m_lage == Lage::Nachricht && jetzt >= m_lageBis) m_lage = Lage::Frei;
    if (m_intervall > 0ms && m_sitzung && (m_anzahl < 0 || m_nummer < m_anzahl) &&
        jetzt >= m_naechsterSchuss) {
        Schuss s = m_liste.isEmpty() ? ZufallsSchuss(m_zufall) : m_liste[m_nummer % m_liste.size()];
        Feuern(s);
        m_naechsterSchuss = jetzt + m_intervall;
    }
    if (m_typ == Typ::Rm3) Rm3Senden();
    if (m_typ == Typ::Rm3Alt) {
        while (!m_ausgang.empty()) {
            Gesendet(m_ausgang.front());
            Schreiben(m_ausgang.front().bytes);
            m_ausgang.pop_front();
        }
    }
}

void Simulator::Lauf() {
    std::unique_lock lock(m_mutex);
    while (!m_ende) {
        // Sleep until the next thing that is due.
        auto bis = Uhr::time_point::max();
        if (m_lage == Lage::Nachricht) bis = std::min(bis, m_lageBis);
        if (m_ausstehend && m_typ == Typ::Rm3) bis = std::min(bis, m_wiederholenUm);
        if (m_intervall > 0ms && m_sitzung && (m_anzahl < 0 || m_nummer < m_anzahl))
            bis = std::min(bis, m_naechsterSchuss);
        int warte = -1;
        if (bis != Uhr::time_point::max())
            warte = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(bis - Uhr::now()).count() +
                       1));
        pollfd fds[2] = {{m_wecker, POLLIN, 0}, {m_master, POLLIN, 0}};
        const nfds_t anzahl = m_master >= 0 ? 2 : 1;
        lock.unlock();
        ::poll(fds, anzahl, warte);
        lock.lock();
        if (fds[0].revents & POLLIN) {
            uint64_t z = 0;
            [[maybe_unused]] auto r = ::read(m_wecker, &z, sizeof z);
        }
        if (anzahl == 2 && m_master >= 0 && (fds[1].revents & POLLIN)) {
            char puffer[4096];
            const ssize_t n = ::read(m_master, puffer, sizeof puffer);
            for (ssize_t i = 0; i < n; ++i) {
                m_empfangen.append(puffer[i]);
                if (!m_stumm) Byte(static_cast<unsigned char>(puffer[i]));
            }
        }
        if (!m_stumm) Zeitgeber();
    }
}

} // namespace tarvik::sim
