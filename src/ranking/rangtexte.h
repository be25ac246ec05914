#pragma once
// The texts the standings are shown with. The window's table, its graphic, the shoot-off
// notice and tarvikfinal all take them from here, so they show the same numbers.

#include "rangfolge.h"
#include "stechen.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvik {

// "± 0": the mark for a value or gap of exactly 0.
QString NullMarke();

// Value of a place: order 2 "%+ 5.2f" or the zero mark, orders 0 and 1 "%4.1f".
QString Werttext(float wert, int sortierung);
// Gap to the next place: the zero mark, else "+%4.2f" (order 2) or "+%4.1f" (orders 0, 1).
QString Abstandstext(float abstand, int sortierung);

// "Reihenfolge nach Finalschuss Nr. N, sortiert nach ...": the title without the file.
QString Reihenfolgetext(int sortierung, int bisSchuss);
// The window's title for order and N, with the final file's path in brackets.
QString AusgabeTitel(int sortierung, int bisSchuss, const QString& finaldatei);

// Captions of the six table columns: place, "StartNr.", "Name", and the order's columns.
QStringList Spaltentitel(int sortierung);

// How a place of the last computation is shown. Two neighbouring places are shared while their
// values agree in the decimals shown and no shoot-off shot up to N tells them apart.
struct Platzanzeige {
    int Platz = 0;        // 1-based; a shared place shows the first place of its tie
    bool Geteilt = false; // shares the place with the one above (the table leaves it empty)
    int Stechschuss = 0;  // 11..15: the shoot-off shot that decided this place; 0 for none
};
Platzanzeige PlatzAnzeigen(const Zustand& z, const Rangliste& r, int sortierung, int platz);
// The same with the ties of Stechgruppen(z, sortierung, r.BisSchuss) at hand.
Platzanzeige PlatzAnzeigen(const Zustand& z, const Rangliste& r, int sortierung, int platz,
                           const QList<Stechgruppe>& gruppen);

// Whether a shoot-off has decided between two finalists (slots) of one tie after shot 10, by
// the rule of Stechgruppen: the shot 11..15 that set them apart, 0 while they are still tied
// (also while one of them has yet to fire the shot they wait for) or when they were no tie.
int Entscheidungsschuss(const Zustand& z, const QList<Stechgruppe>& gruppen, int sortierung,
                        int slotA, int slotB);
// The finalist is in a tie whose next shoot-off shot is still to be fired.
bool ImOffenenStechen(const QList<Stechgruppe>& gruppen, int slot);
// The 1-based first place of every tie with a shoot-off shot still to be fired, in place order.
QList<int> OffeneStechplaetze(const QList<Stechgruppe>& gruppen);
// The place shown for finalist slot after shot bisSchuss in the order: 1-based, 0 when the
// slot is not ranked. For printouts and anyone else who has no computation at hand.
int AngezeigterPlatz(const Zustand& z, int sortierung, int bisSchuss, int slot);

struct Tabellenzeile {
    QString Platz; // empty for a shared place
    QString StartNr;
    QString Name;
    QString Spalte3;
    QString Spalte4;
    QString Abstand; // empty in the last row
    // The deciding shoot-off shot and its ring value ("Ss1 10.3"), empty unless a shoot-off
    // decided this place; shown beside the total.
    QString Stechwert;
    // The finalist is in a shoot-off still open (ImOffenenStechen).
    bool Stechen = false;
};

// One row per place of the last computation, as the window's table shows them.
QList<Tabellenzeile> Tabellenzeilen(const Zustand& z, const Rangliste& r, int sortierung);

// Finalists of the shoot-off after shot 10, in place order.
struct StechschussEintrag {
    int32_t StartNr = 0;
    QString Name;
    float Wert = 0;
};
QList<StechschussEintrag> StechschussEintraege(const Zustand& z, const Rangliste& r);

// "Stechschuss um Platz 2 + 6 ": the first place of every tie group, joined by "+ ".
QString StechschussText(const Rangliste& r);
// The same for the given 1-based places (OffeneStechplaetze); empty for none.
QString StechschussText(const QList<int>& plaetze);

} // namespace tarvik
