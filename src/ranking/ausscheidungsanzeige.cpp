/*
 * Turns the state of an elimination final into one flat display model of texts, numbers and flags.
 * The standings come from BerechneAusscheidung for a chosen shot; the code then picks the stretch
 * of shots to show, the shoot-off whose values matter and the reference totals for the gaps. Only
 * after that are the rows built, since each depends on all three, and the podium is copied from
 * the finished rows.
 */
#include "ausscheidungsanzeige.h"

#include <algorithm>

namespace tarvik {

// Dividing by 100.0 keeps the fraction, which integer division would drop: 1234 becomes "12.3".
QString ZehntelText(int32_t hundertstel) {
    return QString::asprintf("%.1f", hundertstel / 100.0);
}

// Any negative value yields an empty text, so real negative numbers such as deductions need
// ZehntelText.
QString AFRingText(int32_t hundertstel) {
    if (hundertstel < 0) return {};
    return ZehntelText(hundertstel);
}

namespace {

QString Abstandstext(int32_t hundertstel) {
    return QString::asprintf("%+.1f", hundertstel / 100.0);
}

} // namespace

// A negative nachSchuss means the live view; any other value is clamped to the course, so 30 in a
// course of 24 shots shows shot 24.
AusscheidungsAnzeige BerechneAusscheidungsAnzeige(const Ausscheidungsfinale& f, int nachSchuss) {
    AusscheidungsAnzeige a;
    const Ablauf& kurs = f.Kurs;
    const bool jetzt = nachSchuss < 0;
    const int k = jetzt ? LetzterVollstaendigerSchuss(f) : std::clamp(nachSchuss, 0, kurs.Schuesse);
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    a.NachSchuss = k;
    a.Schuesse = kurs.Schuesse;
    a.Beendet = st.Beendet;
    a.Stand = k == 0 ? QStringLiteral("Startreihenfolge") : QStringLiteral("nach Schuss %1").arg(k);

    // The stretch shown: the one under way when its first shots are in, else the last one
    // complete (the first before any shot).
    int index = kurs.AbschnittIndex(std::max(k, 1));
    // The standings stay at k while the shown stretch may already be the next one. If a series
    // ends at k = 5, the first value for shot 6 from a finalist still in switches the columns, but
    // totals and places remain those after shot 5.
    if (jetzt && !st.Stechen && kurs.AbschnittIndex(k + 1) >= 0) {
        const Abschnitt& naechster =
            kurs.Abschnitte[static_cast<size_t>(kurs.AbschnittIndex(k + 1))];
        for (const AusscheidungsPlatz& p : st.Plaetze)
            for (int s = naechster.ErsterSchuss; s <= naechster.LetzterSchuss; ++s)
                if (p.AusgeschiedenNach == 0 &&
                    f.Teilnehmer[static_cast<size_t>(p.Teilnehmer)].Wert(s) >= 0)
                    index = kurs.AbschnittIndex(k + 1);
    }
    const Abschnitt* gezeigt = index >= 0 ? &kurs.Abschnitte[static_cast<size_t>(index)] : nullptr;
    if (gezeigt) {
        // Counts only series, so single shots in between do not raise the number.
        int serie = 0;
        for (int i = 0; i <= index; ++i)
            if (kurs.Abschnitte[static_cast<size_t>(i)].IstSerie()) ++serie;
        a.Abschnitt = gezeigt->IstSerie() ? QStringLiteral("%1. Serie").arg(serie)
                                          : QStringLiteral("Schuss %1").arg(gezeigt->ErsterSchuss);
        if (k == 0 && index == 0 && !gezeigt->IstSerie()) a.Abschnitt.clear();
        for (int s = gezeigt->ErsterSchuss; s <= gezeigt->LetzterSchuss; ++s)
            a.SchussTitel << QString::number(s);
    }

    // The shoot-off whose values stand beside the names: the open one, or the one that just
    // decided the elimination at k.
    int stechPunkt = 0;
    if (st.Stechen) {
        stechPunkt = st.Stechen->Punkt;
        a.StechPlatz = st.Stechen->Platz;
        QStringList namen;
        for (int t : st.Stechen->Teilnehmer)
            namen << f.Teilnehmer[static_cast<size_t>(t)].Name.trimmed();
        QString liste = namen.size() > 1
                            ? namen.mid(0, namen.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" und ") + namen.last()
                            : namen.join(QString());
        a.Stechen = QStringLiteral("Stechen um Platz %1: %2").arg(a.StechPlatz).arg(liste);
    }
    // Announced only at the very shot of the elimination and not while a shoot-off is open. The
    // point of a tie just decided is kept so that its shoot-off values still appear in the rows.
    if (!st.Ausscheidungen.empty() && st.Ausscheidungen.back().Punkt == k) {
        const Ausscheidungsschritt& letzter = st.Ausscheidungen.back();
        if (letzter.Platz >= 3 && !st.Stechen)
            a.Ausscheidung =
                QStringLiteral("Platz %1: %2 ausgeschieden")
                    .arg(letzter.Platz)
                    .arg(f.Teilnehmer[static_cast<size_t>(letzter.Teilnehmer)].Name.trimmed());
        if (!st.Stechen && !letzter.Gleichstand.empty()) stechPunkt = letzter.Punkt;
    }

    // The gap to the elimination place among those still in: above it, how far ahead; on it,
    // how far behind the next one up. With two left, the second's gap to the first.
    std::vector<int32_t> drin;
    for (const AusscheidungsPlatz& p : st.Plaetze)
        if (p.AusgeschiedenNach == 0 && p.Medaille == 0) drin.push_back(p.Summe);
    // Ascending order puts the lowest total first; the loop below finds the next different one, so
    // ties at the bottom are skipped. If all are level, daruber stays equal to unten.
    std::sort(drin.begin(), drin.end());
    const bool abstaende = k > 0 && !st.Beendet && drin.size() >= 2;
    const int32_t unten = drin.empty() ? 0 : drin.front();
    int32_t daruber = unten;
    for (int32_t s : drin)
        if (s > unten) {
            daruber = s;
            break;
        }

    for (const AusscheidungsPlatz& p : st.Plaetze) {
        const AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(p.Teilnehmer)];
        AnzeigeZeile z;
        z.Teilnehmer = p.Teilnehmer;
        z.Platz = p.Platz;
        z.StartNr = t.StartNr;
        z.Name = t.Name;
        z.Verein = t.Verein;
        // The number stays unclamped, while its text is floored at 0 because AFRingText would
        // leave a negative total blank.
        z.Summe = p.Summe;
        // Before the first shot the start order is no ranking yet.
        if (k > 0) z.SummeText = AFRingText(std::max(p.Summe, 0));
        z.AusgeschiedenNach = p.AusgeschiedenNach;
        z.ImStechen = p.ImStechen;
        z.Medaille = p.Medaille;
        // Adds one entry per shot title, blank after the finalist's elimination, so columns stay
        // aligned.
        if (gezeigt)
            for (int s = gezeigt->ErsterSchuss; s <= gezeigt->LetzterSchuss; ++s)
                z.Schuesse << ((p.AusgeschiedenNach != 0 && s > p.AusgeschiedenNach)
                                   ? QString()
                                   : AFRingText(t.Wert(s)));
        if (stechPunkt > 0) {
            const auto it = t.Stechschuesse.find(stechPunkt);
            if (it != t.Stechschuesse.end())
                for (const AFSchuss& s : it->second)
                    if (s.Abgegeben()) z.Stechschuesse << AFRingText(s.Ringe);
        }
        // With totals 10120, 10120, 10150 and 10200, the lowest two are flagged and show "-0.3",
        // the others "+0.3" and "+0.8". With two left nobody is flagged, and only a trailing
        // second gets a gap.
        if (abstaende && p.AusgeschiedenNach == 0) {
            if (drin.size() == 2) {
                if (p.Summe < drin.back()) z.Abstand = Abstandstext(p.Summe - drin.back());
            } else if (p.Summe > unten) {
                z.Abstand = Abstandstext(p.Summe - unten);
            } else {
                z.Gefaehrdet = true;
                if (daruber > unten) z.Abstand = Abstandstext(unten - daruber);
            }
        }
        a.Zeilen << z;
    }
    // Looping by medal first gives the order gold, silver, bronze whatever the row order.
    if (st.Beendet)
        for (int platz = 1; platz <= 3; ++platz)
            for (const AnzeigeZeile& z : a.Zeilen)
                if (z.Medaille == platz) a.Podest << z;
    return a;
}

} // namespace tarvik
