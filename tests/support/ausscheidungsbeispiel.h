#pragma once
// An eight-finalist elimination final with values a reader can check by hand. Finalist t
// fires 10.0 + t/10 on every shot, except that Bernd Christ (1) fires 10.0 up to shot 12, level
// with Anna Berger (0): after shot 12 the two shoot off (9.5 against 10.2) and Anna goes out
// 8th. Then the lowest goes at every point: Bernd after 14 (7th), Clara after 16, ... Felix
// after 22 (bronze); after 24 Hanna (10.7) wins against Gerd (10.6). An eliminated finalist
// fires no further shot.

#include "ablauf/ausscheidungsfinale.h"

#include <QStringList>
#include <algorithm>

namespace tarvik::test {

inline const QStringList& AusscheidungsNamen() {
    static const QStringList namen{QStringLiteral("Anna Berger"), QStringLiteral("Bernd Christ"),
                                   QStringLiteral("Clara Dietz"), QStringLiteral("David Ernst"),
                                   QStringLiteral("Eva Fuchs"),   QStringLiteral("Felix Graf"),
                                   QStringLiteral("Gerd Hahn"),   QStringLiteral("Hanna Iser")};
    return namen;
}

// The shot after which finalist t is eliminated in the example (24 for the last two).
inline int AusscheidungsPunktImBeispiel(int t) {
    return t <= 5 ? 12 + 2 * t : 24;
}

// The final with every shot up to bisSchuss fired; the shoot-off after 12 is fired when
// stechen is set (and bisSchuss reaches 12).
inline Ausscheidungsfinale
AusscheidungsBeispiel(int bisSchuss, bool stechen = true,
                      const QString& disziplin = QStringLiteral("LG10")) {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(disziplin);
    f.Kopfzeilen = {QStringLiteral("Schützengilde Tarvik"),
                    QStringLiteral("Kreismeisterschaft Luftgewehr – Finale"), QString(), QString()};
    for (int t = 0; t < 8; ++t) {
        AFTeilnehmer a;
        a.StartNr = 11 + t;
        a.Name = AusscheidungsNamen()[t];
        a.Verein = QStringLiteral("SV Tarvik");
        a.Vorkampf = 62000 + 50 * t;
        f.Teilnehmer.push_back(a);
    }
    f.Ausrichten();
    for (int t = 0; t < 8; ++t) {
        AFTeilnehmer& a = f.Teilnehmer[static_cast<size_t>(t)];
        const int bis = std::min(bisSchuss, AusscheidungsPunktImBeispiel(t));
        for (int s = 1; s <= bis; ++s)
            a.Schuesse[static_cast<size_t>(s - 1)].Ringe =
                (t == 1 && s <= 12) ? 1000 : 1000 + 10 * t;
    }
    if (stechen && bisSchuss >= 12) {
        AFSchuss x;
        x.Ringe = 950;
        f.Teilnehmer[0].Stechschuesse[12].push_back(x);
        x.Ringe = 1020;
        f.Teilnehmer[1].Stechschuesse[12].push_back(x);
    }
    return f;
}

} // namespace tarvik::test
