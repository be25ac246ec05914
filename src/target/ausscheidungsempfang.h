#pragma once
// Machine shots of the elimination final, without widgets: where the next shot goes (the
// cursor rule), storing a shot there and its journal line. The target window only moves the
// cursor and shows it.
//
// The cursor rule: while a series runs, either all its shots of one finalist in turn ("nach
// Schütze", as targets are read after a series) or shot by shot across the finalists ("nach
// Schuss"); in single shots each finalist still in, in start order; in an open shoot-off only
// its tied finalists. Eliminated finalists are skipped. The next shot goes to the first slot
// in that order that holds no shot yet.

#include "schussempfang.h"
#include "schussjournal.h"

#include "ranking/ausscheidungsstellen.h"

#include <QDateTime>
#include <QString>

namespace tarvik {

enum class Serienfolge { NachSchuetze, NachSchuss };

// The slot the next machine shot goes to; not Gueltig when nothing is left to fire.
AFStelle NaechsteStelle(const Ausscheidungsfinale& f, Serienfolge folge);

// What storing one shot did.
struct AFSpeicherung {
    bool gespeichert = false;
    AFStelle stelle;
    AFSchuss vorher;
    AFSchuss nachher;
    bool maschinenschussErsetzt = false;
};

// Stores a machine shot of the elimination final: at the operator's cursor when that slot may
// be fired and holds no machine shot, otherwise at NaechsteStelle; nothing when no slot is left.
// Decimal scoring keeps whole tenths (the hundredths are cut off). Position, machine, time and
// the value replaced are kept with the shot. The one place a machine shot of this kind is put
// into the final: the caller makes it durable and only then acknowledges it.
AFSpeicherung AusscheidungsschussSpeichern(Zustand& z, const AFStelle& cursor, Serienfolge folge,
                                           const Maschinenschuss& schuss, const QString& maschine,
                                           const QDateTime& zeit);

// Journal lines in the grammar of the classic ones ("Tln 2 (Name) Schuss 16: Ringe ...").
QString AFSchussWerte(const AFSchuss& s);
bool AFGespeichertJournalieren(Schussjournal& j, const Ausscheidungsfinale& f,
                               const QString& maschine, const QString& text,
                               const AFSpeicherung& s);
bool AFGeloeschtJournalieren(Schussjournal& j, const Ausscheidungsfinale& f, const AFStelle& s,
                             const AFSchuss& vorher);

} // namespace tarvik
