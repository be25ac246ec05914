#include "fensterhilfen.h"

#include <QAction>
#include <QScreen>

namespace tarvik {

void AufAufruferZentrieren(QWidget& fenster, const QWidget* aufrufer) {
    QRect rahmen = fenster.frameGeometry();
    if (aufrufer)
        rahmen.moveCenter(aufrufer->frameGeometry().center());
    else if (const QScreen* s = fenster.screen())
        rahmen.moveCenter(s->availableGeometry().center());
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
