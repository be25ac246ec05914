#include "rangtexte.h"

#include "core/text1252.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Fixed point with the given decimals, as long as the integer digits fit the precision;
// beyond it the value goes to scientific notation, which only a broken file reaches.
QString Festkomma(float wert, int nachkomma, int genauigkeit) {
    const double w = wert;
    const double grenze = std::pow(10.0, genauigkeit);
    if (std::fabs(w) >= grenze) return QString::asprintf("%.*E", genauigkeit - 1, w);
    return QString::asprintf("%.*f", nachkomma, w);
}

// Reads a formatted value back; only the decimals shown take part in comparisons.
double Zurueckgelesen(const QString& text) {
    return QLocale::c().toDouble(text.trimmed());
}

// Slot on a place, -1 when there is none.
int SlotAuf(const Rangliste& r, int platz) {
    if (platz < 0 || platz >= std::min(r.Teilnehmer, MaxTeilnehmer)) return -1;
    const int p = r.Rangfolge[platz];
    return p >= 0 && p < MaxTeilnehmer ? p : -1;
}

bool WerteGleich(const Rangliste& r, int sortierung, int a, int b) {
    // A place is shared when the values agree in the decimals shown.
    const char* vergleich = sortierung == srtDifferenz ? "%4.2f" : "%4.1f";
    return Zurueckgelesen(QString::asprintf(vergleich, double(r.Anzeigewerte[a].Wert))) ==
           Zurueckgelesen(QString::asprintf(vergleich, double(r.Anzeigewerte[b].Wert)));
}

} // namespace

int Entscheidungsschuss(const Zustand& z, const QList<Stechgruppe>& gruppen, int sortierung,
                        int slotA, int slotB) {
    for (const Stechgruppe& g : gruppen) {
        if (!g.Teilnehmer.contains(slotA) || !g.Teilnehmer.contains(slotB)) continue;
        for (const auto& o : g.Offen)
            if (o.Teilnehmer.contains(slotA) && o.Teilnehmer.contains(slotB)) return 0;
        // Apart: until the shot that split them both fired the same keys.
        const TTeilnehmerSatz* tn = z.WettkampfDaten.Teilnehmer;
        for (int s = FinalschussAnzahl + 1; s <= SchussAnzahl; ++s)
            if (Stechschluessel(tn[slotA], sortierung, s) !=
                Stechschluessel(tn[slotB], sortierung, s))
                return s;
        return 0;
    }
    return 0;
}

bool ImOffenenStechen(const QList<Stechgruppe>& gruppen, int slot) {
    for (const Stechgruppe& g : gruppen)
        for (const auto& o : g.Offen)
            if (o.Schuss > 0 && o.Teilnehmer.contains(slot)) return true;
    return false;
}

QList<int> OffeneStechplaetze(const QList<Stechgruppe>& gruppen) {
    QList<int> plaetze;
    for (const Stechgruppe& g : gruppen)
        for (const auto& o : g.Offen)
            if (o.Schuss > 0) plaetze.append(o.ErsterPlatz + 1);
    std::sort(plaetze.begin(), plaetze.end());
    return plaetze;
}

Platzanzeige PlatzAnzeigen(const Zustand& z, const Rangliste& r, int sortierung, int platz) {
    return PlatzAnzeigen(z, r, sortierung, platz, Stechgruppen(z, sortierung, r.BisSchuss));
}

Platzanzeige PlatzAnzeigen(const Zustand& z, const Rangliste& r, int sortierung, int platz,
                           const QList<Stechgruppe>& gruppen) {
    Platzanzeige anzeige;
    const int n = std::min(r.Teilnehmer, RanglistenTeilnehmer(z));
    if (platz < 0 || platz >= n) return anzeige;
    // For places a and b with equal values: the shoot-off shot that decided between them.
    auto entscheidung = [&](int a, int b) {
        const int sa = SlotAuf(r, a);
        const int sb = SlotAuf(r, b);
        return sa < 0 || sb < 0 ? 0 : Entscheidungsschuss(z, gruppen, sortierung, sa, sb);
    };
    // The first place of the run of places tied with this one.
    int erster = platz;
    while (erster > 0 && WerteGleich(r, sortierung, erster - 1, erster) &&
           entscheidung(erster - 1, erster) == 0)
        --erster;
    anzeige.Platz = erster + 1;
    anzeige.Geteilt = erster < platz;
    // Decided by a shoot-off: the later of the shots that set it apart from its equal
    // neighbours, as long as it shares the place with none of them.
    bool nochGleich = anzeige.Geteilt;
    int stechschuss = 0;
    for (const int nachbar : {platz - 1, platz + 1}) {
        if (nachbar < 0 || nachbar >= n || !WerteGleich(r, sortierung, platz, nachbar)) continue;
        const int s = entscheidung(platz, nachbar);
        if (s == 0) nochGleich = true;
        stechschuss = std::max(stechschuss, s);
    }
    if (!nochGleich) anzeige.Stechschuss = stechschuss;
    return anzeige;
}

int AngezeigterPlatz(const Zustand& z, int sortierung, int bisSchuss, int slot) {
    if (slot < 0 || slot >= RanglistenTeilnehmer(z)) return 0;
    const Rangliste r = Berechne(z, sortierung, bisSchuss);
    for (int platz = 0; platz < r.Teilnehmer; ++platz)
        if (r.Rangfolge[platz] == slot) return PlatzAnzeigen(z, r, sortierung, platz).Platz;
    return 0;
}

QString NullMarke() {
    return QStringLiteral("\u00B1 0");
}

