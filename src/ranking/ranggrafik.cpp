/*
 * Draws the standings as a grid of columns for shots and rows for places, with one course per
 * finalist. ZeichneNeu does the full drawing and leaves behind what later steps rely on: the grid
 * points in m_raster, the ties in m_gruppen and the name width in m_namensPlatz. Hervorheben then
 * repaints a single finalist over that picture in red or back in black, so it needs a full drawing
 * before it with the same size and shot number. Texts are painted on an opaque background, which
 * lets a new text cover the old one in the same spot.
 */
#include "ranggrafik.h"

#include "rangtexte.h"

#include "core/oberflaeche.h"
#include "core/text1252.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace tarvik {

namespace {

constexpr int kLinks = 150; // x of column 0
constexpr int kOben = 22;   // y of row 0
// The smallest type a name gets before it is cut.
constexpr int kKleinsteNamensschrift = 8;

} // namespace

QFont SansSerif(int pixel, bool fett) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixel);
    f.setBold(fett);
    return f;
}

QFont Ranggrafik::Schrift(bool fett) {
    return SansSerif(11, fett);
}

int Ranggrafik::NamensBreiteMessen(const Zustand& z) {
    const QFontMetrics fm(Schrift());
    int breite = 0;
    const int n = RanglistenTeilnehmer(z);
    for (int p = 0; p < n; ++p)
        breite =
            std::max(breite, fm.horizontalAdvance(TextLesen(z.WettkampfDaten.Teilnehmer[p].Name)));
    return breite;
}

// A long name of the start list ends before the line of column 0 instead of running into
// the grid.
QRect Ranggrafik::Startliste(int hoehe) {
    // The height is at least 1, so the clip rectangle stays valid even when no height is known.
    return QRect(0, 0, kLinks - 3, std::max(hoehe, 1));
}

int Ranggrafik::Anzahl() const {
    // State and tables are held by reference and can disagree on the count; the smaller one is
    // valid for both.
    return std::min(m_r.Teilnehmer, RanglistenTeilnehmer(m_z));
}

int Ranggrafik::Spaltenabstand(int bisSchuss) const {
    // Columns move closer together as shoot-off shots are added: 32 pixels up to shot 10, 27 at
    // shot 11, 23 at shot 15. The grid is then 320, 297 and 345 pixels wide.
    return bisSchuss < 11 ? 32 : 38 - bisSchuss;
}

int Ranggrafik::Platz(int slot, int schuss) const {
    // The result indexes m_raster, so it is kept within its rows.
    return std::clamp<int>(m_r.PlatzNachSchuss[slot][schuss], 0, MaxTeilnehmer - 1);
}

// Searches the column itself, because Rangfolge holds only the order for the shot number it was
// computed with.
int Ranggrafik::SlotAufPlatz(int platz, int bisSchuss) const {
    const int n = Anzahl();
    for (int p = 0; p < n; ++p)
        if (m_r.PlatzNachSchuss[p][bisSchuss] == platz) return p;
    return -1;
}

QString Ranggrafik::Namenstext(const QString& name, QFont* schrift) const {
    QFont f = Schrift();
    // The type shrinks pixel by pixel from 11 to 8 until the name fits; what is still too wide at
    // 8 is cut with an ellipsis.
    for (int pixel = f.pixelSize();
         pixel > kKleinsteNamensschrift && QFontMetrics(f).horizontalAdvance(name) > m_namensPlatz;)
        f.setPixelSize(--pixel);
    if (schrift) *schrift = f;
    return QFontMetrics(f).elidedText(name, Qt::ElideRight, std::max(m_namensPlatz, 1));
}

// Text at its top-left corner on the brush colour, as all text of the graphic is drawn.
void Ranggrafik::Text(QPainter& p, int x, int y, const QString& text, const QColor& farbe,
                      bool fett) {
    Text(p, x, y, text, farbe, Schrift(fett));
}

void Ranggrafik::Text(QPainter& p, int x, int y, const QString& text, const QColor& farbe,
                      const QFont& schrift) {
    // The pen is put back because callers go on drawing lines with it. The font and the background
    // brush stay changed.
    const QPen stift = p.pen();
    p.setPen(farbe);
    p.setFont(schrift);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(m_pinsel);
    TextObenLinks(p, x, y, text);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(stift);
}

