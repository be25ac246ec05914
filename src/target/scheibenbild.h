#pragma once
// The target faces and the hits on them, drawn with QPainter onto any paint device so that
// the target window, the command line, the live page and the audience display show the same
// pixels. No widgets here.
//
// The two faces (air rifle, air pistol) are drawn once per run into 525 x 525 images; every
// picture of a finalist starts from a copy of one of them.

#include "core/zustand.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>

class QPainter;

namespace tarvik {

constexpr int ScheibenGroesse = 525;
constexpr int ScheibenMitte = ScheibenGroesse / 2; // 262

const QColor EinschussGelb{255, 255, 0};
const QColor EinschussOrange{255, 127, 0};

// Draws a whole face onto a 525 x 525 area whose top left corner is the painter's origin.
void ScheibeLGZeichnen(QPainter& painter);
void ScheibeLPZeichnen(QPainter& painter);

// The two faces, made on first use and never changed afterwards.
struct Scheibenvorrat {
    QImage BitmapLG;
    QImage BitmapLP;
};
const Scheibenvorrat& ScheibenErzeugen();

// A fresh copy of the face of finalist i (rifle for Scheibentyp 0 or less, pistol otherwise).
QImage ScheibeWaehlen(const Zustand& z, int i);
// A fresh copy of either face.
QImage ScheibeFuer(bool pistole);
// "Scheibe <target type> [<final file>]".
QString ScheibenTitel(const Zustand& z, int i);

// The hole of one hit of finalist i at (X, Y) hundredths of a millimetre.
void EinschussZeichnen(QPainter& painter, const Zustand& z, int32_t X, int32_t Y,
                       const QColor& farbe, int i);
void EinschussZeichnen(QPainter& painter, bool pistole, int32_t X, int32_t Y, const QColor& farbe);

// What the ring display and the delete button show for the slot at the cursor.
struct Ringanzeige {
    QString text;      // "10,4"; empty when the slot holds no ring value
    bool loeschenFrei; // the delete button
};
Ringanzeige RinganzeigeFuer(int32_t ringe, bool hundertstel);

// The hits of finalist teilnehmer with the cursor on slot schuss: only the hit at the cursor
// (yellow), or with alle every hit before it (yellow) and the one at the cursor (orange) on
// top. Slots without a machine position are never drawn.
Ringanzeige EinschuesseZeichnen(QPainter& painter, const Zustand& z, int teilnehmer, int schuss,
                                bool alle);

// The 525 x 525 picture the target window shows for 0-based slot teilnehmer with the cursor on
// 0-based shot schuss. A slot out of range gives the rifle face without hits.
QImage ScheibenBild(const Zustand& z, int teilnehmer, int schuss, bool alle);

} // namespace tarvik
