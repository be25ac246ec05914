#include "text1252.h"

#include <QList>
#include <cstring>

namespace tarvik {

namespace {
// 0x80..0x9F; the five unassigned codes map to the C1 control characters, as Windows does,
// so that every byte survives a read and a write unchanged.
constexpr char16_t kOben[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

char16_t Zeichen1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kOben[byte - 0x80];
    return byte;
}

unsigned char Byte1252(char32_t zeichen) {
    if (zeichen < 0x80 || (zeichen >= 0xA0 && zeichen <= 0xFF)) return static_cast<unsigned char>(zeichen);
    for (int i = 0; i < 32; ++i)
        if (kOben[i] == zeichen) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QString TextLesen(const char* feld, std::size_t breite) {
    QString text;
    for (std::size_t i = 0; i < breite && feld[i] != '\0'; ++i)
        text.append(QChar(Zeichen1252(static_cast<unsigned char>(feld[i]))));
    return text;
}

void TextSchreiben(char* feld, std::size_t breite, const QString& text) {
    if (breite == 0) return;
    std::size_t n = 0;
    for (char32_t zeichen : text.toUcs4()) {
        if (n + 1 >= breite || zeichen == 0) break;
        feld[n++] = static_cast<char>(Byte1252(zeichen));
    }
    feld[n] = '\0';
}

}  // namespace tarvik
