/*
 * Computes the standings of the final from the stored shots. BerechneRangfolge sorts the finalists
 * anew after each of the shots 1 to 10, collects the ties left after shot 10 and lets shots 11 to
 * 15 reorder only those tied places. Every column goes into PlatzNachSchuss (slot to place), and
 * the column of the requested shot is turned round into Rangfolge (place to slot).
 * BerechneAnzeigewerte reads Rangfolge, so it has to run second and with the same arguments. Keys
 * are integers in hundredths, which keeps the comparison for ties exact.
 */
#include "rangfolge.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

int Begrenzt(int wert, int min, int max) {
    return std::clamp(wert, min, max);
}

// A stored value of 0 or less is no shot.
int64_t Ringe(const TTeilnehmerSatz& t, int schuss) {
    // Shots are counted from 1, the array from 0.
    const int32_t w = t.Schuss[schuss - 1].Ringe;
    return w > 0 ? w : 0;
}

// Key of a finalist after s final shots (1 <= s <= 10), in hundredths.
int64_t Schluessel(const TTeilnehmerSatz& t, int sortierung, int s) {
    int64_t summe = 0;
    int64_t anzahl = 0;
    for (int k = 1; k <= s; ++k) {
        const int64_t w = Ringe(t, k);
        summe += w;
        // Only fired shots count towards the mean.
        if (w > 0) ++anzahl;
    }
    switch (sortierung) {
    case srtSumme:
        // The qualification result is in whole rings and is scaled to hundredths: 580 and a final
        // sum of 1043 give 59043.
        return int64_t(t.VorkampfErgebnis) * 100 + summe;
    case srtFinalergebnis:
        return summe;
    default:
        // The mean is cut to whole hundredths before the subtraction: 2095 from 2 shots is 1047,
        // minus an average of 1030 gives 17. Without a shot the key is 0, which also avoids a
        // division by zero.
        return anzahl > 0 ? summe / anzahl - t.VorkampfSchnitt : 0;
    }
}

// A run of places [anfang, anfang + laenge) whose finalists are still tied.
struct Gruppe {
    int anfang;
    int laenge;
};

} // namespace

int64_t Stechschluessel(const TTeilnehmerSatz& t, int sortierung, int s) {
    if (s <= FinalschussAnzahl || s > SchussAnzahl) return 0;
    const int64_t w = Ringe(t, s);
    if (sortierung == srtDifferenz) return w > 0 ? w - t.VorkampfSchnitt : 0;
    return w;
}

