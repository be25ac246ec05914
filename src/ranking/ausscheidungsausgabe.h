#pragma once
// The sorted output of the elimination final: the rows of the table (place, start number,
// name, total, the shots of the current series or the last single shot, "ausgeschieden" with
// the place kept, the open shoot-off) and the graphic of the places after every shot with the
// eliminations marked. TFormAusgabe shows them when an elimination final is loaded; no widgets.

#include "ausscheidungsrang.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

namespace tarvik {

// "Reihenfolge nach Schuss Nr. 16" with the file in brackets when there is one.
QString AFAusgabeTitel(int nachSchuss, const QString& datei);

// Captions: "Platz", "StartNr.", "Name", "Summe", the shots column ("Serie 2", "Schuss 16",
// "St16" while a shoot-off is open) and "Stand".
QStringList AFSpaltentitel(const Ausscheidungsfinale& f, const AusscheidungsStand& st);

struct AFTabellenzeile {
    QString Platz; // "3."; empty when shared with the row above
    QString StartNr;
    QString Name;
    QString Summe;    // "%.1f"
    QString Schuesse; // values of the shots column, blank-separated
    QString Stand;    // "ausgeschieden nach 12", "Stechen um Platz 6", deductions
    bool Ausgeschieden = false;
    bool ImStechen = false;
};

QList<AFTabellenzeile> AFTabellenzeilen(const Ausscheidungsfinale& f, const AusscheidungsStand& st);

// "Stechen um Platz 6: Eva Falk, Fritz Gran"; empty without an open shoot-off.
QString AFStechenText(const Ausscheidungsfinale& f, const AusscheidungsStand& st);

// The places after every shot 1..nachSchuss (0 where the finalist was no longer in).
// platz[t][s] for finalist t and shot s; index 0 is the start list (the start order).
std::vector<std::vector<int>> AFPlatzverlauf(const Ausscheidungsfinale& f, int nachSchuss);

// Draws the graphic on a surface of the given size: one column per shot up to the course's
// last, a dashed line at every elimination point, one line per finalist through its places
// up to nachSchuss, a red cross where it ended, and the standings at the right.
void AFGrafikZeichnen(QPainter& p, QSize flaeche, const Ausscheidungsfinale& f, int nachSchuss,
                      const QColor& hintergrund);

} // namespace tarvik
