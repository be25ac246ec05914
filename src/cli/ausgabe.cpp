#include "ausgabe.h"

#include <cstdio>

namespace tarvik::cli {

void Ausgeben(const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

void AusgebenZeile(const QString& zeile) {
    Ausgeben(zeile.toUtf8() + '\n');
}

void Fehler(const QString& zeile) {
    const QByteArray text = zeile.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace tarvik::cli
