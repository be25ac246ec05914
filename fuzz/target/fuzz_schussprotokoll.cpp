// Random journals through the replay: whatever the file holds, every slot written is one of
// the finalists' and every refused line is numbered within the file.

#include "target/schussjournal.h"

#include "core/text1252.h"

#include <cstdlib>

using namespace tarvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const QByteArray journal(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    Zustand z;
    z.TeilnehmerAnzahl = 3;
    for (int i = 0; i < 3; ++i)
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i + 1));
    TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("F.fin"));
    const Nachtrag n = JournalNachtragen(z, journal);
    for (const Speicherung& s : n.uebernommen)
        if (s.teilnehmer < 0 || s.teilnehmer >= 3 || s.schuss < 0 || s.schuss >= SchussAnzahl)
            std::abort();
    const qsizetype zeilen = journal.count('\n') + 1;
    for (const QString& a : n.abgelehnt) {
        bool ok = false;
        const qsizetype nr = a.section(QLatin1Char(' '), 1, 1).chopped(1).toLongLong(&ok);
        if (!ok || nr < 1 || nr > zeilen) std::abort();
    }
    if (const auto text = JournalTextLesen(JournalText(QString::fromUtf8(journal))))
        if (*text != QString::fromUtf8(journal)) std::abort();
    NachtragMeldung(z, n);
    return 0;
}
