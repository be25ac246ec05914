/*
 * Exchanges framed messages with an RM III: each frame ends in a check character and CR, and
 * sending begins with an ENQ/STX handshake. A send thread works through a queue, the port's
 * receive handler splits and interprets lines, and the main thread delivers records and answers
 * edit requests. Sender and receiver read the same input, so m_busy and m_empfangMutex keep the
 * receiver out while a handshake runs. A changed setting can queue the whole init string again
 * through Reset(), which holds back while an edit is pending.
 */
#include "rm3wincom.h"

#include <QMetaMethod>

namespace tarvik {

namespace {

using Clock = std::chrono::steady_clock;
using serial::Wait;

constexpr char kEnq = 0x05;
constexpr char kStx = 0x02;
constexpr char kAck = 0x06;
constexpr char kCr = 0x0D;

template <std::size_t N> QString Token(const char* const (&tokens)[N], int wert) {
    // A value outside the table falls back to entry 0, so 13 with the target types gives "LG10".
    return QString::fromLatin1(tokens[wert >= 0 && wert < static_cast<int>(N) ? wert : 0]);
}

// The enum value is the index into these tables, so their order must follow the enums.
const char* const kScheibentypen[] = {"LG10", "LG5",  "LGES", "LP",    "ZS",   "LS1", "LS2",
                                      "KK50", "GK10", "GK5",  "SCHFE", "USE1", "USE2"};
const char* const kRingauswertungen[] = {"GR", "ZR", "KR"};
const char* const kKaliber[] = {"22", "32", "33", "9MM", "357", "36", "38", "44", "45", "58"};
// The machine's token for the second way of reckoning follows the pattern of all the others.
const char* const kRingberechnungen[] = {"RB", "MI"};
const char* const kTeilerauswertungen[] = {"KT", "ZT", "HT"};

// Free texts go into the init string as they are, except control characters: a CR there
// (from a damaged configuration file) would end the frame early and every send would fail.
QString Klartext(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return t;
}

} // namespace

unsigned char Rm3Pruefzeichen(QByteArrayView text) {
    unsigned char x = 0;
    for (char b : text)
        x ^= static_cast<unsigned char>(b);
    // Moves results out of the control range: "TY" gives 0x54 ^ 0x59 = 0x0D, which would read as
    // CR, and becomes 0x2D. Values from 0x80 are negative as signed char and are shifted too, 0x90
    // to 0xB0.
    if (static_cast<signed char>(x) < 32) x = static_cast<unsigned char>(x + 32);
    return x;
}

QByteArray Rm3Rahmen(QByteArrayView text) {
    QByteArray r(text.data(), text.size());
    // For "TYP" the check is 0x54 ^ 0x59 ^ 0x50 = 0x5D, so the frame is "TYP]" and CR.
    r.append(static_cast<char>(Rm3Pruefzeichen(text)));
    r.append(kCr);
    return r;
}

// ---- TRm3WinInitstring ----

TRm3WinInitstring::TRm3WinInitstring(TRm3WinCom* owner) : m_owner(owner) {}

void TRm3WinInitstring::Assign(const TRm3WinInitstring& q) {
    // Assigning to itself would lock the same mutex twice below.
    if (&q == this) return;
    // Takes both locks without deadlock even if two threads assign in opposite directions. Nothing
    // is sent; that needs a Reset().
    std::scoped_lock lock(m_mutex, q.m_mutex);
    m_scheibentyp = q.m_scheibentyp;
    m_ringauswertung = q.m_ringauswertung;
    m_kaliber = q.m_kaliber;
    m_ringberechnung = q.m_ringberechnung;
    m_teilerauswertung = q.m_teilerauswertung;
    m_teilergrenze = q.m_teilergrenze;
    m_scheibenschusszahl = q.m_scheibenschusszahl;
    m_gesamtschusszahl = q.m_gesamtschusszahl;
    m_zwischensummenschusszahl = q.m_zwischensummenschusszahl;
    m_scheibenaufdruck = q.m_scheibenaufdruck;
    m_teilermarkierung = q.m_teilermarkierung;
    m_scheibentext = q.m_scheibentext;
}

void TRm3WinInitstring::Geaendert() {
    // Call this with m_mutex released: Reset() runs BuildInitString() on the owner's settings,
    // which takes that mutex again.
    if (m_owner) m_owner->Reset();
}

// Generates a locked getter and a setter; the inner braces end the lock before Geaendert().
// Setting an equal value queues the init string as well.
#define RM3_EIGENSCHAFT(Typ, Name, feld)                                                           \
    Typ TRm3WinInitstring::Name() const {                                                          \
        std::lock_guard lock(m_mutex);                                                             \
        return feld;                                                                               \
    }                                                                                              \
    void TRm3WinInitstring::Set##Name(Typ wert) {                                                  \
        {                                                                                          \
            std::lock_guard lock(m_mutex);                                                         \
            feld = wert;                                                                           \
        }                                                                                          \
        Geaendert();                                                                               \
    }

