/*
 * Turns the standings of an elimination final into captions, table rows and a chart of the places
 * over the shots. AFSpaltentitel and AFTabellenzeilen take standings the caller has computed and
 * both let an open shoot-off outrank the current section, so caption and values stay in step.
 * AFGrafikZeichnen computes its own standings, takes names and totals from AFTabellenzeilen and
 * the lines from AFPlatzverlauf. Finalists are addressed by start-order index, which also picks
 * their colour.
 */
#include "ausscheidungsausgabe.h"
#include "ausscheidungsanzeige.h"

#include "ranggrafik.h"

#include "core/oberflaeche.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace tarvik {

namespace {

// The shots the table shows after shot k: the series k belongs to as far as fired, or shot k.
std::pair<int, int> Schussbereich(const Ausscheidungsfinale& f, int k) {
    // Without a section for k the range is {0, -1}, so a loop over it runs zero times. Otherwise
    // it ends at k, not at the section's end: a series starting at shot 6 gives {6, 8} for k = 8.
    const Abschnitt* a = f.Kurs.AbschnittVon(k);
    if (!a) return {0, -1};
    return {a->ErsterSchuss, k};
}

} // namespace

QString AFAusgabeTitel(int nachSchuss, const QString& datei) {
    QString titel = QStringLiteral("Reihenfolge nach Schuss Nr. %1").arg(nachSchuss);
    if (!datei.isEmpty()) titel += QStringLiteral(" [%1]").arg(datei);
    return titel;
}

QStringList AFSpaltentitel(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    QString schuesse;
    const int k = st.NachSchuss;
    const Abschnitt* a = f.Kurs.AbschnittVon(k);
    // Tested first because AFTabellenzeilen then fills this column with shoot-off shots, even when
    // shot k lies in a series.
    if (st.Stechen)
        schuesse = QStringLiteral("St%1").arg(st.Stechen->Punkt);
    else if (a && a->IstSerie())
        schuesse = QStringLiteral("Serie %1").arg(f.Kurs.AbschnittIndex(k) + 1);
    else if (k > 0)
        schuesse = QStringLiteral("Schuss %1").arg(k);
    return {QStringLiteral("Platz"),
            QStringLiteral("StartNr."),
            QStringLiteral("Name"),
            QStringLiteral("Summe"),
            schuesse,
            QStringLiteral("Stand")};
}

