#pragma once
// An elimination final of eight finalists for the window tests, with the value every finalist
// fires at every shot: strictly ordered totals, except that the fifth and sixth finalist are
// level after shot 16 (161.6 each) and decide the elimination place in a shoot-off.

#include "ablauf/ausscheidungsfinale.h"
#include "ranking/ausscheidungsrang.h"

#include <QString>

namespace tarvik::test {

inline Ausscheidungsfinale AusscheidungAchter() {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    const char* namen[8] = {"Anna Berger", "Bea Croll",  "Cora Dahl", "Dora Ebert",
                            "Eva Falk",    "Fritz Gran", "Gerd Hahn", "Hugo Imme"};
    for (int t = 0; t < 8; ++t) {
        AFTeilnehmer a;
        a.StartNr = 11 + t;
        a.Name = QString::fromUtf8(namen[t]);
        a.Vorkampf = 62700 - 100 * t;
        f.Teilnehmer.push_back(a);
    }
    f.Ausrichten();
    return f;
}

// Hundredths finalist t fires at shot s (1..24): 10.5, 10.4, ... 9.8 at every shot; the sixth
// finalist fires 10.4 at shots 13 to 16.
inline int32_t AusscheidungWert(int t, int s) {
    if (t == 5 && s >= 13 && s <= 16) return 1040;
    return 1050 - 10 * t;
}

// The shoot-off after shot 16: Eva Falk 10.2, Fritz Gran 9.8.
inline int32_t AusscheidungStechwert(int t) {
    return t == 4 ? 1020 : 980;
}

// The elimination point of each finalist (0: still in at the end); the places follow the
// start order, Anna first.
constexpr int AusscheidungRaus[8] = {0, 0, 22, 20, 18, 16, 14, 12};

// The final after every finalist still in has fired shots 1..bis, the shoot-off after 16 with
// them once bis passes 16.
inline Ausscheidungsfinale AusscheidungBis(int bis) {
    Ausscheidungsfinale f = AusscheidungAchter();
    for (int s = 1; s <= bis; ++s) {
        if (s == 17)
            for (int t : {4, 5}) {
                AFSchuss stech;
                stech.Ringe = AusscheidungStechwert(t);
                f.Teilnehmer[size_t(t)].Stechschuesse[16] = {stech};
            }
        const AusscheidungsStand st = BerechneAusscheidung(f, s - 1);
        for (int t = 0; t < f.Anzahl(); ++t)
            if (st.AusgeschiedenNach(t) == 0)
                f.Teilnehmer[size_t(t)].Schuesse[size_t(s - 1)].Ringe = AusscheidungWert(t, s);
    }
    return f;
}

} // namespace tarvik::test
