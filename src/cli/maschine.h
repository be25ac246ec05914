#pragma once

#include <QStringList>

namespace tarvik::cli {

// tarvikfinal maschine test --typ 0|1|2 --port P
//                      suche [--port P]...
//                      empfang --typ 0|1|2 --port P
// Exit codes: 0 machine answered (empfang: ended by Ctrl+C), 1 wrong usage, 2 a port cannot be
// opened, 3 no machine answered.
int BefehlMaschine(const QStringList& argumente);

// Control bytes (and the backslash) as \xHH, so that one message stays one line.
QString Sichtbar(const QString& text);

} // namespace tarvik::cli
