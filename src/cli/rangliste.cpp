/*
 * Prints the ranking of a final after a chosen shot as text, CSV, JSON or an HTML page.
 * BefehlRangliste first hands database files to RanglisteAusscheidung; for other files it checks
 * the options, reads the file into a Zustand and has Berechne make a Rangliste from it. The text
 * and CSV writers take their rows from Tabellenzeilen and need the same sorting that Berechne was
 * given. The functions return bytes and leave the output to the command.
 */
#include "rangliste.h"

#include "ausgabe.h"
#include "ausscheidung.h"
#include "ranking/jsonschreiber.h"

#include "core/finaldatei.h"
#include "core/text1252.h"
#include "live/livestand.h"
#include "ranking/rangjson.h"
#include "ranking/rangtexte.h"

#include <QRegularExpression>
#include <optional>

namespace tarvik::cli {

namespace {

const char kAufruf[] = "Aufruf: tarvikfinal rangliste DATEI --ordnung 0|1|2 --nach-schuss N "
                       "[--format text|csv|json|html]";

// Quotes a field only if it holds a comma, a quote or a line break; other text is returned
// unchanged. The name Meier, "Max" becomes "Meier, ""Max""".
QString CsvFeld(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString maskiert = text;
    maskiert.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + maskiert + QLatin1Char('"');
}

} // namespace

QByteArray RanglisteAlsText(const Zustand& z, const Rangliste& r, int sortierung, int bisSchuss,
                            const QString& datei) {
    const QStringList titel = Spaltentitel(sortierung);
    QList<QStringList> zeilen;
    // The headings are the first row of the table, so they count towards the column widths as
    // well. Titles 1 to 4 are used, so Spaltentitel has to supply at least five entries.
    zeilen << QStringList{QStringLiteral("Platz"),  titel[1], titel[2], titel[3], titel[4],
                          QStringLiteral("Abstand")};
    for (const Tabellenzeile& t : Tabellenzeilen(z, r, sortierung))
        zeilen << QStringList{t.Platz,  t.StartNr, t.Name, t.Spalte3.trimmed(), t.Spalte4.trimmed(),
                              t.Abstand};

    // Widths are measured over all rows before a line is built. Each row must have exactly the six
    // fields that these loops index.
    int breite[6] = {};
    for (const QStringList& zeile : zeilen)
        for (int s = 0; s < 6; ++s)
            breite[s] = std::max<int>(breite[s], int(zeile[s].size()));

    QString text = AusgabeTitel(sortierung, bisSchuss, datei) + QStringLiteral("\n\n");
    for (const QStringList& zeile : zeilen) {
        QString aus;
        for (int s = 0; s < 6; ++s) {
            if (s) aus += QStringLiteral("  ");
            // Names to the left, numbers to the right.
            aus += s == 2 ? zeile[s].leftJustified(breite[s]) : zeile[s].rightJustified(breite[s]);
        }
        // No blanks at the line's end (the last row has no gap).
        text += aus.remove(QRegularExpression(QStringLiteral("\\s+$"))) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray RanglisteAlsCsv(const Zustand& z, const Rangliste& r, int sortierung) {
    const QStringList titel = Spaltentitel(sortierung);
    // The titles go in without CsvFeld, so they must contain no comma or quote.
    QString text = QStringLiteral("Platz,StartNr,Name,%1,%2,Abstand\n").arg(titel[3], titel[4]);
    const QList<Tabellenzeile> zeilen = Tabellenzeilen(z, r, sortierung);
    const bool differenz = sortierung == srtDifferenz;
    for (int platz = 0; platz < zeilen.size(); ++platz) {
        const Tabellenzeile& t = zeilen[platz];
        // The row and its unformatted values are matched by index alone: Anzeigewerte must have
        // the same order as Tabellenzeilen and at least as many entries.
        const TAnzeigewert& a = r.Anzeigewerte[platz];
        // Plain numbers with the decimals the window shows, no zero mark.
        QString spalte4 = t.Spalte4.trimmed();
        // With sorting by srtDifferenz the column is formatted anew with a sign: 1.5 gives "+1.50"
        // and -0.25 gives "-0.25". Zero is handled apart, since "%+.2f" would write "+0.00".
        if (differenz)
            spalte4 = a.Wert == 0.0f ? QStringLiteral("0.00")
                                     : QString::asprintf("%+.2f", double(a.Wert));
        // The last row has no one below it, so its gap stays empty. The comma before it is still
        // written, which keeps six fields in every line.
        const QString abstand =
            platz + 1 < zeilen.size()
                ? QString::asprintf(differenz ? "%.2f" : "%.1f", double(a.Abstand))
                : QString();
        text +=
            QStringList{t.Platz, t.StartNr, CsvFeld(t.Name), t.Spalte3.trimmed(), spalte4, abstand}
                .join(QLatin1Char(',')) +
            QLatin1Char('\n');
    }
    return text.toUtf8();
}

// RanglisteFelder writes its fields into an object that is already open, so the braces are set
// here.
QByteArray RanglisteAlsJson(const Rangliste& r, int sortierung, int bisSchuss) {
    JsonSchreiber j;
    j.ObjektAnfang();
    RanglisteFelder(j, r, sortierung, bisSchuss);
    j.ObjektEnde();
    return j.Ergebnis();
}

int BefehlRangliste(const QStringList& argumente) {
    // An elimination final's file (a database) takes that final's command.
    for (int i = 0; i < argumente.size(); ++i) {
        // Only the first argument that is not an option decides. Arguments that cannot be read are
        // passed over here; the loop further down reports them.
        const std::optional<Argument> a = ArgumentLesen(argumente, i);
        if (a && !a->option) {
            if (IstDatenbankdatei(a->name)) return RanglisteAusscheidung(argumente);
            break;
        }
    }
    QString datei;
    // Both stay empty until given, because 0 is a valid value for either and could not mark a
    // missing option.
    std::optional<int> sortierung;
    std::optional<int> bisSchuss;
    QString format = QStringLiteral("text");
    for (int i = 0; i < argumente.size(); ++i) {
        const std::optional<Argument> argument = ArgumentLesen(argumente, i);
        if (!argument) {
            Fehler(QString::fromUtf8(kAufruf));
            return 1;
        }
        const auto& [name, wert, option] = *argument;
        // The first plain argument is the file. A second one matches no option below and ends in
        // the usage text.
        if (!option && datei.isEmpty()) {
            datei = name;
        } else if (name == QLatin1String("--ordnung")) {
            sortierung = Ganzzahl(wert, 0, 2);
            if (!sortierung) {
                Fehler(QStringLiteral("--ordnung: 0, 1 oder 2 erwartet, nicht \"%1\"").arg(wert));
                return 1;
            }
        } else if (name == QLatin1String("--nach-schuss")) {
            bisSchuss = Ganzzahl(wert, 0, SchussAnzahl);
            if (!bisSchuss) {
                Fehler(QStringLiteral("--nach-schuss: 0 bis 15 erwartet, nicht \"%1\"").arg(wert));
                return 1;
            }
        } else if (name == QLatin1String("--format") &&
                   (wert == QLatin1String("text") || wert == QLatin1String("csv") ||
                    wert == QLatin1String("json") || wert == QLatin1String("html"))) {
            format = wert;
        } else {
            Fehler(QString::fromUtf8(kAufruf));
            return 1;
        }
    }
    // File, sorting and shot have no default; only the format falls back to text.
    if (datei.isEmpty() || !sortierung || !bisSchuss) {
        Fehler(QString::fromUtf8(kAufruf));
        return 1;
    }

    Zustand z;
    if (!FinaldateiLesen(z, datei)) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht als Finaldatei gelesen werden.")
                   .arg(datei));
        return 2;
    }
    // The HTML page does not use r: StandJson gets the state itself with the same sorting and
    // shot.
    const Rangliste r = Berechne(z, *sortierung, *bisSchuss);
    if (format == QLatin1String("html"))
        Ausgeben(SeiteHtml(StandJson(z, *sortierung, *bisSchuss), false));
    else if (format == QLatin1String("json"))
        Ausgeben(RanglisteAlsJson(r, *sortierung, *bisSchuss));
    else if (format == QLatin1String("csv"))
        Ausgeben(RanglisteAlsCsv(z, r, *sortierung));
    else
        Ausgeben(RanglisteAlsText(z, r, *sortierung, *bisSchuss, datei));
    return 0;
}

} // namespace tarvik::cli
