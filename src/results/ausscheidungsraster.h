#pragma once
// The results grid of the elimination final without widgets: its columns (Nr., Name,
// qualification, shots 1..Kurs.Schuesse, shoot-off columns where a tie needs them), the text,
// colour and lock of every cell, and how typed cells go back into the final. TFormErgebnisse
// shows it beside the classic grid (ergebnisraster.h) when an elimination final is loaded.
//
// Row r (1..n) belongs to finalist r-1 in start order, as in the classic grid.

#include "ergebnisraster.h"

#include "ranking/ausscheidungsstellen.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

struct AFSpalte {
    enum class Art { Nr, Name, Vorkampf, Schuss, Stechschuss };
    Art art = Art::Nr;
    int Schuss = 0; // competition shot, 1-based
    int Punkt = 0;  // shoot-off: the elimination point
    int Index = 0;  // shoot-off: 0-based
    bool operator==(const AFSpalte&) const = default;
    bool IstSchuss() const { return art == Art::Schuss || art == Art::Stechschuss; }
};

// Columns for the final as it stands: after each elimination point with a tie (or stored
// shoot-off shots) its shoot-off columns, as many as were fired and one more while open.
std::vector<AFSpalte> AFSpalten(const Ausscheidungsfinale& f, const AusscheidungsStand& st);

// "Nr.", "Name", "  Vk", "1".."24", "St16/1".
QString AFKopfText(const AFSpalte& s);
// A thicker line after the column: the end of a series, an elimination point or its
// shoot-off columns.
bool AFGrenzeDanach(const Ausscheidungsfinale& f, const std::vector<AFSpalte>& spalten, int spalte);

// The slot of a shot column for finalist teilnehmer.
AFStelle AFStelleVon(int teilnehmer, const AFSpalte& s);

struct AFZelle {
    QString text;
    bool gesperrt = false; // no shot may be typed here (sperrgrund says why)
    bool grau = false;     // after the finalist's elimination or outside the shoot-off
    QString sperrgrund;
};
AFZelle AFZellenInhalt(const Ausscheidungsfinale& f, const AusscheidungsStand& st, int teilnehmer,
                       const AFSpalte& spalte);

struct AFZellenfehler {
    int zeile = 0;
    int spalte = 0;
    QString meldung;
};

// Writes changed shot cells back: a cell counts as changed when its text differs from what
// it was filled with (gefuellt). Empty deletes the shot; a typed value has no position and
// no machine and keeps the value it replaced. Refused with a message: a cell that is no number,
// a value outside 0 to 10.9, hundredths in decimal scoring, a shot after the finalist's
// elimination or outside the shoot-off. Stops at the first refused cell; the cells before it
// are stored. geaendert says what changed (one slot: which).
std::optional<AFZellenfehler>
AFZurueckschreiben(Zustand& z, const std::vector<AFSpalte>& spalten,
                   const std::function<QString(int zeile, int spalte)>& zelle,
                   const std::function<QString(int zeile, int spalte)>& gefuellt,
                   Rueckschreibung* geaendert = nullptr);

// The four status-bar panels for a finalist of the elimination final.
QStringList AFStatusTexte(const Zustand& z, int teilnehmer);

} // namespace tarvik
