#pragma once
// Path rules of the main window's file commands, kept apart from the window.

#include <QChar>
#include <QDir>
#include <QString>

namespace tarvik {

// A folder and a file name joined with the platform's separator (no doubled separator when
// the folder already ends with one, as "/" does).
QString PfadVerbinden(const QString& ordner, const QString& name,
                      QChar trenner = QDir::separator());

// True when the path survives the Finaldatei field unchanged: at most 255 characters, all of
// them in Windows-1252. A path cut short or with "?" in place of a character would make
// "Speichern" write to some other file.
bool PasstInFinaldatei(const QString& pfad);

struct DateiVorschlag {
    QString verzeichnis; // empty: the dialog's own start directory
    QString dateiname;
};

// What "Speichern unter..." proposes: the text after the last separator as the file name and
// the text before it as the directory; without a separator the whole text is the name.
DateiVorschlag DateinameVorschlag(const QString& finaldatei, QChar trenner = QDir::separator());

} // namespace tarvik
