#pragma once

#include <QStringList>

namespace tarvik::cli {

// tarvikfinal scheibe DATEI --teilnehmer N --schuss S [--alle] --png AUS.png: the picture the
// target window shows for finalist slot N (1..20) with the cursor on shot S (1..15). Exit code
// 0, 1 for wrong usage, 2 when the file cannot be read or the picture not written.
int BefehlScheibe(const QStringList& argumente);

} // namespace tarvik::cli
