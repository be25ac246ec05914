/*
 * Draws start-number cards and splits them into print jobs according to the StNr settings.
 * Startnummernauftraege groups the slots by sheet, DruckeStartnummern starts one job per group on
 * the target, and ZeichneStartnummer places the lines of each card. Positions are multiples of a
 * unit taken from the page height, so the layout follows the resolution of the device. Every text
 * goes through Mittig, which skips empty ones; that is how options that are off leave no trace.
 */
#include "startnummernkarte.h"

#include "core/text1252.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tarvik {

namespace {

// Centred on the page's middle; a text wider than the rules is set smaller until it fits,
// so that a long name or header never runs off the sheet.
void Mittig(QPainter& p, int punkte, int mitte, int breite, int y, const QString& text) {
    if (text.isEmpty()) return;
    int groesse = punkte;
    int w = DruckBreite(p, groesse, text);
    while (w > breite && groesse > 1) {
        // Shrinks in proportion but by at least one point, so the loop ends: at 50 points, a text
        // 2000 wide for a space of 1500 goes to 37. The product is formed in 64 bits because
        // device pixels times points may exceed an int.
        groesse = std::max(1, std::min(groesse - 1, int(qint64(groesse) * breite / w)));
        w = DruckBreite(p, groesse, text);
    }
    DruckText(p, groesse, mitte - w / 2, y, text);
}

QString Kopfzeilen234(const TWettkampfDaten& d) {
    // %s expects UTF-8 here, and the byte arrays live until the call returns. Three empty lines
    // still give two blanks.
    return QString::asprintf("%s %s %s", TextLesen(d.Kopfzeile2).toUtf8().constData(),
                             TextLesen(d.Kopfzeile3).toUtf8().constData(),
                             TextLesen(d.Kopfzeile4).toUtf8().constData());
}

QString Scheibentyp(const Zustand& z, const TTeilnehmerSatz& t) {
    // A type byte from a foreign file may name no known target.
    if (t.Scheibentyp < 0 || t.Scheibentyp >= z.ScheibentypNamen.size()) return QString();
    return z.ScheibentypNamen[t.Scheibentyp];
}

} // namespace

QString Vorkampftext(const TTeilnehmerSatz& t, bool ergebnis, bool schnitt) {
    // The average is stored in hundredths: 975 prints as 9.75.
    const double s = double(t.VorkampfSchnitt) / 100.0;
    if (ergebnis && schnitt)
        return QString::asprintf("Vorkampf  %d  Ringe, Schnitt  %4.2f  Ringe", t.VorkampfErgebnis,
                                 s);
    if (ergebnis) return QString::asprintf("Vorkampf  %d  Ringe", t.VorkampfErgebnis);
    if (schnitt) return QString::asprintf("Ringschnitt Vorkampf:  %4.2f  Ringe", s);
    return QString();
}

