#pragma once
// What the audience display and the live page show of an elimination final, as texts and
// flags without any drawing: the standings after the last shot every finalist still in has
// fired, the values of the stretch being fired (the series, or the last single shot), the gap
// to the elimination place, the eliminated finalists at their fixed places, the elimination
// just made, the open shoot-off and, at the end, the podium. Both screens draw this one model,
// so they cannot disagree.

#include "ausscheidungsrang.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvik {

struct AnzeigeZeile {
    int Teilnehmer = 0; // start-order index
    int Platz = 0;
    int StartNr = 0;
    QString Name;
    QString Verein;
    QStringList Schuesse;      // the shown stretch's values ("" not fired yet)
    QStringList Stechschuesse; // shoot-off values at the open or just decided shoot-off
    int32_t Summe = 0;         // hundredths
    QString SummeText;         // "123.4"; "" before the first shot
    QString Abstand;           // "+1.2" above the elimination place, "-0.3" on it, "" otherwise
    int AusgeschiedenNach = 0;
    bool ImStechen = false;
    bool Gefaehrdet = false; // on the total that is eliminated next
    int Medaille = 0;        // 1 gold, 2 silver, 3 bronze
};

struct AusscheidungsAnzeige {
    int NachSchuss = 0;
    int Schuesse = 24;          // competition shots of the course
    QString Stand;              // "Startreihenfolge", "nach Schuss 12"
    QString Abschnitt;          // "1. Serie", "Schuss 13", "" before the first shot
    QStringList SchussTitel;    // shot numbers of the shown stretch
    QList<AnzeigeZeile> Zeilen; // place order: still in, then eliminated
    QString Ausscheidung;       // "Platz 8: Anna Berger ausgeschieden", at the shot it happened
    QString Stechen;            // "Stechen um Platz 8: Anna Berger und Bernd Christ"
    int StechPlatz = 0;
    bool Beendet = false;
    QList<AnzeigeZeile> Podest; // places 1, 2, 3 once decided
};

// The view after competition shot nachSchuss; -1: after the last shot every finalist still in
// has fired, with the shots of the stretch under way shown as they come.
AusscheidungsAnzeige BerechneAusscheidungsAnzeige(const Ausscheidungsfinale& f,
                                                  int nachSchuss = -1);

// "10.4" of hundredths; "" for KeinWert.
QString AFRingText(int32_t hundertstel);
// A number of rings with its tenth, any sign: totals, sums of a series, deductions.
QString ZehntelText(int32_t hundertstel);

} // namespace tarvik
