#include "drucke.h"

#include "ausgabe.h"

#include "core/desktop.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "participants/startnummernkarte.h"
#include "printing/ergebnisdruck.h"

#include <QPageSize>
#include <QPdfWriter>

#include <optional>

namespace tarvik::cli {

namespace {

const char kAufruf[] =
    "Aufruf: tarvikfinal drucke DATEI --art unsortiert|tabelle|grafik|startnummern "
    "[--ordnung 0|1|2] [--nach-schuss N] [--einstellungen Finaldat.cnf] --pdf AUS.pdf";

int Aufruf() {
    Fehler(QString::fromUtf8(kAufruf));
    return 1;
}

} // namespace

int BefehlDrucke(const QStringList& argumente) {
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
    if (art == QLatin1String("startnummern") && z.TeilnehmerAnzahl <= 0) {
        Fehler(QStringLiteral("Die Datei \"%1\" enthält keine Teilnehmer: keine Startnummern.")
                   .arg(datei));
        return 2;
    }

    // The whole A4 sheet at 600 dpi is the page.
    QPdfWriter schreiber(pdf);
    schreiber.setResolution(600);
    schreiber.setPageSize(QPageSize(QPageSize::A4));
    schreiber.setPageMargins(QMarginsF(0, 0, 0, 0));
    schreiber.setCreator(QStringLiteral("Tarvik"));
    Geraeteziel ziel(schreiber);
    const int K = SchussStand(z);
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
