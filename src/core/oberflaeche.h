#pragma once
// Small helpers every window and drawing uses.

#include "zustand.h"

#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

namespace tarvik {

// "Name [Finaldatei]", the title pattern of every window.
QString FensterTitel(const Zustand& z, const QString& name);

// Draws text with its top-left corner at (x, y), as the program places all text;
// QPainter::drawText(QPoint) would put the baseline there.
void TextObenLinks(QPainter& painter, int x, int y, const QString& text);

// The width a window needs to show its whole title in the title bar: the title in the
// title bar's type, the window icon and the title bar's buttons.
int TitelBreite(const QString& titel);
// Makes a fixed-size window at least as wide as its titles need; the widgets placed in it by
// hand move to the middle of the gained width.
void BreiteFuerTitel(QWidget& fenster, const QStringList& titel);

// Reads a number typed into a masked field: decimal integer, no digit gives 0, clamped to
// [min, max] without a message.
int MaskenZahl(const QString& text, int min, int max);

} // namespace tarvik