RM3_EIGENSCHAFT(TRm3WinScheibenTyp, Scheibentyp, m_scheibentyp)
RM3_EIGENSCHAFT(TRm3WinRingauswertung, Ringauswertung, m_ringauswertung)
RM3_EIGENSCHAFT(TRm3WinKaliber, Kalibereinstellung, m_kaliber)
RM3_EIGENSCHAFT(TRm3WinRingberechnung, Ringberechnung, m_ringberechnung)
RM3_EIGENSCHAFT(TRm3WinTeilerauswertung, Teilerauswertung, m_teilerauswertung)
#undef RM3_EIGENSCHAFT

#define RM3_TEXT(Name, feld)                                                                       \
    QString TRm3WinInitstring::Name() const {                                                      \
        std::lock_guard lock(m_mutex);                                                             \
        return feld;                                                                               \
    }                                                                                              \
    void TRm3WinInitstring::Set##Name(const QString& wert) {                                       \
        {                                                                                          \
            std::lock_guard lock(m_mutex);                                                         \
            feld = wert;                                                                           \
        }                                                                                          \
        Geaendert();                                                                               \
    }

RM3_TEXT(Teilergrenze, m_teilergrenze)
RM3_TEXT(Gesamtschusszahl, m_gesamtschusszahl)
RM3_TEXT(Zwischensummenschusszahl, m_zwischensummenschusszahl)
#undef RM3_TEXT

QString TRm3WinInitstring::Scheibenschusszahl() const {
    std::lock_guard lock(m_mutex);
    return QString::number(m_scheibenschusszahl);
}

bool TRm3WinInitstring::SetScheibenschusszahl(const QString& text, QString* fehler) {
    const std::optional<int> zahl = GanzeZahl(text);
    // Text that is no integer leaves the stored number as it was and queues nothing; fehler may be
    // null.
    if (!zahl) {
        if (fehler) *fehler = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_scheibenschusszahl = *zahl;
    }
    Geaendert();
    return true;
}

bool TRm3WinInitstring::Scheibenaufdruck() const {
    std::lock_guard lock(m_mutex);
    return m_scheibenaufdruck;
}

void TRm3WinInitstring::SetScheibenaufdruck(bool wert) {
    {
        std::lock_guard lock(m_mutex);
        m_scheibenaufdruck = wert;
    }
    // Switching off adds ";KSD" and is sent at once; switching on is only stored until the next
    // init string.
    if (!wert) Geaendert();
}

bool TRm3WinInitstring::Teilermarkierung() const {
    std::lock_guard lock(m_mutex);
    return m_teilermarkierung;
}

void TRm3WinInitstring::SetTeilermarkierung(bool wert) {
    {
        std::lock_guard lock(m_mutex);
        m_teilermarkierung = wert;
    }
    if (wert) Geaendert();
}

QString TRm3WinInitstring::Scheibentext() const {
    std::lock_guard lock(m_mutex);
    return m_scheibentext;
}

void TRm3WinInitstring::SetScheibentext(const QString& wert) {
    {
        std::lock_guard lock(m_mutex);
        m_scheibentext = wert;
    }
    if (!wert.isEmpty()) Geaendert();
}

