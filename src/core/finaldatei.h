#pragma once

#include "plattform.h"
#include "zustand.h"

#include <QString>

namespace tarvik {

inline constexpr char FinalKennung[] = "FINALERGFILE V0401";
inline constexpr char ImportKennung[] = "FinErgFileNurTln";

// Writes the final (with fresh copies of the machine and defaults blocks); the old file stays
// whole until the new one is complete. False when it cannot be written.
bool FinaldateiSchreiben(Zustand& z, const QString& pfad);

// Reads a final file; false (final unchanged) when it cannot be opened or the magic does not
// match. A shorter file fills only the first bytes of the record.
bool FinaldateiLesen(Zustand& z, const QString& pfad);

// Fills finalist slots from a participant import file after asking whether to replace or
// append. True also when the operator cancels; false when the file cannot be read.
bool TeilnehmerImportieren(Zustand& z, Plattform& plattform, QWidget* eltern, const QString& pfad);

// The same on bytes already read (also what the fuzz targets feed).
bool FinaleAusBytes(Zustand& z, const QByteArray& roh);
// Fills slots from the bytes of an import file, from slot start on (after the questions).
bool TeilnehmerAusBytes(Zustand& z, const QByteArray& roh, int start, bool ersetzen);

}  // namespace tarvik
