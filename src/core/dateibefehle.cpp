/*
 * Joins and splits paths purely as text, without touching the disk, and tests whether one fits the
 * settings field.
 */
#include "dateibefehle.h"

#include "datensaetze.h"
#include "text1252.h"

namespace tarvik {

QString PfadVerbinden(const QString& ordner, const QString& name, QChar trenner) {
    // An empty ordner gives trenner + name, which is a path in the root.
    if (ordner.endsWith(trenner)) return ordner + name;
    return ordner + trenner + name;
}

bool PasstInFinaldatei(const QString& pfad) {
    char feld[sizeof(TKonfiguration::Finaldatei)] = {};
    TextSchreiben(feld, pfad);
    // Anything cut off or replaced on the way in makes the text read back differ.
    return TextLesen(feld) == pfad;
}

DateiVorschlag DateinameVorschlag(const QString& finaldatei, QChar trenner) {
    const qsizetype letzter = finaldatei.lastIndexOf(trenner);
    if (letzter < 0) return {QString(), finaldatei};
    // A root folder keeps its separator: "/x.fin" lies in "/" and "C:\x.fin" in "C:\".
    const bool wurzel = letzter == 0 || (letzter == 2 && finaldatei.at(1) == QLatin1Char(':'));
    // "/home/x.fin" has letzter 5 and gives "/home"; "/x.fin" has letzter 0 and keeps "/".
    const QString verzeichnis = finaldatei.left(wurzel ? letzter + 1 : letzter);
    return {verzeichnis, finaldatei.mid(letzter + 1)};
}

} // namespace tarvik
