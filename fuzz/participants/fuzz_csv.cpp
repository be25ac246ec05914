// Any bytes as a finalist list: reading and taking over must neither crash nor hang, and never
// put more finalists into a final than it holds.
#include "participants/csvimport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const QByteArray inhalt(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(groesse));
    const tarvik::CsvListe liste = tarvik::CsvLesen(inhalt);
    tarvik::Zustand klassisch;
    tarvik::CsvUebernehmen(klassisch, liste, false, nullptr);
    if (klassisch.TeilnehmerAnzahl > tarvik::MaxTeilnehmer) std::abort();
    tarvik::Zustand z;
    z.Ausscheidung = tarvik::NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    tarvik::CsvUebernehmen(z, liste, true, nullptr);
    if (z.Ausscheidung->Anzahl() > z.Ausscheidung->Kurs.MaxTeilnehmer) std::abort();
    return 0;
}
