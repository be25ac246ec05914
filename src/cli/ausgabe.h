#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::cli {

// Writes to stdout and flushes at once (the monitor commands print as things arrive).
void Ausgeben(const QByteArray& text);
void AusgebenZeile(const QString& zeile);
// One line on stderr.
void Fehler(const QString& zeile);

// One argument of a subcommand: "--name WERT", "--name=WERT", or a plain word (option false,
// name the word).
struct Argument {
    QString name;
    QString wert;
    bool option = false;
};
// Reads the argument at i; an option's separate value moves i on. nullopt when an option has
// no value left.
std::optional<Argument> ArgumentLesen(const QStringList& argumente, int& i);
// Reads a whole number that must lie within [min, max].
std::optional<int> Ganzzahl(const QString& text, int min, int max);

} // namespace tarvik::cli
