/*
 * Draws the three landscape pages of an elimination final: the result list with the single shots,
 * the graphic of places over the shots, and the start list. Each drawing function derives a Raster
 * from the painter's device, lets Kopf draw the header and return the y where the body starts,
 * draws the body and closes with Fuss. The standings come from BerechneAusscheidung, which the
 * graphic calls again for each shot up to the requested one. The Drucke functions wrap one drawing
 * each in a QuerAuftrag job and leave the date at its default, the current day.
 */
#include "ausscheidungsdruck.h"

#include "ergebnisdruck.h"

#include "ranking/ausscheidungsanzeige.h"
#include "ranking/ausscheidungsrang.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tarvik {

namespace {

// Page units: u a 250th of the width, v a 36th of the height.
struct Raster {
    int breite, hoehe;
    double u, v;
    int X(double einheiten) const { return static_cast<int>(einheiten * u); }
    int Y(double einheiten) const { return static_cast<int>(einheiten * v); }
};

// Keeps u and v as fractions, so a position is cut to whole device units only once, in X or Y. On
// a page 5125 wide u is 20.5 and X(10) gives 205, where a whole-number unit would give 200.
Raster RasterVon(const QPainter& p) {
    const int b = p.device()->width();
    const int h = p.device()->height();
    return {b, h, b / 250.0, h / 36.0};
}

// Text cut with "…" to a width, in a size of the page's device.
QString Passend(QPainter& p, int punkte, const QString& text, int breite) {
    // The metrics are made for the page's device; screen metrics would cut the text at the wrong
    // place. A negative width counts as 0.
    return QFontMetrics(DruckSchrift(punkte), p.device())
        .elidedText(text, Qt::ElideRight, std::max(0, breite));
}

void Rechts(QPainter& p, int punkte, int xRechts, int y, const QString& text) {
    DruckText(p, punkte, xRechts - DruckBreite(p, punkte, text), y, text);
}

void Mitte(QPainter& p, int punkte, int xMitte, int y, const QString& text) {
    DruckText(p, punkte, xMitte - DruckBreite(p, punkte, text) / 2, y, text);
}

// Header lines, title and date; returns y below them.
int Kopf(QPainter& p, const Raster& r, const Ausscheidungsfinale& f, const QString& titel,
         const QString& untertitel, const QDate& datum) {
    // The pen stays set after the return, so the caller's later lines use it until it sets
    // another. It is at least 1 wide because Qt takes a width of 0 for a cosmetic pen.
    p.setPen(QPen(Qt::black, std::max(1, r.X(0.15))));
    int y = r.Y(1.2);
    for (const QString& zeile : f.Kopfzeilen) {
        // An empty header line takes no height, so the title and the whole body move up by one
        // line.
        if (zeile.isEmpty()) continue;
        DruckText(p, 14, r.X(10), y, Passend(p, 14, zeile, r.X(230)));
        y += r.Y(1.1);
    }
    y += r.Y(0.4);
    DruckText(p, 15, r.X(10), y, titel);
    Rechts(p, 10, r.X(240), y, Datumszeile(datum));
    y += r.Y(1.3);
    DruckText(p, 11, r.X(10), y, untertitel);
    y += r.Y(1.2);
    p.drawLine(r.X(10), y, r.X(240), y);
    return y + r.Y(0.3);
}

void Fuss(QPainter& p, const Raster& r) {
    const int y = r.hoehe - r.Y(1.6);
    p.drawLine(r.X(10), y, r.X(240), y);
    Rechts(p, 7, r.X(240), y + r.Y(0.2), DruckFusszeile());
}

QString Standtext(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    QString t = f.Kurs.Bezeichnung;
    if (st.Beendet) return t + QStringLiteral(" – Endstand");
    t += QStringLiteral(" – Stand nach Schuss %1").arg(st.NachSchuss);
    if (st.Stechen) t += QStringLiteral(" (Stechen offen)");
    return t;
}

// Indexed by Medaille; Bemerkung reads it only for 1 to 3, so other values print no medal.
const char* const kMedaillen[] = {"", "Gold", "Silber", "Bronze"};

// What the second line of a finalist says: elimination, shoot-off shots, deductions, medal.
QString Bemerkung(const Ausscheidungsfinale& f, const AusscheidungsStand& st,
                  const AusscheidungsPlatz& pl) {
    const AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(pl.Teilnehmer)];
    QStringList teile;
    if (pl.Medaille >= 1 && pl.Medaille <= 3) teile << QString::fromUtf8(kMedaillen[pl.Medaille]);
    if (pl.AusgeschiedenNach > 0)
        teile << QStringLiteral("ausgeschieden nach Schuss %1").arg(pl.AusgeschiedenNach);
    if (pl.ImStechen) teile << QStringLiteral("im Stechen");
    // Shoot-offs and deductions that came after the shot the standings are for are left out, so an
    // earlier standing reads as it did then.
    for (const auto& [punkt, schuesse] : t.Stechschuesse) {
        if (punkt > st.NachSchuss) continue;
        QStringList werte;
        for (const AFSchuss& s : schuesse)
            if (s.Abgegeben()) werte << AFRingText(s.Ringe);
        // A shoot-off in which no shot has been fired yet gives no text. The word "Schuss" stands
        // only before the course's last shot; earlier points are given as the bare number.
        if (!werte.isEmpty())
            teile << QStringLiteral("Stechen nach %1: %2")
                         .arg(punkt == f.Kurs.Schuesse ? QStringLiteral("Schuss %1").arg(punkt)
                                                       : QString::number(punkt),
                              werte.join(QStringLiteral("  ")));
    }
    // The reason is filled in last, so a percent sign followed by a digit in it is not taken for a
    // place marker.
    for (const AFAbzug& a : t.Abzuege)
        if (a.Schuss <= st.NachSchuss)
            teile << QStringLiteral("Abzug %1 bei Schuss %2%3")
                         .arg(ZehntelText(a.Ringe))
                         .arg(a.Schuss)
                         .arg(a.Grund.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(a.Grund));
    return teile.join(QStringLiteral(" · "));
}


} // namespace

