#pragma once

#include <QWidget>

class QLabel;
class QMenuBar;

namespace tarvik {

// Puts the window's frame centred on the frame of the calling window (on its screen's centre
// when there is none).
void AufAufruferZentrieren(QWidget& fenster, const QWidget* aufrufer);

// The face of a countdown window: anzeige ("Label1") fills everything below menue, in its own
// colours, and follows the window however small it is made; the window sizes the font.
void UhrAnzeigeEinrichten(QWidget& fenster, QMenuBar& menue, QLabel& anzeige, const QColor& grund,
                          const QColor& schrift);

// A menu bar item that runs on its key while the window is active.
QAction* Menuepunkt(QWidget& menue, const QString& text, QKeySequence taste = {});

} // namespace tarvik
