#pragma once
// Finalists from a list as a spreadsheet saves it (Excel, LibreOffice, a results service):
// semicolon, comma or tab separated, UTF-8 (with or without BOM), UTF-16 with BOM or
// Windows-1252, a header row whose names say which column is which. Reading and taking over
// are plain functions; TFormCsvImport shows the preview.

#include "core/zustand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tarvik {

struct CsvTeilnehmer {
    int Zeile = 0;          // line of the file (1-based), for messages
    int32_t StartNr = 0;    // 0: none given
    QString Name;           // "Vorname Name" when both columns exist
    QString Verein;
    int32_t Ergebnis = -1;  // qualification result in hundredths, -1: none given
};

struct CsvListe {
    QString Kodierung;      // "UTF-8", "UTF-16", "Windows-1252"
    QChar Trenner;          // ';', ',' or '\t'
    QStringList Kopf;       // the header row as read
    std::vector<CsvTeilnehmer> Teilnehmer;
    QStringList Hinweise;   // one German line per line that was not taken, or taken changed
    QString Fehler;         // set when nothing can be read (no name column, empty file)
};

// Reads the whole file content. Never throws; anything unreadable ends up in Hinweise or Fehler.
CsvListe CsvLesen(const QByteArray& inhalt);

// Takes the finalists into the loaded final (the classic slots or the elimination final),
// replacing those there or appending behind them, up to the final's maximum. Returns how many
// were taken; what could not be taken as it stood is added to hinweise. The caller reports
// the change (FinaleGeaendert).
int CsvUebernehmen(Zustand& z, const CsvListe& liste, bool ersetzen, QStringList* hinweise);

} // namespace tarvik
