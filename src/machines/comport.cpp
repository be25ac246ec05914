#include "comport.h"

#include "core/text1252.h"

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
    if (war) SetConnected(true);
}

void TCustomComPort::SetConnected(bool verbinden) {
    if (verbinden == Connected()) return;
    if (verbinden) {
        m_port.open(m_portName, m_leitung);
        if (m_afterOpenAngehaengt) OnAfterOpenEvent();
    } else {
        m_port.requestStop();
        if (m_beforeCloseAngehaengt) OnBeforeCloseEvent();
        m_port.close();
    }
}

void TCustomComPort::SyncWindowProc(const Brief& brief) {
    switch (brief.art) {
    case kBriefDaten:
        Q_EMIT OnData(this, Text1252(brief.text));
        break;
    case kBriefFehler:
        Q_EMIT OnError(this, brief.wert);
        break;
    default:
        break;
    }
}

} // namespace tarvik
