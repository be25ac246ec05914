#pragma once
// Small helpers every window and drawing uses.

#include "zustand.h"

#include <QString>

class QPainter;

namespace tarvik {

// "Name [Finaldatei]", the title pattern of every window.
QString FensterTitel(const Zustand& z, const QString& name);

// Draws text with its top-left corner at (x, y), as the program places all text;
// QPainter::drawText(QPoint) would put the baseline there.
void TextObenLinks(QPainter& painter, int x, int y, const QString& text);

// Reads a number typed into a masked field: decimal integer, no digit gives 0, clamped to
// [min, max] without a message.
int MaskenZahl(const QString& text, int min, int max);

}  // namespace tarvik
