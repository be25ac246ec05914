/*
 * Stateless helpers for top-level windows: one lays a window's frame over its caller and pulls it
 * back onto the screen, one builds the face of a menu bar above a label, one makes menu actions
 * with a key. TFormTimer builds its menu and face in its constructor and is centred when it opens.
 */
#include "fensterhilfen.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvik {

void AufAufruferZentrieren(QWidget& fenster, const QWidget* aufrufer) {
    QRect rahmen = fenster.frameGeometry();
    const QScreen* s = aufrufer ? aufrufer->screen() : fenster.screen();
    if (aufrufer)
        rahmen.moveCenter(aufrufer->frameGeometry().center());
    else if (s)
        rahmen.moveCenter(s->availableGeometry().center());
    // A window made large for the projector stays on the screen, its title bar first.
    if (s) {
        const QRect bild = s->availableGeometry();
        // right() is the last pixel inside, hence the + 1. max comes last, so the left edge wins
        // when the frame is too wide: on a screen from 0 to 1919, 2000 pixels give 1919 - 2000 + 1
        // = -80, and the window lands at 0.
        rahmen.moveLeft(
            std::max(bild.left(), std::min(rahmen.left(), bild.right() - rahmen.width() + 1)));
        rahmen.moveTop(
            std::max(bild.top(), std::min(rahmen.top(), bild.bottom() - rahmen.height() + 1)));
    }
    fenster.move(rahmen.topLeft());
}

void UhrAnzeigeEinrichten(QWidget& fenster, QMenuBar& menue, QLabel& anzeige, const QColor& grund,
                          const QColor& schrift) {
    anzeige.setObjectName(QStringLiteral("Label1"));
    anzeige.setTextFormat(Qt::PlainText);
    anzeige.setAlignment(Qt::AlignCenter);
    anzeige.setWordWrap(true);
    anzeige.setAutoFillBackground(true);
    // With this minimum and the size hint ignored, long text or a big font cannot force the window
    // to grow.
    anzeige.setMinimumSize(1, 1);
    anzeige.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QPalette farben = anzeige.palette();
    farben.setColor(QPalette::Window, grund);
    farben.setColor(QPalette::WindowText, schrift);
    anzeige.setPalette(farben);

    auto* layout = new QVBoxLayout(&fenster);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(&menue);
    layout->addWidget(&anzeige);
}

QAction* Menuepunkt(QWidget& menue, const QString& text, QKeySequence taste) {
    auto* a = new QAction(text, &menue);
    a->setShortcut(taste);
    a->setShortcutContext(Qt::WindowShortcut);
    menue.addAction(a);
    return a;
}

} // namespace tarvik
