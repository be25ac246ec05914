/*
 * Reads and writes single shots of the elimination final by slot and works out who may fire there.
 * SchussAnStelle does the writing, for GetippterSchuss too. Sperrgrund combines the standings with
 * Stechgruppe and StechgruppeBeiSchuss, which rebuild the tie at a point and follow its shoot-off
 * round by round. The writing functions do not consult Sperrgrund, and standings computed before a
 * change do not reflect it.
 */
#include "ausscheidungsstellen.h"

#include <algorithm>

namespace tarvik {

QString AFStellenText(const AFStelle& s) {
    if (s.IstStechschuss()) return QStringLiteral("St%1/%2").arg(s.Punkt).arg(s.Stechschuss + 1);
    return QStringLiteral("Schuss %1").arg(s.Schuss);
}

// The pointer goes into the finalist's own lists and may dangle once SchussAnStelle resizes them.
// A non-null result can still be a shot not fired.
const AFSchuss* AFSchussAn(const Ausscheidungsfinale& f, const AFStelle& s) {
    if (s.Teilnehmer < 0 || s.Teilnehmer >= f.Anzahl()) return nullptr;
    const AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(s.Teilnehmer)];
    if (s.IstStechschuss()) {
        const auto it = t.Stechschuesse.find(s.Punkt);
        if (it == t.Stechschuesse.end() || s.Stechschuss < 0 ||
            s.Stechschuss >= static_cast<int>(it->second.size()))
            return nullptr;
        return &it->second[static_cast<size_t>(s.Stechschuss)];
    }
    if (s.Schuss < 1 || s.Schuss > static_cast<int>(t.Schuesse.size())) return nullptr;
    return &t.Schuesse[static_cast<size_t>(s.Schuss - 1)];
}

int32_t AFWertAn(const Ausscheidungsfinale& f, const AFStelle& s) {
    const AFSchuss* schuss = AFSchussAn(f, s);
    return schuss ? schuss->Ringe : KeinWert;
}

AusscheidungsStand AktuellerStand(const Ausscheidungsfinale& f) {
    return BerechneAusscheidung(f, LetzterVollstaendigerSchuss(f));
}

std::vector<int> Stechgruppe(const Ausscheidungsfinale& f, const AusscheidungsStand& st,
                             int punkt) {
    if (punkt <= 0 || punkt > st.NachSchuss) return {};
    const bool gold = punkt == f.Kurs.Schuesse;
    // Still in at the point: those eliminated there are among the tied.
    std::vector<int> drin;
    for (int t = 0; t < f.Anzahl(); ++t) {
        const int raus = st.AusgeschiedenNach(t);
        // Rebuilds the field as it was at the point: for punkt 12, someone out after 10 is left
        // out, someone out after 12 or 14 is in. AmRand then finds the tie by the same rule as in
        // BerechneAusscheidung.
        if (raus == 0 || raus >= punkt) drin.push_back(t);
    }
    if (drin.size() < 2) return {};
    std::vector<int> gleich = AmRand(f, drin, punkt, gold);
    if (gleich.size() < 2) return {};
    return gleich;
}

std::vector<int> StechgruppeBeiSchuss(const Ausscheidungsfinale& f, const AusscheidungsStand& st,
                                      int punkt, int i) {
    std::vector<int> gruppe = Stechgruppe(f, st, punkt);
    const bool gold = punkt == f.Kurs.Schuesse;
    // Follows the same rounds as Stechen in the ranking, so the two have to change together. When
    // the lowest goes, shots of 980, 980, 1010 send the two on 980 on; 980, 1010, 1010 leave one
    // finalist, and the result for i = 1 is empty.
    for (int j = 0; j < i && gruppe.size() > 1; ++j) {
        bool alle = true;
        for (int t : gruppe)
            if (f.Teilnehmer[size_t(t)].Stechwert(punkt, j) < 0) alle = false;
        // A shot not yet fired by all decides nothing yet.
        if (!alle) return gruppe;
        int32_t grenze = f.Teilnehmer[size_t(gruppe.front())].Stechwert(punkt, j);
        for (int t : gruppe) {
            const int32_t w = f.Teilnehmer[size_t(t)].Stechwert(punkt, j);
            grenze = gold ? std::max(grenze, w) : std::min(grenze, w);
        }
        std::vector<int> weiter;
        for (int t : gruppe)
            if (f.Teilnehmer[size_t(t)].Stechwert(punkt, j) == grenze) weiter.push_back(t);
        gruppe = std::move(weiter);
    }
    if (gruppe.size() < 2) return {};
    return gruppe;
}

