// The average field of the participant dialog: any text read back as hundredths, and any key
// sequence typed into it. The first byte splits the input into a start text and keys.

#include "participants/ringschnitt.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    if (groesse == 0) return 0;
    const size_t teilung = std::min<size_t>(daten[0], groesse - 1);
    const QString anfang =
        QString::fromLatin1(reinterpret_cast<const char*>(daten + 1), qsizetype(teilung));
    (void)tarvik::RingschnittHundertstel(anfang);

    tarvik::RingschnittFeld feld{anfang, int(teilung / 2)};
    for (size_t i = 1 + teilung; i < groesse; ++i) {
        const qsizetype vorher = feld.text.size();
        const QChar taste = daten[i] == 0x7f ? tarvik::RingschnittRuecktaste : QChar(daten[i]);
        feld = tarvik::RingschnittTaste(feld, taste);
        if (feld.cursor < 0 || feld.cursor > feld.text.size()) std::abort();
        if (feld.text.size() > vorher + 1) std::abort();
        (void)tarvik::RingschnittHundertstel(feld.text);
    }
    return 0;
}
