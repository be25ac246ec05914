#pragma once

#include "core/zustand.h"
#include "ranking/rangfolge.h"

#include <QByteArray>
#include <QStringList>

namespace tarvik::cli {

// The standings after a shot, as an aligned table like the sorted output window's, as CSV
// (one header line, one line per place), as JSON with the result tables, and as the live
// results page (a still copy).
QByteArray RanglisteAlsText(const Zustand& z, const Rangliste& r, int sortierung, int bisSchuss,
                            const QString& datei);
QByteArray RanglisteAlsCsv(const Zustand& z, const Rangliste& r, int sortierung);
QByteArray RanglisteAlsJson(const Rangliste& r, int sortierung, int bisSchuss);

// tarvikfinal rangliste DATEI --ordnung 0|1|2 --nach-schuss N [--format text|csv|json|html]:
// exit code 0, 1 for wrong usage, 2 when the file cannot be read as a final.
int BefehlRangliste(const QStringList& argumente);

} // namespace tarvik::cli
