#pragma once
// tarvikfinal for the elimination final (*.tfinale): erzeuge makes a file from JSON, zeige
// prints the same JSON back, rangliste the standings after a shot (text, csv, json, html).
// The shapes are documented in the README.

#include "ablauf/ausscheidungsfinale.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvik::cli {

// The version of the rangliste csv/json export of the elimination final ("Schema").
constexpr int AusscheidungsExportVersion = 1;

// The final as the JSON erzeuge reads and zeige prints.
QByteArray AusscheidungAlsJson(const Ausscheidungsfinale& f);
// The final from that JSON; nullopt with a German reason in fehler.
std::optional<Ausscheidungsfinale> AusscheidungAusJson(const QByteArray& json, QString* fehler);

// The standings after shot k (shots after it do not count).
QByteArray AusscheidungRanglisteText(const Ausscheidungsfinale& f, int k, const QString& datei);
QByteArray AusscheidungRanglisteCsv(const Ausscheidungsfinale& f, int k);
QByteArray AusscheidungRanglisteJson(const Ausscheidungsfinale& f, int k);
QByteArray AusscheidungRanglisteHtml(const Ausscheidungsfinale& f, int k);

// True when the file is a SQLite database (a .tfinale, whatever its name), so zeige and
// rangliste take the elimination final's way.
bool IstDatenbankdatei(const QString& pfad);

// tarvikfinal erzeuge AUS.tfinale --aus FINALE.json [--ersetzen]: 0, 1 wrong usage, 2 when
// the JSON or the file is refused.
int BefehlErzeuge(const QStringList& argumente);
// zeige and rangliste for a .tfinale (the classic commands hand over to these).
int ZeigeAusscheidung(const QString& pfad);
int RanglisteAusscheidung(const QStringList& argumente);

} // namespace tarvik::cli
