#pragma once

#include "core/datensaetze.h"

#include <QByteArray>
#include <QStringList>

namespace tarvik::cli {

QByteArray FinaleAlsJson(const TWettkampfDaten& d);
QByteArray KonfigurationAlsJson(const TKonfiguration& k);

// tarvikfinal zeige DATEI: exit code 0, 1 for wrong usage, 2 when the file cannot be read.
int BefehlZeige(const QStringList& argumente);

}  // namespace tarvik::cli
