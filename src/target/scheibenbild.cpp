#include "scheibenbild.h"

#include "core/finaldaten.h"
#include "core/oberflaeche.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr int c = ScheibenMitte;

// Point sizes as the faces were laid out (96 dpi), as pixel sizes so that the picture does not
// depend on the paint device's resolution.
QFont Schrift(int punkte) {
    QFont schrift(QStringLiteral("Times New Roman"));
    schrift.setPixelSize((punkte * 96 + 36) / 72);
    schrift.setStyleStrategy(QFont::NoAntialias);
    return schrift;
}

// A circle with the bounding box (l, t) to (r, b), right and bottom edge excluded as on the
// toolkit the faces were designed with; a box given back to front is turned round.
void Kreis(QPainter& painter, int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    painter.drawEllipse(QRectF(l, t, r - l - 1, b - t - 1));
}

// Pen, brush and text in one colour pair: the text box is opaque in the fill colour.
void Farben(QPainter& painter, const QColor& fuellung, const QColor& stift) {
    painter.setBrush(fuellung);
    painter.setBackground(fuellung);
    painter.setPen(QPen(stift, 0));
}

void Rahmen(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    Farben(painter, Qt::white, Qt::black);
    painter.drawRect(0, 0, ScheibenGroesse - 1, ScheibenGroesse - 1);
}

// Text in a box of the fill colour. Only around the text: an opaque background would also move
// the outlines of the circles by a pixel.
void Text(QPainter& painter, int x, int y, const QString& text) {
    painter.setBackgroundMode(Qt::OpaqueMode);
    TextObenLinks(painter, x, y, text);
    painter.setBackgroundMode(Qt::TransparentMode);
}

void Ringzahlen(QPainter& painter, int k, int r) {
    const QString zahl = QString::number(k);
    Text(painter, c - r + 5, c - 7, zahl);
    Text(painter, c + r - 11, c - 7, zahl);
    Text(painter, c - 3, c - r + 2, zahl);
    Text(painter, c - 3, c + r - 16, zahl);
}

QImage LeeresBild() {
    QImage bild(ScheibenGroesse, ScheibenGroesse, QImage::Format_RGB32);
    bild.fill(Qt::white);
    return bild;
}

} // namespace

void ScheibeLGZeichnen(QPainter& painter) {
    painter.save();
    Rahmen(painter);
    painter.setFont(Schrift(14));
    Text(painter, 5, 1, QStringLiteral("Luftgewehr"));
    painter.setFont(Schrift(10));
    int r = static_cast<int>(c - 3.6);
    for (int k = 1; k <= 10; ++k) {
        if (k == 4) Farben(painter, Qt::black, Qt::white);
        Kreis(painter, c - r, c - r, c + r, c + r);
        if (k <= 8) Ringzahlen(painter, k, r);
        r = static_cast<int>(r - 28.5);
    }
    painter.restore();
}

void ScheibeLPZeichnen(QPainter& painter) {
    painter.save();
    Rahmen(painter);
    painter.setFont(Schrift(14));
    Text(painter, 5, 1, QStringLiteral("Luftpistole"));
    painter.setFont(Schrift(8));
    Farben(painter, Qt::white, Qt::black);
    int m = static_cast<int>(ScheibenGroesse * 0.645);
    for (int k = 1; k <= 10; ++k) {
        if (k == 7) Farben(painter, Qt::black, Qt::white);
        Kreis(painter, c - m, c - m, c + m, c + m);
        if (k <= 8) Ringzahlen(painter, k, m);
        m -= 35;
    }
    Kreis(painter, c - 11, c - 11, c + 11, c + 11);
    // The outer rings covered the first title.
    Farben(painter, Qt::white, Qt::black);
    painter.setFont(Schrift(14));
    Text(painter, 5, 1, QStringLiteral("Luftpistole"));
    painter.restore();
}

