#pragma once
// The elimination final's file as the program's working file: the .tfinale at
// AusscheidungsPfad holds the final itself (every change committed at once), so the classic
// working file Finaldat.int is left as it is while an elimination final is loaded, and the
// settings file's Finaldatei names the .tfinale.

#include "zustand.h"

#include <QString>
#include <QStringList>

namespace tarvik {

// The two kinds as "Neu" offers them, the classic one first (and the default).
QString FinalartText(FinalArt art);
// "Finale ISSF (24 Schuss, Ausscheidung) – Luftgewehr 10 m", or the classic final's text.
QString GeladeneFinalart(const Zustand& z);

// Brings the file at z.AusscheidungsPfad to z.Ausscheidung in one transaction (opening it, or
// making it when it does not exist yet). False with the reason in grund.
bool AusscheidungSichern(Zustand& z, QString* grund);
// Makes f the loaded final in a new file at pfad (replacing one there); z is unchanged when
// it fails (the message in fehler).
bool AusscheidungNeu(Zustand& z, const QString& pfad, const Ausscheidungsfinale& f,
                     QString* fehler);
// Loads the final of the file at pfad; z is unchanged when it cannot be read.
bool AusscheidungLaden(Zustand& z, const QString& pfad, QString* fehler);
// Back to the classic final: the elimination final and its file are let go.
void AusscheidungEntladen(Zustand& z);
// "Speichern unter" for the elimination final: a copy at ziel that becomes the loaded file.
bool AusscheidungKopieren(Zustand& z, const QString& ziel, QString* fehler);

// At start-up, after the classic files have been read: when the settings named a .tfinale
// (name), it is loaded; when it cannot be, the classic final stays without a name and the
// reason is added to hinweise.
void AusscheidungBeimStart(Zustand& z, const QString& name, QStringList& hinweise);

} // namespace tarvik
