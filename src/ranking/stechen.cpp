/*
 * Replays the shoot-offs after shot 10 from the stored shots, so nothing about their progress has
 * to be kept elsewhere. Stechgruppen takes the ties from the ranking computed for shot 10 and
 * works through a queue for each one: a tie whose finalists have all fired the awaited shot is
 * sorted by that shot's keys, and finalists with equal keys go back into the queue for the next
 * shot. OffeneStechen joins what is left open in all ties.
 */
#include "stechen.h"

#include <algorithm>

namespace tarvik {

namespace {

// s is 1-based; only a ring value above 0 counts as fired.
bool Geschossen(const TTeilnehmerSatz& t, int s) {
    return t.Schuss[s - 1].Ringe > 0;
}

} // namespace

QList<Stechgruppe> Stechgruppen(const Zustand& z, int sortierung, int bisSchuss) {
    QList<Stechgruppe> gruppen;
    if (bisSchuss < FinalschussAnzahl) return gruppen;
    bisSchuss = std::min(bisSchuss, int(SchussAnzahl));
    const TTeilnehmerSatz* tn = z.WettkampfDaten.Teilnehmer;
    const Rangliste zehn = Berechne(z, sortierung, FinalschussAnzahl);
    const int n = zehn.Teilnehmer;

    for (int platz = 0; platz < n;) {
        if (zehn.StechPlatz[platz] <= 0) {
            ++platz;
            continue;
        }
        int ende = platz + 1;
        while (ende < n && zehn.StechPlatz[ende] == zehn.StechPlatz[platz])
            ++ende;
        Stechgruppe gruppe;
        gruppe.ErsterPlatz = platz;
        for (int q = platz; q < ende; ++q)
            gruppe.Teilnehmer.append(zehn.Rangfolge[q]);
        std::sort(gruppe.Teilnehmer.begin(), gruppe.Teilnehmer.end());

        // Ties still to be decided, each waiting for its next shot.
        QList<OffenesStechen> warten{{platz, FinalschussAnzahl + 1, gruppe.Teilnehmer}};
        while (!warten.isEmpty()) {
            OffenesStechen t = warten.takeFirst();
            // The comparison with bisSchuss comes first: it hides later shots and, as bisSchuss is
            // capped at SchussAnzahl, keeps Geschossen from reading past the last shot.
            const bool alleGeschossen =
                t.Schuss <= bisSchuss &&
                std::all_of(t.Teilnehmer.begin(), t.Teilnehmer.end(),
                            [&](int slot) { return Geschossen(tn[slot], t.Schuss); });
            if (!alleGeschossen) {
                if (t.Schuss > SchussAnzahl) t.Schuss = 0;
                gruppe.Offen.append(t);
                continue;
            }
            int folge[MaxTeilnehmer];
            int64_t schluessel[MaxTeilnehmer];
            const int m = int(t.Teilnehmer.size());
            for (int i = 0; i < m; ++i) {
                folge[i] = t.Teilnehmer[i];
                schluessel[i] = Stechschluessel(tn[folge[i]], sortierung, t.Schuss);
            }
            Tauschsortieren(folge, schluessel, m);
            bool geteilt = false;
            // Walks the runs of equal keys. If a tie at ErsterPlatz 1 sorts into keys A, B, B, the
            // first finalist is settled and the other two wait at ErsterPlatz 2 for the next shot.
            for (int a = 0; a < m;) {
                int e = a + 1;
                while (e < m && schluessel[e] == schluessel[a])
                    ++e;
                if (e - a >= 2) {
                    OffenesStechen weiter{t.ErsterPlatz + a, t.Schuss + 1,
                                          QList<int>(folge + a, folge + e)};
                    std::sort(weiter.Teilnehmer.begin(), weiter.Teilnehmer.end());
                    warten.append(weiter);
                } else {
                    // Only a run of one settles a place. Four finalists splitting into two pairs
                    // leave both pairs waiting.
                    geteilt = true;
                }
                a = e;
            }
            if (geteilt) gruppe.EntschiedenMit = std::max(gruppe.EntschiedenMit, t.Schuss);
        }
        // The queue runs shot by shot, so a lower tie can end up in the list before a higher one.
        std::sort(gruppe.Offen.begin(), gruppe.Offen.end(),
                  [](const OffenesStechen& a, const OffenesStechen& b) {
                      return a.ErsterPlatz < b.ErsterPlatz;
                  });
        // An earlier shot may have settled some of the finalists already; that must not pass for a
        // decision of the whole tie.
        if (gruppe.IstOffen()) gruppe.EntschiedenMit = 0;
        gruppen.append(gruppe);
        platz = ende;
    }
    return gruppen;
}

QList<OffenesStechen> OffeneStechen(const Zustand& z, int sortierung) {
    QList<OffenesStechen> offen;
    for (const Stechgruppe& g : Stechgruppen(z, sortierung))
        offen.append(g.Offen);
    return offen;
}

} // namespace tarvik
