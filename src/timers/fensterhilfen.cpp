#include "fensterhilfen.h"

#include <QAction>
#include <QScreen>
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
        rahmen.moveLeft(
            std::max(bild.left(), std::min(rahmen.left(), bild.right() - rahmen.width() + 1)));
        rahmen.moveTop(
            std::max(bild.top(), std::min(rahmen.top(), bild.bottom() - rahmen.height() + 1)));
    }
    fenster.move(rahmen.topLeft());
}

QAction* Menuepunkt(QWidget& menue, const QString& text, QKeySequence taste) {
    auto* a = new QAction(text, &menue);
    a->setShortcut(taste);
    a->setShortcutContext(Qt::WindowShortcut);
    menue.addAction(a);
    return a;
}

} // namespace tarvik