// The texts of place q for the finalist on it: place and name, start number, and with
// mitWert the value and the gap.
void Ranggrafik::Zeilentexte(QPainter& p, int platz, int slot, int bisSchuss, const QColor& farbe,
                             bool wertFett, bool mitWert) {
    // The grid point where the finalist's course ends; the texts are placed to the right of it.
    const QPoint q = m_raster[platz][bisSchuss];
    const TTeilnehmerSatz& t = m_z.WettkampfDaten.Teilnehmer[slot];
    // A standing tie shows its first place for all its finalists, a decided one each his own.
    const int gezeigt = PlatzAnzeigen(m_z, m_r, m_sortierung, platz, m_gruppen).Platz;
    const QString nummer = QString::asprintf("%2d   ", gezeigt);
    Text(p, q.x() + 7, q.y(), nummer, farbe, false);
    QFont schrift;
    const QString name = Namenstext(TextLesen(t.Name), &schrift);
    // The offset is measured in the normal font, in which the number was drawn, even if the name
    // itself is smaller.
    Text(p, q.x() + 7 + QFontMetrics(Schrift()).horizontalAdvance(nummer), q.y(), name, farbe,
         schrift);
    Text(p, q.x() + m_namensPlatz + 30, q.y(), QString::asprintf("(%d)", t.StartNr), farbe, false);
    if (!mitWert) return;
    const TAnzeigewert& a = m_r.Anzeigewerte[platz];
    Text(p, q.x() + m_namensPlatz + 55, q.y(), Werttext(a.Wert, m_sortierung), farbe, wertFett);
    // The last place has no next one and therefore no gap.
    if (platz < Anzahl() - 1)
        Text(p, q.x() + m_namensPlatz + 100, q.y(), Abstandstext(a.Abstand, m_sortierung), farbe,
             false);
}

// The course of a finalist through the dot points of its places, column 0 to N.
void Ranggrafik::Verlauf(QPainter& p, int slot, int bisSchuss) {
    QPolygon linie;
    for (int c = 0; c <= bisSchuss; ++c)
        linie << m_raster[Platz(slot, c)][c] + QPoint(0, 7);
    // With N = 0 there is only one point, and a polyline needs two.
    if (linie.size() == 1)
        p.drawPoint(linie.first());
    else
        p.drawPolyline(linie);
}

void Ranggrafik::Punkt(QPainter& p, QPoint r) {
    p.drawEllipse(QRect(r.x() - 4, r.y() + 3, 8, 8));
}

void Ranggrafik::Punkte(QPainter& p, int slot, int bisSchuss) {
    for (int c = bisSchuss; c >= 0; --c)
        Punkt(p, m_raster[Platz(slot, c)][c]);
}

void Ranggrafik::ZeichneGrafik(QPainter& p, QSize flaeche, int h, int bisSchuss) {
    bool schwarz[MaxTeilnehmer];
    // Without a chosen place all courses are drawn in black and place 0 is highlighted; with one,
    // only that course is drawn.
    std::fill(std::begin(schwarz), std::end(schwarz), h < 0);
    ZeichneNeu(p, flaeche, h < 0 ? 0 : h, bisSchuss, schwarz);
}

