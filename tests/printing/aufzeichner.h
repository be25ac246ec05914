#pragma once
// A page that records what is drawn on it: texts by their top-left corner, lines and
// ellipses, all in page pixels (after any scaling of the painter), with pen and brush. Also a
// Druckziel that renders every job onto such a page and keeps titles and orientations.

#include "participants/druckziel.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>

#include <memory>

namespace tarvik::test {

struct AufgezeichneterText {
    QPointF oben; // top-left corner
    QString text;
    int punkte; // font size as set
    double breite;
    double hoehe;
};

struct AufgezeichneteLinie {
    QLineF linie;
    QColor farbe;
    double breite;
};

struct AufgezeichneteEllipse {
    QRectF rechteck;
    QColor fuellung;
    QColor rand;
    double randbreite;
};

class Aufzeichner : public QPaintDevice {
public:
    Aufzeichner(int breite, int hoehe, int dpi = 600);
    ~Aufzeichner() override;

    QPaintEngine* paintEngine() const override;

    QList<AufgezeichneterText> texte;
    QList<AufgezeichneteLinie> linien;
    QList<AufgezeichneteEllipse> ellipsen;

    // The texts equal to text, in drawing order.
    QList<AufgezeichneterText> Texte(const QString& text) const;
    // True when a text equal to text has its top-left corner at (x, y).
    bool TextBei(const QString& text, int x, int y) const;
    // True when a line from (x1, y1) to (x2, y2) (either direction) was drawn.
    bool LinieBei(int x1, int y1, int x2, int y2) const;
    // Everything lies within the page.
    bool AllesAufDerSeite(QString* erstes = nullptr) const;

    int breite() const { return m_breite; }
    int hoehe() const { return m_hoehe; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int m_breite;
    int m_hoehe;
    int m_dpi;
    std::unique_ptr<QPaintEngine> m_engine;
};

// Each job on a fresh page of the given size (landscape jobs get breite × hoehe, portrait
// jobs hoehe × breite when breite > hoehe).
class AufzeichnendesZiel : public Druckziel {
public:
    AufzeichnendesZiel(int breite = 7016, int hoehe = 4961) : m_breite(breite), m_hoehe(hoehe) {}
    QPainter* Beginne(const QString& titel, QPageLayout::Orientation lage) override;
    bool Beende() override;

    QStringList titel;
    QList<QPageLayout::Orientation> lagen;
    QList<std::shared_ptr<Aufzeichner>> seiten;
    // Jobs from this one on fail to start (for the error path).
    int scheitertAb = -1;

private:
    int m_breite;
    int m_hoehe;
    std::unique_ptr<QPainter> m_painter;
};

// For a window's SetzeZielbauer: every target it makes draws into ziel, which outlives it.
Zielbauer Aufzeichnen(AufzeichnendesZiel& ziel);

} // namespace tarvik::test
