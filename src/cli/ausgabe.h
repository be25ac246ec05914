#pragma once

#include <QByteArray>
#include <QString>

namespace tarvik::cli {

// Writes to stdout and flushes at once (the monitor commands print as things arrive).
void Ausgeben(const QByteArray& text);
void AusgebenZeile(const QString& zeile);
// One line on stderr.
void Fehler(const QString& zeile);

}  // namespace tarvik::cli
