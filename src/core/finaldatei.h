#pragma once

#include "plattform.h"
#include "zustand.h"

#include <QString>

class QIODevice;

namespace tarvik {

inline constexpr char FinalKennung[] = "FINALERGFILE V0401";
inline constexpr char ImportKennung[] = "FinErgFileNurTln";

// Writes the final (with fresh copies of the machine and defaults blocks); the old file stays
// whole until the new one is complete. False when it cannot be written (grund then says why).
bool FinaldateiSchreiben(Zustand& z, const QString& pfad, QString* grund = nullptr);

// Reads a final file; false (final unchanged) when it cannot be opened or the magic does not
// match. A shorter file fills only the first bytes of the record; laenge (when given) gets the
// number of bytes read, so a caller can tell such a file from a whole one.
bool FinaldateiLesen(Zustand& z, const QString& pfad, qsizetype* laenge = nullptr);

// Fills finalist slots from a participant import file after asking whether to replace or
// append. True also when the operator cancels; false when the file cannot be read.
bool TeilnehmerImportieren(Zustand& z, Plattform& plattform, QWidget* eltern, const QString& pfad);

// The same on bytes already read (also what the fuzz targets feed).
bool FinaleAusBytes(Zustand& z, const QByteArray& roh);
// Fills slots from an import file, from slot start on (after the questions): the one reader
// behind TeilnehmerImportieren, on a file, and TeilnehmerAusBytes, on bytes (the fuzz target's).
bool TeilnehmerEinlesen(Zustand& z, QIODevice& quelle, int start, bool ersetzen);
bool TeilnehmerAusBytes(Zustand& z, const QByteArray& roh, int start, bool ersetzen);

} // namespace tarvik
