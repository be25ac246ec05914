// Writes two different finals to one file in turn, as fast as it can, until it is killed.
// With "niemand" as a second argument, root first becomes the unprivileged user "nobody", for
// whom a folder without write permission really is closed.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <cstdio>
#include <unistd.h>

using namespace tarvik;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 1;
    if (argc == 3 && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 4;
    Zustand a, b;
    KonfigVorgaben(a);
    KonfigVorgaben(b);
    NeueFinaldaten(a, QDate(2026, 1, 1));
    NeueFinaldaten(b, QDate(2026, 1, 2));
    for (int i = 0; i < 20; ++i) {
        TextSchreiben(a.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("A"));
        TextSchreiben(b.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("B"));
        for (auto& s : b.WettkampfDaten.Teilnehmer[i].Schuss)
            s.Ringe = 1090;
    }
    const QString pfad = QString::fromLocal8Bit(argv[1]);
    std::puts("bereit");
    std::fflush(stdout);
    for (unsigned n = 0;; ++n)
        if (!FinaldateiSchreiben(n % 2 ? b : a, pfad)) return 2;
}
