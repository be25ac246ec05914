#include "ringschnitt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarvik {

QString RingschnittText(int ergebnis, int schuss) {
    if (ergebnis <= 0 || schuss <= 0) return {};
    // The rounding through single precision is what makes 9.75 come out as 9.75 and keeps the
    // stored hundredths equal to what the field shows.
    const long double quotient = static_cast<long double>(ergebnis) / schuss;
    const float hundertstel = static_cast<float>(quotient * 100.0L);
    const double wert = static_cast<double>(static_cast<long double>(hundertstel) * 0.01L);
    return QString::asprintf("%1.2f", wert);
}

int32_t RingschnittHundertstel(const QString& text) {
    const QByteArray roh = text.trimmed().toLatin1();
    const char* anfang = roh.constData();
    const char* ende = anfang + roh.size();
    if (anfang != ende && *anfang == '+') ++anfang;
    long double wert = 0;
    const auto [rest, fehler] = std::from_chars(anfang, ende, wert, std::chars_format::fixed);
    (void)rest; // whatever follows the number is ignored
    if (fehler != std::errc{} || !std::isfinite(wert)) return 0;
    const float einfach = static_cast<float>(wert * 100.0L);
    // 2^31 is the first float outside int32; converting it would be undefined.
    if (einfach >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (einfach < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(einfach);
}

QString RingschnittAusHundertstel(int32_t hundertstel) {
    if (hundertstel == 0) return {};
    return QString::asprintf("%1.2f", hundertstel / 100.0);
}

RingschnittFeld RingschnittTaste(const RingschnittFeld& feld, QChar taste) {
    QString text = feld.text;
    const int cursor = std::clamp(feld.cursor, 0, static_cast<int>(text.size()));
    if (taste == QLatin1Char(',')) taste = QLatin1Char('.');

    const char16_t code = taste.unicode();
    if (code >= 42 && code <= 63) {
        text.append(taste);
    } else if (taste == RingschnittRuecktaste) {
        if (cursor > 0) text.remove(cursor - 1, 1);
    } else {
        return {text, cursor};
    }
    if (cursor >= 4 && cursor - 1 < text.size()) text.remove(cursor - 1, 1);
    return {text, std::min(cursor + 1, static_cast<int>(text.size()))};
}

} // namespace tarvik