QList<AFTabellenzeile> AFTabellenzeilen(const Ausscheidungsfinale& f,
                                        const AusscheidungsStand& st) {
    QList<AFTabellenzeile> zeilen;
    const auto [von, bis] = Schussbereich(f, st.NachSchuss);
    int vorigerPlatz = 0;
    for (const AusscheidungsPlatz& p : st.Plaetze) {
        const AFTeilnehmer& t = f.Teilnehmer[size_t(p.Teilnehmer)];
        AFTabellenzeile z;
        // Relies on st.Plaetze being in place order, so that sharers are neighbours: places 1, 2,
        // 2, 4 print as "1.", "2.", "", "4.". Places begin at 1, so the starting value 0 cannot
        // blank the first row.
        z.Platz = p.Platz == vorigerPlatz ? QString() : QStringLiteral("%1.").arg(p.Platz);
        vorigerPlatz = p.Platz;
        z.StartNr = QString::number(t.StartNr);
        z.Name = t.Name;
        z.Summe = ZehntelText(p.Summe);
        z.Ausgeschieden = p.AusgeschiedenNach > 0;
        z.ImStechen = p.ImStechen;
        QStringList werte;
        // While a shoot-off is open only its finalists get values, the others an empty cell.
        // Eliminated finalists have an empty cell either way.
        if (st.Stechen && p.ImStechen) {
            const auto it = t.Stechschuesse.find(st.Stechen->Punkt);
            if (it != t.Stechschuesse.end())
                for (const AFSchuss& s : it->second)
                    if (s.Abgegeben()) werte << ZehntelText(s.Ringe);
        } else if (!z.Ausgeschieden && !st.Stechen) {
            for (int s = von; s <= bis; ++s) {
                // A negative value means not fired; the dash keeps the later shots at their
                // position.
                const int32_t w = t.Wert(s);
                werte << (w >= 0 ? ZehntelText(w) : QStringLiteral("-"));
            }
        }
        z.Schuesse = werte.join(QLatin1Char(' '));
        QStringList stand;
        // BerechneAusscheidung sets ImStechen only when st.Stechen has a value, which makes the
        // dereference in the second branch valid.
        if (z.Ausgeschieden)
            stand << QStringLiteral("ausgeschieden nach %1").arg(p.AusgeschiedenNach);
        else if (p.ImStechen)
            stand << QStringLiteral("Stechen um Platz %1").arg(st.Stechen->Platz);
        // A shoot-off that decided this finalist's place.
        for (const Ausscheidungsschritt& s : st.Ausscheidungen)
            if (s.Stechschuesse > 0 && std::find(s.Gleichstand.begin(), s.Gleichstand.end(),
                                                 p.Teilnehmer) != s.Gleichstand.end()) {
                // s.Stechschuesse is the length of the whole shoot-off; a finalist who left the
                // tie earlier may have fired fewer, and the missing shots are skipped.
                QStringList stech;
                for (int i = 0; i < s.Stechschuesse; ++i)
                    if (t.Stechwert(s.Punkt, i) >= 0) stech << ZehntelText(t.Stechwert(s.Punkt, i));
                if (!stech.isEmpty())
                    stand << QStringLiteral("St%1: %2")
                                 .arg(s.Punkt)
                                 .arg(stech.join(QLatin1Char(' ')));
            }
        int32_t abzug = 0;
        for (const AFAbzug& a : t.Abzuege)
            if (a.Schuss >= 1 && a.Schuss <= st.NachSchuss) abzug += a.Ringe;
        if (abzug > 0) stand << QStringLiteral("Abzug %1").arg(ZehntelText(abzug));
        static const char* const medaillen[] = {"", "Gold", "Silber", "Bronze"};
        // Index 0 of the table is a filler, so the medal number can be used as the index directly.
        if (p.Medaille >= 1 && p.Medaille <= 3) stand << QLatin1String(medaillen[p.Medaille]);
        z.Stand = stand.join(QStringLiteral(", "));
        zeilen << z;
    }
    return zeilen;
}

QString AFStechenText(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    if (!st.Stechen) return {};
    QStringList namen;
    for (int t : st.Stechen->Teilnehmer)
        namen << f.Teilnehmer[size_t(t)].Name;
    return QStringLiteral("Stechen um Platz %1: %2")
        .arg(st.Stechen->Platz)
        .arg(namen.join(QStringLiteral(", ")));
}

// Computes the standings afresh for each shot, k + 1 times in all. Cells not written keep 0, which
// AFGrafikZeichnen reads as the end of a line.
std::vector<std::vector<int>> AFPlatzverlauf(const Ausscheidungsfinale& f, int nachSchuss) {
    const int n = f.Anzahl();
    const int k = std::clamp(nachSchuss, 0, f.Kurs.Schuesse);
    std::vector<std::vector<int>> platz(size_t(n), std::vector<int>(size_t(k) + 1, 0));
    for (int s = 0; s <= k; ++s) {
        const AusscheidungsStand st = BerechneAusscheidung(f, s);
        for (const AusscheidungsPlatz& p : st.Plaetze) {
            // Once out, the finalist's line has ended.
            if (p.AusgeschiedenNach > 0 && p.AusgeschiedenNach < s) continue;
            // At shot 0 all totals are 0 and everyone would share place 1, so the start order
            // stands in: index 2 gives 3. The place is still written at the elimination shot
            // itself, so the line reaches that column.
            platz[size_t(p.Teilnehmer)][size_t(s)] = s == 0 ? p.Teilnehmer + 1 : p.Platz;
        }
    }
    return platz;
}

