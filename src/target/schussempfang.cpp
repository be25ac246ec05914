#include "schussempfang.h"

#include "core/finaldaten.h"
#include "machines/comport.h"
#include "ranking/stechen.h"
#include "results/ergebnisraster.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace tarvik {

namespace {

// A decimal number as the program reads typed numbers: blanks around it, one optional sign,
// "." as the separator whatever the locale.
std::optional<long double> Dezimal(const QString& text) {
    const QByteArray roh = text.trimmed().toLatin1();
    const char* anfang = roh.constData();
    const char* ende = anfang + roh.size();
    if (anfang != ende && *anfang == '+') ++anfang;
    if (anfang == ende || (roh.startsWith('+') && *anfang == '-')) return std::nullopt;
    long double wert = 0;
    const auto [rest, fehler] = std::from_chars(anfang, ende, wert, std::chars_format::general);
    if (fehler != std::errc{} || rest != ende || !std::isfinite(wert)) return std::nullopt;
    return wert;
}

// Truncation toward zero; a value beyond int32 gives the nearest limit instead of undefined
// behaviour.
int32_t Abschneiden(long double wert) {
    if (std::isnan(wert)) return 0;
    if (wert >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    if (wert <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(wert);
}

Lesung Fehler(const QString& feld) {
    Lesung l;
    l.art = Lesung::Art::Fehler;
    l.fehler = UmwandlungsMeldung(feld.trimmed());
    return l;
}

// The rest after the first ";"; without one, the whole text.
QString NachSemikolon(const QString& s) {
    return s.mid(s.indexOf(QLatin1Char(';')) + 1);
}
// The text before the first ";"; without one, nothing.
QString BisSemikolon(const QString& s) {
    const qsizetype i = s.indexOf(QLatin1Char(';'));
    return i < 0 ? QString() : s.left(i);
}

// Characters von..bis, 1-based, as far as the text reaches.
QString Spalten(const QString& text, int von, int bis) {
    return text.mid(von - 1, bis - von + 1);
}

bool Fragezeichen(const QString& text) {
    return text.size() >= 37 && text[36] == QLatin1Char('?');
}

// The SAM and Rika scale their positions by 0.96 and 0.98. Computed in 80-bit extended
// precision, as the stored values always were: the double nearest 0.96 lies just below it, so
// 100 gives 95, not 96. Where long double is only a double (MSVC, some ARM targets) the products
// round to the exact value and 100 would give 96; x86-64 GCC and Clang have the 80-bit type.
int32_t Skaliert(long double wert, double faktor) {
    const long double roh = std::trunc(wert * 100.0L * static_cast<long double>(faktor));
    return Abschneiden(std::trunc(roh * 0.01L));
}

Lesung LageLesen(const QString& text, int32_t ringe, int xVon, int xBis, int yVon, int yBis,
                 double faktor) {
    Lesung l;
    l.art = Lesung::Art::Schuss;
    l.schuss.Ringe = ringe;
    l.schuss.Frage = Fragezeichen(text);
    // A coordinate that is no whole number counts as 1000.
    const int v = GanzeZahl(Spalten(text, xVon, xBis)).value_or(1000);
    const int w = GanzeZahl(Spalten(text, yVon, yBis)).value_or(1000);
    l.schuss.X = Skaliert(v, faktor);
    l.schuss.Y = Skaliert(-static_cast<long double>(w), faktor);
    return l;
}

} // namespace

QString MaschinenName(int maschinenTyp) {
    switch (maschinenTyp) {
    case 1:
        return QStringLiteral("Rika SAG 2, V 2.01");
    case 2:
        return QStringLiteral("SAM 4000");
    default:
        return QStringLiteral("Disag RM III");
    }
}

Lesung Rm3TextLesen(const QString& text) {
    Lesung l;
    if (text.startsWith(QLatin1String("WSE"))) {
        l.art = Lesung::Art::Neustart;
        return l;
    }
    if (!text.startsWith(QLatin1String("SCH="))) return l;
    const QString r1 = NachSemikolon(text);
    const QString a = BisSemikolon(r1);
    const std::optional<int32_t> ringe = InHundertstel(a.trimmed());
    if (!ringe) return Fehler(a);
    const QString r2 = NachSemikolon(r1);
    const QString b = BisSemikolon(r2);
    const std::optional<long double> abstand = Dezimal(b);
    if (!abstand) return Fehler(b);
    const QString r3 = NachSemikolon(r2);
    const QString c = BisSemikolon(r3);
    const std::optional<long double> richtung = Dezimal(c);
    if (!richtung) return Fehler(c);

    const float d = static_cast<float>(*abstand);
    const float grad = static_cast<float>(*richtung);
    const float winkel = static_cast<float>(grad * 0.017453292519943295L);
    l.art = Lesung::Art::Schuss;
    l.schuss.Ringe = *ringe;
    l.schuss.X = Abschneiden(std::sin(static_cast<long double>(winkel)) * d);
    l.schuss.Y = Abschneiden(-(std::cos(static_cast<long double>(winkel)) * d));
    return l;
}

Lesung SamTextLesen(const QString& text) {
    const QString feld = Spalten(text, 32, 35);
    const std::optional<int32_t> ringe = InHundertstel(feld.trimmed());
    if (!ringe) return Fehler(feld);
    return LageLesen(text, *ringe, 44, 48, 50, 54, 0.96);
}

Lesung RikaTextLesen(const QString& text) {
    const QString feld = Spalten(text, 33, 35);
    const std::optional<long double> zehntel = Dezimal(feld);
    if (!zehntel) return Fehler(feld);
    return LageLesen(text, HundertstelAusWert(*zehntel * 10.0L), 43, 48, 50, 55, 0.98);
}

Lesung MaschinentextLesen(int maschinenTyp, const QString& text) {
    switch (maschinenTyp) {
    case 0:
        return Rm3TextLesen(text);
    case 1:
        return RikaTextLesen(text);
    case 2:
        return SamTextLesen(text);
    default:
        return {};
    }
}

std::optional<std::pair<int, int>> Stechschussslot(const Zustand& z) {
    std::optional<std::pair<int, int>> slot;
    const auto& t = z.WettkampfDaten.Teilnehmer;
    for (const OffenesStechen& o : OffeneStechen(z, z.AnsichtSortierung)) {
        if (o.Schuss <= FinalschussAnzahl) continue;
        for (const int i : o.Teilnehmer) {
            if (t[i].Schuss[o.Schuss - 1].Ringe > 0) continue;
            // The lowest shot first, then the start order.
            if (!slot || o.Schuss - 1 < slot->second ||
                (o.Schuss - 1 == slot->second && i < slot->first))
                slot = std::pair{i, o.Schuss - 1};
            break;
        }
    }
    return slot;
}

std::pair<int, int> FortsetzPosition(const Zustand& z) {
    const int n = std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    const auto& t = z.WettkampfDaten.Teilnehmer;
    int letzter = 0;
    for (int s = 0; s < SchussAnzahl; ++s)
        for (int i = 0; i < n; ++i)
            if (t[i].Schuss[s].Ringe > 0) letzter = s;
    int finalist = -1;
    for (int i = 0; i < n; ++i)
        if (t[i].Schuss[letzter].Ringe > 0) finalist = i;
    // Past the tenth shot of the last finalist only the finalists of an open shoot-off fire;
    // with none open the cursor stays on the last shot.
    if (letzter >= FinalschussAnzahl || (letzter == FinalschussAnzahl - 1 && finalist == n - 1)) {
        if (const auto slot = Stechschussslot(z)) return *slot;
        return {std::max(finalist, 0), letzter};
    }
    return {finalist + 1, letzter};
}

void CursorNormalisieren(Zustand& z) {
    const int n = std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    z.AktSchuss = std::clamp(z.AktSchuss, 0, SchussAnzahl - 1);
    if (z.AktTeilnehmer < 0) z.AktTeilnehmer = 0;
    if (z.AktTeilnehmer > n - 1) {
        z.AktTeilnehmer = 0;
        if (++z.AktSchuss > SchussAnzahl - 1) z.AktSchuss = 0;
    }
}

QString SchussBezeichnung(int schuss) {
    return schuss < FinalschussAnzahl ? QStringLiteral("E %1").arg(schuss + 1)
                                      : QStringLiteral("S %1").arg(schuss - FinalschussAnzahl + 1);
}

Speicherung SchussSchreiben(Zustand& z, const Maschinenschuss& schuss) {
    Speicherung s;
    const int n = std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    // Without finalists there is no slot a shot could belong to.
    if (n == 0) return s;
    if (z.AktTeilnehmer < 0 || z.AktTeilnehmer >= n || z.AktSchuss < 0 ||
        z.AktSchuss >= SchussAnzahl)
        CursorNormalisieren(z);
    auto slot = [&]() -> TSchuss& {
        return z.WettkampfDaten.Teilnehmer[z.AktTeilnehmer].Schuss[z.AktSchuss];
    };
    // A shoot-off slot with a typed value is taken as well: the machine never replaces it
    // unasked.
    const bool belegt =
        slot().LageGueltig > 0 || (z.AktSchuss >= FinalschussAnzahl && slot().Ringe > 0);
    if (belegt) {
        if (z.AktSchuss >= FinalschussAnzahl ||
            (z.AktSchuss == FinalschussAnzahl - 1 && z.AktTeilnehmer == n - 1)) {
            // Beyond the final shots the machine follows the open shoot-offs alone.
            const auto naechster = Stechschussslot(z);
            if (!naechster) {
                s.keinStechschuss = true;
                return s;
            }
            std::tie(z.AktTeilnehmer, z.AktSchuss) = *naechster;
        } else if (++z.AktTeilnehmer >= n) {
            z.AktTeilnehmer = 0;
            ++z.AktSchuss;
        }
    }
    TSchuss& ziel = slot();
    s.gespeichert = true;
    s.teilnehmer = z.AktTeilnehmer;
    s.schuss = z.AktSchuss;
    s.vorher = ziel;
    s.maschinenschussErsetzt = ziel.LageGueltig > 0;
    ziel.X = schuss.X;
    ziel.Y = schuss.Y;
    ziel.Ringe = schuss.Ringe;
    if (schuss.Ringe > 0) ziel.LageGueltig = 1;
    s.nachher = ziel;
    return s;
}

} // namespace tarvik