QString TitelAusscheidungsliste() { return QStringLiteral("Finale Ergebnisliste"); }
QString TitelAusscheidungsgrafik() { return QStringLiteral("Finale Platzgrafik"); }
QString TitelStartliste() { return QStringLiteral("Finale Startliste"); }

void ZeichneAusscheidungsliste(QPainter& p, const Ausscheidungsfinale& f, int nachSchuss,
                               const QDate& datum) {
    const Raster r = RasterVon(p);
    const AusscheidungsStand st = BerechneAusscheidung(f, nachSchuss);
    const Ablauf& kurs = f.Kurs;
    // At most 60 shots get a column, whatever the course says; the row loop below runs over the
    // columns made here, not over the course.
    const int n = std::min(kurs.Schuesse, 60);
    int y = Kopf(p, r, f, QStringLiteral("Ergebnisliste"), Standtext(f, st), datum);

    // Columns: place, number, name/club, the shots with a sum after every series, the total.
    const int xPlatz = r.X(14), xNr = r.X(21), xName = r.X(23);
    std::vector<int> spalten; // right edge of each shot column (0-based shot)
    std::vector<std::pair<int, int>> serien; // (right edge of the sum, stretch index)
    const double links = 78, rechts = 226;
    // A shot takes one width unit and a series sum is counted as one more, but its column advances
    // by 1.25. With 24 shots and 2 series, w is 148 / 26, about 5.69, and the last sum ends near
    // 228.8, still left of the total at 240.
    int breiteEinheiten = n;
    for (const Abschnitt& a : kurs.Abschnitte)
        if (a.IstSerie()) breiteEinheiten += 1;
    const double w = (rechts - links) / std::max(1, breiteEinheiten);
    double x = links;
    for (size_t i = 0; i < kurs.Abschnitte.size(); ++i) {
        const Abschnitt& a = kurs.Abschnitte[i];
        for (int s = a.ErsterSchuss; s <= a.LetzterSchuss && s <= n; ++s) {
            x += w;
            spalten.push_back(r.X(x));
        }
        if (a.IstSerie()) {
            x += w * 1.25;
            serien.emplace_back(r.X(x), static_cast<int>(i));
        }
    }
    const int xSumme = r.X(240);
    // The text size follows the width of a shot column in device units, so it depends on the
    // printer's resolution as well as on the number of shots.
    const int klein = w * r.u < 130 ? 7 : 8;

    // Column heads.
    DruckText(p, 9, r.X(10), y, QStringLiteral("Pl."));
    Rechts(p, 9, xNr, y, QStringLiteral("Nr."));
    DruckText(p, 9, xName, y, QStringLiteral("Name / Verein"));
    for (int s = 0; s < static_cast<int>(spalten.size()); ++s)
        Rechts(p, klein, spalten[static_cast<size_t>(s)], y, QString::number(s + 1));
    // The number is the stretch's position in the course, not a count of the series. If the second
    // of three stretches is no series, the heads read S1 and S3.
    for (const auto& [xs, i] : serien)
        Rechts(p, klein, xs, y, QStringLiteral("S%1").arg(i + 1));
    Rechts(p, 9, xSumme, y, QStringLiteral("Summe"));
    y += r.Y(1.0);
    const int tabelleOben = y;
    p.drawLine(r.X(10), y, r.X(240), y);
    y += r.Y(0.2);

    const int zeile = r.Y(1.85);
    for (const AusscheidungsPlatz& pl : st.Plaetze) {
        const AFTeilnehmer& t = f.Teilnehmer[static_cast<size_t>(pl.Teilnehmer)];
        // The shots of an eliminated finalist end at his elimination: out after shot 12, he shows
        // 1 to 12 even in the standings after shot 20.
        const int bis = pl.AusgeschiedenNach > 0 ? pl.AusgeschiedenNach : st.NachSchuss;
        Rechts(p, 10, xPlatz, y, QString::number(pl.Platz));
        Rechts(p, 10, xNr, y, QString::number(t.StartNr));
        DruckText(p, 10, xName, y, Passend(p, 10, t.Name, r.X(links) - xName - r.X(1)));
        DruckText(p, 8, xName, y + r.Y(0.8), Passend(p, 8, t.Verein, r.X(links) - xName - r.X(1)));
        for (int s = 1; s <= static_cast<int>(spalten.size()); ++s)
            if (s <= bis) Rechts(p, klein, spalten[static_cast<size_t>(s - 1)], y, AFRingText(t.Wert(s)));
        for (const auto& [xs, i] : serien) {
            const Abschnitt& a = kurs.Abschnitte[static_cast<size_t>(i)];
            // A series sum appears only when the finalist has reached the last shot of that
            // series; a part sum would look like a finished one.
            if (a.LetzterSchuss > bis) continue;
            int32_t summe = 0;
            // A negative shot value adds nothing to the series.
            for (int s = a.ErsterSchuss; s <= a.LetzterSchuss; ++s) summe += std::max(0, t.Wert(s));
            Rechts(p, klein, xs, y, ZehntelText(summe));
        }
        Rechts(p, 10, xSumme, y, ZehntelText(pl.Summe));
        const QString bemerkung = Bemerkung(f, st, pl);
        if (!bemerkung.isEmpty())
            DruckText(p, 7, r.X(links) + r.X(1), y + r.Y(0.85),
                      Passend(p, 7, bemerkung, r.X(240) - r.X(links) - r.X(1)));
        y += zeile;
        p.drawLine(r.X(10), y - r.Y(0.1), r.X(240), y - r.Y(0.1));
    }
    // The series and the elimination points as vertical lines over the whole table.
    for (const auto& serie : serien) {
        // These lines wait until the rows are drawn, because only then is y the bottom of the
        // table.
        const int xl = serie.first + r.X(0.6);
        p.drawLine(xl, tabelleOben, xl, y - r.Y(0.1));
    }
    QPen strich(Qt::black, std::max(1, r.X(0.08)), Qt::DashLine);
    p.save();
    p.setPen(strich);
    // The points depend on the number of finalists. One without a shot column is passed over,
    // which also keeps the index into spalten in range.
    for (int punkt : kurs.AusscheidungenFuer(f.Anzahl()))
        if (punkt >= 1 && punkt <= static_cast<int>(spalten.size())) {
            const int xl = spalten[static_cast<size_t>(punkt - 1)] + r.X(0.5);
            p.drawLine(xl, tabelleOben, xl, y - r.Y(0.1));
        }
    p.restore();
    Fuss(p, r);
}