QString TRm3WinInitstring::BuildInitString() const {
    std::lock_guard lock(m_mutex);
    // With the enum values at 0 the string starts "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT". The lock
    // covers the whole build, so the string never mixes settings from before and after an
    // Assign().
    QString s = QStringLiteral("SCH=") + Token(kScheibentypen, m_scheibentyp) +
                QStringLiteral(";RIA=") + Token(kRingauswertungen, m_ringauswertung) +
                QStringLiteral(";KAL=") + Token(kKaliber, m_kaliber) + QStringLiteral(";RIB=") +
                Token(kRingberechnungen, m_ringberechnung) + QStringLiteral(";TEA=") +
                Token(kTeilerauswertungen, m_teilerauswertung) + QStringLiteral(";TEG=") +
                Klartext(m_teilergrenze) + QStringLiteral(";SSC=") +
                QString::number(m_scheibenschusszahl) + QStringLiteral(";SGE=") +
                Klartext(m_gesamtschusszahl) + QStringLiteral(";SZI=") +
                Klartext(m_zwischensummenschusszahl);
    if (!m_scheibenaufdruck) s += QStringLiteral(";KSD");
    if (m_teilermarkierung) s += QStringLiteral(";TEM");
    if (!m_scheibentext.isEmpty()) s += QStringLiteral(";DRT=") + Klartext(m_scheibentext);
    return s;
}

// ---- TRm3WinSendThread ----

TRm3WinSendThread::TRm3WinSendThread(TRm3WinCom& owner) : m_owner(owner) {}

TRm3WinSendThread::~TRm3WinSendThread() {
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

void TRm3WinSendThread::Start() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Execute(); });
}

void TRm3WinSendThread::Enqueue(const QByteArray& text, int attempts) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(attempts, text);
    }
    m_cv.notify_one();
}

void TRm3WinSendThread::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_one();
}

void TRm3WinSendThread::Execute() {
    for (;;) {
        std::pair<int, QByteArray> nachricht;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            // Stop wins over waiting messages: what is still queued is discarded with the thread.
            if (m_stop) return;
            nachricht = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs without m_mutex, so Enqueue() and Stop() do not wait for a handshake in progress.
        Transmit(nachricht.second, nachricht.first, false);
    }
}

// Sends one message and returns true once it is acknowledged. First ENQ is repeated up to attempts
// times until STX comes, then the frame is sent up to kSendungen times until ACK comes. With probe
// set, failures post no error and the stop request is not polled; Test() uses it this way on its
// own thread.
bool TRm3WinSendThread::Transmit(const QByteArray& text, int attempts, bool probe) {
    TRm3WinCom& k = m_owner;
    serial::Port& port = k.m_port;
    // The flag comes first, then the receive mutex is taken and released once: a receiver that
    // passed its busy check before is thereby finished, and a later one sees the flag. Otherwise
    // it could swallow the STX.
    k.m_busy = true;
    { std::lock_guard warten(k.m_empfangMutex); }
    // Busy ends with the send, acknowledged or not: a failed send must not leave the
    // receiver deaf for the rest of the connection. Lines that came in meanwhile are read.
    struct Ende {
        TRm3WinCom& k;
        ~Ende() {
            k.m_busy = false;
            k.m_port.notifyRx();
        }
    } ende{k};

    const QByteArray rahmen = Rm3Rahmen(text);
    auto abbrechen = [&] { return !probe && port.stopRequested(); };
    bool stx = false;
    for (int versuch = 0; versuch < attempts && !stx; ++versuch) {
        if (abbrechen()) return false;
        // Only the input: clearing the output too could swallow an ACK that the receiver
        // has just sent for a line of the machine.
        port.clearInput();
        port.write(QByteArrayView(&kEnq, 1));
        const auto beginn = Clock::now();
        Wait w = port.waitForInput(TRm3WinCom::kEnqWarten);
        if (w == Wait::Lost || w == Wait::Stopped) return false;
        if (w != Wait::Ready) continue;
        // Only peeked, so that bytes of a machine line stay in the input; the next attempt clears
        // them, and after the last one they are left for the receiver.
        if (port.peek() == kStx) {
            port.read(1);
            stx = true;
            break;
        }
        // Something else came first: the attempt keeps its full length, so that a machine
        // busy with a line of its own gets the time it had before the next ENQ.
        const auto rest = TRm3WinCom::kEnqWarten - (Clock::now() - beginn);
        if (rest > Clock::duration::zero()) {
            w = port.pause(std::chrono::duration_cast<std::chrono::milliseconds>(rest));
            if (w == Wait::Lost || w == Wait::Stopped) return false;
        }
    }
    if (!stx) {
        // A closed or lost port is no missing answer, so it is not reported as one.
        if (!probe && !port.stopRequested() && !port.isLost()) k.PostFehler(kFehlerKeineAntwort);
        return false;
    }
    // One byte is examined per sending. Another byte than ACK, or a timeout, uses up that sending
    // and the frame goes out again without a new ENQ.
    for (int sendung = 0; sendung < TRm3WinCom::kSendungen; ++sendung) {
        if (abbrechen()) return false;
        port.write(rahmen);
        const Wait w = port.waitForInput(TRm3WinCom::kAckWarten);
        if (w == Wait::Ready) {
            if (port.readByte() == kAck) return true;
            continue;
        }
        if (w == Wait::Lost || w == Wait::Stopped) return false;
    }
    if (!probe && !port.stopRequested() && !port.isLost()) k.PostFehler(kFehlerKeineAntwort);
    return false;
}

