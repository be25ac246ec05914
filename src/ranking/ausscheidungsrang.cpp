/*
 * Computes the standings of the elimination final from stored shots, deductions and shoot-off
 * shots, without changing the final. BerechneAusscheidung starts with the whole field and walks
 * the elimination points up to shot k: AmRand finds who is on the lowest total, Stechen settles a
 * tie among them, and the one found leaves the field. The last shot is one more point, at which
 * the highest total is looked for. An undecided shoot-off stops the walk.
 * LetzterVollstaendigerSchuss repeats this computation shot by shot to find how far the final has
 * got.
 */
#include "ausscheidungsrang.h"

#include <algorithm>

namespace tarvik {

int32_t AusscheidungsSumme(const AFTeilnehmer& t, int bisSchuss) {
    int64_t summe = 0;
    const int n = std::min(bisSchuss, static_cast<int>(t.Schuesse.size()));
    // Negative values mark shots not fired and add nothing. Deductions count by their shot number
    // alone, whether or not that shot was fired, so a total can fall below 0. Summing in 64 bits
    // and clamping at the end avoids signed overflow.
    for (int s = 1; s <= n; ++s) {
        const int32_t w = t.Wert(s);
        if (w > 0) summe += w;
    }
    for (const AFAbzug& a : t.Abzuege)
        if (a.Schuss >= 1 && a.Schuss <= bisSchuss) summe -= a.Ringe;
    return static_cast<int32_t>(std::clamp<int64_t>(summe, INT32_MIN, INT32_MAX));
}

const AusscheidungsPlatz* AusscheidungsStand::Von(int teilnehmer) const {
    for (const AusscheidungsPlatz& p : Plaetze)
        if (p.Teilnehmer == teilnehmer) return &p;
    return nullptr;
}

// 0 also comes back for an unknown index and for the finalists ranked by the last shot, so it does
// not prove that someone is still shooting.
int AusscheidungsStand::AusgeschiedenNach(int teilnehmer) const {
    const AusscheidungsPlatz* p = Von(teilnehmer);
    return p ? p->AusgeschiedenNach : 0;
}

std::vector<int> AmRand(const Ausscheidungsfinale& f, const std::vector<int>& drin, int punkt,
                        bool hoechste) {
    int32_t grenze = 0;
    bool erster = true;
    for (int t : drin) {
        const int32_t s = AusscheidungsSumme(f.Teilnehmer[static_cast<size_t>(t)], punkt);
        // The first total is taken whatever it is; measured against the initial 0, a lowest total
        // of 9870 would not be picked up.
        if (erster || (hoechste ? s > grenze : s < grenze)) grenze = s;
        erster = false;
    }
    std::vector<int> gleich;
    for (int t : drin)
        if (AusscheidungsSumme(f.Teilnehmer[static_cast<size_t>(t)], punkt) == grenze)
            gleich.push_back(t);
    return gleich;
}

namespace {

// In the decision of first place verlierer carries the one on the highest shot, which is the
// winner.
struct Stechergebnis {
    bool entschieden = false;
    int verlierer = -1;         // the lowest (entschieden)
    std::vector<int> noch;      // still tied (not entschieden)
    int naechster = 0;          // next shoot-off shot (not entschieden)
    int schuesse = 0;           // shots it took (entschieden)
};

// Shoot-off among the tied finalists at one point: each round the lowest shot of those still
// level is found; alone, that finalist is the one who goes, otherwise those on it shoot again.
// With hoechster the highest is looked for instead (the decision of first place).
Stechergebnis Stechen(const Ausscheidungsfinale& f, int punkt, std::vector<int> gleich,
                      bool hoechster) {
    Stechergebnis e;
    // A Kurs.Stechschuesse of 0 or less sets no limit on the rounds. Example for the lowest: three
    // tied finalists fire 980, 980 and 1010, so the two on 980 go on; their next shots 1000 and
    // 990 make the one on 990 verlierer, with schuesse = 2.
    for (int i = 0; i < f.Kurs.Stechschuesse || f.Kurs.Stechschuesse <= 0; ++i) {
        bool alle = true;
        for (int t : gleich)
            if (f.Teilnehmer[static_cast<size_t>(t)].Stechwert(punkt, i) < 0) alle = false;
        // One missing shot among those still level leaves the round open, since it could shift the
        // limit. Finalists already out of the tie are not asked for a shot.
        if (!alle) {
            e.noch = gleich;
            e.naechster = i;
            return e;
        }
        int32_t grenze = f.Teilnehmer[static_cast<size_t>(gleich.front())].Stechwert(punkt, i);
        for (int t : gleich) {
            const int32_t w = f.Teilnehmer[static_cast<size_t>(t)].Stechwert(punkt, i);
            grenze = hoechster ? std::max(grenze, w) : std::min(grenze, w);
        }
        std::vector<int> auf;
        for (int t : gleich)
            if (f.Teilnehmer[static_cast<size_t>(t)].Stechwert(punkt, i) == grenze)
                auf.push_back(t);
        if (auf.size() == 1) {
            e.entschieden = true;
            e.verlierer = auf.front();
            e.schuesse = i + 1;
            return e;
        }
        gleich = std::move(auf);
        if (i > 1000) break; // a corrupt file cannot make this loop for ever
    }
    e.noch = gleich;
    e.naechster = f.Kurs.Stechschuesse;
    return e;
}

} // namespace

AusscheidungsStand BerechneAusscheidung(const Ausscheidungsfinale& f, int nachSchuss) {
    AusscheidungsStand st;
    const int n = f.Anzahl();
    const int letzter = f.Kurs.Schuesse;
    const int k = std::clamp(nachSchuss, 0, letzter);
    st.NachSchuss = k;

    std::vector<int> drin(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) drin[static_cast<size_t>(t)] = t;
    std::vector<AusscheidungsPlatz> raus; // eliminated, best place first at the end
    std::vector<int> punkte = f.Kurs.AusscheidungenFuer(n);
    // The last shot joins the elimination points so that one loop handles both. With points 12 and
    // 14 and k = 13, point 12 is evaluated and 14 becomes NaechsterPunkt.
    punkte.push_back(letzter);

    for (int punkt : punkte) {
        if (punkt > k) {
            st.NaechsterPunkt = punkt;
            break;
        }
        const bool gold = punkt == letzter;
        if (gold && drin.size() < 2) {
            st.Beendet = true;
            break;
        }
        // The lowest (or, for gold, the highest) total after this point.
        const std::vector<int> gleich = AmRand(f, drin, punkt, gold);

        Ausscheidungsschritt schritt;
        schritt.Punkt = punkt;
        if (gleich.size() > 1) {
            const Stechergebnis e = Stechen(f, punkt, gleich, gold);
            // The tied finalists stay in drin and are ranked by total further down. Later points
            // are not evaluated, because who is in the field there depends on this shoot-off.
            if (!e.entschieden) {
                AusscheidungsStechen o;
                o.Punkt = punkt;
                o.Platz = gold ? 1 : static_cast<int>(drin.size());
                o.Teilnehmer = e.noch;
                o.NaechsterSchuss = e.naechster;
                st.Stechen = o;
                st.NaechsterPunkt = punkt;
                break;
            }
            schritt.Gleichstand = gleich;
            schritt.Stechschuesse = e.schuesse;
            schritt.Teilnehmer = e.verlierer;
        } else {
            schritt.Teilnehmer = gleich.front();
        }

        if (gold) {
            // The one found is the winner. Behind him the other of the last two is second; a
            // larger field (a file made elsewhere) ranks the rest by total, sharing places.
            const int sieger = schritt.Teilnehmer;
            std::vector<AusscheidungsPlatz> rest;
            for (int t : drin)
                if (t != sieger)
                    rest.push_back({t, 2, AusscheidungsSumme(f.Teilnehmer[static_cast<size_t>(t)], punkt),
                                    0, false, 0});
            std::stable_sort(rest.begin(), rest.end(),
                             [](const AusscheidungsPlatz& a, const AusscheidungsPlatz& b) {
                                 return a.Summe > b.Summe;
                             });
            // Places start at 2 behind the winner and grow by one for each larger total: 500, 480,
            // 480 give 2, 3, 3.
            for (AusscheidungsPlatz& p : rest)
                for (const AusscheidungsPlatz& q : rest)
                    if (q.Summe > p.Summe) ++p.Platz;
            if (rest.size() == 1) rest.front().Medaille = 2;
            // raus is read backwards at the end, so the weakest goes in first and the winner last.
            for (auto it = rest.rbegin(); it != rest.rend(); ++it) raus.push_back(*it);
            raus.push_back({sieger, 1,
                            AusscheidungsSumme(f.Teilnehmer[static_cast<size_t>(sieger)], punkt), 0,
                            false, 1});
            drin.clear();
            // The step recorded for the last shot names the runner-up with place 2, not the
            // winner.
            schritt.Teilnehmer = rest.empty() ? sieger : rest.front().Teilnehmer;
            schritt.Platz = rest.empty() ? 1 : 2;
            st.Ausscheidungen.push_back(schritt);
            st.Beendet = true;
            break;
        }
        // The finalist leaving takes the place equal to the number still in: out of 8, place 8.
        // The total is taken at punkt, so later shots cannot change it.
        schritt.Platz = static_cast<int>(drin.size());
        AusscheidungsPlatz p;
        p.Teilnehmer = schritt.Teilnehmer;
        p.Platz = schritt.Platz;
        p.Summe = AusscheidungsSumme(f.Teilnehmer[static_cast<size_t>(p.Teilnehmer)], punkt);
        p.AusgeschiedenNach = punkt;
        p.Medaille = p.Platz == 3 ? 3 : 0;
        raus.push_back(p);
        st.Ausscheidungen.push_back(schritt);
        // The finalist comes from drin, so find succeeds. erase keeps the start order, which the
        // stable sort below preserves among equal totals.
        drin.erase(std::find(drin.begin(), drin.end(), schritt.Teilnehmer));
    }

    // Those still in by total after k, start order among equals; equal totals share a place.
    std::vector<AusscheidungsPlatz> vorn;
    for (int t : drin) {
        AusscheidungsPlatz p;
        p.Teilnehmer = t;
        p.Summe = AusscheidungsSumme(f.Teilnehmer[static_cast<size_t>(t)], k);
        if (st.Stechen)
            for (int s : st.Stechen->Teilnehmer)
                if (s == t) p.ImStechen = true;
        vorn.push_back(p);
    }
    std::stable_sort(vorn.begin(), vorn.end(),
                     [](const AusscheidungsPlatz& a, const AusscheidungsPlatz& b) {
                         return a.Summe > b.Summe;
                     });
    // One more than the number of larger totals: 500, 500, 480 give places 1, 1, 3.
    for (AusscheidungsPlatz& p : vorn) {
        p.Platz = 1;
        for (const AusscheidungsPlatz& q : vorn)
            if (q.Summe > p.Summe) ++p.Platz;
    }
    st.Plaetze = vorn;
    for (auto it = raus.rbegin(); it != raus.rend(); ++it) st.Plaetze.push_back(*it);
    return st;
}

int LetzterVollstaendigerSchuss(const Ausscheidungsfinale& f) {
    // Walk forward while every finalist still in after the previous shot has fired the next.
    int k = 0;
    while (k < f.Kurs.Schuesse) {
        // Computed again at each k, because who has to have fired shot k + 1 depends on the
        // eliminations up to k. An open shoot-off ends the walk, as does an empty field, which
        // gives 0.
        const AusscheidungsStand st = BerechneAusscheidung(f, k);
        if (st.Stechen) break;
        bool alle = !f.Teilnehmer.empty();
        for (const AusscheidungsPlatz& p : st.Plaetze)
            if (p.AusgeschiedenNach == 0 &&
                f.Teilnehmer[static_cast<size_t>(p.Teilnehmer)].Wert(k + 1) < 0)
                alle = false;
        if (!alle) break;
        ++k;
    }
    return k;
}

} // namespace tarvik
