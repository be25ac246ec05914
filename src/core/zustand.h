#pragma once
// The program's one state: the final, the settings and the shared values beside them.
// Start-up creates exactly one Zustand and hands it by reference to every window and
// operation; tests make their own.

#include "datensaetze.h"

#include <QString>
#include <QStringList>

namespace tarvik {

struct Zustand {
    TWettkampfDaten WettkampfDaten{};
    TKonfiguration Konfiguration{};

    int TeilnehmerAnzahl = 0;  // used slots 0..TeilnehmerAnzahl-1
    int AktTeilnehmer = 0;     // current finalist, 0-based
    int AktSchuss = 0;         // current shot slot, 0..14

    QStringList ScheibentypNamen{QStringLiteral("Luftgewehr"), QStringLiteral("Luftpistole")};

    QString Arbeitsverzeichnis;
    QString ArbeitsdateiPfad;
    QString KonfigdateiPfad;

    // The organiser line a new final gets as Kopfzeile1 (read at start from
    // "Veranstalter.txt" in the start directory; empty when there is none).
    QString Veranstalter;

    // Font sizes of the shot timer.
    int TimerSchriftZahl = -200;
    int TimerSchriftText = 30;
};

}  // namespace tarvik
