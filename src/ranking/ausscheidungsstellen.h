#pragma once
// The slots of the elimination final as the grid and the target window address them: a
// competition shot or a shoot-off shot of one finalist, who may fire there, and the finalists
// tied at an elimination point. No widgets.

#include "ausscheidungsrang.h"

#include "ablauf/ausscheidungsfinale.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace tarvik {

// One slot: a competition shot (Schuss 1..Kurs.Schuesse) or a shoot-off shot (Punkt > 0,
// Stechschuss 0-based).
struct AFStelle {
    int Teilnehmer = -1; // start order; -1: no slot
    int Schuss = 0;
    int Punkt = 0;
    int Stechschuss = 0;

    bool Gueltig() const { return Teilnehmer >= 0 && (Schuss > 0 || Punkt > 0); }
    bool IstStechschuss() const { return Schuss <= 0 && Punkt > 0; }
    bool operator==(const AFStelle&) const = default;
};

// "Schuss 16", "St16/1".
QString AFStellenText(const AFStelle& s);

// The shot stored at the slot; nullptr when there is none (a shoot-off shot beyond the stored
// ones, a finalist or shot out of range).
const AFSchuss* AFSchussAn(const Ausscheidungsfinale& f, const AFStelle& s);
// Ring value at the slot, KeinWert when nothing is stored.
int32_t AFWertAn(const Ausscheidungsfinale& f, const AFStelle& s);

// The standings the operator works with: after the last shot every finalist still in has
// fired, with the shoot-offs up to it.
AusscheidungsStand AktuellerStand(const Ausscheidungsfinale& f);

// The finalists tied for the elimination place (for first at Kurs.Schuesse) after the point,
// start order; empty when the point is not reached in st or nobody is tied there.
std::vector<int> Stechgruppe(const Ausscheidungsfinale& f, const AusscheidungsStand& st, int punkt);

// Those of the tied finalists who fire shoot-off shot i (0-based) at the point: after each
// shot all have fired, only those level on the lowest (for first place the highest) go on;
// empty once the shoot-off was decided before shot i.
std::vector<int> StechgruppeBeiSchuss(const Ausscheidungsfinale& f, const AusscheidungsStand& st,
                                      int punkt, int i);

// Why the finalist may not fire at the slot in the standings st (eliminated before it, not in
// that shoot-off); empty when the slot may be fired.
QString Sperrgrund(const Ausscheidungsfinale& f, const AusscheidungsStand& st, const AFStelle& s);

// Puts a shot at the slot (shoot-off shots before it are made KeinWert as needed); a value of
// KeinWert deletes it (trailing empty shoot-off shots go). False when the slot cannot exist.
bool SchussAnStelle(Ausscheidungsfinale& f, const AFStelle& s, const AFSchuss& schuss);

// A typed value at the slot (KeinWert deletes): no position, no machine, the value it replaces
// kept. False when the slot cannot exist.
bool GetippterSchuss(Ausscheidungsfinale& f, const AFStelle& s, int32_t ringe,
                     const QDateTime& zeit);

// The slot numbers FinaleGeaendert is told for a change at s: the 0-based competition shot,
// or -1 for a shoot-off shot (the finalist's shoot-off shots as a whole).
int AenderungsSchuss(const AFStelle& s);

} // namespace tarvik
