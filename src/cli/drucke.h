#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace tarvik::cli {

// tarvikfinal drucke DATEI --art unsortiert|tabelle|grafik|startnummern [--ordnung 0|1|2]
// [--nach-schuss N] [--einstellungen Finaldat.cnf] --pdf AUS.pdf: a printout as PDF.
// 0 written, 1 usage, 2 a file that cannot be read or written.
int BefehlDrucke(const QStringList& argumente);

// Printing needs fonts, so "drucke" runs in a GUI application (without a screen when none is
// set); every other command in a plain one.
std::unique_ptr<QCoreApplication> Anwendung(int& argc, char** argv);

} // namespace tarvik::cli
