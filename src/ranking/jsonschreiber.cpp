/*
 * Builds JSON text piece by piece in m_text. Values and opening brackets go through Eintrag, which
 * writes the comma, line break, indent and key that precede them. m_ersterEintrag is a stack with
 * one flag per open object or list, so an Oeffnen needs its matching Schliessen.
 */
#include "jsonschreiber.h"

namespace tarvik {

void JsonSchreiber::Eintrag(const char* schluessel) {
    // With no level open this is the root value, which gets no comma, line break or indent.
    if (!m_ersterEintrag.isEmpty()) {
        if (!m_ersterEintrag.last()) m_text += ',';
        m_ersterEintrag.last() = false;
        m_text += '\n';
        m_text.append(2 * m_ersterEintrag.size(), ' ');
    }
    if (schluessel) {
        // Keys are the record's field names: plain ASCII.
        m_text += '"';
        m_text += schluessel;
        m_text += "\": ";
    }
}

JsonSchreiber& JsonSchreiber::Oeffnen(const char* schluessel, char klammer) {
    Eintrag(schluessel);
    m_text += klammer;
    m_ersterEintrag.append(true);
    return *this;
}

JsonSchreiber& JsonSchreiber::Schliessen(char klammer) {
    // The level is taken off before the indent is computed, so the bracket lines up with the line
    // that opened it. An empty object stays "{}". There must be an open level here.
    const bool leer = m_ersterEintrag.takeLast();
    if (!leer) m_text.append('\n').append(2 * m_ersterEintrag.size(), ' ');
    m_text += klammer;
    return *this;
}

JsonSchreiber& JsonSchreiber::Zahl(const char* schluessel, qint64 wert) {
    Eintrag(schluessel);
    m_text += QByteArray::number(wert);
    return *this;
}

JsonSchreiber& JsonSchreiber::Roh(const char* schluessel, const QByteArray& text) {
    Eintrag(schluessel);
    // Written without quotes or escaping, so the text must already be valid JSON.
    m_text += text;
    return *this;
}

JsonSchreiber& JsonSchreiber::Text(const char* schluessel, const QString& wert) {
    Eintrag(schluessel);
    m_text += Maskiert(wert);
    return *this;
}

JsonSchreiber& JsonSchreiber::Wahr(const char* schluessel, bool wert) {
    Eintrag(schluessel);
    m_text += wert ? "true" : "false";
    return *this;
}

QByteArray JsonSchreiber::Maskiert(const QString& text) {
    QByteArray aus;
    aus.reserve(text.size() + 2);
    aus += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"':
            aus += "\\\"";
            break;
        case '\\':
            aus += "\\\\";
            break;
        case '\n':
            aus += "\\n";
            break;
        case '\r':
            aus += "\\r";
            break;
        case '\t':
            aus += "\\t";
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
                aus += QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
            else if (u < 0x80)
                aus += char(u);
            else
                aus += QString(c).toUtf8();
        }
    }
    return aus + '"';
}

} // namespace tarvik
