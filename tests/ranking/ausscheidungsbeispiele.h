#pragma once
// Hand-checked elimination finals: the shots of each finalist and the places after every
// shot. The places were worked out on paper from the rules (totals from zero, the lowest
// eliminated at each point of the field, shoot-offs within the tied group, a penalty counted
// from its shot on), not from the program.
//
// Each finalist shoots `grund` (tenths) on every shot up to `bis`, except the shots listed in
// `abweichungen` (shot, tenths). A row of `plaetze` is one entry per finalist in start order:
// the place, "*" when in the open shoot-off, "aN" when eliminated after shot N.

#include "ablauf/ausscheidungsfinale.h"

#include <QStringList>
#include <map>
#include <vector>

namespace tarvik::test {

struct BeispielSchuetze {
    const char* name;
    int grund;                                     // tenths
    int bis;                                       // last shot fired
    std::vector<std::pair<int, int>> abweichungen; // shot, tenths
    std::map<int, std::vector<int>> stechen;       // elimination point: shots in tenths
    std::vector<std::pair<int, int>> abzuege;      // shot, tenths
};

struct Ausscheidungsbeispiel {
    const char* name;
    std::vector<BeispielSchuetze> schuetzen;
    std::vector<const char*> plaetze; // after shot 0, 1, ..., 24
    bool beendet;                     // after shot 24
};

inline Ausscheidungsfinale BeispielAufbauen(const Ausscheidungsbeispiel& b) {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    int nr = 1;
    for (const BeispielSchuetze& s : b.schuetzen) {
        AFTeilnehmer t;
        t.StartNr = nr++;
        t.Name = QString::fromLatin1(s.name);
        t.Schuesse.resize(24);
        for (int i = 1; i <= s.bis; ++i)
            t.Schuesse[size_t(i - 1)].Ringe = s.grund * 10;
        for (const auto& [schuss, w] : s.abweichungen)
            t.Schuesse[size_t(schuss - 1)].Ringe = w * 10;
        for (const auto& [punkt, werte] : s.stechen)
            for (int w : werte) {
                AFSchuss x;
                x.Ringe = w * 10;
                t.Stechschuesse[punkt].push_back(x);
            }
        for (const auto& [schuss, w] : s.abzuege)
            t.Abzuege.push_back({schuss, w * 10, QStringLiteral("Strafe")});
        f.Teilnehmer.push_back(t);
    }
    return f;
}

// The shoot-off shots taken away: every shoot-off stays open.
inline Ausscheidungsfinale OhneStechen(Ausscheidungsfinale f, int punkt) {
    for (AFTeilnehmer& t : f.Teilnehmer)
        t.Stechschuesse.erase(punkt);
    return f;
}

inline const std::vector<Ausscheidungsbeispiel>& Ausscheidungsbeispiele() {
    // One row per shot, as worked out on paper.
    // clang-format off
    static const std::vector<Ausscheidungsbeispiel> beispiele{
        {"acht, Gleichstand an jedem Punkt",
         {
             {"A", 100, 24, {}, {{24, {102}}}, {}},
             {"B", 100, 22, {{20, 90}}, {{20, {99, 106}}, {22, {100}}}, {}},
             {"C", 100, 20, {{17, 101}, {18, 109}}, {{18, {104}}, {20, {99, 100}}}, {{17, 20}}},
             {"D", 100, 18, {{15, 90}}, {{16, {100}}, {18, {102}}}, {}},
             {"E", 100, 24, {{15, 90}, {17, 105}, {18, 105}, {22, 90}, {23, 105}, {24, 105}},
              {{16, {98, 101}}, {22, {105}}, {24, {101}}}, {}},
             {"F", 100, 14, {{13, 90}}, {{14, {103, 99}}}, {}},
             {"G", 100, 16, {{1, 90}}, {{12, {100}}, {14, {103, 100}}, {16, {98, 100}}}, {}},
             {"H", 100, 12, {{1, 90}}, {{12, {95}}}, {}},
         },
         {
             "1 1 1 1 1 1 1 1", // 0
             "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7",
             "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7",
             "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7", "1 1 1 1 1 1 7 7", // 11
             "1 1 1 1 1 1 7 8a12",                                    // 12: H after G 10.0, H 9.5
             "1 1 1 1 1 6 6 8a12",                                    // 13: F 129 = G 129
             "1 1 1 1 1 7a14 6 8a12",                                 // 14: 10.3 = 10.3, F 9.9 < G 10.0
             "1 1 1 4 4 7a14 4 8a12",                                 // 15: D = E = G 149
             "1 1 1 4 4 7a14 6a16 8a12",                              // 16: D 10.0 safe, G 10.0 < E 10.1
             "1 1 5 4 3 7a14 6a16 8a12",                              // 17: C 168.1 after the penalty
             "1 1 4 5a18 1 7a14 6a16 8a12",                           // 18: C = D 179, D 10.2 < C 10.4
             "1 1 4 5a18 1 7a14 6a16 8a12",                           // 19
             "1 3 4a20 5a18 1 7a14 6a16 8a12",                        // 20: B = C 199, 9.9 = 9.9, C 10.0
             "1 3 4a20 5a18 1 7a14 6a16 8a12",                        // 21
             "1 3a22 4a20 5a18 2 7a14 6a16 8a12",                     // 22: B = E 219, B 10.0 < E 10.5
             "1 3a22 4a20 5a18 2 7a14 6a16 8a12",                     // 23: A 230, E 229.5
             "1 3a22 4a20 5a18 2 7a14 6a16 8a12",                     // 24: 240 = 240, A 10.2 > E 10.1
         },
         true},
        {"sechs, ohne Ausscheidung nach 12 und 14",
         {
             {"P", 105, 24, {}, {}, {}},
             {"Q", 104, 24, {}, {}, {}},
             {"R", 103, 22, {}, {}, {}},
             {"S", 102, 20, {}, {}, {}},
             {"T", 101, 18, {{1, 85}}, {{16, {100}}}, {}}, // 10.1 k - 1.6: level with U at 16
             {"U", 100, 16, {}, {{16, {90}}}, {}},
         },
         {
             "1 1 1 1 1 1",                                                                  // 0
             "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5",
             "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5",
             "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", "1 2 3 4 6 5", // 15
             "1 2 3 4 5 6a16",                                                             // 16
             "1 2 3 4 5 6a16",
             "1 2 3 4 5a18 6a16", "1 2 3 4 5a18 6a16",
             "1 2 3 4a20 5a18 6a16", "1 2 3 4a20 5a18 6a16",
             "1 2 3a22 4a20 5a18 6a16", "1 2 3a22 4a20 5a18 6a16",
             "1 2 3a22 4a20 5a18 6a16", // 24
         },
         true},
        {"zwei, Gleichstand um Gold",
         {
             {"X", 100, 24, {}, {{16, {109}}, {24, {100, 98}}}, {}}, // 16: no elimination for two
             {"Y", 100, 24, {{3, 95}, {24, 105}}, {{24, {100, 104}}}, {}},
         },
         {
             "1 1", "1 1", "1 1",                                                     // 0..2
             "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2",
             "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", "1 2", // 3..23
             "2 1",                                                                   // 24: 10.0 = 10.0, Y 10.4
         },
         true},
    };
    // clang-format on
    return beispiele;
}

} // namespace tarvik::test