// The order of steps matters: grid, ties and name width are set before the first call of
// Zeilentexte, and the highlight comes last so that it lies on top.
void Ranggrafik::ZeichneNeu(QPainter& p, QSize flaeche, int h, int bisSchuss, const bool* schwarz) {
    bisSchuss = std::clamp(bisSchuss, 0, SchussAnzahl);
    const int w = flaeche.width();
    const int hoehe = flaeche.height();
    const int n = Anzahl();
    const QColor schwarzeFarbe(Qt::black);

    p.setRenderHint(QPainter::Antialiasing, false);
    m_pinsel = m_hintergrund;
    p.fillRect(QRect(0, 0, w, hoehe), m_hintergrund);
    p.setBrush(m_hintergrund);
    p.setPen(QPen(schwarzeFarbe, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(6, 20, w - 5, 20);
    p.setPen(QPen(schwarzeFarbe, 1));

    const int dx = Spaltenabstand(bisSchuss);
    // Leaves room for all 20 rows: a height of 440 gives 21, and the last row starts at 22 + 19 *
    // 21 = 421.
    const int dy = hoehe / 22 + 1;
    for (int r = 0; r < MaxTeilnehmer; ++r)
        for (int c = 0; c <= SchussAnzahl; ++c)
            m_raster[r][c] = QPoint(kLinks + c * dx, kOben + r * dy);

    // The ties follow the shot number the tables were computed for, not the argument, so both
    // should be the same.
    m_gruppen = Stechgruppen(m_z, m_sortierung, m_r.BisSchuss);

    // The values and gaps always stay inside the surface; the names give way to them.
    int abstaende = 0;
    const QFontMetrics fm(Schrift());
    for (int platz = 0; platz + 1 < n; ++platz)
        abstaende = std::max(abstaende, fm.horizontalAdvance(Abstandstext(
                                            m_r.Anzeigewerte[platz].Abstand, m_sortierung)));
    // The gap text begins 100 pixels behind the name width, and 4 pixels stay free at the edge.
    // With w = 800, N = 10 and gaps 30 wide, 800 - 470 - 100 - 30 - 4 leaves 196 for the names.
    const int frei = w - m_raster[0][bisSchuss].x() - 100 - abstaende - 4;
    m_namensPlatz = std::max(0, std::min(m_namensBreite, frei));

    Text(p, 8, 4, QStringLiteral("Startreihenfolge"), schwarzeFarbe, true);
    p.save();
    p.setClipRect(Startliste(hoehe));
    for (int slot = 0; slot < n; ++slot) {
        const TTeilnehmerSatz& t = m_z.WettkampfDaten.Teilnehmer[slot];
        Text(p, 6, m_raster[slot][0].y(),
             QString::asprintf("%2d   ", t.StartNr) + TextLesen(t.Name), schwarzeFarbe, false);
    }
    p.restore();

    // Lines first, so that the column lines and dots lie on top of them.
    for (int platz = 0; platz < n; ++platz) {
        // schwarz is indexed by place, not by slot.
        if (!schwarz[platz]) continue;
        const int slot = SlotAufPlatz(platz, bisSchuss);
        if (slot < 0) continue;
        Verlauf(p, slot, bisSchuss);
        Zeilentexte(p, platz, slot, bisSchuss, schwarzeFarbe, false, true);
    }

    for (int c = 0; c <= bisSchuss; ++c) {
        const int x = m_raster[0][c].x();
        // Column 0 is the start list: a thick line without a shot number above it.
        if (c == 0) {
            p.setPen(QPen(schwarzeFarbe, 2));
            p.drawLine(kLinks, 4, kLinks, hoehe - 8);
            p.setPen(QPen(schwarzeFarbe, 1));
        } else {
            // Shoot-off shots are counted from 1 again, so shot 11 is headed "Ss1".
            const QString kopf = c <= FinalschussAnzahl
                                     ? QString::number(c)
                                     : QStringLiteral("Ss%1").arg(c - FinalschussAnzahl);
            Text(p, x - 3, 4, kopf, schwarzeFarbe, true);
            p.setPen(QPen(kSilber, 1));
            p.drawLine(x, 17, x, hoehe - 8);
            p.setPen(QPen(schwarzeFarbe, 1));
        }
        for (int r = 0; r < n; ++r)
            Punkt(p, m_raster[r][c]);
    }

    // The title stands roughly over the values: at N = 10 it begins 57 pixels plus the name width
    // after the last column, the values 55.
    Text(p, kLinks + (bisSchuss + 1) * dx + m_namensPlatz + 25, 4, QStringLiteral("Ringe"),
         schwarzeFarbe, true);

    if (n > 0 && h >= 0 && h < n) MarkierePlatz(p, h, bisSchuss);
}

void Ranggrafik::Hervorheben(QPainter& p, int h, int bisSchuss, bool an) {
    bisSchuss = std::clamp(bisSchuss, 0, SchussAnzahl);
    if (h < 0 || h >= Anzahl()) return;
    const int slot = SlotAufPlatz(h, bisSchuss);
    if (slot < 0) return;
    const QColor schrift = an ? kRot : QColor(Qt::black);
    m_pinsel = m_hintergrund;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(m_hintergrund);

    // The value is bold in both states, so the black text covers the same area as the red one.
    Zeilentexte(p, h, slot, bisSchuss, schrift, true, true);
    p.save();
    p.setClipRect(Startliste(p.device() ? p.device()->height() : 0));
    Text(p, 7, m_raster[slot][0].y(),
         QString::asprintf("%2d   ", slot + 1) +
             TextLesen(m_z.WettkampfDaten.Teilnehmer[slot].Name),
         schrift, false);
    p.restore();

    if (an) {
        p.setBrush(kGelb);
        p.setPen(QPen(kRot, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        Verlauf(p, slot, bisSchuss);
        Punkte(p, slot, bisSchuss);
    } else {
        // The red course is 2 pixels wide and the black one only 1. It is first painted over in
        // the background colour at full width, otherwise red edges would remain.
        p.setPen(QPen(m_hintergrund, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        Verlauf(p, slot, bisSchuss);
        Punkte(p, slot, bisSchuss);
        p.setPen(QPen(Qt::black, 1));
        Verlauf(p, slot, bisSchuss);
        Punkte(p, slot, bisSchuss);
    }
    // Leaves brush and pen as the full drawing sets them for its thin lines and dots.
    p.setBrush(m_hintergrund);
    p.setPen(QPen(Qt::black, 1));
}

void Ranggrafik::MarkierePlatz(QPainter& p, int h, int bisSchuss) {
    Hervorheben(p, h, bisSchuss, true);
}

void Ranggrafik::DemarkierePlatz(QPainter& p, int h, int bisSchuss) {
    Hervorheben(p, h, bisSchuss, false);
}

} // namespace tarvik
