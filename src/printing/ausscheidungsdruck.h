#pragma once
// The printouts of the elimination final, A4 landscape, on any page: the result list (every
// shot, the series sums, place, elimination and shoot-off values, deductions, medals), the
// place graphic over all shots with the eliminations marked, and the start list. The
// classic final's printouts are in ergebnisdruck.h.

#include "participants/druckziel.h"

#include "ablauf/ausscheidungsfinale.h"

#include <QDate>

class QPainter;

namespace tarvik {

QString TitelAusscheidungsliste();
QString TitelAusscheidungsgrafik();
QString TitelStartliste();

// nachSchuss: the competition shot the standings are after (Kurs.Schuesse: the end).
void ZeichneAusscheidungsliste(QPainter& p, const Ausscheidungsfinale& f, int nachSchuss,
                               const QDate& datum = QDate::currentDate());
void ZeichneAusscheidungsgrafik(QPainter& p, const Ausscheidungsfinale& f, int nachSchuss,
                                const QDate& datum = QDate::currentDate());
void ZeichneStartliste(QPainter& p, const Ausscheidungsfinale& f,
                       const QDate& datum = QDate::currentDate());

// One job each; false when it could not be printed (ziel.Fehler() names it).
bool DruckeAusscheidungsliste(Druckziel& ziel, const Ausscheidungsfinale& f, int nachSchuss);
bool DruckeAusscheidungsgrafik(Druckziel& ziel, const Ausscheidungsfinale& f, int nachSchuss);
bool DruckeStartliste(Druckziel& ziel, const Ausscheidungsfinale& f);

} // namespace tarvik
