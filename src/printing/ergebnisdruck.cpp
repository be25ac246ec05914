/*
 * Draws the three printouts of the classic final: the unsorted list, the ranked table and the
 * graphic of places over the shots. Each public Zeichne function hands its page as a callable to
 * Passend, which runs it once on a Vermessung that only records how far it reaches, scales the
 * painter if that is too far, and runs it again for real. The page functions therefore take their
 * sizes from the painter they are given and must draw the same both times. The Drucke functions
 * wrap one drawing in a print job, and DruckeSortiert chooses between table and graphic by the
 * settings.
 */
#include "ergebnisdruck.h"

#include "core/finaldaten.h"
#include "core/text1252.h"
#include "ranking/rangtexte.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QTextItem>

#include <algorithm>
#include <memory>

namespace tarvik {

namespace {

// The units of a page: u horizontal, v the line height.
struct Seite {
    int breite;
    int hoehe;
    int u;
    int v;
};

// Both units are whole numbers, so the rest of the division stays unused at the edge: a page 5000
// wide has u = 23, and 215 units cover 4945.
Seite SeiteVon(const QPainter& p) {
    const int b = p.device()->width();
    const int h = p.device()->height();
    return {b, h, b / 215, h / 35};
}

int Trunc(double x) {
    return static_cast<int>(x);
}

// The stored count is brought into the range of the slots, so loops up to it cannot leave the
// participant array.
int Anzahl(const Zustand& z) {
    return std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
}

// A stored value of 0 or less is no shot.
int64_t Wert(const TTeilnehmerSatz& t, int schuss) {
    // A shot number outside the array counts as not fired, so callers need no check of their own.
    if (schuss < 1 || schuss > SchussAnzahl) return 0;
    return std::max<int32_t>(t.Schuss[schuss - 1].Ringe, 0);
}

QString Zahl(const char* format, double wert) {
    return QString::asprintf(format, wert);
}

// Widest name at 22 points, the size of the header lines.
int Namensbreite(QPainter& p, const Zustand& z) {
    // Names are measured at 22 points although the pages print them at 12. The layouts take 0.6 or
    // 0.7 of this width, a little more than the ratio 12 / 22, about 0.55.
    int w = 0;
    for (int i = 0; i < Anzahl(z); ++i)
        w = std::max(w, DruckBreite(p, 22, TextLesen(z.WettkampfDaten.Teilnehmer[i].Name)));
    return w;
}

void Linie(QPainter& p, int x1, int y1, int x2, int y2) {
    p.drawLine(x1, y1, x2, y2);
}

// The four header lines from y = 2v; returns y after them.
int Kopf(QPainter& p, const Zustand& z, const Seite& s, int x0, bool mitLeerzeichen) {
    const char* zeilen[] = {z.WettkampfDaten.Kopfzeile1, z.WettkampfDaten.Kopfzeile2,
                            z.WettkampfDaten.Kopfzeile3, z.WettkampfDaten.Kopfzeile4};
    int y = 2 * s.v;
    for (const char* zeile : zeilen) {
        QString text = TextLesen(zeile, 60);
        if (mitLeerzeichen) text += QLatin1Char(' ');
        DruckText(p, 22, x0, y, text);
        // The step is made for empty lines too, so the height of the header does not depend on its
        // texts. KopfEnde repeats this calculation and must be changed together with it.
        y = Trunc(y + 1.5 * s.v);
    }
    return y;
}

// Gives the y that Kopf will return without drawing, for the graphic, which fixes its grid first.
// The cut after each step matters: with v = 33, y runs 66, 115, 164, 213, 262, while adding 6v at
// once would give 264.
int KopfEnde(const Seite& s) {
    int y = 2 * s.v;
    for (int i = 0; i < 4; ++i)
        y = Trunc(y + 1.5 * s.v);
    return y;
}

void Fusszeile(QPainter& p, int xR, int y) {
    const QString text = DruckFusszeile();
    DruckText(p, 7, xR - DruckBreite(p, 7, text), y, text);
}

// The line closing a table half a line below y, from x0 to xR, and the footer under it.
void Tabellenschluss(QPainter& p, const Seite& s, int x0, int xR, int y) {
    y = Trunc(y + 0.5 * s.v);
    Linie(p, x0, y, xR, y);
    Fusszeile(p, xR, Trunc(y + 0.2 * s.v));
}

// A page that draws nothing and only measures how far a drawing reaches, with the size and
// resolution of the real page so that texts measure the same.
class Vermessung : public QPaintDevice {
public:
    // Defined further down, because it creates a Messwerk and that class must be complete by then.
    explicit Vermessung(const QPaintDevice& vorbild);
    ~Vermessung() override;
    QPaintEngine* paintEngine() const override { return m_engine.get(); }
    QRectF Ausdehnung;

protected:
    // Answers Qt's questions about the device with the values of the real page. Logical and
    // physical resolution are the same here, so a font size in points comes to as many device
    // units as the logical resolution of the real page gives.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_breite;
        case PdmHeight:
            return m_hoehe;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmWidthMM:
            // Device units to millimetres, 25.4 to the inch: 7016 units at 600 dpi give 297. A
            // resolution of 0 gives 0 instead of a division by zero.
            return m_dpiX > 0 ? int(m_breite * 25.4 / m_dpiX) : 0;
        case PdmHeightMM:
            return m_dpiY > 0 ? int(m_hoehe * 25.4 / m_dpiY) : 0;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0xffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    int m_breite, m_hoehe, m_dpiX, m_dpiY;
    std::unique_ptr<QPaintEngine> m_engine;
};

// The paint engine behind Vermessung: it turns each primitive into its bounding rectangle and adds
// that to Ausdehnung. It claims all features, so QPainter passes the primitives on without
// emulating them, and the engine has to apply the transformation itself.
class Messwerk : public QPaintEngine {
public:
    explicit Messwerk(Vermessung& seite) : QPaintEngine(AllFeatures), m_seite(seite) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& s) override {
        // Half the pen width is what a stroke adds on each side. Thin and cosmetic pens count as 1
        // wide. Only values marked as changed are taken over; the others keep their last state.
        if (s.state() & DirtyPen) m_halb = std::max(1.0, s.pen().widthF()) / 2;
        if (s.state() & DirtyTransform) m_transform = s.transform();
    }
    void drawLines(const QLineF* linien, int anzahl) override {
        // A line may run to the left or upwards, which makes a rectangle of negative size;
        // normalized turns it round before the pen width is added on each side.
        for (int i = 0; i < anzahl; ++i)
            Dazu(QRectF(linien[i].p1(), linien[i].p2())
                     .normalized()
                     .adjusted(-m_halb, -m_halb, m_halb, m_halb));
    }
    void drawLines(const QLine* linien, int anzahl) override {
        for (int i = 0; i < anzahl; ++i) {
            const QLineF l(linien[i]);
            drawLines(&l, 1);
        }
    }
    void drawEllipse(const QRectF& r) override {
        Dazu(r.adjusted(-m_halb, -m_halb, m_halb, m_halb));
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawTextItem(const QPointF& p, const QTextItem& text) override {
        // The position given is the baseline, so the box starts one ascent above it. The metrics
        // use the measuring page, whose resolution is that of the real one.
        const QFontMetricsF m(text.font(), &m_seite);
        Dazu(QRectF(p.x(), p.y() - m.ascent(), m.horizontalAdvance(text.text()), m.height()));
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Dazu(r); }
    void drawPolygon(const QPointF* punkte, int anzahl, PolygonDrawMode) override {
        for (int i = 0; i < anzahl; ++i)
            Dazu(QRectF(punkte[i], QSizeF(0, 0)));
    }

private:
    void Dazu(const QRectF& r) {
        // The extent is kept in device units, so a transformation set by the drawing is already
        // included in it.
        const QRectF bild = m_transform.mapRect(r);
        m_seite.Ausdehnung = m_seite.Ausdehnung.isNull() ? bild : m_seite.Ausdehnung.united(bild);
    }
    Vermessung& m_seite;
    double m_halb = 1;
    QTransform m_transform;
};

// The members are set in the order of their declaration, the engine last. It receives a page still
// under construction, which works because Messwerk only keeps the reference.
Vermessung::Vermessung(const QPaintDevice& vorbild)
    : m_breite(vorbild.width()), m_hoehe(vorbild.height()), m_dpiX(vorbild.logicalDpiX()),
      m_dpiY(vorbild.logicalDpiY()), m_engine(std::make_unique<Messwerk>(*this)) {}

Vermessung::~Vermessung() = default;

// Draws the page; a drawing that would reach beyond the page (long names or header lines,
// many shoot-off shots, numbers only a broken file holds) is first measured and then scaled
// down as a whole, so that nothing is drawn outside the page. A drawing that fits is drawn
// as it is.
template <typename Zeichnen> void Passend(QPainter& p, Zeichnen zeichnen) {
    // The drawing runs twice on different painters, so it must not change anything that the second
    // run would see.
    const Seite s = SeiteVon(p);
    Vermessung messung(*p.device());
    {
        // The block ends this painter before the result is read and before its device goes out of
        // scope.
        QPainter m(&messung);
        zeichnen(m);
    }
    const QRectF a = messung.Ausdehnung;
    // Only the right and bottom edges are tested, since shrinking towards the top left corner can
    // help with no others. On a page 5000 wide with u = 23, a drawing that reaches 6000 gets 4977
    // / 6000, about 0.83, in both directions.
    if (a.right() > s.breite || a.bottom() > s.hoehe) {
        // One unit of margin on the right, where the page would otherwise end on the frame.
        const double f = std::min(double(s.breite - s.u) / std::max(1.0, a.right()),
                                  double(s.hoehe) / std::max(1.0, a.bottom()));
        p.scale(f, f);
    }
    zeichnen(p);
}

void Schwarz(QPainter& p, int breite = 2) {
    p.setPen(QPen(Qt::black, breite));
    p.setBrush(Qt::NoBrush);
}

const char* const kUntertitel[] = {"sortiert nach Summe Vorergebnis + Finalergebnis",
                                   "sortiert nach Finalergebnis",
                                   "sortiert nach Differenz zu Schnitt Vorergebnis"};

// Any sort order outside 0 to 2 is moved to the nearest one, which keeps the lookups in the title
// and column texts in range.
int Ordnung(int sortierung) {
    return std::clamp(sortierung, 0, 2);
}

// The total of order 0 as the table prints it, read back.
double Gesamt(const TTeilnehmerSatz& t, int K) {
    int64_t summe = 0;
    // Shot K + 1 is included, but nothing beyond FinalschussAnzahl, so shoot-off shots do not
    // enter the total.
    for (int s = 1; s <= std::min(K + 1, FinalschussAnzahl); ++s)
        summe += Wert(t, s);
    const QString text =
        Zahl("%5.1f",
             double(static_cast<long double>(int64_t(t.VorkampfErgebnis) * 100 + summe) * 0.01L));
    // Reading the printed text back makes equal mean equal on paper: totals of 688.74 and 688.71
    // both print as 688.7 and count as a tie. The C locale matches the decimal point that asprintf
    // writes.
    return QLocale::c().toDouble(text.trimmed());
}

} // namespace

QString TitelUnsortiert() {
    return QStringLiteral("Ergebnisse unsortiert");
}

QString TitelRangliste(int sortierung) {
    static const char* const kTitel[] = {"FinErg Tab sortiert nach VK+Finalerg",
                                         "FinErg Tab sortiert nach Finalerg",
                                         "FinErg Tab sortiert nach Differnz zu VK"};
    return QString::fromUtf8(kTitel[Ordnung(sortierung)]);
}

QString TitelRanggrafik(int sortierung) {
    static const char* const kTitel[] = {"FinErg Grafik sortiert nach VK+Finalerg",
                                         "FinErg Grafik sortiert nach Finalerg",
                                         "FinErg Grafik sortiert nach Differnz zu VK"};
    return QString::fromUtf8(kTitel[Ordnung(sortierung)]);
}

QString Datumszeile(const QDate& datum) {
    return QString::asprintf("%02d/%02d/%d", datum.day(), datum.month(), datum.year());
}

QString Platztext(const Zustand& z, const Rangliste& r, int sortierung, int position, int K) {
    const QString platz = QString::asprintf("%2d", position + 1);
    // Only the order by total can leave a place blank. The first row has nobody above it to share
    // with, and positions outside the ranking also get the plain number.
    if (sortierung != srtSumme || position <= 0 || position >= MaxTeilnehmer) return platz;
    const int a = r.Rangfolge[position - 1];
    const int b = r.Rangfolge[position];
    if (a < 0 || a >= MaxTeilnehmer || b < 0 || b >= MaxTeilnehmer) return platz;
    const TTeilnehmerSatz& ta = z.WettkampfDaten.Teilnehmer[a];
    const TTeilnehmerSatz& tb = z.WettkampfDaten.Teilnehmer[b];
    if (Gesamt(ta, K) != Gesamt(tb, K)) return platz;
    // A shoot-off decided between the two, by the rule every display follows.
    if (Entscheidungsschuss(z, Stechgruppen(z, sortierung, K), sortierung, a, b) > 0) return platz;
    // Blank means the same place as the row above. The numbers come from the position, so with a
    // tie for second place the column reads 1, 2, blank, 4.
    return QString();
}

QList<QColor> Ranggrafikfarben(int n) {
    n = std::clamp(n, 0, MaxTeilnehmer);
    // The run from green over blue to red takes two stretches of q steps; later entries are blue.
    // For n = 8, q is 2 and schritt 127, and the colours start (0,255,0), (0,128,127), (0,1,254),
    // (127,0,127), (254,0,0). The next step wraps to (125,0,129). Up to two participants q is 0,
    // and the test avoids dividing by it.
    const int q = (n + 1) / 4;
    const int schritt = q > 0 ? 255 / q : 0;
    // Byte counters: they wrap as bytes do.
    uint8_t blau = 0, gruen = 255, rot = 0;
    QList<QColor> farben;
    for (int i = 0; i < n; ++i) {
        farben.append(QColor(rot, gruen, blau));
        if (i < q) {
            gruen = uint8_t(gruen - schritt);
            blau = uint8_t(blau + schritt);
            rot = 0;
        } else if (i <= 2 * q) {
            gruen = 0;
            blau = uint8_t(blau - schritt);
            rot = uint8_t(rot + schritt);
        } else {
            blau = 255;
            gruen = 0;
            rot = 0;
        }
    }
    // The last place is red whatever the run gave; a single participant keeps the green of the
    // first.
    if (n > 1) farben[n - 1] = QColor(255, 0, 0);
    return farben;
}

namespace {

void ZeichneUnsortiertSeite(QPainter& p, const Zustand& z, const QDate& datum) {
    const Seite s = SeiteVon(p);
    const int u = s.u, v = s.v;
    const int n = Anzahl(z);
    const int K = SchussStand(z);
    const bool hundertstel = z.Konfiguration.Maschine.Hundertstel != 0;
    const char* schussformat = hundertstel ? "%6.2f" : "%6.1f";

    const int W = Namensbreite(p, z);
    // The columns from here on hang on the widest name, so long names push the table to the right
    // instead of running into the numbers.
    const int xV = Trunc(13 * u + 0.7 * W);
    const int xS = xV + 10 * u;
    const int xF = xV + 23 * u;
    // The shot columns grow with K, ten units each, and move the sums and the right edge along;
    // Passend deals with a table that becomes too wide.
    const int xSum = xF + 10 * u * K;
    const int xR = xSum + 25 * u;

    Schwarz(p);
    int y = Kopf(p, z, s, 8 * u, true);
    y += v;
    DruckText(p, 12, 8 * u, y, TitelUnsortiert());
    y += v;
    DruckText(p, 10, xR - 14 * u, y, Datumszeile(datum));
    y += v;
    Linie(p, 6 * u, y, xR, y);
    // T is the top of the table head, A the height where the ticks between the shot numbers begin,
    // and B the line under the head.
    const int T = y;
    const int A = T + v;
    const int B = A + v / 2;

    const int oben = Trunc(T + 0.3 * v);
    const int unten = A - v / 6;
    DruckText(p, 8, 7 * u, oben, QStringLiteral("Start"));
    DruckText(p, 8, 8 * u - u / 2, unten, QStringLiteral("Nr."));
    DruckText(p, 8, xV + 6 * u, oben, QStringLiteral("Vorkampf"));
    DruckText(p, 8, xF + u, oben, QStringLiteral("Ergebnisse Finale"));
    DruckText(p, 8, xV + 2 * u, unten, QStringLiteral("Ringe"));
    DruckText(p, 8, Trunc(xS + 2.5 * u), unten, QStringLiteral("Schnitt"));
    DruckText(p, 8, xSum + 8 * u, oben, QStringLiteral("Summen"));
    DruckText(p, 8, xSum + 3 * u, unten, QStringLiteral("Finale"));
    DruckText(p, 8, xSum + 15 * u, unten, QStringLiteral("Gesamt"));
    Linie(p, 6 * u, B, xR, B);
    // The ticks between the shot columns and their numbers, one set for all rows.
    for (int i = 0; i <= K; ++i) {
        const int x = xF + 10 * u * i;
        Linie(p, x, A, x, B);
        if (i < K) DruckText(p, 8, Trunc(x + 2.5 * u), unten, QString::asprintf("%2d", i + 1));
    }

    y = Trunc(B + 0.4 * v);
    const int ersteZeile = y;
    for (int slot = 0; slot < n; ++slot) {
        const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[slot];
        DruckText(p, 12, 8 * u, y, QString::asprintf("%2d", t.StartNr));
        DruckText(p, 12, 14 * u, y, TextLesen(t.Name));
        if (t.VorkampfErgebnis > 0)
            DruckText(p, 12, xV, y, QString::asprintf("%5d", t.VorkampfErgebnis));
        if (t.VorkampfSchnitt > 0) DruckText(p, 12, xS, y, Zahl("%8.2f", t.VorkampfSchnitt * 0.01));
        int64_t summe = 0;
        for (int i = 0; i < std::min(K, SchussAnzahl); ++i) {
            const int64_t w = Wert(t, i + 1);
            // A shot without a value leaves its cell blank, and the later shots keep their own
            // columns.
            if (w <= 0) continue;
            DruckText(p, 12, xF + 10 * u * i, y, Zahl(schussformat, double(w) * 0.01));
            // Shoot-off shots are shown, not added.
            if (i < FinalschussAnzahl) summe += w;
        }
        DruckText(p, 12, xSum + u, y, Zahl(schussformat, double(summe) * 0.01));
        // The preliminary result is in whole rings and the shots in hundredths: 590 and 9870 give
        // 68870, printed as 688.7 or 688.70.
        DruckText(p, 12, xSum + 14 * u, y,
                  Zahl(schussformat, double(int64_t(t.VorkampfErgebnis) * 100 + summe) * 0.01));
        y += v;
    }
    // The frame's inner columns run down with the rows; without rows down to the last line.
    const int tief = n > 0 ? Trunc(ersteZeile + (n - 1) * v + 1.5 * v) : Trunc(y + 0.5 * v);
    for (int x : {6 * u, 13 * u, xV, xF})
        Linie(p, x, T, x, tief);
    Linie(p, xSum, T, xSum, Trunc(y + 0.5 * v));
    Linie(p, xR, T, xR, Trunc(y + 0.5 * v));
    Tabellenschluss(p, s, 6 * u, xR, y);
}

void ZeichneRanglisteSeite(QPainter& p, const Zustand& z, const Rangliste& r, int sortierung,
                           const QDate& datum) {
    sortierung = Ordnung(sortierung);
    const Seite s = SeiteVon(p);
    const int u = s.u, v = s.v;
    // The smaller of both counts, so no row is read that either the participants or the ranking
    // lacks.
    const int n = std::min(Anzahl(z), std::clamp(r.Teilnehmer, 0, MaxTeilnehmer));
    const int K = SchussStand(z);

    const int W = Namensbreite(p, z);
    const int xV = Trunc(30 * u + 0.7 * W);
    const int xS = xV + 10 * u;
    const int xF = xV + 25 * u;
    const int xR = xV + 61 * u;

    Schwarz(p);
    int y = Kopf(p, z, s, 15 * u, false);
    y += v;
    DruckText(p, 15, 15 * u, y, QStringLiteral("Ergebnisliste"));
    y = Trunc(y + 0.15 * v);
    DruckText(p, 12, 40 * u, y, QString::fromUtf8(kUntertitel[sortierung]));
    y += v;
    DruckText(p, 10, xR - 14 * u, y, Datumszeile(datum));
    y += v;
    Linie(p, 13 * u, y, xR, y);
    const int T = y;
    const int A = T + v;
    y = A + v / 2;

    const int oben = T + v / 5;
    const int unten = A - v / 6;
    DruckText(p, 8, 15 * u, oben, QStringLiteral("Platz"));
    DruckText(p, 8, Trunc(23.5 * u), oben, QStringLiteral("Start"));
    DruckText(p, 8, xV + 6 * u, oben, QStringLiteral("Vorkampf"));
    DruckText(p, 8, xF + 14 * u, oben, QStringLiteral("Finale"));
    DruckText(p, 8, 24 * u, unten, QStringLiteral("Nr."));
    DruckText(p, 8, xV + 2 * u, unten, QStringLiteral("Ringe"));
    DruckText(p, 8, Trunc(xS + 2.5 * u), unten, QStringLiteral("Schnitt"));
    static const char* const kSpalten[3][2] = {
        {"Summe", "Gesamt"}, {"Schnitt", "Summe"}, {"Schnitt", "Differenz"}};
    DruckText(p, 8, xF + 6 * u, unten, QString::fromUtf8(kSpalten[sortierung][0]));
    DruckText(p, 8, xF + 22 * u, unten, QString::fromUtf8(kSpalten[sortierung][1]));
    Linie(p, 13 * u, y, xR, y);
    y = Trunc(y + 0.4 * v);

    const int ersteZeile = y;
    for (int position = 0; position < n; ++position) {
        const int slot = r.Rangfolge[position];
        // A ranking entry that points to no slot leaves an empty row; y still moves on, so the
        // rows below keep their positions.
        if (slot >= 0 && slot < MaxTeilnehmer) {
            const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[slot];
            int64_t summe = 0;
            int k = 0;
            // Shot K + 1 counts as soon as it has a value, while shoot-off shots stay out. The
            // number of shots with a value, k, is the divisor for the averages.
            for (int i = 1; i <= std::min(K + 1, FinalschussAnzahl); ++i) {
                summe += Wert(t, i);
                if (Wert(t, i) > 0) ++k;
            }
            DruckText(p, 12, 15 * u, y, Platztext(z, r, sortierung, position, K));
            DruckText(p, 12, 22 * u, y, QString::asprintf("%4d", t.StartNr));
            DruckText(p, 12, 31 * u, y, TextLesen(t.Name));
            if (t.VorkampfErgebnis > 0)
                DruckText(p, 12, xV, y, QString::asprintf("%5d", t.VorkampfErgebnis));
            if (t.VorkampfSchnitt > 0)
                DruckText(p, 12, xS, y, Zahl("%8.2f", t.VorkampfSchnitt * 0.01));
            const int64_t gesamt = int64_t(t.VorkampfErgebnis) * 100 + summe;
            switch (sortierung) {
            case srtSumme:
                if (summe > 0) DruckText(p, 12, xF + 6 * u, y, Zahl("%4.1f", summe * 0.01));
                if (gesamt > 0) DruckText(p, 12, xF + 21 * u, y, Zahl("%5.1f", gesamt * 0.01));
                break;
            case srtFinalergebnis:
                // Without a shot both columns stay blank, which also avoids dividing by 0. Three
                // shots with a sum of 3084 print 10.28 and 30.8.
                if (k > 0) {
                    DruckText(p, 12, xF + 6 * u, y, Zahl("%4.2f", summe * 0.01 / k));
                    DruckText(p, 12, xF + 21 * u, y, Zahl("%4.1f", summe * 0.01));
                }
                break;
            default: {
                if (k > 0) DruckText(p, 12, xF + 6 * u, y, Zahl("%4.2f", summe * 0.01 / k));
                // Unlike the average beside it, the difference takes the whole range of final
                // shots and does not stop at K + 1.
                int64_t s2 = 0;
                int k2 = 0;
                for (int i = 1; i <= FinalschussAnzahl; ++i) {
                    s2 += Wert(t, i);
                    if (Wert(t, i) > 0) ++k2;
                }
                // The average is cut to whole hundredths before subtracting: 3100 over 3 shots
                // gives 1033, and against a preliminary average of 1015 that prints +0.18. Without
                // shots d is 0 and the zero mark appears.
                const int64_t d = k2 > 0 ? s2 / k2 - t.VorkampfSchnitt : 0;
                // "%+ 5.2f": the plus wins over the blank.
                DruckText(p, 12, xF + 21 * u, y,
                          d == 0 ? NullMarke() : Zahl("%+5.2f", double(d) * 0.01));
                break;
            }
            }
        }
        y += v;
    }
    // Half a line below the last row, the same depth at which Tabellenschluss draws its line; an
    // empty table ends just under its head.
    const int tief = n > 0 ? Trunc(ersteZeile + (n - 1) * v + 1.5 * v) : Trunc(y + 0.5 * v);
    for (int x : {13 * u, 22 * u, 30 * u, xV, xF, xR})
        Linie(p, x, T, x, tief);
    Tabellenschluss(p, s, 13 * u, xR, y);
}

void ZeichneRanggrafikSeite(QPainter& p, const Zustand& z, const Rangliste& r, int sortierung,
                            const QDate& datum) {
    sortierung = Ordnung(sortierung);
    const Seite s = SeiteVon(p);
    const int u = s.u, v = s.v;
    const int n = std::min(Anzahl(z), std::clamp(r.Teilnehmer, 0, MaxTeilnehmer));
    const int K = SchussStand(z);
    const QList<QColor> farben = Ranggrafikfarben(n);
    const QList<Stechgruppe> gruppen = Stechgruppen(z, sortierung, r.BisSchuss);

    const int W = Namensbreite(p, z);
    const int xV = Trunc(13 * u + 0.6 * W);
    const int g0 = xV + 26 * u;
    // The grid is laid out before the header is drawn, so its height is calculated here instead of
    // being taken from Kopf.
    const int yKopf = KopfEnde(s) + v;
    const int y0 = Trunc(yKopf + 0.15 * v) + 4 * v;
    // The grid of the courses: column 0 is the start row, column c the place after shot c, 8u
    // apart, with rows v apart. P(2, 3) is g0 + 24u across and y0 + 2v down.
    auto P = [&](int zeile, int spalte) { return QPoint(g0 + 8 * u * spalte, y0 + v * zeile); };
    // From g0 the columns are set leftwards, average, rings, names and start number, so the grid
    // fixes their places.
    const int xS = g0 - 14 * u;
    const int xV2 = xS - 10 * u;
    const int xN = Trunc(xV2 - 0.6 * W - u);
    const int xT = xN - 4 * u;
    const int xK = P(0, K).x();
    const int xR = Trunc(xK + 0.6 * W + 30 * u);
    const int yT = Trunc(y0 - 2.2 * v);
    const int yB = n > 0 ? P(n - 1, 0).y() + v : y0;

    Schwarz(p);
    int y = Kopf(p, z, s, 8 * u, false);
    y += v;
    DruckText(p, 15, 8 * u, y, QStringLiteral("Ergebnisgrafik"));
    y = Trunc(y + 0.15 * v);
    DruckText(p, 12, 36 * u, y, QString::fromUtf8(kUntertitel[sortierung]));

    DruckText(p, 10, xR - 15 * u, yT - v, Datumszeile(datum));
    Linie(p, xT - 2 * u, yT, xR, yT);

    const int oben = Trunc(yT + 0.1 * v);
    const int unten = Trunc(yT + 0.6 * v);
    DruckText(p, 8, xT - u, oben, QStringLiteral("Start"));
    DruckText(p, 8, xV2 + 6 * u, oben, QStringLiteral("Vorkampf"));
    DruckText(p, 8, Trunc(xT - 0.6 * u), unten, QStringLiteral("Nr."));
    DruckText(p, 8, xV2 + 2 * u, unten, QStringLiteral("Ringe"));
    DruckText(p, 8, Trunc(xS + 2.5 * u), unten, QStringLiteral("Schnitt"));
    // Clear of the number of shot K, which stands left of its line and may reach past it.
    const int nachLetzterNummer =
        K > 0 ? xK - u + DruckBreite(p, 8, QString::asprintf("%2d", K)) + u : 0;
    DruckText(p, 8, std::max(Trunc(xK + 1.3 * u), nachLetzterNummer), Trunc(yT + 0.5 * v),
              QString::asprintf("Rangfolge nach Finalschuss Nr. %d", K));
    const int yKoepfe = Trunc(yT + 1.3 * v);
    Linie(p, xT - 2 * u, yKoepfe, xR, yKoepfe);

    // A row holds two different finalists: on the left the one in slot f, where his course starts,
    // and on the right the one who is at position f in the ranking.
    for (int f = 0; f < n; ++f) {
        const int yz = Trunc(P(f, 0).y() - 0.4 * v);
        const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[f];
        DruckText(p, 12, xT - u / 2, yz, QString::asprintf("%2d", t.StartNr));
        DruckText(p, 12, xN + u, yz, TextLesen(t.Name));
        if (t.VorkampfErgebnis > 0)
            DruckText(p, 12, xV2, yz, QString::asprintf("%5d", t.VorkampfErgebnis));
        if (t.VorkampfSchnitt > 0)
            DruckText(p, 12, xS, yz, Zahl("%8.2f", t.VorkampfSchnitt * 0.01));
        const int slot = r.Rangfolge[f];
        // Without a valid ranking entry only the left half of the row is drawn.
        if (slot < 0 || slot >= MaxTeilnehmer) continue;
        const TTeilnehmerSatz& tp = z.WettkampfDaten.Teilnehmer[slot];
        // The place shown everywhere else: a tie still open shares its first place.
        DruckText(p, 12, Trunc(P(f, K).x() + 1.5 * u), yz,
                  QString::asprintf("%2d", PlatzAnzeigen(z, r, sortierung, f, gruppen).Platz));
        DruckText(p, 12, Trunc(P(f, K).x() + 8.2 * u), yz, TextLesen(tp.Name));
        DruckText(p, 12, xR - 20 * u, yz, QString::asprintf("(%d)", tp.StartNr));
        DruckText(p, 12, xR - 10 * u, yz, Werttext(r.Anzeigewerte[f].Wert, sortierung));
    }

    for (int x : {xT - 2 * u, xN, xV2, xR})
        Linie(p, x, yT, x, yB);
    Linie(p, Trunc(xK + 6.5 * u), yKoepfe, Trunc(xK + 6.5 * u), yB);
    Linie(p, xT - 2 * u, yB, xR, yB);

    // The first and last grid lines reach up to the top of the head; the others start lower and
    // leave room for the shot numbers. Each number stands just left of the line for its own shot.
    for (int c = 0; c <= K; ++c) {
        const int x = P(0, c).x();
        Linie(p, x, c == 0 || c == K ? yT : Trunc(yT + 1.2 * v), x, yB);
        if (c < K)
            DruckText(p, 8, P(0, c + 1).x() - u, Trunc(yT + 0.5 * v),
                      QString::asprintf("%2d", c + 1));
    }

    // Each course runs from the place after shot K back to the finalist's start row.
    const int radius = v / 6;
    for (int platz = 0; platz < n; ++platz) {
        // Looks up who holds this place after shot K. Should two slots carry the same place, the
        // last one found is drawn; a place nobody holds is passed over.
        int slot = -1;
        for (int j = 0; j < n; ++j)
            if (r.PlatzNachSchuss[j][K] == platz) slot = j;
        if (slot < 0) continue;
        QPoint bei = P(platz, K);
        // In the first step, c = K, both ends normally coincide, so only the dot appears; each
        // later step joins it to the place one shot earlier, down to column 0.
        for (int c = K; c >= 0; --c) {
            // The clamp keeps a place outside the slot range from drawing far off the grid.
            const QPoint ziel = P(std::clamp(r.PlatzNachSchuss[slot][c], 0, MaxTeilnehmer - 1), c);
            // A course has the colour of the place after shot K, not of the slot, so the colours
            // on the right run in order of place.
            p.setPen(QPen(farben[platz], 4));
            p.drawLine(bei, ziel);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(farben[platz]);
            p.drawEllipse(
                QRect(QPoint(ziel.x() - radius, ziel.y() - radius), QSize(2 * radius, 2 * radius)));
            bei = ziel;
        }
    }

    // Goes back to a black pen for the footer, which would otherwise inherit the thin pen of the
    // dots.
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    Fusszeile(p, xR, Trunc(yB + 0.2 * v));
}

} // namespace

void ZeichneUnsortiert(QPainter& p, const Zustand& z, const QDate& datum) {
    // The page must draw on q, not on p: in the first run q is the measuring painter, and anything
    // sent to p would be printed unscaled.
    Passend(p, [&](QPainter& q) { ZeichneUnsortiertSeite(q, z, datum); });
}

void ZeichneRangliste(QPainter& p, const Zustand& z, const Rangliste& r, int sortierung,
                      const QDate& datum) {
    Passend(p, [&](QPainter& q) { ZeichneRanglisteSeite(q, z, r, sortierung, datum); });
}

void ZeichneRanggrafik(QPainter& p, const Zustand& z, const Rangliste& r, int sortierung,
                       const QDate& datum) {
    Passend(p, [&](QPainter& q) { ZeichneRanggrafikSeite(q, z, r, sortierung, datum); });
}

namespace {


} // namespace

bool DruckeUnsortiert(Druckziel& ziel, const Zustand& z) {
    // The date is left to its default, so a print carries the day on which it is drawn.
    return QuerAuftrag(ziel, TitelUnsortiert(), [&](QPainter& p) { ZeichneUnsortiert(p, z); });
}

bool DruckeRangliste(Druckziel& ziel, const Zustand& z, const Rangliste& r, int sortierung) {
    return QuerAuftrag(ziel, TitelRangliste(sortierung),
                   [&](QPainter& p) { ZeichneRangliste(p, z, r, sortierung); });
}

bool DruckeRanggrafik(Druckziel& ziel, const Zustand& z, const Rangliste& r, int sortierung) {
    return QuerAuftrag(ziel, TitelRanggrafik(sortierung),
                   [&](QPainter& p) { ZeichneRanggrafik(p, z, r, sortierung); });
}

bool DruckeSortiert(Druckziel& ziel, const Zustand& z, const Rangliste& r, int sortierung) {
    // Any value above 0 chooses the graphic; 0 and negative values give the table.
    if (z.Konfiguration.Vorgaben.AusgabeGrafik > 0) return DruckeRanggrafik(ziel, z, r, sortierung);
    return DruckeRangliste(ziel, z, r, sortierung);
}

} // namespace tarvik
