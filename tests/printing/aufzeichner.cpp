/*
 * Records painting as lists of texts, lines and ellipses instead of pixels, so that tests can ask
 * what was drawn and where. AufzeichnendesZiel opens a fresh Aufzeichner page and a QPainter for
 * each job it starts; the painter drives the page's Aufzeichnung engine, which remembers pen,
 * brush and transform and appends each item to the page in page pixels. The lookups then only read
 * these lists. Pages stay in seiten after Beende, so they can be examined once the job is over.
 */
#include "aufzeichner.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextItem>

#include <cmath>

namespace tarvik::test {

namespace {

class Aufzeichnung : public QPaintEngine {
public:
    // AllFeatures makes QPainter pass coordinates untransformed and leave the transform to the
    // engine, so the draw methods have to map them. The page owns this engine, which keeps the
    // reference valid.
    explicit Aufzeichnung(Aufzeichner& seite) : QPaintEngine(AllFeatures), m_seite(seite) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Only the parts flagged as dirty are taken over; the others keep their last value for the
    // following draw calls.
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) m_stift = s.pen();
        if (s.state() & DirtyBrush) m_pinsel = s.brush();
        if (s.state() & DirtyTransform) m_transform = s.transform();
    }

    // The end points go through the transform, but the width is recorded as set on the pen.
    void drawLines(const QLineF* linien, int anzahl) override {
        for (int i = 0; i < anzahl; ++i)
            m_seite.linien.append({m_transform.map(linien[i]), m_stift.color(), m_stift.widthF()});
    }
    void drawLines(const QLine* linien, int anzahl) override {
        for (int i = 0; i < anzahl; ++i) {
            const QLineF l(linien[i]);
            drawLines(&l, 1);
        }
    }
    void drawEllipse(const QRectF& r) override {
        m_seite.ellipsen.append(
            {m_transform.mapRect(r), m_pinsel.color(), m_stift.color(), m_stift.widthF()});
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }

    // Qt passes the baseline, so the ascent is subtracted to get the top edge. The metrics are
    // taken for the page and so follow its dpi. The horizontal scale f serves for width and height
    // alike, which presumes even scaling without rotation: at scale 2, a height of 100 is recorded
    // as 200.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QFont schrift = item.font();
        const QFontMetrics m(schrift, &m_seite);
        const double f = m_transform.m11();
        const QPointF oben = m_transform.map(QPointF(p.x(), p.y() - m.ascent()));
        m_seite.texte.append({oben, item.text(), schrift.pointSize(),
                              QFontMetricsF(schrift, &m_seite).horizontalAdvance(item.text()) * f,
                              m.height() * f});
    }

    // Pixmaps, polygons and paths leave no record, so neither the lookups nor AllesAufDerSeite
    // know of them.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}

private:
    Aufzeichner& m_seite;
    QPen m_stift;
    QBrush m_pinsel;
    QTransform m_transform;
};

} // namespace

Aufzeichner::Aufzeichner(int breite, int hoehe, int dpi)
    : m_breite(breite), m_hoehe(hoehe), m_dpi(dpi),
      m_engine(std::make_unique<Aufzeichnung>(*this)) {}

Aufzeichner::~Aufzeichner() = default;

QPaintEngine* Aufzeichner::paintEngine() const {
    return m_engine.get();
}

int Aufzeichner::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth:
        return m_breite;
    case PdmHeight:
        return m_hoehe;
    case PdmWidthMM:
        // Pixels over dpi give inches, times 25.4 millimetres: 7016 pixels at 600 dpi are 297.01,
        // cut to 297.
        return int(m_breite * 25.4 / m_dpi);
    case PdmHeightMM:
        return int(m_hoehe * 25.4 / m_dpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmNumColors:
        return 0xffffff;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    // The ratio of 1 again, in Qt's fixed-point form.
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(m);
    }
}

QList<AufgezeichneterText> Aufzeichner::Texte(const QString& text) const {
    QList<AufgezeichneterText> gefunden;
    for (const AufgezeichneterText& t : texte)
        if (t.text == text) gefunden.append(t);
    return gefunden;
}

