#pragma once
// The program's one state: the final, the settings and the shared values beside them.
// Start-up creates exactly one Zustand and hands it by reference to every window and
// operation; tests make their own.

#include "aenderungen.h"
#include "ablauf/ausscheidungsfinale.h"
#include "datensaetze.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tarvik {

class TFinaleDatei;

struct Zustand {
    TWettkampfDaten WettkampfDaten{};
    TKonfiguration Konfiguration{};

    // The elimination final when one is loaded (its file, a SQLite database, is
    // AusscheidungsPfad); empty while the classic final of WettkampfDaten is the one running.
    std::optional<Ausscheidungsfinale> Ausscheidung;
    QString AusscheidungsPfad;
    // The open connection to that file (core/ausscheidungsdatei.h opens it when needed).
    std::shared_ptr<TFinaleDatei> AusscheidungsDatei;
    FinalArt Art() const { return Ausscheidung ? FinalArt::Ausscheidung : FinalArt::Klassisch; }
    // The course of the final that is loaded.
    Ablauf Kurs() const { return Ausscheidung ? Ausscheidung->Kurs : KlassischerAblauf(); }

    int TeilnehmerAnzahl = 0; // used slots 0..TeilnehmerAnzahl-1
    int AktTeilnehmer = 0;    // current finalist, 0-based
    int AktSchuss = 0;        // current shot slot, 0..14

    QStringList ScheibentypNamen{QStringLiteral("Luftgewehr"), QStringLiteral("Luftpistole")};

    QString Arbeitsverzeichnis;
    QString ArbeitsdateiPfad;
    QString KonfigdateiPfad;

    // The organiser line a new final gets as Kopfzeile1 (read at start from
    // "Veranstalter.txt" in the start directory; empty when there is none).
    QString Veranstalter;

    // The view the operator last chose in the sorted output (order 0..2, graphic or table);
    // the live page and the audience display follow it.
    int AnsichtSortierung = 0;
    bool AnsichtGrafik = false;

    // What the two files on disk hold, so that the settings file never names a final the
    // working file does not hold (aenderungen.cpp): the Finaldatei of the settings file (none:
    // not known, as after a settings file that could not be read), and whether the working
    // file holds the final in memory (false from the loading of another final until it has
    // been written).
    std::optional<QString> GesicherteFinaldatei;
    bool ArbeitsdateiAktuell = false;

    // Tells every follower of the final about each change (see aenderungen.h). Shared by
    // copies of the state, so a copy made for a picture does not lose it.
    std::shared_ptr<Aenderungsmelder> Melder = std::make_shared<Aenderungsmelder>();

    // The program is being ended from outside (a signal, the end of the session): windows
    // close without asking, and what cannot be stored is dropped and noted instead.
    bool ProgrammEndet = false;

    // Font sizes of the shot timer.
    int TimerSchriftZahl = -200;
    int TimerSchriftText = 30;
};

} // namespace tarvik
