#include "rangtexte.h"

#include "core/text1252.h"

#include <QLocale>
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

} // namespace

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
    const char* vergleich = sortierung == srtDifferenz ? "%4.2f" : "%4.1f";
    for (int platz = 0; platz < n; ++platz) {
        const int p = r.Rangfolge[platz];
        if (p < 0 || p >= MaxTeilnehmer) continue;
        const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        const TAnzeigewert& a = r.Anzeigewerte[platz];
        Tabellenzeile zeile;

        // A place is shared when the values agree in the decimals shown.
        bool geteilt = false;
        if (platz > 0) {
            const double hier = Zurueckgelesen(QString::asprintf(vergleich, double(a.Wert)));
            const double davor = Zurueckgelesen(
                QString::asprintf(vergleich, double(r.Anzeigewerte[platz - 1].Wert)));
            geteilt = hier == davor;
        }
        if (!geteilt) zeile.Platz = QString::number(platz + 1);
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

} // namespace tarvik