void AFGrafikZeichnen(QPainter& p, QSize flaeche, const Ausscheidungsfinale& f, int nachSchuss,
                      const QColor& hintergrund) {
    const int n = f.Anzahl();
    const int schuesse = std::max(f.Kurs.Schuesse, 1);
    const int k = std::clamp(nachSchuss, 0, schuesse);
    p.save();
    p.fillRect(QRect(QPoint(0, 0), flaeche), hintergrund);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFont schrift = Ranggrafik::Schrift();
    const QFontMetrics fm(schrift);
    p.setFont(schrift);
    // The standings after k at the right, each line in its finalist's colour.
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    const QList<AFTabellenzeile> zeilen = AFTabellenzeilen(f, st);
    QStringList rechtsTexte;
    int rechtsBreite = 0;
    for (int i = 0; i < int(st.Plaetze.size()) && i < zeilen.size(); ++i) {
        const AusscheidungsPlatz& pl = st.Plaetze[size_t(i)];
        // The place comes from pl because the table's own text is blank for a shared place.
        QString text =
            QStringLiteral("%1. %2  %3").arg(pl.Platz).arg(zeilen[i].Name, zeilen[i].Summe);
        if (pl.AusgeschiedenNach > 0) text += QStringLiteral("  ausgeschieden");
        if (pl.ImStechen) text += QStringLiteral("  Stechen");
        rechtsTexte << text;
        rechtsBreite = std::max(rechtsBreite, fm.horizontalAdvance(text));
    }
    const int links = 30, oben = 28;
    // The texts are measured first because the chart gets the width they leave. They start at
    // rechts + 12, so subtracting 16 leaves 4 pixels at the edge; on a narrow surface the chart
    // keeps 50 pixels and the texts may run past the edge.
    const int rechts = std::max(links + 50, flaeche.width() - rechtsBreite - 16);
    const int unten = std::max(oben + 20, flaeche.height() - 16);
    // With rechts = 430 and 20 shots dx is 20, so shot 5 lies at x = 130; with unten = 238 and 8
    // finalists dy is 30, so place 3 lies at y = 88. schuesse is at least 1 and a lone finalist
    // gets dy 0, which avoids dividing by zero.
    const double dx = double(rechts - links) / schuesse;
    const double dy = n > 1 ? double(unten - oben) / (n - 1) : 0;
    const auto punkt = [&](int s, int platz) {
        return QPointF(links + s * dx, oben + (platz - 1) * dy);
    };
    // The shot numbers, the rows and the elimination points.
    p.setPen(QPen(QColor(150, 150, 150), 0));
    for (int s = 1; s <= schuesse; ++s) {
        const QPointF o = punkt(s, 1);
        TextObenLinks(p, int(o.x()) - fm.horizontalAdvance(QString::number(s)) / 2, 4,
                      QString::number(s));
    }
    for (int platz = 1; platz <= n; ++platz) {
        p.drawLine(punkt(0, platz), punkt(schuesse, platz));
        TextObenLinks(p, 4, int(punkt(0, platz).y()) - fm.height() / 2, QString::number(platz));
    }
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    for (int a : f.Kurs.AusscheidungenFuer(n))
        p.drawLine(punkt(a, 1) - QPointF(0, 8), punkt(a, n) + QPointF(0, 8));

    const std::vector<std::vector<int>> verlauf = AFPlatzverlauf(f, k);
    static const QColor farben[8] = {{200, 0, 0},   {0, 90, 200},  {0, 140, 0},   {200, 120, 0},
                                     {130, 0, 160}, {0, 150, 150}, {120, 80, 40}, {90, 90, 90}};
    for (int t = 0; t < n; ++t) {
        const QColor farbe = farben[t % 8];
        p.setPen(QPen(farbe, 2));
        QPolygonF linie;
        for (int s = 0; s <= k; ++s) {
            const int platz = verlauf[size_t(t)][size_t(s)];
            // A 0 appears only after an elimination, so the first one ends the line for good.
            if (platz <= 0) break;
            linie << punkt(s, platz);
        }
        p.drawPolyline(linie);
        const int raus = st.AusgeschiedenNach(t);
        if (raus > 0 && !linie.isEmpty()) {
            // The elimination: a red cross where the line ends.
            const QPointF e = linie.last();
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(e + QPointF(-5, -5), e + QPointF(5, 5));
            p.drawLine(e + QPointF(-5, 5), e + QPointF(5, -5));
        }
    }
    for (int i = 0; i < rechtsTexte.size(); ++i) {
        // Same index and colour as the finalist's line; a ninth finalist gets the first colour
        // again. The text goes to row i + 1 rather than to its place, so finalists sharing a place
        // do not overprint each other.
        p.setPen(farben[st.Plaetze[size_t(i)].Teilnehmer % 8]);
        TextObenLinks(p, rechts + 12, int(punkt(0, i + 1).y()) - fm.height() / 2, rechtsTexte[i]);
    }
    p.restore();
}

} // namespace tarvik
