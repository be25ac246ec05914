// Stores the shots of a final one by one into a .tfinale, each in its own transaction, and
// prints "<finalist> <shot>" after each commit, until it is killed.

#include "tfinalebeispiel.h"

#include "ablauf/tfinaledatei.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tarvik;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 1;
    TFinaleDatei d;
    QString fehler;
    if (!d.Oeffnen(QString::fromLocal8Bit(argv[1]), &fehler)) {
        std::fprintf(stderr, "%s\n", fehler.toUtf8().constData());
        return 2;
    }
    const int n = d.Stand().Anzahl();
    for (int runde = 0;; ++runde)
        for (int schuss = 1; schuss <= d.Stand().Kurs.Schuesse; ++schuss)
            for (int t = 0; t < n; ++t) {
                if (!d.SchussSchreiben(t, schuss, test::Schuss(runde % 100 + schuss * 10 + t),
                                       &fehler)) {
                    std::fprintf(stderr, "%s\n", fehler.toUtf8().constData());
                    return 3;
                }
                std::printf("%d %d %d\n", t, schuss, runde % 100 + schuss * 10 + t);
                std::fflush(stdout);
            }
}
