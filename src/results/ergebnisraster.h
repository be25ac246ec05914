#pragma once
// The results grid without widgets: which text each cell shows, how the cells go back into the
// shot slots, what the status bar says and which characters a cell accepts. TFormErgebnisse
// (ergebnisfenster.h) only moves texts between this and its table.
//
// Rows and columns are counted as the grid shows them: row 0 is the header, row r (1..20)
// belongs to finalist slot r-1; columns 0..2 are fixed, column c (3..17) belongs to shot slot c-3.

#include "core/zustand.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvik {

inline constexpr int RasterZeilen = MaxTeilnehmer + 1; // 21
inline constexpr int FesteSpalten = 3;
inline constexpr int RasterSpalten = FesteSpalten + SchussAnzahl; // 18
inline constexpr int ErsteSchussSpalte = FesteSpalten;

inline constexpr std::array<int, FesteSpalten> FesteSpaltenBreiten{40, 211, 45};
inline constexpr int SchussSpaltenBreite = 48;
inline constexpr int RasterZeilenHoehe = 23;

// Header text of a column: "Nr.", "Name", "  Vk", "E 1".."E 10", "S 1".."S 5".
QString KopfText(int spalte);

// A ring value as a cell shows it: "%4.1f" of rings/100, empty for 0 or less.
QString RingText(int32_t ringe);

// Text of the cell in row 1..20 and any column. Slots without a name show no finalist data;
// their shot cells show what is stored there, so that values typed into an empty row are
// neither hidden nor wiped by the next write-back.
QString ZellenText(const Zustand& z, int zeile, int spalte);

// Highest ring value a shot can have in these disciplines, in hundredths.
inline constexpr int32_t HoechsterRingwert = 1090;

// A cell whose text is not a decimal number, or a typed ring value outside 0 to 10.9.
struct Umwandlungsfehler {
    int zeile = 0;
    int spalte = 0;
    QString text;            // without surrounding blanks
    bool ausserhalb = false; // a number, but no ring value
};

// The toolkit's message for a text that is not a number.
QString UmwandlungsMeldung(const QString& text);
// The message for either kind of refused cell; a ring value out of range names the finalist
// (or the row, when it has none) and the shot.
QString FehlerMeldung(const Zustand& z, const Umwandlungsfehler& fehler);

// What a write-back changed: how many shot slots, and which one when it was exactly one.
struct Rueckschreibung {
    int anzahl = 0;
    int teilnehmer = -1; // 0-based slots, -1 unless anzahl is 1
    int schuss = -1;
};

// Writes the shot cells of rows 1..20 back into the slots, row by row, column by column.
// A value that differs from the stored one, or is below 1, replaces it and clears the hit
// position; an unchanged value keeps it. A cell still showing a stored value as the grid
// shows it keeps that value even when it is no ring value (a machine's value is kept as the
// machine sent it); any other value above 10.9 is refused. Stops at the first refused cell:
// the cells before it are stored, the rest are not. Does nothing without finalists.
std::optional<Umwandlungsfehler>
Zurueckschreiben(Zustand& z, const std::function<QString(int zeile, int spalte)>& zelle,
                 Rueckschreibung* geaendert = nullptr);

// The shot number the sorted output ranks after for the cursor in column spalte (E 1 gives 1,
// E 10 gives 10, S 1 gives 11).
int BisSchuss(int spalte);

// The four status-bar panels for the finalist AktTeilnehmer.
QStringList StatusTexte(const Zustand& z);

// Sets every ring value of all 20 slots to 0 and clears the hit positions with them;
// finalists and qualification results stay.
void AlleErgebnisseLoeschen(Zustand& z);

// What the key filter of a cell does with a typed character.
enum class Zeichenfilter {
    Durchlassen, // digits, Enter, Backspace and keys that are no characters (Tab, arrows, ...)
    AlsPunkt,    // comma and point are both entered as a point
    Verwerfen,   // every other character
};
Zeichenfilter ZeichenFiltern(const QString& text);

} // namespace tarvik