// ---- TRm3WinCom ----

TRm3WinCom::TRm3WinCom(QObject* parent) : TCustomComPort({38400, true, false}, parent) {
    m_port.setRxHandler([this](int n) { RxCharEvent(n); });
}

TRm3WinCom::~TRm3WinCom() {
    // Done here because virtual calls from the base destructor would no longer reach this class.
    SetConnected(false);
}

void TRm3WinCom::OnAfterOpenEvent() {
    m_opened = true;
    {
        std::lock_guard lock(m_workerMutex);
        if (!m_worker) {
            m_busy = false;
            m_worker = std::make_unique<TRm3WinSendThread>(*this);
            m_worker->Start();
        }
    }
    // After the block, since Reset() locks m_workerMutex itself; it also needs m_opened and the
    // worker to be set.
    Reset();
}

void TRm3WinCom::OnBeforeCloseEvent() {
    std::unique_ptr<TRm3WinSendThread> worker;
    {
        std::lock_guard lock(m_workerMutex);
        // Moved out so that the join happens without the lock. The worker may be waiting for
        // m_empfangMutex, held by a receiver that in turn waits for m_workerMutex in Reset();
        // joining under the lock would block all three. From here on Reset() and SendEdit() find
        // no worker and return.
        worker = std::move(m_worker);
    }
    if (worker) {
        worker->Stop();
        worker.reset(); // waits for its end
    }
    m_opened = false;
}

void TRm3WinCom::Reset() {
    // While an edit request is open, the machine expects the edit answer next, so no init string
    // may get into the queue before it.
    if (m_editing) return;
    std::lock_guard lock(m_workerMutex);
    if (!m_worker || !m_opened) return;
    m_worker->Enqueue(Bytes1252(m_einstellstring.BuildInitString()));
}

void TRm3WinCom::ClearEditData() {
    // ProcessEdit() writes its results back by position, so the list must not be emptied under it.
    if (m_editing) return;
    std::lock_guard lock(m_editMutex);
    m_editListe.clear();
}

QList<TEditEntry> TRm3WinCom::EditListe() const {
    std::lock_guard lock(m_editMutex);
    return m_editListe;
}

void TRm3WinCom::RxCharEvent(int) {
    // During Test() the bytes stay in the port, where its own loop reads the answer.
    if (!m_empfangAngehaengt) return;
    std::lock_guard lock(m_empfangMutex);
    // While a send runs, its handshake reads STX and ACK from the input; leave the bytes.
    if (m_busy) return;
    const QByteArray bytes = m_port.read(serial::Port::kInputLimit);
    EmpfangVerarbeiten(bytes);
}

