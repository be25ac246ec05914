/*
 * Keeps the final record consistent for the code that shares it: creating an empty one, counting
 * and closing up its slots, and turning decimal values into hundredths. The loops over finalists
 * run from 0 to TeilnehmerAnzahl - 1, so they depend on named slots standing first without gaps.
 * TeilnehmerNachzaehlen restores that order and the count together after foreign bytes have been
 * copied in.
 */
#include "finaldaten.h"

#include "text1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvik {

void KopienAktualisieren(Zustand& z) {
    // The copies are plain byte arrays, so a change in size of either settings block has to stop
    // the build before memcpy runs past an end.
    static_assert(sizeof z.WettkampfDaten.MaschineKopie == sizeof z.Konfiguration.Maschine);
    static_assert(sizeof z.WettkampfDaten.VorgabenKopie == sizeof z.Konfiguration.Vorgaben);
    std::memcpy(z.WettkampfDaten.MaschineKopie, &z.Konfiguration.Maschine, sizeof z.Konfiguration.Maschine);
    std::memcpy(z.WettkampfDaten.VorgabenKopie, &z.Konfiguration.Vorgaben, sizeof z.Konfiguration.Vorgaben);
}

void NeueFinaldaten(Zustand& z, QDate heute) {
    auto& d = z.WettkampfDaten;
    // Zeroing empties the slots as well, since a slot without a first name byte is unused.
    std::memset(&d, 0, sizeof d);
    TextSchreiben(d.Kennung, QStringLiteral("FINALERGFILE V0401"));
    d.TimerStartwert = z.Konfiguration.TimerStartwert;
    d.TimerTon = z.Konfiguration.TimerTon;
    TextSchreiben(d.Kopfzeile1, z.Veranstalter);
    TextSchreiben(d.Kopfzeile2, QStringLiteral("Finalschießen"));
    TextSchreiben(d.Kopfzeile3, QString());
    const QString datum = QString::asprintf("%02d.%02d.%d", heute.day(), heute.month(), heute.year());
    TextSchreiben(d.Kopfzeile4, QStringLiteral("am ") + datum);
    KopienAktualisieren(z);
    z.TeilnehmerAnzahl = 0;
}

int32_t HundertstelAusWert(long double wert) {
    // Rounding to float before truncating lifts a product just below a whole number:
    // 1089.9999999999 becomes 1090 instead of 1089. The price is precision in large values, as
    // float holds whole numbers exactly only up to 16777216.
    const float einfach = static_cast<float>(wert);
    // float -> int of a value outside int32 is undefined: saturate instead.
    if (std::isnan(einfach)) return 0;
    if (einfach >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (einfach <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(einfach);
}

std::optional<int32_t> InHundertstel(const QString& text) {
    QByteArray roh = text.trimmed().toLatin1();
    const char* anfang = roh.constData();
    const char* ende = anfang + roh.size();
    // from_chars does not accept a leading plus, so it is skipped by hand.
    if (anfang != ende && *anfang == '+') ++anfang;
    // One sign only: from_chars would take the '-' of "+-5".
    if (anfang == ende || (roh.startsWith('+') && *anfang == '-')) return std::nullopt;
    long double wert = 0;
    auto [rest, fehler] = std::from_chars(anfang, ende, wert, std::chars_format::general);
    // The whole text has to be consumed: "10,5" stops at the comma and is rejected, while "1e3" is
    // a number and gives 100000.
    if (fehler != std::errc{} || rest != ende || !std::isfinite(wert)) return std::nullopt;
    const long double produkt = wert * 100.0L;
    const float einfach = static_cast<float>(produkt);
    // The largest float below 2^31 is 2147483520; anything beyond does not fit the field.
    if (!(std::fabs(einfach) < 2147483648.0f)) return std::nullopt;
    return static_cast<int32_t>(einfach);
}

int SchussStand(const Zustand& z) {
    int stand = 0;
    const int n = std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    // The highest used position counts, not the number of shots: a single shot at index 7 gives 8
    // even when the earlier ones are missing.
    for (int t = 0; t < n; ++t)
        for (int s = 0; s < SchussAnzahl; ++s)
            if (z.WettkampfDaten.Teilnehmer[t].Schuss[s].Ringe >= 1) stand = std::max(stand, s + 1);
    return stand;
}

bool SlotBenutzt(const TTeilnehmerSatz& t) { return t.Name[0] != '\0'; }

int TeilnehmerZaehlen(const TWettkampfDaten& d) {
    return static_cast<int>(std::count_if(std::begin(d.Teilnehmer), std::end(d.Teilnehmer), SlotBenutzt));
}

void TeilnehmerNachzaehlen(Zustand& z) {
    auto& slots = z.WettkampfDaten.Teilnehmer;
    const int n = TeilnehmerZaehlen(z.WettkampfDaten);
    // A file from elsewhere may hold named slots behind an empty one; loops over 0..n-1 would
    // then miss a finalist. Move them up, so that nobody gets lost.
    const bool luecke = std::any_of(slots, slots + n, [](const TTeilnehmerSatz& t) { return !SlotBenutzt(t); });
    if (luecke) {
        std::stable_partition(std::begin(slots), std::end(slots), SlotBenutzt);
        // Start numbers are rewritten only after a move; a list without gaps keeps the numbers
        // from its file.
        for (int i = 0; i < n; ++i) slots[i].StartNr = i + 1;
    }
    z.TeilnehmerAnzahl = n;
}

int ScheibentypIndex(int typ) { return (typ == 0 || typ == 1) ? typ : 0; }

QString ScheibentypName(const Zustand& z, int typ) {
    const int i = ScheibentypIndex(typ);
    return i < z.ScheibentypNamen.size() ? z.ScheibentypNamen.at(i) : QString();
}

}  // namespace tarvik