QString Werttext(float wert, int sortierung) {
    // "%+ 5.2f": the blank flag gives way to the plus, so this is "%+5.2f".
    if (sortierung == srtDifferenz)
        return wert == 0.0f ? NullMarke() : QString::asprintf("%+5.2f", double(wert));
    return QString::asprintf("%4.1f", double(wert));
}

QString Abstandstext(float abstand, int sortierung) {
    if (abstand == 0.0f) return NullMarke();
    // Only the start order (N = 0) has a lower value above a higher one; its gap gets the
    // minus sign alone rather than "+-".
    if (abstand < 0)
        return QString::asprintf(sortierung == srtDifferenz ? "%4.2f" : "%4.1f", double(abstand));
    return QString::asprintf(sortierung == srtDifferenz ? "+%4.2f" : "+%4.1f", double(abstand));
}

QString Reihenfolgetext(int sortierung, int bisSchuss) {
    static const char* const kNach[] = {"Summe Vorergebnis+Finalergebnis", "Finalergebnis",
                                        "Differenz zu Schnitt Vorergebnis"};
    const char* nach = kNach[std::clamp(sortierung, 0, 2)];
    return QStringLiteral("Reihenfolge nach Finalschuss Nr. %1, sortiert nach %2")
        .arg(bisSchuss)
        .arg(QString::fromUtf8(nach));
}

QString AusgabeTitel(int sortierung, int bisSchuss, const QString& finaldatei) {
    return Reihenfolgetext(sortierung, bisSchuss) + QStringLiteral(" [%1]").arg(finaldatei);
}

QStringList Spaltentitel(int sortierung) {
    switch (sortierung) {
    case srtFinalergebnis:
        return {QString(), "StartNr.", "Name", "Summe", "Schnitt", QString()};
    case srtDifferenz:
        return {QString(), "StartNr.", "Name", "Vor-Erg.", "Differenz", QString()};
    default:
        return {QString(), "StartNr.", "Name", "Vor-Erg.", "Summe", QString()};
    }
}

QList<Tabellenzeile> Tabellenzeilen(const Zustand& z, const Rangliste& r, int sortierung) {
    QList<Tabellenzeile> zeilen;
    const int n = std::min(r.Teilnehmer, RanglistenTeilnehmer(z));
    const QList<Stechgruppe> gruppen = Stechgruppen(z, sortierung, r.BisSchuss);
    for (int platz = 0; platz < n; ++platz) {
        const int p = r.Rangfolge[platz];
        if (p < 0 || p >= MaxTeilnehmer) continue;
        const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        const TAnzeigewert& a = r.Anzeigewerte[platz];
        Tabellenzeile zeile;

        const Platzanzeige anzeige = PlatzAnzeigen(z, r, sortierung, platz, gruppen);
        zeile.Stechen = ImOffenenStechen(gruppen, p);
        if (!anzeige.Geteilt) zeile.Platz = QString::number(anzeige.Platz);
        if (anzeige.Stechschuss > 0)
            zeile.Stechwert = QString::asprintf(
                "Ss%d %.1f", anzeige.Stechschuss - FinalschussAnzahl,
                double(std::max(t.Schuss[anzeige.Stechschuss - 1].Ringe, 0)) / 100.0);
        zeile.StartNr = QString::number(t.StartNr);
        zeile.Name = TextLesen(t.Name);
        switch (sortierung) {
        case srtFinalergebnis:
            zeile.Spalte3 = Festkomma(a.Wert, 1, 5);
            zeile.Spalte4 = Festkomma(a.Schnitt, 2, 5);
            break;
        case srtDifferenz:
            zeile.Spalte3 = QString::asprintf(
                "%4.2f", double(static_cast<long double>(t.VorkampfSchnitt) * 0.01L));
            zeile.Spalte4 = Werttext(a.Wert, sortierung);
            break;
        default:
            zeile.Spalte3 = QString::number(t.VorkampfErgebnis);
            zeile.Spalte4 = QString::asprintf("%4.1f", double(a.Wert));
            break;
        }
        if (platz < n - 1) zeile.Abstand = Abstandstext(a.Abstand, sortierung);
        zeilen.append(zeile);
    }
    return zeilen;
}

QList<StechschussEintrag> StechschussEintraege(const Zustand& z, const Rangliste& r) {
    QList<StechschussEintrag> eintraege;
    const int n = std::min(r.Teilnehmer, RanglistenTeilnehmer(z));
    for (int platz = 0; platz < n; ++platz) {
        if (r.StechPlatz[platz] <= 0) continue;
        const int p = r.Rangfolge[platz];
        if (p < 0 || p >= MaxTeilnehmer) continue;
        const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        eintraege.append({t.StartNr, TextLesen(t.Name), r.Anzeigewerte[platz].Wert});
    }
    return eintraege;
}

QString StechschussText(const Rangliste& r) {
    QString text = QStringLiteral("Stechschuss um Platz ");
    bool erste = true;
    const int n = std::clamp(r.Teilnehmer, 0, MaxTeilnehmer);
    for (int platz = 0; platz < n; ++platz) {
        if (r.StechPlatz[platz] <= 0) continue;
        // A new group starts where the run of tied places starts or where another tie
        // group follows directly.
        if (platz > 0 && r.StechPlatz[platz - 1] == r.StechPlatz[platz]) continue;
        if (!erste) text += QStringLiteral("+ ");
        erste = false;
        text += QString::asprintf("%d ", platz + 1);
    }
    return text;
}

QString StechschussText(const QList<int>& plaetze) {
    if (plaetze.isEmpty()) return {};
    QString text = QStringLiteral("Stechschuss um Platz ");
    for (int i = 0; i < plaetze.size(); ++i)
        text += (i ? QStringLiteral("+ ") : QString()) + QString::asprintf("%d ", plaetze[i]);
    return text;
}

} // namespace tarvik
