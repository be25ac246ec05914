#pragma once
// The command line of tarvik, read before the application object exists (so that --version
// and --help need no display), and the folder the program keeps its two files in.
//
// From a terminal Tarvik works in the current folder. The desktop entry starts it with
// --menue: a menu start has the home folder as its current folder, and the files then go to
// ~/Tarvik instead of lying about in the home folder. --ordner DIR chooses the folder.

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvik {

struct Startaufruf {
    enum class Art { Starten, Version, Hilfe, Fehler };
    Art art = Art::Starten;
    QString ordner;    // Starten: the working folder, absolute and clean
    QString fehler;    // Fehler: what is wrong with the command line
    QList<int> fuerQt; // indexes of the arguments left for Qt, the program's first
};

// argumente[0] is the program. Arguments that are not Tarvik's own (such as Qt's -platform)
// are left for Qt.
Startaufruf StartaufrufLesen(const QStringList& argumente, const QString& aktuellerOrdner,
                             const QString& heimordner);

// The German text of --help.
QString StartaufrufHilfe();

// Makes the folder if it is missing and makes it the current folder. Empty when done,
// otherwise the German text for the operator.
QString StartordnerEinrichten(const QString& ordner);

} // namespace tarvik
