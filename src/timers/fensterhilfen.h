#pragma once

#include <QWidget>

namespace tarvik {

// Puts the window's frame centred on the frame of the calling window (on its screen's centre
// when there is none).
void AufAufruferZentrieren(QWidget& fenster, const QWidget* aufrufer);

// A menu bar item that runs on its key while the window is active.
QAction* Menuepunkt(QWidget& menue, const QString& text, QKeySequence taste = {});

} // namespace tarvik
