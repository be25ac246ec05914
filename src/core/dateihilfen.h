#pragma once

#include <QByteArray>
#include <QString>

namespace tarvik {

// Replaces the file at pfad by inhalt so that, whatever happens meanwhile (the process is
// killed, the power fails), the file holds either its old or its new complete image: the
// bytes go to a temporary file beside it, reach the disk, and the temporary file then takes
// the target's name, with the owner, group and mode of the file it replaces. Only where the
// folder forbids new files but the file itself may be written is it overwritten in place,
// without cutting it first. False when the file could not be written; the old file then stays
// as it was, and grund (when given) says why in German, as the operator is to read it.
bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, QString* grund = nullptr);

// The German text for a system error number ("Kein Speicherplatz auf dem Gerät").
QString FehlerGrund(int fehlernummer);

// Removes the regular files in ordner whose names match muster ("Finaldat.*.tmp*"): what a
// writer killed in the middle leaves behind. The number removed.
int ResteEntfernen(const QString& ordner, const QString& muster);

// Reads at most maxBytes from the start of a regular file; false when it cannot be opened
// (also for folders, devices and pipes, which would block or never end).
bool DateiAnfangLesen(const QString& pfad, qsizetype maxBytes, QByteArray& inhalt);

// True when the buffer starts with the NUL-terminated text kennung (missing bytes count as 0).
bool KennungPasst(const QByteArray& roh, const char* kennung);

} // namespace tarvik