void TRm3WinCom::EmpfangVerarbeiten(QByteArrayView bytes) {
    for (char b : bytes) {
        if (b == '\0') continue;
        if (b != kCr) {
            // At kZeileMax the collected part is dropped and collecting goes on with this byte.
            // m_zeile outlives the call, so a line may arrive in several pieces.
            if (m_zeile.size() >= kZeileMax) m_zeile.clear();
            m_zeile.append(b);
            continue;
        }
        QByteArray zeile = std::move(m_zeile);
        m_zeile.clear();
        zeile.chop(1); // the check character
        // A shot line is acknowledged once it is safe (SatzEntschieden); every other line at
        // once, so the machine's own conversation (settings, edit answer) keeps its pace.
        if (!zeile.startsWith("SCH=")) m_port.writeAhead(kAck);
        ZeileVerarbeiten(zeile);
    }
}

void TRm3WinCom::ZeileVerarbeiten(const QByteArray& zeile) {
    const Uhr::time_point jetzt = m_uhr ? m_uhr() : Uhr::now();
    // Only a shot line equal to the line directly before it, within the window, is a repeat. It is
    // posted as such and does not enter the edit list a second time. Any other line in between
    // makes the same text count as new.
    const bool wiederholung = zeile.startsWith("SCH=") && zeile == m_letzteZeile &&
                              jetzt - m_letzteZeit <= kWiederholungFenster;
    if (wiederholung) {
        // Measured from the first copy, so that a line cannot hold itself back for ever.
        PostSatz(kBriefWiederholung, zeile);
        return;
    }
    // A copy of its own: the line itself is shared with the letter the main thread frees.
    m_letzteZeile = QByteArray(zeile.constData(), zeile.size());
    m_letzteZeit = jetzt;
    if (zeile.startsWith("WSE")) {
        Reset();
    } else if (zeile.startsWith("STA")) {
        ClearEditData();
    } else if (zeile.startsWith("WSC=") && zeile.size() >= 5 && zeile[4] == '-') {
        // Set on the receiving side before the letter goes out, so Reset() and ClearEditData()
        // hold back until ProcessEdit() has answered.
        m_editing = true;
        Post({kBriefEdit, {}, 0});
    } else if (zeile.startsWith("SCH=")) {
        // "SCH=3;9.5;G" leaves "3;9.5;G": shot number 3, ring value "9.5". Without a readable
        // number the shot gets 10, and without a semicolon the ring value stays empty.
        const QByteArray rest = zeile.mid(4);
        const qsizetype erstes = rest.indexOf(';');
        TEditEntry eintrag;
        eintrag.Schussnr = GanzeZahl(Text1252(erstes < 0 ? rest : rest.left(erstes))).value_or(10);
        if (erstes >= 0) {
            const QByteArray danach = rest.mid(erstes + 1);
            const qsizetype zweites = danach.indexOf(';');
            eintrag.Ringwert = Text1252(zweites < 0 ? danach : danach.left(zweites));
        }
        // A final 'G' makes the entry 'U'; 'V' marks one that ProcessEdit() will still offer to
        // OnEdit.
        eintrag.Status = zeile.endsWith('G') ? QLatin1Char('U') : QLatin1Char('V');
        {
            std::lock_guard lock(m_editMutex);
            m_editListe.append(eintrag);
        }
        PostSatz(kBriefDaten, zeile);
        // Shot lines leave here because PostSatz() has already passed them on; the other lines go
        // through Sync().
        return;
    }
    Sync(zeile);
}

void TRm3WinCom::SyncWindowProc(const Brief& brief) {
    if (brief.art == kBriefEdit)
        ProcessEdit();
    else if (brief.art == kBriefWiederholung)
        SatzZustellen(brief, [&] { Q_EMIT OnWiederholung(this, Text1252(brief.text)); });
    else
        TCustomComPort::SyncWindowProc(brief);
}