void ZeichneAusscheidungsgrafik(QPainter& p, const Ausscheidungsfinale& f, int nachSchuss,
                                const QDate& datum) {
    const Raster r = RasterVon(p);
    // The clamp keeps k inside the course, and k sizes the table of places below, where index 0
    // stays unused.
    const int k = std::clamp(nachSchuss, 0, f.Kurs.Schuesse);
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    int y = Kopf(p, r, f, QStringLiteral("Platzgrafik"), Standtext(f, st), datum);
    const int m = f.Anzahl();
    const int schuesse = std::max(1, f.Kurs.Schuesse);
    const QList<QColor> farben = Ranggrafikfarben(std::max(1, m));

    // The row of every finalist after every shot up to k: his position in the standings, so
    // that finalists sharing a place still get lines of their own.
    std::vector<std::vector<int>> platz(static_cast<size_t>(m),
                                        std::vector<int>(static_cast<size_t>(k + 1), 0));
    // The row is the index in the standings plus 1, not the place itself. Two finalists sharing
    // second place come at indexes 1 and 2 and get rows 2 and 3. A finalist absent from the
    // standings keeps 0, which the drawing lifts to row 1.
    for (int s = 1; s <= k; ++s) {
        const AusscheidungsStand a = BerechneAusscheidung(f, s);
        for (size_t i = 0; i < a.Plaetze.size(); ++i)
            platz[static_cast<size_t>(a.Plaetze[i].Teilnehmer)][static_cast<size_t>(s)] =
                static_cast<int>(i) + 1;
    }

    const int x0 = r.X(62), x1 = r.X(205);
    const int yOben = y + r.Y(1.4);
    const int yUnten = r.hoehe - r.Y(3.2);
    const double dx = double(x1 - x0) / schuesse;
    // A single finalist gets a step of 0, which avoids dividing by zero.
    const double dy = m > 1 ? double(yUnten - yOben) / (m - 1) : 0;
    // Shots stand in the middle of their slot: with x0 = 1000 and dx = 100, shot 1 lies at 1050
    // and shot 2 at 1150.
    auto X = [&](int s) { return x0 + static_cast<int>((s - 0.5) * dx); };
    auto Y = [&](int pl) { return yOben + static_cast<int>((pl - 1) * dy); };

    // Shot numbers, place numbers, elimination points.
    for (int s = 1; s <= schuesse; ++s)
        Mitte(p, 8, X(s), y, QString::number(s));
    for (int pl = 1; pl <= m; ++pl) {
        Rechts(p, 9, x0 - r.X(1), Y(pl) - r.Y(0.35), QString::number(pl));
        p.save();
        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.drawLine(x0, Y(pl), x1, Y(pl));
        p.restore();
    }
    p.save();
    p.setPen(QPen(Qt::black, std::max(1, r.X(0.08)), Qt::DashLine));
    for (int punkt : f.Kurs.AusscheidungenFuer(m)) {
        // Half a slot further right, the line falls between the elimination shot and the next one.
        const int xl = X(punkt) + static_cast<int>(dx / 2);
        p.drawLine(xl, yOben - r.Y(0.5), xl, yUnten + r.Y(0.5));
    }
    p.restore();

    // One line per finalist, a cross where he was eliminated.
    for (int t = 0; t < m; ++t) {
        const AFTeilnehmer& ft = f.Teilnehmer[static_cast<size_t>(t)];
        const int raus = st.AusgeschiedenNach(t);
        const int bis = raus > 0 ? raus : k;
        // The list holds at least one colour, so the remainder is defined; should there be more
        // finalists than colours, they start again from the first.
        QPen stift(farben.value(t % farben.size()), std::max(2, r.X(0.35)));
        p.setPen(stift);
        QPoint vorher;
        for (int s = 1; s <= bis; ++s) {
            const QPoint pt(X(s), Y(std::max(1, platz[static_cast<size_t>(t)][static_cast<size_t>(s)])));
            if (s > 1) p.drawLine(vorher, pt);
            p.drawEllipse(pt, r.X(0.35), r.X(0.35));
            vorher = pt;
        }
        // Names left at the place after the first shot, right where the line ends.
        const int start = k >= 1 ? platz[static_cast<size_t>(t)][1] : t + 1;
        p.setPen(Qt::black);
        Rechts(p, 9, x0 - r.X(4), Y(std::max(1, start)) - r.Y(0.35),
               Passend(p, 9, QStringLiteral("%1 %2").arg(ft.StartNr).arg(ft.Name), r.X(45)));
        // With k at 0 nobody has a point, so neither a cross nor a name on the right is drawn.
        if (bis >= 1) {
            const QPoint ende(X(bis), Y(std::max(1, platz[static_cast<size_t>(t)][static_cast<size_t>(bis)])));
            if (raus > 0) {
                p.setPen(QPen(Qt::black, std::max(2, r.X(0.3))));
                const int d = r.X(0.9);
                p.drawLine(ende + QPoint(-d, -d), ende + QPoint(d, d));
                p.drawLine(ende + QPoint(-d, d), ende + QPoint(d, -d));
                DruckText(p, 7, ende.x() + r.X(1.2), ende.y() - r.Y(0.3),
                          QStringLiteral("Platz %1").arg(st.Von(t) ? st.Von(t)->Platz : 0));
            } else if (bis == k && st.Von(t)) {
                // The name stands beyond the last shot of the course, not where the line ends now,
                // so the names on the right form one column while the final is still running.
                DruckText(p, 9, X(schuesse) + r.X(3), ende.y() - r.Y(0.35),
                          Passend(p, 9, QStringLiteral("%1. %2").arg(st.Von(t)->Platz).arg(ft.Name),
                                  r.X(38)));
            }
        }
    }
    // Replaces the wide or coloured pen left by the last finalist before the footer line is drawn.
    p.setPen(Qt::black);
    Fuss(p, r);
}

