#include "schriftgroesse.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr int kMessgroesse = 100;
// Room left free beside the widest text, so that the word wrap of the label never breaks it.
constexpr double kRandBreite = 0.94;

QSizeF Ausdehnung(const QFont& schrift, const QStringList& texte) {
    const QFontMetricsF m(schrift);
    QSizeF groesse;
    for (const QString& text : texte) {
        const QStringList zeilen = text.split(QLatin1Char('\n'));
        qreal breite = 0;
        // Ink may stand out of the advance (italic, wide glyphs); the bounding box counts too.
        for (const QString& zeile : zeilen)
            breite = std::max({breite, m.horizontalAdvance(zeile), m.boundingRect(zeile).width()});
        groesse =
            groesse.expandedTo(QSizeF(breite, m.lineSpacing() * (zeilen.size() - 1) + m.height()));
    }
    return groesse;
}

} // namespace

int PixelAusPunkten(const QFont& schrift, int punkte) {
    const double pixel = std::abs(punkte) * 96.0 / 72.0;
    if (punkte >= 0) return std::max(1, int(std::lround(pixel)));
    QFont mess = schrift;
    mess.setPixelSize(kMessgroesse);
    const qreal zelle = QFontMetricsF(mess).height();
    return std::max(1, int(std::floor(pixel * kMessgroesse / std::max<qreal>(zelle, 1))));
}

int PassendePixelgroesse(QFont schrift, int gewuenscht, double faktor, const QSize& flaeche,
                         const QStringList& texte) {
    const double breite = flaeche.width() * kRandBreite;
    const double hoehe = flaeche.height();
    int pixel = std::max(1, int(std::floor(gewuenscht * std::max(faktor, 0.0))));
    if (breite < 1 || hoehe < 1) return 1;
    // Metrics are nearly proportional to the size; a few rounds settle the hinting.
    for (int runde = 0; runde < 8 && pixel > 1; ++runde) {
        schrift.setPixelSize(pixel);
        const QSizeF a = Ausdehnung(schrift, texte);
        if (a.width() <= breite && a.height() <= hoehe) break;
        const double f = std::min(breite / std::max<qreal>(a.width(), 1),
                                  hoehe / std::max<qreal>(a.height(), 1));
        pixel = std::max(1, std::min(pixel - 1, int(std::floor(pixel * f))));
    }
    return pixel;
}

} // namespace tarvik