void ZeichneStartnummer(QPainter& p, const Zustand& z, int slot, int t) {
    if (slot < 0 || slot >= MaxTeilnehmer) return;
    const TKonfiguration& k = z.Konfiguration;
    const TTeilnehmerSatz& tn = z.WettkampfDaten.Teilnehmer[slot];
    const int W = p.device()->width();
    const int H = p.device()->height();
    const int mitte = W / 2;
    p.setPen(QPen(Qt::black, 2));
    const QString name = k.StNrName ? TextLesen(tn.Name) : QString();
    const QString vorkampf = Vorkampftext(tn, k.StNrErgebnis, k.StNrSchnitt);
    const QString typ = k.StNrScheibentyp ? Scheibentyp(z, tn) : QString();
    // Slots count from 0, start numbers from 1.
    const QString nummer = QString::asprintf("%d", slot + 1);

    if (k.StNrA4) {
        // With a height of 4900, u is 140, the upper rule lies at 490 and the number starts at
        // 1330.
        const int u = H / 35;
        const int x0 = 2 * (W / 215);
        const int x1 = W - W / 215;
        const int breite = x1 - x0;
        Mittig(p, 15, mitte, breite, u, TextLesen(z.WettkampfDaten.Kopfzeile1));
        Mittig(p, 15, mitte, breite, 2 * u, Kopfzeilen234(z.WettkampfDaten));
        const int r = int(3.5 * u);
        p.drawLine(x0, r, x1, r);
        Mittig(p, 50, mitte, breite, u + r, name);
        Mittig(p, 270, mitte, breite, 6 * u + r, nummer);
        // The qualification line moves up by two units when the target type is printed below it.
        Mittig(p, 40, mitte, breite, k.StNrScheibentyp ? H - 8 * u : H - 6 * u, vorkampf);
        Mittig(p, 40, mitte, breite, H - 5 * u, typ);
        p.drawLine(x0, H - 2 * u, x1, H - 2 * u);
        Mittig(p, 7, mitte, breite, H - 2 * u + u / 6, DruckFusszeile());
        return;
    }
    const int u = H / 60;
    const int x0 = 2 * (W / 100);
    const int x1 = W - W / 100;
    const int breite = x1 - x0;
    // Lower end of the card, 29 units below its top. For the second card, t is 32 units and o is
    // 61, which puts the lower rule at 59.5 of the 60 units of the page.
    const int o = t + 29 * u;
    Mittig(p, 15, mitte, breite, t, TextLesen(z.WettkampfDaten.Kopfzeile1));
    const int g = int(t + 1.5 * u);
    Mittig(p, 15, mitte, breite, g, Kopfzeilen234(z.WettkampfDaten));
    const int r = int(g + 1.5 * u);
    p.drawLine(x0, r, x1, r);
    Mittig(p, 40, mitte, breite, u + r, name);
    Mittig(p, 180, mitte, breite, 5 * u + r, nummer);
    Mittig(p, 30, mitte, breite, int(k.StNrScheibentyp ? o - 7.5 * u : o - 5.5 * u), vorkampf);
    Mittig(p, 30, mitte, breite, int(o - 4.5 * u), typ);
    const int unten = int(o - 1.5 * u);
    p.drawLine(x0, unten, x1, unten);
    Mittig(p, 6, mitte, breite, unten + u / 6, DruckFusszeile());
}

QList<QList<int>> Startnummernauftraege(const Zustand& z) {
    const int n = std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    QList<QList<int>> auftraege;
    if (n == 0) return auftraege;
    const TKonfiguration& k = z.Konfiguration;
    if (!k.StNrAlle) {
        // StNrAb counts from 1 and may lie outside the present list: 12 with 8 finalists gives
        // slot 7, and 0 gives slot 0.
        auftraege.append(QList<int>{std::clamp<int>(k.StNrAb, 1, n) - 1});
        return auftraege;
    }
    const int jeBlatt = k.StNrA4 ? 1 : 2;
    // Five finalists at two per sheet give the jobs {0, 1}, {2, 3} and {4}.
    for (int i = 0; i < n; i += jeBlatt) {
        QList<int> blatt{i};
        if (jeBlatt == 2 && i + 1 < n) blatt.append(i + 1);
        auftraege.append(blatt);
    }
    return auftraege;
}

bool DruckeStartnummern(Druckziel& ziel, const Zustand& z) {
    const bool a4 = z.Konfiguration.StNrA4 != 0;
    bool gut = true;
    bool erster = true;
    for (const QList<int>& blatt : Startnummernauftraege(z)) {
        const QString titel = erster ? QStringLiteral("TarvikStartnrAlle")
                              : a4   ? QStringLiteral("TarvikStartnrA4")
                                     : QStringLiteral("TarvikStartnrA5");
        erster = false;
        QPainter* p = ziel.Beginne(titel, a4 ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!p) {
            gut = false;
            // A job that cannot start costs only its own sheet; the following ones are still
            // tried.
            continue;
        }
        // Read after Beginne, which sets the orientation and with it the height. The full-sheet
        // card ignores the top passed below.
        const int u = p->device()->height() / 60;
        for (int i = 0; i < blatt.size(); ++i)
            ZeichneStartnummer(*p, z, blatt[i], i == 0 ? u : 32 * u);
        // Beende stands on the left so that it is called even after an earlier failure. On a
        // collecting target it does not yet cover the writing of the document, which the caller
        // checks with Abschliessen.
        gut = ziel.Beende() && gut;
    }
    return gut;
}

} // namespace tarvik