void TRm3WinCom::SatzEntschieden(const Brief& brief, bool dauerhaft) {
    TCustomComPort::SatzEntschieden(brief, dauerhaft);
    // Without the ACK the machine sends the line again; the repeat is decided the same way.
    if (!dauerhaft || !Connected()) return;
    m_port.writeAhead(kAck);
    Q_EMIT OnQuittiert(this, Text1252(brief.text));
}

void TRm3WinCom::ProcessEdit() {
    // The machine waits for the answer, so the list only grows meanwhile; the handlers run on
    // a copy and the results go back by position.
    QList<TEditEntry> liste = EditListe();
    const bool handler = isSignalConnected(QMetaMethod::fromSignal(&TRm3WinCom::OnEdit));
    for (TEditEntry& e : liste) {
        if (e.Status == QLatin1Char('V') && handler) Q_EMIT OnEdit(this, e.Schussnr, e.Ringwert);
        // Entries become 'U' even when no handler is connected, so the answer below carries no
        // open ones.
        e.Status = QLatin1Char('U');
    }
    {
        std::lock_guard lock(m_editMutex);
        for (qsizetype i = 0; i < liste.size() && i < m_editListe.size(); ++i)
            m_editListe[i] = liste[i];
    }
    SendEdit(liste);
    // Cleared only after the answer is queued; a Reset() triggered by a handler is dropped until
    // then.
    m_editing = false;
}

void TRm3WinCom::SendEdit(const QList<TEditEntry>& liste) {
    // Held over the whole loop, so that no init string from Reset() lands between the header and
    // its entries.
    std::lock_guard lock(m_workerMutex);
    if (!m_worker) return;
    const QByteArray n = QByteArray::number(liste.size());
    // Two entries give "EDI=2;2" followed by two lines such as "S=1;9.5;9.5;U"; an empty list
    // sends just "EDI=0;0".
    m_worker->Enqueue("EDI=" + n + ';' + n);
    for (const TEditEntry& e : liste) {
        const QByteArray ring = Bytes1252(e.Ringwert);
        m_worker->Enqueue("S=" + QByteArray::number(e.Schussnr) + ';' + ring + ';' + ring + ';' +
                          Bytes1252(QString(e.Status)));
    }
}

bool TRm3WinCom::Test() {
    QString text;
    return Test(text);
}

bool TRm3WinCom::Test(QString& Text) {
    Text.clear();
    if (Connected()) return false;
    TestLaeuft laeuft{m_imTest};
    HandlerAbgehaengt abgehaengt{&m_afterOpenAngehaengt};
    struct Empfang {
        std::atomic<bool>& an;
        // The destructor switches reception back on even when SetConnected() throws for a port
        // that cannot be opened.
        ~Empfang() { an = true; }
    } empfang{m_empfangAngehaengt};
    m_empfangAngehaengt = false;

    SetConnected(true);
    bool ok = false;
    QByteArray antwort;
    {
        TRm3WinSendThread probe(*this); // not started: the probe runs on this thread
        ok = probe.Transmit("TYP", kEnqVersuche, true);
    }
    if (ok) {
        const auto bis = Clock::now() + kAntwortWarten;
        // The answer may come in pieces, so reading goes on until a CR or until kAntwortWarten has
        // passed in total, not per piece.
        while (!antwort.contains(kCr)) {
            const auto rest =
                std::chrono::duration_cast<std::chrono::milliseconds>(bis - Clock::now());
            if (rest <= std::chrono::milliseconds::zero()) break;
            if (m_port.waitForInput(rest) != Wait::Ready) break;
            antwort += m_port.read(serial::Port::kInputLimit);
        }
        antwort += m_port.read(serial::Port::kInputLimit);
        m_port.write(QByteArrayView(&kAck, 1));
    }
    SetConnected(false);
    // An acknowledged "TYP" is not enough; at least one byte of answer must follow.
    ok = ok && !antwort.isEmpty();
    // Cuts four leading bytes and two at the end, the check character and CR: a 10-byte answer
    // yields bytes 4 to 7. With 6 bytes or fewer Text stays empty though the result is still true.
    if (ok && antwort.size() > 6) Text = Text1252(antwort.mid(4, antwort.size() - 6));
    return ok;
}

} // namespace tarvik
