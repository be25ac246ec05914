/*
 * Turns the command line into a Startaufruf and prepares the working folder. Parsing creates
 * nothing and takes the current and the home folder as parameters, so its result depends on its
 * arguments alone. The folder it works out then goes to StartordnerEinrichten, which checks,
 * creates and enters it in that order and reports a failure as text.
 */
#include "startordner.h"

#include <QDir>
#include <QFileInfo>

namespace tarvik {

Startaufruf StartaufrufLesen(const QStringList& argumente, const QString& aktuellerOrdner,
                             const QString& heimordner) {
    Startaufruf aufruf;
    QString ordner;
    bool menue = false;
    for (int i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        if (i == 0) {
            aufruf.fuerQt.append(i);
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            aufruf.art = Startaufruf::Art::Version;
            return aufruf;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            aufruf.art = Startaufruf::Art::Hilfe;
            return aufruf;
        } else if (a == QLatin1String("--menue")) {
            menue = true;
        } else if (a == QLatin1String("--ordner") || a.startsWith(QLatin1String("--ordner="))) {
            // "--ordner" last on the line has no folder, as "--ordner=" has none.
            if (a != QLatin1String("--ordner"))
                ordner = a.mid(9);
            else if (i + 1 < argumente.size())
                ordner = argumente[++i];
            else
                ordner.clear();
            // Whatever follows --ordner is taken as the folder, even another option: "--ordner
            // --help" asks for a folder of that name. A blank one counts as missing.
            if (ordner.trimmed().isEmpty()) {
                aufruf.art = Startaufruf::Art::Fehler;
                aufruf.fehler = QStringLiteral("Nach --ordner fehlt der Ordner.");
                return aufruf;
            }
        } else {
            // --live and its port land here too; main reads them from the full argument list.
            aufruf.fuerQt.append(i);
        }
    }
    // An explicit folder beats the menu's default.
    if (ordner.isEmpty())
        ordner = menue ? QDir(heimordner).filePath(QStringLiteral("Tarvik")) : aktuellerOrdner;
    // A relative folder is resolved against the current one: "../b" in /home/x/a becomes
    // /home/x/b. An absolute folder keeps its place.
    aufruf.ordner = QDir::cleanPath(QDir(aktuellerOrdner).absoluteFilePath(ordner));
    return aufruf;
}

QString StartaufrufHilfe() {
    return QStringLiteral(
        "Aufruf: tarvik [--ordner ORDNER | --menue] [--zuschauer] [--live [PORT]]\n"
        "Tarvik führt das Finale eines Luftgewehr- oder Luftpistolenwettkampfs.\n"
        "Die Dateien Finaldat.int und Finaldat.cnf liegen im Arbeitsordner:\n"
        "  ohne Angabe     der aktuelle Ordner\n"
        "  --ordner ORDNER der angegebene Ordner (wird angelegt, wenn er fehlt)\n"
        "  --menue         ~/Tarvik (so startet der Eintrag im Anwendungsmenü)\n"
        "  --zuschauer     die Zuschaueranzeige gleich beim Start öffnen\n"
        "  --live [PORT]   die Live-Ergebnisse im Browser gleich einschalten\n"
        "  --version       die Version ausgeben\n"
        "  --help          diese Hilfe\n");
}

QString StartordnerEinrichten(const QString& ordner) {
    const QFileInfo info(ordner);
    // Tested first because mkpath would fail on a file too, but with the less exact message.
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 ist eine Datei, kein Ordner. Tarvik kann dort nicht "
                              "arbeiten.")
            .arg(QDir::toNativeSeparators(ordner));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(ordner))
        return QStringLiteral("Der Ordner %1 kann nicht angelegt werden.")
            .arg(QDir::toNativeSeparators(ordner));
    if (!QDir::setCurrent(ordner))
        return QStringLiteral("In den Ordner %1 kann nicht gewechselt werden.")
            .arg(QDir::toNativeSeparators(ordner));
    return {};
}

} // namespace tarvik
