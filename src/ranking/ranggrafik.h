#pragma once
// The graphic of the standings: one column per shot, one row per place, and a line for every
// finalist from its row in the start list through its place after each shot up to shot N,
// ending in place, name, start number, value and gap. Draws on any QPainter; the window keeps
// the bitmap and steps the highlight over it.

#include "rangfolge.h"
#include "stechen.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

namespace tarvik {

// "MS Sans Serif" at a pixel height, with plain sans-serif faces behind it where it is missing.
QFont SansSerif(int pixel, bool fett = false);

class Ranggrafik {
public:
    Ranggrafik(const Zustand& z, const Rangliste& r) : m_z(z), m_r(r) {}

    void SetzeSortierung(int sortierung) { m_sortierung = sortierung; }
    void SetzeNamensBreite(int breite) { m_namensBreite = m_namensPlatz = breite; }
    void SetzeHintergrund(const QColor& farbe) { m_hintergrund = farbe; }

    // Widest finalist name in the graphic's font.
    static int NamensBreiteMessen(const Zustand& z);
    // The graphic's font (8 points).
    static QFont Schrift(bool fett = false);

    // Full drawing on a surface of the given size: h is the place to highlight, or -1 for
    // all lines (the leader is highlighted then).
    void ZeichneGrafik(QPainter& p, QSize flaeche, int h, int bisSchuss);
    // Full drawing that restores a stepped state, for a redraw after a resize: the places
    // with schwarz[q] set get their black line, then h is highlighted.
    void ZeichneNeu(QPainter& p, QSize flaeche, int h, int bisSchuss, const bool* schwarz);
    void MarkierePlatz(QPainter& p, int h, int bisSchuss);
    void DemarkierePlatz(QPainter& p, int h, int bisSchuss);

    // Width the names got in the last full drawing: the widest name, or less where the values
    // and gaps would not fit beside it (the names then get smaller type, then "…").
    int NamensPlatz() const { return m_namensPlatz; }
    // The name as it is drawn into that width, and the font it is drawn in.
    QString Namenstext(const QString& name, QFont* schrift) const;

    // Grid point of row r and column c of the last full drawing.
    QPoint Raster(int r, int c) const { return m_raster[r][c]; }
    int Spaltenabstand(int bisSchuss) const;

    static constexpr QColor kRot{255, 0, 0};
    static constexpr QColor kGelb{255, 255, 0};
    static constexpr QColor kSilber{192, 192, 192};

private:
    static QRect Startliste(int hoehe);
    int Anzahl() const;
    int SlotAufPlatz(int platz, int bisSchuss) const;
    int Platz(int slot, int schuss) const;
    void Text(QPainter& p, int x, int y, const QString& text, const QColor& farbe, bool fett);
    void Text(QPainter& p, int x, int y, const QString& text, const QColor& farbe,
              const QFont& schrift);
    void Zeilentexte(QPainter& p, int platz, int slot, int bisSchuss, const QColor& farbe,
                     bool wertFett, bool mitWert);
    void Verlauf(QPainter& p, int slot, int bisSchuss);
    void Punkte(QPainter& p, int slot, int bisSchuss);
    void Punkt(QPainter& p, QPoint rasterpunkt);
    void Hervorheben(QPainter& p, int h, int bisSchuss, bool an);

    const Zustand& m_z;
    const Rangliste& m_r;
    int m_sortierung = 0;
    int m_namensBreite = 0;
    int m_namensPlatz = 0;
    QList<Stechgruppe> m_gruppen; // the ties of the last full drawing, for the shown places
    QColor m_hintergrund{255, 255, 220};
    QColor m_pinsel{255, 255, 220}; // text background, as the brush is
    QPoint m_raster[MaxTeilnehmer][SchussAnzahl + 1];
};

} // namespace tarvik
