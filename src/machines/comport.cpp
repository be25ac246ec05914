/*
 * Shared base of the serial machine components: it opens and closes the port, converts text and
 * settles received records. A worker posts a record with PostSatz and blocks in SatzAbwarten; the
 * main thread delivers it through SyncWindowProc, and SatzEntschieden wakes the worker with the
 * verdict.
 */
#include "comport.h"

#include "core/text1252.h"

#include <utility>

namespace tarvik {

QString Text1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(QChar(Zeichen1252(static_cast<unsigned char>(b))));
    return text;
}

QByteArray Bytes1252(const QString& text) {
    QByteArray bytes;
    // Going through UCS-4 joins surrogate pairs, so a character beyond the basic plane gives one
    // byte, not two.
    for (char32_t z : text.toUcs4())
        bytes.append(static_cast<char>(Byte1252(z)));
    return bytes;
}

std::optional<int> GanzeZahl(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negativ = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negativ = text[i++] == QLatin1Char('-');
    if (i >= text.size()) return std::nullopt;
    long long wert = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        wert = wert * 10 + (c.unicode() - '0');
        // Lets 2147483648 pass so that "-2147483648" still parses; without the minus the check
        // after the loop refuses it. Stopping here also keeps wert from overflowing.
        if (wert > 2147483648LL) return std::nullopt;
    }
    if (negativ) wert = -wert;
    if (wert > 2147483647LL) return std::nullopt;
    return static_cast<int>(wert);
}

TCustomComPort::TCustomComPort(const serial::LineSettings& leitung, QObject* parent)
    : QObject(parent), m_briefkasten([this](const Brief& b) { SyncWindowProc(b); }),
      m_leitung(leitung) {
    // Once per open, from the event thread: the device is gone.
    m_port.setLostHandler([this] {
        if (!m_imTest) PostFehler(kFehlerSchnittstelleWeg);
    });
}

TCustomComPort::~TCustomComPort() = default;

void TCustomComPort::SetPort(const QString& name) {
    if (name == m_portName) return;
    const bool war = Connected();
    SetConnected(false);
    m_portName = name;
    // If this open throws, the component stays closed but keeps the new name.
    if (war) SetConnected(true);
}

void TCustomComPort::SetConnected(bool verbinden) {
    if (verbinden == Connected()) return;
    if (verbinden) {
        m_port.open(m_portName, m_leitung);
        {
            std::lock_guard lock(m_satzMutex);
            // Clears the stop left by the last close; otherwise SatzAbwarten would return without
            // waiting.
            m_satzStop = false;
        }
        if (m_afterOpenAngehaengt) OnAfterOpenEvent();
    } else {
        m_port.requestStop();
        {
            std::lock_guard lock(m_satzMutex);
            m_satzStop = true;
        }
        // Workers blocked on a verdict are released before OnBeforeCloseEvent runs, so that
        // handler can wait for them without hanging.
        m_satzCv.notify_all();
        if (m_beforeCloseAngehaengt) OnBeforeCloseEvent();
        m_port.close();
    }
}

int TCustomComPort::PostSatz(int art, const QByteArray& text) {
    int nr = ++m_satzNr;
    if (nr == 0) nr = ++m_satzNr; // 0 is the letter that waits for nothing
    Post({art, text, nr});
    return nr;
}

std::optional<bool> TCustomComPort::SatzAbwarten(int nr) {
    std::unique_lock lock(m_satzMutex);
    m_satzCv.wait(lock, [&] { return m_satzStop || m_entschiedenNr == nr; });
    // A verdict that is already there wins over a stop. Only the latest one is stored, so a worker
    // has to wait for each record before posting the next.
    if (m_entschiedenNr == nr) return m_entschiedenWert;
    return std::nullopt;
}

void TCustomComPort::SatzEntschieden(const Brief& brief, bool dauerhaft) {
    {
        std::lock_guard lock(m_satzMutex);
        m_entschiedenNr = brief.wert;
        m_entschiedenWert = dauerhaft;
    }
    m_satzCv.notify_all();
}

void TCustomComPort::Quittieren(bool dauerhaft) {
    // Does nothing outside a delivery, and the first verdict on a record stands.
    if (!m_zustellung || m_entschieden) return;
    m_entschieden = true;
    SatzEntschieden(*m_zustellung, dauerhaft);
}

void TCustomComPort::SatzZustellen(const Brief& brief, const std::function<void()>& aussenden) {
    // A handler may run a modal loop that delivers the next letters: each keeps its own.
    const Brief* vorher = std::exchange(m_zustellung, &brief);
    const bool vorherEntschieden = std::exchange(m_entschieden, false);
    aussenden();
    if (!m_entschieden) {
        m_entschieden = true;
        // Left undecided, a record counts as stored only when no acknowledgement is awaited.
        SatzEntschieden(brief, !m_quittungAbwarten);
    }
    // Gives an outer delivery its own record and verdict state back after a nested one.
    m_zustellung = vorher;
    m_entschieden = vorherEntschieden;
}

void TCustomComPort::SyncWindowProc(const Brief& brief) {
    switch (brief.art) {
    case kBriefDaten:
        // A number other than 0 means that a worker may be waiting for the verdict.
        if (brief.wert != 0)
            SatzZustellen(brief, [&] { Q_EMIT OnData(this, Text1252(brief.text)); });
        else
            Q_EMIT OnData(this, Text1252(brief.text));
        break;
    case kBriefQuittiert:
        Q_EMIT OnQuittiert(this, Text1252(brief.text));
        break;
    case kBriefFehler:
        Q_EMIT OnError(this, brief.wert);
        break;
    default:
        break;
    }
}

} // namespace tarvik