const Scheibenvorrat& ScheibenErzeugen() {
    static const Scheibenvorrat vorrat = [] {
        Scheibenvorrat v{LeeresBild(), LeeresBild()};
        {
            QPainter painter(&v.BitmapLG);
            ScheibeLGZeichnen(painter);
        }
        {
            QPainter painter(&v.BitmapLP);
            ScheibeLPZeichnen(painter);
        }
        return v;
    }();
    return vorrat;
}

namespace {
bool Pistole(const Zustand& z, int i) {
    return i >= 0 && i < MaxTeilnehmer && z.WettkampfDaten.Teilnehmer[i].Scheibentyp > 0;
}
} // namespace

QImage ScheibeWaehlen(const Zustand& z, int i) {
    return ScheibeFuer(Pistole(z, i));
}

QImage ScheibeFuer(bool pistole) {
    const Scheibenvorrat& vorrat = ScheibenErzeugen();
    // A deep copy: hits drawn on it never reach the face.
    return (pistole ? vorrat.BitmapLP : vorrat.BitmapLG).copy();
}

QString ScheibenTitel(const Zustand& z, int i) {
    const int typ = i >= 0 && i < MaxTeilnehmer ? z.WettkampfDaten.Teilnehmer[i].Scheibentyp : 0;
    return FensterTitel(z, QStringLiteral("Scheibe %1").arg(ScheibentypName(z, typ)));
}

void EinschussZeichnen(QPainter& painter, const Zustand& z, int32_t X, int32_t Y,
                       const QColor& farbe, int i) {
    EinschussZeichnen(painter, Pistole(z, i), X, Y, farbe);
}

void EinschussZeichnen(QPainter& painter, bool pistole, int32_t X, int32_t Y, const QColor& farbe) {
    const long double q = pistole ? 34.5L : 14.0L;
    const int h = pistole ? 11 : 25;
    const int px = static_cast<int>(std::trunc(X / q * 1.5L));
    const int py = static_cast<int>(std::trunc(Y / q * 1.5L));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(farbe);
    Kreis(painter, c + px - h, c + py - h, c + px + h, c + py + h);
    painter.restore();
}

Ringanzeige RinganzeigeFuer(int32_t ringe, bool hundertstel) {
    if (ringe <= 0) return {QString(), false};
    const int rest = hundertstel ? ringe % 100 : (ringe % 100) / 10;
    return {QString::asprintf("%d,%d", ringe / 100, rest), true};
}

Ringanzeige EinschuesseZeichnen(QPainter& painter, const Zustand& z, int teilnehmer, int schuss,
                                bool alle) {
    if (teilnehmer < 0 || teilnehmer >= MaxTeilnehmer || schuss < 0 || schuss >= SchussAnzahl)
        return {QString(), false};
    const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[teilnehmer];
    const TSchuss& aktuell = t.Schuss[schuss];
    const Ringanzeige anzeige =
        RinganzeigeFuer(aktuell.Ringe, z.Konfiguration.Maschine.Hundertstel != 0);
    if (alle)
        for (int s = 0; s < schuss; ++s)
            if (t.Schuss[s].LageGueltig > 0)
                EinschussZeichnen(painter, z, t.Schuss[s].X, t.Schuss[s].Y, EinschussGelb,
                                  teilnehmer);
    if (aktuell.LageGueltig > 0)
        EinschussZeichnen(painter, z, aktuell.X, aktuell.Y, alle ? EinschussOrange : EinschussGelb,
                          teilnehmer);
    return anzeige;
}

QImage ScheibenBild(const Zustand& z, int teilnehmer, int schuss, bool alle) {
    if (teilnehmer < 0 || teilnehmer >= MaxTeilnehmer) return ScheibeWaehlen(z, -1);
    QImage bild = ScheibeWaehlen(z, teilnehmer);
    QPainter painter(&bild);
    EinschuesseZeichnen(painter, z, teilnehmer, schuss, alle);
    return bild;
}

} // namespace tarvik
