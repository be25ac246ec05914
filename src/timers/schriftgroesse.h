#pragma once
// The size of the countdown digits: they grow with the window (it is put on a projector) and
// never grow beyond the label, however small the window is made.

#include <QFont>
#include <QSize>
#include <QStringList>

namespace tarvik {

// Pixel size of a font given in points as the settings do: a negative value is the height of
// the character cell (-200 makes a 267-pixel cell at 96 dots per inch), a positive one the
// size of the font itself.
int PixelAusPunkten(const QFont& schrift, int punkte);

// The pixel size for texte in flaeche: gewuenscht, scaled by faktor (the window's size against
// its designed size), then made smaller until every one of texte (all its lines) fits.
int PassendePixelgroesse(QFont schrift, int gewuenscht, double faktor, const QSize& flaeche,
                         const QStringList& texte);

} // namespace tarvik
