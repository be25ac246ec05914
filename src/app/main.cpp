// tarvik: the desktop program.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarvik::Zustand z;
    z.Arbeitsverzeichnis = QDir::toNativeSeparators(QDir::currentPath());
    z.ArbeitsdateiPfad = z.Arbeitsverzeichnis + QDir::separator() + QStringLiteral("Finaldat.int");
    z.KonfigdateiPfad = z.Arbeitsverzeichnis + QDir::separator() + QStringLiteral("Finaldat.cnf");
    if (!tarvik::KonfigLesen(z, z.KonfigdateiPfad)) tarvik::KonfigVorgaben(z);
    if (!tarvik::FinaldateiLesen(z, z.ArbeitsdateiPfad)) tarvik::NeueFinaldaten(z);
    QLabel fenster(QStringLiteral("Tarvik"));
    fenster.resize(792, 546);
    fenster.show();
    const int rc = app.exec();
    tarvik::KonfigSchreiben(z, z.KonfigdateiPfad);
    tarvik::FinaldateiSchreiben(z, z.ArbeitsdateiPfad);
    return rc;
}
