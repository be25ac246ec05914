/*
 * Draws the target of one finalist from a final file and saves it as a PNG. BefehlScheibe reads
 * the options by hand, loads the file into a Zustand, lets ScheibenBild paint it and writes the
 * image. Wrong usage gives 1, a failed read or write 2.
 */
#include "scheibe.h"

#include "ausgabe.h"

#include "core/desktop.h"
#include "core/finaldatei.h"
#include "target/scheibenbild.h"

#include <optional>

#include <QImageWriter>

namespace tarvik::cli {

namespace {

constexpr int kAufruf = 1;
constexpr int kDateifehler = 2;

int Aufruf() {
    Fehler(QStringLiteral(
        "Aufruf: tarvikfinal scheibe DATEI --teilnehmer N --schuss S [--alle] --png AUS.png\n"
        "  N: Teilnehmer 1 bis 20, S: Schuss 1 bis 15"));
    return kAufruf;
}

} // namespace

int BefehlScheibe(const QStringList& argumente) {
    QString datei, png;
    std::optional<int> teilnehmer, schuss;
    bool alle = false;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        // False at the last argument, so an option without its value matches no branch and ends in
        // the usage text.
        const bool wert = i + 1 < argumente.size();
        if (a == QLatin1String("--teilnehmer") && wert) {
            teilnehmer = Ganzzahl(argumente[++i], 1, MaxTeilnehmer);
            if (!teilnehmer) return Aufruf();
        } else if (a == QLatin1String("--schuss") && wert) {
            schuss = Ganzzahl(argumente[++i], 1, SchussAnzahl);
            if (!schuss) return Aufruf();
        } else if (a == QLatin1String("--png") && wert) {
            png = argumente[++i];
        } else if (a == QLatin1String("--alle")) {
            alle = true;
        } else if (!a.startsWith(QLatin1String("--")) && datei.isEmpty()) {
            datei = a;
        } else {
            return Aufruf();
        }
    }
    if (datei.isEmpty() || png.isEmpty() || !teilnehmer || !schuss) return Aufruf();

    SchriftenErsetzen();
    Zustand z;
    if (!FinaldateiLesen(z, datei)) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden oder ist keine "
                              "Finaldatei.")
                   .arg(datei));
        return kDateifehler;
    }
    // The command line counts from 1, the picture from 0: finalist 20 and shot 15 become 19 and
    // 14.
    const QImage bild = ScheibenBild(z, *teilnehmer - 1, *schuss - 1, alle);
    // The format is fixed here, so the file gets PNG data whatever its name ends in.
    QImageWriter schreiber(png, "png");
    if (!schreiber.write(bild)) {
        Fehler(QStringLiteral("Das Bild \"%1\" kann nicht geschrieben werden: %2")
                   .arg(png, schreiber.errorString()));
        return kDateifehler;
    }
    return 0;
}

} // namespace tarvik::cli
