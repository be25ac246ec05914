#include "bildschirmfotos.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace tarvik::bildschirmfotos {

bool Speichern(QWidget& fenster, const QString& ordner, const QString& name) {
    const bool warSichtbar = fenster.isVisible();
    fenster.show();
    // Layouts, show handlers and posted updates run before the picture is taken.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QString pfad = QDir(ordner).filePath(name + QStringLiteral(".png"));
    const bool ok = fenster.grab().save(pfad);
    if (!warSichtbar) fenster.hide();
    qInfo("%s %s", ok ? "geschrieben:" : "FEHLER beim Schreiben:", qPrintable(pfad));
    return ok;
}

} // namespace tarvik::bildschirmfotos
