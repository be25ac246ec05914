#pragma once

#include <QStringList>

namespace tarvik::cli {

// tarvikfinal drucke DATEI --art unsortiert|tabelle|grafik|startnummern [--ordnung 0|1|2]
// [--nach-schuss N] [--einstellungen Finaldat.cnf] --pdf AUS.pdf: a printout as PDF.
// 0 written, 1 usage, 2 a file that cannot be read or written.
int BefehlDrucke(const QStringList& argumente);

} // namespace tarvik::cli
