/*
 * Turns the arguments of the drucke command into one PDF. BefehlDrucke looks at the first argument
 * that is not an option: a database file goes with the whole argument list to DruckeAusscheidung,
 * anything else is read here as a classic final into a Zustand. Both ways then run in the same
 * order: check the arguments, load the data, set up the PDF writer, draw the chosen kind, finish
 * the target and ask it for errors. The exit code is 0 on success, 1 for wrong arguments and 2
 * when a file cannot be read, printed from or written.
 */
#include "drucke.h"

#include "ausgabe.h"
#include "ausscheidung.h"

#include "core/desktop.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "participants/startnummernkarte.h"
#include "printing/ausscheidungsdruck.h"
#include "printing/ergebnisdruck.h"
#include "ablauf/tfinaledatei.h"
#include "ranking/ausscheidungsrang.h"

#include <QPageSize>
#include <QPdfWriter>

#include <optional>

namespace tarvik::cli {

namespace {

const char kAufruf[] =
    "Aufruf: tarvikfinal drucke DATEI --art unsortiert|tabelle|grafik|startnummern "
    "[--ordnung 0|1|2] [--nach-schuss N] [--einstellungen Finaldat.cnf] --pdf AUS.pdf";

// Returns the exit code for wrong usage, so a caller can print the usage line and leave in one
// statement.
int Aufruf() {
    Fehler(QString::fromUtf8(kAufruf));
    return 1;
}

// The whole A4 sheet at 600 dpi is the page.
void PdfEinrichten(QPdfWriter& schreiber) {
    // With zero margins the drawing area is the full sheet, about 4960 by 7016 dots (210 mm / 25.4
    // * 600 and 297 mm / 25.4 * 600). Both callers set this before they build the Geraeteziel on
    // the writer.
    schreiber.setResolution(600);
    schreiber.setPageSize(QPageSize(QPageSize::A4));
    schreiber.setPageMargins(QMarginsF(0, 0, 0, 0));
    schreiber.setCreator(QStringLiteral("Tarvik"));
}

// An elimination final: "tabelle" and "unsortiert" are its result list, "grafik" its place
// graphic, "startnummern" and "startliste" its start list; --nach-schuss up to its last shot.
int DruckeAusscheidung(const QStringList& argumente) {
    QString datei, art, pdf;
    std::optional<int> bisSchuss;
    // Kept as text at first, because its upper limit is the number of shots in the file, which is
    // not loaded yet.
    QString nachSchuss;
    for (int i = 0; i < argumente.size(); ++i) {
        const std::optional<Argument> argument = ArgumentLesen(argumente, i);
        if (!argument) return Aufruf();
        const auto& [name, wert, option] = *argument;
        if (!option && datei.isEmpty())
            datei = name;
        else if (name == QLatin1String("--art") &&
                 QStringList{"unsortiert", "tabelle", "grafik", "startnummern", "startliste"}
                     .contains(wert))
            art = wert;
        else if (name == QLatin1String("--ordnung") && Ganzzahl(wert, 0, 2))
            continue; // one order only: the elimination final's
        else if (name == QLatin1String("--nach-schuss"))
            nachSchuss = wert;
        else if (name == QLatin1String("--einstellungen") && !wert.isEmpty())
            continue; // nothing of the settings changes these printouts
        else if (name == QLatin1String("--pdf") && !wert.isEmpty())
            pdf = wert;
        else
            return Aufruf();
    }
    if (datei.isEmpty() || art.isEmpty() || pdf.isEmpty()) return Aufruf();
    SchriftenErsetzen();
    Ausscheidungsfinale f;
    QString grund;
    if (!TFinaleLesen(datei, f, &grund)) {
        Fehler(grund);
        return 2;
    }
    // A null string means that no shot was asked for. A number out of range still counts as wrong
    // usage (1), although the file has been read by then.
    if (!nachSchuss.isNull()) {
        bisSchuss = Ganzzahl(nachSchuss, 0, f.Kurs.Schuesse);
        if (!bisSchuss) {
            // The user's text is filled in last, so a percent sign in it cannot be taken for a
            // placeholder.
            Fehler(QStringLiteral("--nach-schuss: 0 bis %1 erwartet, nicht \"%2\"")
                       .arg(f.Kurs.Schuesse)
                       .arg(nachSchuss));
            return 1;
        }
    }
    QPdfWriter schreiber(pdf);
    PdfEinrichten(schreiber);
    Geraeteziel ziel(schreiber);
    // value_or tests whether a shot was given, not its value: --nach-schuss 0 stays 0 and does not
    // become the last complete shot.
    const int k = bisSchuss.value_or(LetzterVollstaendigerSchuss(f));
    if (art == QLatin1String("grafik"))
        DruckeAusscheidungsgrafik(ziel, f, k);
    else if (art == QLatin1String("startnummern") || art == QLatin1String("startliste"))
        DruckeStartliste(ziel, f);
    else
        DruckeAusscheidungsliste(ziel, f, k);
    // Finish first, then ask for errors, so that a failure while closing the output is reported
    // too.
    ziel.Abschliessen();
    if (!ziel.Fehler().isEmpty()) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(pdf));
        return 2;
    }
    return 0;
}

} // namespace

