/*
 * Writes the ranking tables into a JsonSchreiber as fields of an object the caller has already
 * opened and closes afterwards. Number rows are formatted here as one piece and passed through
 * Roh, which keeps a row on one line.
 */
#include "rangjson.h"

#include <algorithm>

namespace tarvik {

namespace {

QByteArray Zahlen(const int32_t* werte, int n) {
    QByteArray text = "[";
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += QByteArray::number(werte[i]);
    }
    return text + ']';
}

} // namespace

QByteArray Gleitzahl(float wert) {
    // Nine digits show the stored float: 0.1f becomes 0.100000001.
    return QByteArray::number(double(wert), 'g', 9);
}

void RanglisteFelder(JsonSchreiber& j, const Rangliste& r, int sortierung, int bisSchuss) {
    // The tables have a fixed size; only the entries of actual finalists are written.
    const int n = std::clamp(r.Teilnehmer, 0, MaxTeilnehmer);
    j.Zahl("Sortierung", sortierung)
        .Zahl("BisSchuss", bisSchuss)
        .Zahl("AnzahlStechPlaetze", r.AnzahlStechPlaetze)
        .ListeAnfang("PlatzNachSchuss");
    // One row per slot, with the places for columns 0 to 15 whatever bisSchuss is.
    for (int p = 0; p < n; ++p)
        j.Roh(nullptr, Zahlen(r.PlatzNachSchuss[p], SchussAnzahl + 1));
    j.ListeEnde()
        .Roh("Rangfolge", Zahlen(r.Rangfolge, n))
        .Roh("StechPlatz", Zahlen(r.StechPlatz, n))
        .Roh("ImStechen", Zahlen(r.ImStechen, n))
        .ListeAnfang("Anzeigewerte");
    for (int platz = 0; platz < n; ++platz) {
        const TAnzeigewert& a = r.Anzeigewerte[platz];
        j.ObjektAnfang()
            .Roh("Wert", Gleitzahl(a.Wert))
            .Roh("Schnitt", Gleitzahl(a.Schnitt))
            .Roh("Abstand", Gleitzahl(a.Abstand))
            .ObjektEnde();
    }
    j.ListeEnde();
}

} // namespace tarvik
