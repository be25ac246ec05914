#pragma once

#include <QByteArray>
#include <QString>

namespace tarvik {

// Replaces the file at pfad by inhalt so that, whatever happens meanwhile (the process is
// killed, the power fails), the file holds either its old or its new complete image: the
// bytes go to a temporary file beside it, reach the disk, and the temporary file then takes
// the target's name. Where no file can be made beside the target (a read-only folder with a
// writable file), it falls back to writing in place. False when neither works, and for an
// existing target that is no regular file.
bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt);

// Reads at most maxBytes from the start of a regular file; false when it cannot be opened
// (also for folders, devices and pipes, which would block or never end).
bool DateiAnfangLesen(const QString& pfad, qsizetype maxBytes, QByteArray& inhalt);

// True when the buffer starts with the NUL-terminated text kennung (missing bytes count as 0).
bool KennungPasst(const QByteArray& roh, const char* kennung);

}  // namespace tarvik