int BefehlDrucke(const QStringList& argumente) {
    // The kind of file must be known before the real parsing, as the two ways accept different
    // --art values and shot limits. Options are passed over, and an unreadable argument is left
    // for the parsing that follows to refuse.
    for (int i = 0; i < argumente.size(); ++i) {
        const std::optional<Argument> a = ArgumentLesen(argumente, i);
        if (a && !a->option) {
            if (IstDatenbankdatei(a->name)) return DruckeAusscheidung(argumente);
            break;
        }
    }
    QString datei, art, einstellungen, pdf;
    int sortierung = 0;
    std::optional<int> bisSchuss;
    for (int i = 0; i < argumente.size(); ++i) {
        const std::optional<Argument> argument = ArgumentLesen(argumente, i);
        if (!argument) return Aufruf();
        const auto& [name, wert, option] = *argument;
        if (!option && datei.isEmpty()) {
            datei = name;
        } else if (name == QLatin1String("--art") &&
                   QStringList{"unsortiert", "tabelle", "grafik", "startnummern"}.contains(wert)) {
            art = wert;
        } else if (name == QLatin1String("--ordnung")) {
            const std::optional<int> o = Ganzzahl(wert, 0, 2);
            if (!o) {
                Fehler(QStringLiteral("--ordnung: 0, 1 oder 2 erwartet, nicht \"%1\"").arg(wert));
                return 1;
            }
            sortierung = *o;
        } else if (name == QLatin1String("--nach-schuss")) {
            // The limit is a constant here, so the value can be checked at once, before any file
            // is opened.
            bisSchuss = Ganzzahl(wert, 0, SchussAnzahl);
            if (!bisSchuss) {
                Fehler(QStringLiteral("--nach-schuss: 0 bis 15 erwartet, nicht \"%1\"").arg(wert));
                return 1;
            }
        } else if (name == QLatin1String("--einstellungen") && !wert.isEmpty()) {
            einstellungen = wert;
        } else if (name == QLatin1String("--pdf") && !wert.isEmpty()) {
            pdf = wert;
        } else {
            return Aufruf();
        }
    }
    if (datei.isEmpty() || art.isEmpty() || pdf.isEmpty()) return Aufruf();

    SchriftenErsetzen();
    Zustand z;
    // Defaults, settings and final all go into the same z, in this order; without --einstellungen
    // the defaults stand.
    KonfigVorgaben(z);
    if (!einstellungen.isEmpty() && !KonfigLesen(z, einstellungen)) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht als Einstellungsdatei gelesen werden.")
                   .arg(einstellungen));
        return 2;
    }
    if (!FinaldateiLesen(z, datei)) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht als Finaldatei gelesen werden.")
                   .arg(datei));
        return 2;
    }
    // Refused before the writer exists, so an earlier PDF of that name stays as it was.
    if (art == QLatin1String("startnummern") && z.TeilnehmerAnzahl <= 0) {
        Fehler(QStringLiteral("Die Datei \"%1\" enthält keine Teilnehmer: keine Startnummern.")
                   .arg(datei));
        return 2;
    }

    QPdfWriter schreiber(pdf);
    PdfEinrichten(schreiber);
    Geraeteziel ziel(schreiber);
    const int K = SchussStand(z);
    // The ranking is worked out for each kind, but only tabelle and grafik draw from it; --ordnung
    // and --nach-schuss leave the other two unchanged.
    const Rangliste r = Berechne(z, sortierung, bisSchuss.value_or(K));
    if (art == QLatin1String("unsortiert"))
        DruckeUnsortiert(ziel, z);
    else if (art == QLatin1String("tabelle"))
        DruckeRangliste(ziel, z, r, sortierung);
    else if (art == QLatin1String("grafik"))
        DruckeRanggrafik(ziel, z, r, sortierung);
    else
        DruckeStartnummern(ziel, z);
    ziel.Abschliessen();
    if (!ziel.Fehler().isEmpty()) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(pdf));
        return 2;
    }
    return 0;
}

} // namespace tarvik::cli