QString Sperrgrund(const Ausscheidungsfinale& f, const AusscheidungsStand& st, const AFStelle& s) {
    if (s.Teilnehmer < 0 || s.Teilnehmer >= f.Anzahl()) return QStringLiteral("Kein Teilnehmer.");
    const QString name = f.Teilnehmer[static_cast<size_t>(s.Teilnehmer)].Name;
    const int raus = st.AusgeschiedenNach(s.Teilnehmer);
    const int nach = s.IstStechschuss() ? s.Punkt : s.Schuss;
    // Strictly greater, because the shots at the elimination point itself still belong to the
    // finalist: out after 12 blocks shot 13, but not shot 12 or a shoot-off at 12.
    if (raus > 0 && nach > raus) {
        const AusscheidungsPlatz* p = st.Von(s.Teilnehmer);
        return QStringLiteral("%1 ist nach Schuss %2 ausgeschieden (Platz %3): kein %4 mehr.")
            .arg(name)
            .arg(raus)
            .arg(p ? p->Platz : 0)
            .arg(AFStellenText(s));
    }
    if (s.IstStechschuss()) {
        const std::vector<int> gruppe = Stechgruppe(f, st, s.Punkt);
        if (std::find(gruppe.begin(), gruppe.end(), s.Teilnehmer) == gruppe.end())
            return QStringLiteral("%1 ist nicht im Stechen nach Schuss %2.").arg(name).arg(s.Punkt);
        // The finalist is known to be in the tie here, so an empty noch means the shoot-off is
        // already decided.
        const std::vector<int> noch = StechgruppeBeiSchuss(f, st, s.Punkt, s.Stechschuss);
        if (noch.empty())
            return QStringLiteral("Das Stechen nach Schuss %1 ist vor dem %2. Stechschuss "
                                  "entschieden.")
                .arg(s.Punkt)
                .arg(s.Stechschuss + 1);
        if (std::find(noch.begin(), noch.end(), s.Teilnehmer) == noch.end())
            return QStringLiteral("%1 schießt im Stechen nach Schuss %2 nicht mehr mit.")
                .arg(name)
                .arg(s.Punkt);
    }
    return {};
}

bool SchussAnStelle(Ausscheidungsfinale& f, const AFStelle& s, const AFSchuss& schuss) {
    if (s.Teilnehmer < 0 || s.Teilnehmer >= f.Anzahl()) return false;
    AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(s.Teilnehmer)];
    if (s.IstStechschuss()) {
        // The upper bound limits how far the list can be resized below.
        if (s.Stechschuss < 0 || s.Stechschuss > 1000) return false;
        std::vector<AFSchuss>& liste = t.Stechschuesse[s.Punkt];
        if (s.Stechschuss >= static_cast<int>(liste.size())) {
            if (!schuss.Abgegeben()) return true;
            liste.resize(static_cast<size_t>(s.Stechschuss) + 1);
        }
        liste[static_cast<size_t>(s.Stechschuss)] = schuss;
        // Keeps a fired shot at the end of the list: deleting the third when the second was not
        // fired removes both.
        while (!liste.empty() && !liste.back().Abgegeben())
            liste.pop_back();
        // liste refers into the map, so it must not be used after the erase.
        if (liste.empty()) t.Stechschuesse.erase(s.Punkt);
        return true;
    }
    if (s.Schuss < 1 || s.Schuss > f.Kurs.Schuesse) return false;
    // Grows a short list to the whole course, so a later shot can be stored before earlier ones; a
    // longer list is not cut.
    if (static_cast<int>(t.Schuesse.size()) < f.Kurs.Schuesse)
        t.Schuesse.resize(static_cast<size_t>(f.Kurs.Schuesse));
    t.Schuesse[static_cast<size_t>(s.Schuss - 1)] = schuss;
    return true;
}

bool GetippterSchuss(Ausscheidungsfinale& f, const AFStelle& s, int32_t ringe,
                     const QDateTime& zeit) {
    AFSchuss neu;
    neu.Ringe = ringe < 0 ? KeinWert : ringe;
    neu.Zeit = zeit;
    // Read before SchussAnStelle overwrites the slot; afterwards the replaced value would be gone.
    neu.Ersetzt = AFWertAn(f, s);
    return SchussAnStelle(f, s, neu);
}

// Slots count competition shots from 1, the result counts from 0: Schuss 16 gives 15.
int AenderungsSchuss(const AFStelle& s) {
    return s.IstStechschuss() ? -1 : s.Schuss - 1;
}

} // namespace tarvik