bool Aufzeichner::TextBei(const QString& text, int x, int y) const {
    for (const AufgezeichneterText& t : texte)
        if (t.text == text && std::abs(t.oben.x() - x) < 0.01 && std::abs(t.oben.y() - y) < 0.01)
            return true;
    return false;
}

bool Aufzeichner::LinieBei(int x1, int y1, int x2, int y2) const {
    const QLineF gesucht(x1, y1, x2, y2);
    for (const AufgezeichneteLinie& l : linien)
        if (l.linie == gesucht || l.linie == QLineF(gesucht.p2(), gesucht.p1())) return true;
    return false;
}

// Stops at the first item outside, going through texts, lines and ellipses in turn, and names it
// in erstes, which may be null and stays unchanged when everything fits.
bool Aufzeichner::AllesAufDerSeite(QString* erstes) const {
    const double eps = 0.01;
    auto drin = [&](QRectF r, const QString& was) {
        // A line drawn leftwards makes a rectangle of negative width. From x = 100 to -5, left
        // would be 100 and right -5, and both checks would pass.
        r = r.normalized();
        if (r.left() >= -eps && r.top() >= -eps && r.right() <= m_breite + eps &&
            r.bottom() <= m_hoehe + eps)
            return true;
        if (erstes) *erstes = was;
        return false;
    };
    for (const AufgezeichneterText& t : texte)
        if (!drin(QRectF(t.oben, QSizeF(t.breite, t.hoehe)), t.text)) return false;
    for (const AufgezeichneteLinie& l : linien)
        if (!drin(QRectF(l.linie.p1(), l.linie.p2()), QStringLiteral("Linie"))) return false;
    for (const AufgezeichneteEllipse& e : ellipsen)
        if (!drin(e.rechteck, QStringLiteral("Punkt"))) return false;
    return true;
}

QPainter* AufzeichnendesZiel::Beginne(const QString& t, QPageLayout::Orientation lage) {
    // Counts from 0: with scheitertAb = 1 the first job works and the second fails. A failed job
    // still enters titel and lagen but gets no page, so seiten can be shorter.
    if (scheitertAb >= 0 && titel.size() >= scheitertAb) {
        titel << t;
        lagen << lage;
        m_fehler << t;
        return nullptr;
    }
    titel << t;
    lagen << lage;
    const bool quer = lage == QPageLayout::Landscape;
    // The longer side comes first whatever the constructor's order, so the default size gives 7016
    // × 4961 for landscape and 4961 × 7016 for portrait.
    const int b = std::max(m_breite, m_hoehe), h = std::min(m_breite, m_hoehe);
    seiten << std::make_shared<Aufzeichner>(quer ? b : h, quer ? h : b);
    m_painter = std::make_unique<QPainter>(seiten.last().get());
    return m_painter.get();
}

bool AufzeichnendesZiel::Beende() {
    // There is no painter after a failed Beginne or a second Beende, and the result is then false.
    if (!m_painter) return false;
    m_painter->end();
    m_painter.reset();
    return true;
}

namespace {

// The caller of a Zielbauer owns and destroys the target it gets, so it receives this thin
// forwarder while the records stay in the test's own object.
class Weiterleitung : public Druckziel {
public:
    explicit Weiterleitung(AufzeichnendesZiel& ziel) : m_ziel(ziel) {}
    QPainter* Beginne(const QString& titel, QPageLayout::Orientation lage) override {
        QPainter* p = m_ziel.Beginne(titel, lage);
        if (!p) m_fehler << titel;
        return p;
    }
    bool Beende() override { return m_ziel.Beende(); }

private:
    AufzeichnendesZiel& m_ziel;
};

} // namespace

Zielbauer Aufzeichnen(AufzeichnendesZiel& ziel) {
    // The printer is ignored; every target built here draws into the same ziel.
    return [&ziel](QPrinter&) { return std::make_unique<Weiterleitung>(ziel); };
}

} // namespace tarvik::test
