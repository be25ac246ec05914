/*
 * Output and argument helpers shared by the subcommands; text leaves as UTF-8 and is flushed at
 * once.
 */
#include "ausgabe.h"

#include <cstdio>

namespace tarvik::cli {

void Ausgeben(const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

void AusgebenZeile(const QString& zeile) {
    Ausgeben(zeile.toUtf8() + '\n');
}

void Fehler(const QString& zeile) {
    const QByteArray text = zeile.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

std::optional<Argument> ArgumentLesen(const QStringList& argumente, int& i) {
    Argument a;
    a.name = argumente[i];
    a.option = a.name.startsWith(QLatin1String("--"));
    if (!a.option) return a;
    const qsizetype gleich = a.name.indexOf(QLatin1Char('='));
    // Splits at the first equals sign, so "--a=b=c" gives the value "b=c".
    if (gleich >= 0) {
        a.wert = a.name.mid(gleich + 1);
        a.name = a.name.left(gleich);
    } else if (i + 1 < argumente.size()) {
        // The next word is taken whatever it looks like, even if it starts with "--", so switches
        // without a value must be handled before this call.
        a.wert = argumente[++i];
    } else {
        return std::nullopt;
    }
    return a;
}

std::optional<int> Ganzzahl(const QString& text, int min, int max) {
    bool ok = false;
    const int wert = text.toInt(&ok);
    // toInt reports overflow and trailing text through ok.
    if (!ok || wert < min || wert > max) return std::nullopt;
    return wert;
}

} // namespace tarvik::cli
