#pragma once
// A small JSON writer (tarvikfinal, the live page) that keeps the order of the keys as written
// (QJsonObject sorts them), so that the output follows the order of the record layouts.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tarvik {

class JsonSchreiber {
public:
    JsonSchreiber& ObjektAnfang(const char* schluessel = nullptr) {
        return Oeffnen(schluessel, '{');
    }
    JsonSchreiber& ObjektEnde() { return Schliessen('}'); }
    JsonSchreiber& ListeAnfang(const char* schluessel = nullptr) {
        return Oeffnen(schluessel, '[');
    }
    JsonSchreiber& ListeEnde() { return Schliessen(']'); }
    JsonSchreiber& Zahl(const char* schluessel, qint64 wert);
    JsonSchreiber& Zahl(qint64 wert) { return Zahl(nullptr, wert); }
    // A number already formatted (for floats printed with a fixed count of digits).
    JsonSchreiber& Roh(const char* schluessel, const QByteArray& text);
    JsonSchreiber& Text(const char* schluessel, const QString& wert);
    JsonSchreiber& Wahr(const char* schluessel, bool wert);

    // The document, ending with a line break.
    QByteArray Ergebnis() const { return m_text + '\n'; }

    static QByteArray Maskiert(const QString& text);

private:
    void Eintrag(const char* schluessel);
    JsonSchreiber& Oeffnen(const char* schluessel, char klammer);
    JsonSchreiber& Schliessen(char klammer);
    QByteArray m_text;
    QVector<bool> m_ersterEintrag; // one level per open object or list
};

} // namespace tarvik
