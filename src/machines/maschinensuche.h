#pragma once
// Probing ports for a ring-reading machine with the components' Test, in the order the
// settings dialog uses: at each port RM III, then Rika, then SAM; the first answer wins.
// The texts are those the dialog shows. Everything runs on the calling thread.

#include "rikacom.h"
#include "rm3wincom.h"
#include "samcom.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace tarvik {

// The numbers of MaschinenTyp.
enum MaschinenTypNr : int { kTypRm3 = 0, kTypRika = 1, kTypSam = 2 };

// "Disag RM III", "Rika SAG 2", "SAM 4000"; empty for another number.
QString MaschinenTypName(int typ);

// The three components that probe (the settings dialog holds its own three).
struct MaschinenTests {
    TRm3WinCom& rm3;
    TRikaCom& rika;
    TSamCom& sam;
};

struct TestErgebnis {
    bool gefunden = false;
    bool testErgebnis = false; // what Test returned (for the Rika: the second call)
    QString text;              // model name (RM III) or version digits (Rika)
    QString meldung;           // the message the settings dialog shows
};

// Throws serial::PortError when the port cannot be opened. The Rika is asked twice; only the
// second answer counts, and only with a version text.
TestErgebnis MaschineTesten(const MaschinenTests& k, int typ, const QString& port);

// "V%1.2f" of the digits (100 when they are not a number): "201" gives "V2.01".
QString RikaVersion(const QString& ziffern);

struct SuchErgebnis {
    bool gefunden = false;
    int typ = -1;
    int portIndex = -1;
    QString port;
    QString text;
    QString meldung;          // with "Übernehmen ?" when found, else "Keine Maschine gefunden !"
    bool abgebrochen = false; // stopped through abbruch; nothing counts then
};

// Sweeps over the ports, once for each of the dialog's machine entries (three). Throws
// serial::PortError at the first port that cannot be opened; nothing after it is probed.
// The callback hears of every probe before it starts. When abbruch becomes true (from any
// thread) no further probe starts and the search ends as abgebrochen; to cut a running probe
// short as well, also stop the components' ports.
SuchErgebnis MaschineSuchen(const MaschinenTests& k, const QStringList& ports,
                            const std::function<void(int typ, const QString& port)>& probe = {},
                            int durchgaenge = 3, const std::atomic<bool>* abbruch = nullptr);

// The serial ports the system lists, in natural order of their names.
QStringList SystemSchnittstellen();

} // namespace tarvik
