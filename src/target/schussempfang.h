#pragma once
// What the target window does with a machine's message, without widgets: reading ring value
// and position from the three machines' texts, the resume position, and storing a shot at the
// shared cursor with the advance rule. The window and `tarvikfinal maschine empfang` use the
// same functions, so both read a text the same way.

#include "core/zustand.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace tarvik {

enum class MaschinenArt { Rm3 = 0, Rika = 1, Sam = 2 };
// "Disag RM III", "Rika SAG 2, V 2.01", "SAM 4000"; 0 or less is the RM III.
QString MaschinenName(int maschinenTyp);

struct Maschinenschuss {
    int32_t Ringe = 0;  // hundredths
    int32_t X = 0;      // hundredths of a millimetre, to the right
    int32_t Y = 0;      // hundredths of a millimetre, downward
    bool Frage = false; // the machine asks the operator to look ("?")
};

struct Lesung {
    enum class Art {
        KeinSchuss, // a text that stores nothing (RM III "STA", "WSC=", ...)
        Schuss,
        Fehler,   // a field is no number: nothing is stored, fehler holds the message
        Neustart, // RM III "WSE": the machine restarted and wants its settings again
    };
    Art art = Art::KeinSchuss;
    Maschinenschuss schuss;
    QString fehler;
};

// Texts as the components deliver them. Numbers are always read with "." as the separator.
Lesung Rm3TextLesen(const QString& text);
Lesung SamTextLesen(const QString& text);
Lesung RikaTextLesen(const QString& text);
// By MaschinenTyp (0 RM III, 1 Rika, 2 SAM); any other type reads nothing.
Lesung MaschinentextLesen(int maschinenTyp, const QString& text);

// The slot after the last stored shot: (finalist, shot); the finalist may be n, which
// CursorNormalisieren wraps to the first finalist of the next shot. After the tenth shot of
// the last finalist: the next slot of an open shoot-off, or, with none open, the last shot.
std::pair<int, int> FortsetzPosition(const Zustand& z);
// The slot of the next shoot-off shot (finalist, shot): of the open shoot-offs in the order
// the operator last chose, the lowest shot still to be fired, and the first finalist in start
// order who has not fired it. None when no shoot-off is open.
std::optional<std::pair<int, int>> Stechschussslot(const Zustand& z);
void CursorNormalisieren(Zustand& z);

// "E 1".."E 10", "S 1".."S 5".
QString SchussBezeichnung(int schuss);

// What storing one shot did.
struct Speicherung {
    bool gespeichert = false; // false without finalists, or when keinStechschuss
    // The shot came after the final shots while no shoot-off is open: it belongs to nobody.
    bool keinStechschuss = false;
    int teilnehmer = 0;
    int schuss = 0;
    TSchuss vorher{};
    TSchuss nachher{};
    // The slot held a machine shot before (wrap-around, or the operator went back).
    bool maschinenschussErsetzt = false;
};

// Stores a shot at the cursor: when the slot there already holds a machine shot, the cursor
// first moves on to the next finalist (after the last one: the first, with the next shot).
// After the tenth shot of the last finalist and in the shoot-off columns (where a typed value
// takes the slot too) it moves to Stechschussslot instead; with no shoot-off open nothing is
// stored. Ring value above 0 marks the position valid; otherwise the flag stays.
Speicherung SchussSchreiben(Zustand& z, const Maschinenschuss& schuss);

} // namespace tarvik
