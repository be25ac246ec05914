// Any bytes as a final file, dumped as tarvikfinal zeige does: the text must be valid JSON
// whatever the names and numbers hold.
#include "cli/zeige.h"
#include "core/finaldatei.h"
#include "core/konfiguration.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    tarvik::Zustand z;
    tarvik::KonfigVorgaben(z);
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge));
    if (!tarvik::FinaleAusBytes(z, roh)) return 0;
    QJsonParseError fehler{};
    const QJsonDocument dokument =
        QJsonDocument::fromJson(tarvik::cli::FinaleAlsJson(z.WettkampfDaten), &fehler);
    if (fehler.error != QJsonParseError::NoError || !dokument.isObject()) __builtin_trap();
    return 0;
}
