// Runs one file command of the main window again and again, one run per byte on stdin, and
// says after each what it holds: "<final file name>|<first finalist>". The parent kills it
// at chosen moments and checks what the two files on disk say.

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/hauptfenster.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace tarvik;

namespace {

void Sagen(const char* was, const Zustand& z) {
    const QString name = QFileInfo(TextLesen(z.Konfiguration.Finaldatei)).fileName();
    std::printf("%s %s|%s\n", was, name.toUtf8().constData(),
                TextLesen(z.WettkampfDaten.Teilnehmer[0].Name).toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 1;
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    const QString befehl = QString::fromLocal8Bit(argv[2]);
    test::SkriptPlattform p;
    Zustand z;
    z.Arbeitsverzeichnis = ordner.path();
    z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
    z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
    z.GesicherteFinaldatei = QString();
    KonfigVorgaben(z);
    NeueFinaldaten(z);
    TForm1 form(z, p);

    auto oeffnen = [&](const char* name) {
        p.dateinamen << ordner.filePath(QString::fromLatin1(name));
        p.antworten << KnopfOk;
        form.Oeffnen1Click();
    };
    auto speichernUnter = [&](const char* name) {
        p.dateinamen << ordner.filePath(QString::fromLatin1(name));
        form.Speichernunter1Click();
    };
    auto importieren = [&](const char* name) {
        p.antworten << KnopfJa; // replace the finalists there are
        TeilnehmerImportieren(z, p, &form, ordner.filePath(QString::fromLatin1(name)));
        TeilnehmerNachzaehlen(z); // as the participant list does
        FinaleGeaendert(z, p, Aenderung::Finale);
    };
    oeffnen("X.fin");
    Sagen("bereit", z);
    for (int runde = 0; std::getchar() != EOF; ++runde) {
        const bool erster = runde % 2 == 0;
        if (befehl == QLatin1String("neu")) {
            if (erster) {
                p.antworten << KnopfOk;
                form.Neu1Click();
            } else {
                oeffnen("X.fin");
            }
        } else if (befehl == QLatin1String("oeffnen")) {
            oeffnen(erster ? "Y.fin" : "X.fin");
        } else if (befehl == QLatin1String("ausscheidung")) {
            // The elimination final is its own working file; Finaldat.int keeps X meanwhile.
            oeffnen(erster ? "Z.tfinale" : "X.fin");
        } else if (befehl == QLatin1String("speichernunter")) {
            speichernUnter(erster ? "S1.fin" : "S2.fin");
        } else if (befehl == QLatin1String("import")) {
            importieren(erster ? "I1.ftn" : "I2.ftn");
        } else {
            return 1;
        }
        // Anything unexpected (a failed write, a question nobody queued) ends the run.
        if (p.unbeantwortet || !p.antworten.isEmpty() || !z.Melder->Schreibfehler().isEmpty())
            return 3;
        Sagen("fertig", z);
    }
    return 0;
}
