#pragma once
// The result printouts, one page each, on any page (a printer, a PDF writer, a recording
// device in the tests):
//
//   ergebnisdruck.h   the unsorted list, the ranked table and the ranked graphic
//   druckalle.h       TDruckAll, the dialog that prints any of the seven in one go
//
// The Zeichne... functions draw on a painter that is already on its page; the Drucke...
// functions start a job on a Druckziel with the printout's title and orientation, draw, and
// end the job. The ranked printouts take their order of rows from the Rangliste the caller
// computed; their numbers come from the stored shots.

#include "participants/druckziel.h"
#include "ranking/rangfolge.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPainter>


namespace tarvik {

// The job titles of the printouts.
QString TitelUnsortiert();
QString TitelRangliste(int sortierung);
QString TitelRanggrafik(int sortierung);

// The place shown in row `position` of the ranked table ("" for a shared place): in order 0 a
// place is shared with the row above while the totals agree to one decimal and no shoot-off
// shot up to shot K tells the two apart; orders 1 and 2 print every place.
QString Platztext(const Zustand& z, const Rangliste& r, int sortierung, int position, int K);

// One colour per place for the courses of the graphic.
QList<QColor> Ranggrafikfarben(int n);

// "%02d/%02d/%d".
QString Datumszeile(const QDate& datum);

void ZeichneUnsortiert(QPainter& p, const Zustand& z, const QDate& datum = QDate::currentDate());
void ZeichneRangliste(QPainter& p, const Zustand& z, const Rangliste& r, int sortierung,
                      const QDate& datum = QDate::currentDate());
void ZeichneRanggrafik(QPainter& p, const Zustand& z, const Rangliste& r, int sortierung,
                       const QDate& datum = QDate::currentDate());

// One landscape job on ziel titled titel, drawn by zeichnen(QPainter&) with the painter's state
// kept around it; false when it could not be printed.
template <typename Zeichnen>
bool QuerAuftrag(Druckziel& ziel, const QString& titel, Zeichnen zeichnen) {
    QPainter* p = ziel.Beginne(titel, QPageLayout::Landscape);
    if (!p) return false;
    p->save();
    zeichnen(*p);
    p->restore();
    return ziel.Beende();
}

// Each prints one job; false when it could not be printed (ziel.Fehler() names it).
bool DruckeUnsortiert(Druckziel& ziel, const Zustand& z);
bool DruckeRangliste(Druckziel& ziel, const Zustand& z, const Rangliste& r, int sortierung);
bool DruckeRanggrafik(Druckziel& ziel, const Zustand& z, const Rangliste& r, int sortierung);
// The graphic when AusgabeGrafik is set, else the table.
bool DruckeSortiert(Druckziel& ziel, const Zustand& z, const Rangliste& r, int sortierung);

} // namespace tarvik
