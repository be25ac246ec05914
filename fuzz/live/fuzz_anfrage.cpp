// Any bytes as what a spectator's browser sent to the live server: the head is taken only
// whole, only for GET and HEAD, within its limits, and never reads past what was sent.
#include "live/httpanfrage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    const QByteArray eingang(reinterpret_cast<const char*>(daten), qsizetype(laenge));
    constexpr qsizetype kKopf = 8 * 1024;
    constexpr qsizetype kKoerper = 8 * 1024;
    const tarvik::Anfragekopf k = tarvik::AnfragekopfLesen(eingang, kKopf, kKoerper);
    if (k.Status == 200) {
        const tarvik::HttpAnfrage& a = k.Anfrage;
        if (k.Verbraucht <= 0 || k.Verbraucht > eingang.size() || k.Verbraucht > kKopf + 4)
            std::abort();
        if (a.Methode != "GET" && a.Methode != "HEAD") std::abort();
        if (!a.Pfad.startsWith('/') || a.Pfad.contains('?')) std::abort();
        if (a.Laenge < 0 || a.Laenge > kKoerper) std::abort();
    } else if (k.Status != 0 && k.Status != 400 && k.Status != 405 && k.Status != 413 &&
               k.Status != 431 && k.Status != 505) {
        std::abort();
    }
    return 0;
}