void ZeichneStartliste(QPainter& p, const Ausscheidungsfinale& f, const QDate& datum) {
    const Raster r = RasterVon(p);
    p.setPen(Qt::black);
    int y = Kopf(p, r, f, QStringLiteral("Startliste"), f.Kurs.Bezeichnung, datum);
    const int xNr = r.X(24), xName = r.X(30), xVerein = r.X(110), xVk = r.X(200);
    DruckText(p, 10, r.X(10), y, QStringLiteral("Stand"));
    Rechts(p, 10, xNr, y, QStringLiteral("Nr."));
    DruckText(p, 10, xName, y, QStringLiteral("Name"));
    DruckText(p, 10, xVerein, y, QStringLiteral("Verein"));
    Rechts(p, 10, xVk, y, QStringLiteral("Vorkampf"));
    DruckText(p, 10, r.X(208), y, QStringLiteral("Scheibe"));
    y += r.Y(1.2);
    p.drawLine(r.X(10), y, r.X(240), y);
    y += r.Y(0.4);
    int stand = 1;
    // The stand is simply the position in the participant list, counted from 1; the start number
    // is printed beside it and may differ.
    for (const AFTeilnehmer& t : f.Teilnehmer) {
        DruckText(p, 12, r.X(10), y, QString::number(stand++));
        Rechts(p, 12, xNr, y, QString::number(t.StartNr));
        DruckText(p, 12, xName, y, Passend(p, 12, t.Name, xVerein - xName - r.X(2)));
        DruckText(p, 12, xVerein, y, Passend(p, 12, t.Verein, r.X(170) - xVerein));
        // A preliminary result of 0 or less leaves the column blank.
        if (t.Vorkampf > 0) Rechts(p, 12, xVk, y, ZehntelText(t.Vorkampf));
        // Type 1 prints LP; any other value falls back to LG.
        DruckText(p, 12, r.X(208), y, t.Scheibentyp == 1 ? QStringLiteral("LP") : QStringLiteral("LG"));
        y += r.Y(1.6);
    }
    Fuss(p, r);
}

bool DruckeAusscheidungsliste(Druckziel& ziel, const Ausscheidungsfinale& f, int nachSchuss) {
    return QuerAuftrag(ziel, TitelAusscheidungsliste(),
                   [&](QPainter& p) { ZeichneAusscheidungsliste(p, f, nachSchuss); });
}

bool DruckeAusscheidungsgrafik(Druckziel& ziel, const Ausscheidungsfinale& f, int nachSchuss) {
    return QuerAuftrag(ziel, TitelAusscheidungsgrafik(),
                   [&](QPainter& p) { ZeichneAusscheidungsgrafik(p, f, nachSchuss); });
}

bool DruckeStartliste(Druckziel& ziel, const Ausscheidungsfinale& f) {
    return QuerAuftrag(ziel, TitelStartliste(), [&](QPainter& p) { ZeichneStartliste(p, f); });
}

} // namespace tarvik
