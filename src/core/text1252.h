#pragma once
// Fixed-width Windows-1252 text fields of the file records.

#include <QString>
#include <cstddef>

namespace tarvik {

// Reads a field: stops at the first NUL or at the field's end, whichever comes first.
QString TextLesen(const char* feld, std::size_t breite);

// Writes a field: at most breite-1 characters, then a NUL; the bytes after the NUL keep
// what they held. Characters without a Windows-1252 code become '?'.
void TextSchreiben(char* feld, std::size_t breite, const QString& text);

template <std::size_t N> QString TextLesen(const char (&feld)[N]) { return TextLesen(feld, N); }
template <std::size_t N> void TextSchreiben(char (&feld)[N], const QString& text) {
    TextSchreiben(feld, N, text);
}

// One byte of Windows-1252 as Unicode, and back ('?' where there is no code).
char16_t Zeichen1252(unsigned char byte);
unsigned char Byte1252(char32_t zeichen);

}  // namespace tarvik
