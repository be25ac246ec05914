#include "oberflaeche.h"

#include "text1252.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace tarvik {

int TitelBreite(const QString& titel) {
    // The window manager draws the title in a type of its own, which Qt does not know; the
    // desktop's type in bold, a little larger, comes close to what they use.
    QFont schrift = QApplication::font();
    schrift.setBold(true);
    schrift.setPointSizeF(schrift.pointSizeF() * 1.15);
    // Window managers differ in which buttons they show (openbox shows all three even where
    // the flags ask for none), so room for three is kept.
    constexpr int knoepfe = 3;
    constexpr int kRand = 48;  // icon and margins
    constexpr int kKnopf = 26; // one title bar button
    return QFontMetrics(schrift).horizontalAdvance(titel) + kRand + knoepfe * kKnopf;
}

void BreiteFuerTitel(QWidget& fenster, const QStringList& titel) {
    int breite = fenster.width();
    for (const QString& t : titel)
        breite = std::max(breite, TitelBreite(t));
    const int mehr = breite - fenster.width();
    if (mehr <= 0) return;
    fenster.setFixedSize(breite, fenster.height());
    // A layout places its widgets itself.
    if (fenster.layout()) return;
    for (QObject* kind : fenster.children())
        if (auto* w = qobject_cast<QWidget*>(kind); w && !w->isWindow())
            w->move(w->x() + mehr / 2, w->y());
}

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

} // namespace tarvik