int RanglistenTeilnehmer(const Zustand& z) {
    return Begrenzt(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
}

// Equal keys can lose their slot order: keys 5, 5, 7 of entries 0, 1, 2 end as 7, 5, 5 with
// entries 2, 1, 0, because the 7 changes places with the first 5. A library sort would give other
// places for ties.
void Tauschsortieren(int* eintraege, int64_t* schluessel, int m) {
    for (int b = 0; b < m; ++b)
        for (int c = 0; c <= b; ++c)
            if (schluessel[b] > schluessel[c]) {
                std::swap(schluessel[b], schluessel[c]);
                std::swap(eintraege[b], eintraege[c]);
            }
}

void BerechneRangfolge(const Zustand& z, Rangliste& r, int sortierung, int bisSchuss) {
    sortierung = Begrenzt(sortierung, srtSumme, srtDifferenz);
    bisSchuss = Begrenzt(bisSchuss, 0, SchussAnzahl);
    const int n = RanglistenTeilnehmer(z);
    const TTeilnehmerSatz* tn = z.WettkampfDaten.Teilnehmer;

    // r may hold an earlier result, so the tables are cleared before the new n is filled in.
    std::memset(r.PlatzNachSchuss, 0, sizeof r.PlatzNachSchuss);
    std::memset(r.StechPlatz, 0, sizeof r.StechPlatz);
    std::memset(r.ImStechen, 0, sizeof r.ImStechen);
    r.AnzahlStechPlaetze = 0;
    r.Teilnehmer = n;
    r.BisSchuss = bisSchuss;

    // Column 0 is the start order: the finalist of slot p stands on place p.
    for (int p = 0; p < n; ++p)
        r.PlatzNachSchuss[p][0] = p;

    // After the loop both arrays still hold the order after shot 10, from which the ties are read.
    int folge[MaxTeilnehmer];
    int64_t schluessel[MaxTeilnehmer];
    for (int s = 1; s <= FinalschussAnzahl; ++s) {
        // Each shot starts again from slot order, so the order of equal keys does not depend on
        // the column before.
        for (int p = 0; p < n; ++p) {
            folge[p] = p;
            schluessel[p] = Schluessel(tn[p], sortierung, s);
        }
        Tauschsortieren(folge, schluessel, n);
        // folge leads from place to slot; the table needs the opposite direction.
        for (int platz = 0; platz < n; ++platz)
            r.PlatzNachSchuss[folge[platz]][s] = platz;
    }

    // Ties after shot 10: runs of equal keys above 0 (the sequence is sorted, so equal keys
    // are neighbours). Keys of 0 or below are no shoot-off cases.
    Gruppe gruppen[MaxTeilnehmer];
    // A group has at least two places and groups do not overlap, so the array cannot overflow.
    int anzahlGruppen = 0;
    for (int a = 0; a < n;) {
        int e = a + 1;
        while (e < n && schluessel[e] == schluessel[a])
            ++e;
        if (e - a >= 2 && schluessel[a] > 0) {
            gruppen[anzahlGruppen++] = {a, e - a};
            for (int platz = a; platz < e; ++platz) {
                // If the places with index 2 and 3 are tied, both get 3.
                r.StechPlatz[platz] = a + 1;
                r.ImStechen[folge[platz]] = 1;
            }
            r.AnzahlStechPlaetze = static_cast<uint8_t>(r.AnzahlStechPlaetze + (e - a));
        }
        a = e;
    }

    // Shoot-off: each tie group is decided among itself by shot 11, on its own places; what
    // is still tied within a group after shot 11 goes on to shot 12, and so on up to 15.
    // Finalists outside a tie keep their place.
    int slotAufPlatz[MaxTeilnehmer];
    for (int platz = 0; platz < n; ++platz)
        slotAufPlatz[platz] = folge[platz];
    // All shoot-off columns are filled whatever bisSchuss is; it only selects the column for
    // Rangfolge at the end.
    for (int s = FinalschussAnzahl + 1; s <= SchussAnzahl; ++s) {
        // The previous column is taken over first, then the groups still tied overwrite their own
        // places.
        for (int p = 0; p < n; ++p)
            r.PlatzNachSchuss[p][s] = r.PlatzNachSchuss[p][s - 1];
        Gruppe offen[MaxTeilnehmer];
        int anzahlOffen = 0;
        for (int g = 0; g < anzahlGruppen; ++g) {
            const Gruppe gr = gruppen[g];
            int mitglieder[MaxTeilnehmer];
            int64_t stech[MaxTeilnehmer];
            // In slot order, as every ordering starts.
            std::copy_n(slotAufPlatz + gr.anfang, gr.laenge, mitglieder);
            // If all keys of the group are equal, as before the shot is fired, nothing is
            // exchanged and its finalists stand in slot order. That can differ from their order in
            // column 10.
            std::sort(mitglieder, mitglieder + gr.laenge);
            for (int i = 0; i < gr.laenge; ++i)
                stech[i] = Stechschluessel(tn[mitglieder[i]], sortierung, s);
            Tauschsortieren(mitglieder, stech, gr.laenge);
            for (int i = 0; i < gr.laenge; ++i) {
                slotAufPlatz[gr.anfang + i] = mitglieder[i];
                r.PlatzNachSchuss[mitglieder[i]][s] = gr.anfang + i;
            }
            for (int a = 0; a < gr.laenge;) {
                int e = a + 1;
                while (e < gr.laenge && stech[e] == stech[a])
                    ++e;
                // Positions in the group become places again. A group on places 2 to 4 with slots
                // 1, 4, 6 and keys 1010, 1030, 1010 is sorted to slots 4, 1, 6; the run from a = 1
                // to e = 3 goes on as {3, 2}.
                if (e - a >= 2) offen[anzahlOffen++] = {gr.anfang + a, e - a};
                a = e;
            }
        }
        std::copy_n(offen, anzahlOffen, gruppen);
        anzahlGruppen = anzahlOffen;
    }

    for (int platz = 0; platz < MaxTeilnehmer; ++platz)
        r.Rangfolge[platz] = -1;
    // Places in a column are a permutation of 0 to n - 1, so each place below n receives one slot.
    for (int p = 0; p < n; ++p) {
        const int platz = r.PlatzNachSchuss[p][bisSchuss];
        if (platz >= 0 && platz < n) r.Rangfolge[platz] = p;
    }
}

void BerechneAnzeigewerte(const Zustand& z, Rangliste& r, int sortierung, int bisSchuss) {
    sortierung = Begrenzt(sortierung, srtSumme, srtDifferenz);
    // Shoot-off shots never enter the shown values.
    const int m = Begrenzt(bisSchuss, 0, FinalschussAnzahl);
    const int n = RanglistenTeilnehmer(z);
    for (TAnzeigewert& a : r.Anzeigewerte)
        a = TAnzeigewert{};

    for (int platz = 0; platz < n; ++platz) {
        const int p = r.Rangfolge[platz];
        if (p < 0 || p >= MaxTeilnehmer) continue;
        const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        // The qualification result enters only in the order by total; the other two start from the
        // final shots alone.
        int64_t summe = sortierung == srtSumme ? int64_t(t.VorkampfErgebnis) * 100 : 0;
        int64_t k = 0;
        for (int s = 1; s <= m; ++s) {
            const int64_t w = Ringe(t, s);
            summe += w;
            if (w > 0) ++k;
        }
        TAnzeigewert& a = r.Anzeigewerte[platz];
        // Products in extended precision, stored as 32-bit floats.
        if (sortierung != srtDifferenz)
            a.Wert = static_cast<float>(static_cast<long double>(summe) * 0.01L);
        else if (k > 0)
            a.Wert =
                static_cast<float>(static_cast<long double>(summe / k - t.VorkampfSchnitt) * 0.01L);
        a.Schnitt = k > 0 ? static_cast<float>(static_cast<long double>(summe) * 0.01L / k) : 0.0f;
    }
    // The last finalist has nobody behind him, so his gap stays 0.
    for (int platz = 0; platz + 1 < n; ++platz)
        r.Anzeigewerte[platz].Abstand = r.Anzeigewerte[platz].Wert - r.Anzeigewerte[platz + 1].Wert;
}

Rangliste Berechne(const Zustand& z, int sortierung, int bisSchuss) {
    Rangliste r;
    BerechneRangfolge(z, r, sortierung, bisSchuss);
    BerechneAnzeigewerte(z, r, sortierung, bisSchuss);
    return r;
}

} // namespace tarvik
