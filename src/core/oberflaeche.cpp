#include "oberflaeche.h"

#include "text1252.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvik {

QString FensterTitel(const Zustand& z, const QString& name) {
    return QStringLiteral("%1 [%2]").arg(name, TextLesen(z.Konfiguration.Finaldatei));
}

void TextObenLinks(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

int MaskenZahl(const QString& text, int min, int max) {
    qint64 wert = 0;
    bool ziffer = false;
    bool negativ = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            ziffer = true;
            wert = std::min<qint64>(wert * 10 + c.digitValue(), qint64(1) << 40);
        } else if (c == QLatin1Char('-') && !ziffer) {
            negativ = true;
        }
    }
    if (negativ) wert = -wert;
    return static_cast<int>(std::clamp<qint64>(wert, min, max));
}

}  // namespace tarvik
