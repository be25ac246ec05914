/*
 * Paints the audience screen in one of two modes, an elimination final or a sorted ranking, with
 * an optional side panel for the clock and a shot's target. Aktualisieren takes the figures from
 * the shared competition state m_z into members; Zeichnen lays them out without changing them, so
 * Aktualisieren has to run again after the state changes. Whether m_af is set decides the mode.
 * Zeichnen cuts strips off the surface and passes what is left to the table, chart or podium. Text
 * is measured against its box, so the picture adapts to the size of the screen.
 */
#include "zuschauerbild.h"

#include "ranking/ranggrafik.h"
#include "ranking/rangtexte.h"
#include "target/schussempfang.h"

#include "core/finaldaten.h"
#include "core/text1252.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// The sorted output's colours: black on the tooltip yellow; the countdown yellow on black.
constexpr QColor kHintergrund{255, 255, 220};
constexpr QColor kKopf{0, 0, 96};
constexpr QColor kGitter{200, 200, 170};
constexpr QColor kStechen{200, 0, 0};
constexpr QColor kZeitGrund{0, 0, 0};
constexpr QColor kZeitSchrift{255, 255, 0};
// The elimination final: the command, eliminated finalists, the place under threat, medals.
constexpr QColor kKommando{0, 90, 40};
constexpr QColor kAusgeschieden{70, 70, 70};
constexpr QColor kGrauGrund{226, 226, 222};
constexpr QColor kGrauSchrift{125, 125, 125};
constexpr QColor kGefahr{255, 218, 200};
constexpr QColor kGold{212, 175, 55};
constexpr QColor kSilber{192, 192, 192};
constexpr QColor kBronze{205, 127, 50};

// The floor of 6 pixels catches sizes derived by integer division: a row font of 8 gives 8 * 6 /
// 10 = 4 for the small print, which is raised to 6. Qt rejects a pixel size of 0.
QFont Schrift(int pixel, bool fett = false) {
    return SansSerif(std::max(pixel, 6), fett);
}

// The largest pixel size at which text fits into the box (width and height).
// The largest pixel size at which text fits into the box (width and height); a text of several
// lines must fit with all of them.
int PassendeGroesse(const QString& text, const QSize& box, bool fett, int hoechstens) {
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    // Starts at the smaller of cap and box height. The loop then takes off a tenth at a time, e.g.
    // 100, 90, 81, 72, 64, and stops at the first size that fits. At 6 it gives up, so a text far
    // too long for its box still comes back with 6 and can overrun.
    int groesse = std::max(6, std::min(hoechstens, box.height()));
    while (groesse > 6) {
        const QFontMetrics fm(Schrift(groesse, fett));
        int breite = 0;
        for (const QString& zeile : zeilen)
            breite = std::max(breite, fm.horizontalAdvance(zeile));
        if (breite <= box.width() && fm.height() * zeilen.size() <= box.height()) break;
        groesse = std::max(6, groesse * 9 / 10);
    }
    return groesse;
}

QString Ordnungstext(int sortierung) {
    switch (sortierung) {
    case srtFinalergebnis:
        return QStringLiteral("nach Finalergebnis");
    case srtDifferenz:
        return QStringLiteral("nach Differenz zu Schnitt Vorergebnis");
    default:
        return QStringLiteral("nach Summe Vorergebnis+Finalergebnis");
    }
}

} // namespace

// Rebuilds what Zeichnen shows. In an elimination final it returns early: the ranking members keep
// their old values, which the drawing does not read while m_af is set, and the shoot-off lists are
// emptied because they belong to the sorted ranking.
void Zuschauerbild::Aktualisieren() {
    if (m_z.Ausscheidung) {
        m_af = BerechneAusscheidungsAnzeige(*m_z.Ausscheidung);
        m_bisSchuss = m_af->NachSchuss;
        m_stechende.clear();
        m_stechplaetze.clear();
        return;
    }
    m_af.reset();
    m_sortierung = std::clamp(m_z.AnsichtSortierung, 0, 2);
    m_grafik = m_z.AnsichtGrafik;
    // Kopf uses this count minus one as an index, so it is held between 0 and SchussAnzahl. The
    // order of steps matters: Berechne needs the sorting and this count, and StechenBestimmen
    // needs both and the ranking.
    m_bisSchuss = std::clamp(SchussStand(m_z), 0, int(SchussAnzahl));
    m_rangliste = Berechne(m_z, m_sortierung, m_bisSchuss);
    StechenBestimmen();
}

void Zuschauerbild::SetzeZeit(Zeitart art, const QString& text, bool laeuft) {
    m_zeitart = art;
    m_zeit = text;
    m_zeitLaeuft = laeuft;
}

// Collects the places and the finalists of the open shoot-offs. The groups say who is tied;
// walking Rangfolge instead of the groups puts the finalists into ranking order, which is the
// order Stechschuss lists their names in.
void Zuschauerbild::StechenBestimmen() {
    m_stechende.clear();
    m_stechplaetze.clear();
    // The ties with a shoot-off shot still to be fired, as every display names them.
    const QList<Stechgruppe> gruppen = Stechgruppen(m_z, m_sortierung, m_bisSchuss);
    m_stechplaetze = OffeneStechplaetze(gruppen);
    const int n = std::min(m_rangliste.Teilnehmer, RanglistenTeilnehmer(m_z));
    for (int platz = 0; platz < n; ++platz) {
        const int slot = m_rangliste.Rangfolge[platz];
        if (slot >= 0 && slot < MaxTeilnehmer && ImOffenenStechen(gruppen, slot))
            m_stechende.append(slot);
    }
}

// The width is 38 percent of the surface but at most four fifths of its height, which limits the
// panel on a very wide screen: 1920 x 1080 yields 729, 3000 x 1000 yields 800 instead of 1140.
// With neither clock nor shot to show, the rectangle is null and has width 0, which gives
// Standbereich the full surface.
QRect Zuschauerbild::Seitenbereich(QSize flaeche) const {
    if (!ZeitSichtbar() && !SchussSichtbar()) return {};
    const int breite = std::min(flaeche.width() * 38 / 100, flaeche.height() * 4 / 5);
    return QRect(flaeche.width() - breite, 0, breite, flaeche.height());
}

QRect Zuschauerbild::Standbereich(QSize flaeche) const {
    const QRect seite = Seitenbereich(flaeche);
    return QRect(0, 0, flaeche.width() - seite.width(), flaeche.height());
}

// Painter state is saved first and restored last, so the hints, fonts and pens set by the helpers
// do not reach the caller. stand is the space still free: each strip drawn at the top or bottom is
// taken off it, and the table, chart or podium gets the rest. Strip heights follow the surface:
// 1080 gives a header of 120.
void Zuschauerbild::Zeichnen(QPainter& p, QSize flaeche) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), flaeche), kHintergrund);

    QRect stand = Standbereich(flaeche);
    const int kopfHoehe = std::max(24, flaeche.height() / 9);
    if (m_af) {
        AFKopf(p, QRect(stand.left(), 0, stand.width(), kopfHoehe));
        stand.setTop(kopfHoehe);
        const int band = std::max(30, flaeche.height() / 9);
        const QString kommando = Kommando();
        if (!kommando.isEmpty()) {
            Band(p, QRect(stand.left(), stand.top(), stand.width(), band), kKommando, kommando);
            stand.setTop(stand.top() + band);
        }
        // The shoot-off outranks the elimination it is for; the podium needs no banner.
        const QString meldung = !m_af->Stechen.isEmpty() ? m_af->Stechen
                                : m_af->Beendet          ? QString()
                                                         : m_af->Ausscheidung;
        if (!meldung.isEmpty()) {
            // bottom() is the last pixel row inside a QRect, hence the + 1. With bottom 1079 and a
            // band of 120 the banner covers 960 to 1079, and the table then ends at 959.
            Band(p, QRect(stand.left(), stand.bottom() - band + 1, stand.width(), band),
                 m_af->Stechen.isEmpty() ? kAusgeschieden : kStechen, meldung);
            stand.setBottom(stand.bottom() - band);
        }
        if (m_af->Beendet)
            AFPodest(p, stand);
        else
            AFTabelle(p, stand);
    } else {
        Kopf(p, QRect(stand.left(), 0, stand.width(), kopfHoehe));
        stand.setTop(kopfHoehe);
        if (StechschussFaellig()) {
            const int hoehe = std::max(40, flaeche.height() / 5);
            Stechschuss(p, QRect(stand.left(), stand.bottom() - hoehe + 1, stand.width(), hoehe));
            stand.setBottom(stand.bottom() - hoehe);
        }
        if (m_grafik)
            GrafikZeichnen(p, stand);
        else
            Tabelle(p, stand);
    }

    const QRect seite = Seitenbereich(flaeche);
    if (!seite.isEmpty()) {
        QRect zeit;
        QRect scheibe;
        if (ZeitSichtbar() && SchussSichtbar()) {
            // The clock gets 30 percent of the height and the target the remainder by subtraction,
            // so rounding leaves no gap: of 1080 the clock has 324, and the target starts at 324
            // with 756. One alone fills the panel; a rectangle left empty is not drawn.
            zeit = QRect(seite.left(), 0, seite.width(), seite.height() * 30 / 100);
            scheibe = QRect(seite.left(), zeit.bottom() + 1, seite.width(),
                            seite.height() - zeit.height());
        } else if (ZeitSichtbar()) {
            zeit = seite;
        } else {
            scheibe = seite;
        }
        if (!zeit.isEmpty()) Zeit(p, zeit);
        if (!scheibe.isEmpty()) Scheibe(p, scheibe);
    }
    p.restore();
}

void Zuschauerbild::Kopf(QPainter& p, const QRect& bereich) const {
    const auto& d = m_z.WettkampfDaten;
    QString titel = TextLesen(d.Kopfzeile2);
    if (titel.trimmed().isEmpty()) titel = TextLesen(d.Kopfzeile1);
    const QString zweite = TextLesen(d.Kopfzeile3);
    // m_bisSchuss counts shots while SchussBezeichnung is given an index, so after 5 shots it is
    // asked for index 4. At 0 there is no shot to name, and the start order is stated instead.
    const QString stand =
        m_bisSchuss == 0 ? QStringLiteral("Startreihenfolge")
                         : QStringLiteral("nach %1, %2")
                               .arg(SchussBezeichnung(m_bisSchuss - 1), Ordnungstext(m_sortierung));

    p.fillRect(bereich, kKopf);
    const int rand = std::max(4, bereich.height() / 10);
    const QRect innen = bereich.adjusted(rand * 2, rand, -rand * 2, -rand);
    const int zeile = innen.height() / 2;
    p.setPen(Qt::white);
    const QString oben =
        zweite.trimmed().isEmpty() ? titel : titel + QStringLiteral("  ·  ") + zweite;
    const int obenGroesse = PassendeGroesse(oben, QSize(innen.width(), zeile), true, zeile);
    p.setFont(Schrift(obenGroesse, true));
    p.drawText(QRect(innen.left(), innen.top(), innen.width(), zeile),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, oben);
    p.setPen(QColor(220, 220, 255));
    p.setFont(Schrift(PassendeGroesse(stand, QSize(innen.width(), zeile), false,
                                      std::min(zeile * 8 / 10, obenGroesse))));
    p.drawText(QRect(innen.left(), innen.top() + zeile, innen.width(), zeile),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, stand);
}

// Index 5 must exist: Tabelle treats the titles as six columns and indexes them the same way.
QStringList Zuschauerbild::Tabellenkoepfe() const {
    QStringList titel = Spaltentitel(m_sortierung);
    // As on the live page.
    titel[5] = QStringLiteral("Abstand");
    return titel;
}

// Measures the columns, fixes their x positions, then prints header and rows through one lambda,
// so that both share the same cells. With up to eight rows an area 960 high is divided by nine,
// which gives rows of 106 and a first font size of 65.
void Zuschauerbild::Tabelle(QPainter& p, const QRect& bereich) const {
    const QList<Tabellenzeile> zeilen = Tabellenzeilen(m_z, m_rangliste, m_sortierung);
    const QStringList titel = Tabellenkoepfe();
    // Room for at least eight rows, so that a small field does not get giant letters.
    const int anzahl = std::max<int>(zeilen.size(), 8) + 1;
    const int zeilenHoehe = std::max(12, bereich.height() / anzahl);
    const int rand = std::max(6, bereich.width() / 60);

    // Column widths measured in the row font; the name column takes what is left. Where the
    // widest name would not fit beside the numbers (the side panel is open), the font shrinks
    // instead of the names being cut.
    int pixel = std::max(8, zeilenHoehe * 62 / 100);
    int spalten[6]{};
    int luft = 0;
    // Text width does not follow the pixel size exactly, so each new size is measured again, up to
    // four times. If the last try still shrinks the font, the columns keep the widths of the size
    // before, which leaves the smaller text enough room; names that are still too long are elided
    // below.
    for (int versuch = 0; versuch < 4; ++versuch) {
        const QFontMetrics fm(Schrift(pixel, true));
        auto breite = [&](auto wert, const QString& mindestens) {
            int b = fm.horizontalAdvance(mindestens);
            for (const Tabellenzeile& z : zeilen)
                b = std::max(b, fm.horizontalAdvance(wert(z)));
            return b;
        };
        luft = fm.horizontalAdvance(QStringLiteral("  "));
        spalten[0] = breite([](const Tabellenzeile& z) { return z.Platz; }, QStringLiteral("20"));
        spalten[1] = breite([](const Tabellenzeile& z) { return z.StartNr; }, titel[1]);
        spalten[3] = breite([](const Tabellenzeile& z) { return z.Spalte3; }, titel[3]);
        spalten[4] = breite([](const Tabellenzeile& z) { return z.Spalte4; }, titel[4]);
        // The heading is measured at 80 percent because zeile draws headings at that size.
        spalten[5] = std::max(
            breite([](const Tabellenzeile& z) { return z.Abstand; }, QStringLiteral("+00.0")),
            QFontMetrics(Schrift(pixel * 8 / 10, true)).horizontalAdvance(titel[5]));
        // A name with its deciding shoot-off shot beside it needs room for both.
        const QFontMetrics klein(Schrift(pixel * 6 / 10));
        int namen = fm.horizontalAdvance(titel[2]);
        for (const Tabellenzeile& z : zeilen)
            namen = std::max(
                namen, fm.horizontalAdvance(z.Name) +
                           (z.Stechwert.isEmpty()
                                ? 0
                                : klein.horizontalAdvance(QStringLiteral("(%1)").arg(z.Stechwert)) +
                                      luft / 2));
        int fest = 0;
        for (int i : {0, 1, 3, 4, 5})
            fest += spalten[i] + luft;
        // fest holds the five number columns with a gap each; the further luft is the gap after
        // the name, so six columns and six gaps fill the area between the margins.
        const int frei = bereich.width() - 2 * rand - fest - luft;
        if (namen <= frei || pixel <= 8) {
            spalten[2] = std::max(frei, 1);
            break;
        }
        // Scales by available over needed width, with 2 percent off as a reserve: size 50 with
        // 1000 available and 1250 needed gives 39. The name column is set as well, since this may
        // be the last try.
        pixel = std::max(
            8, int(pixel * double(bereich.width() - 2 * rand) / (fest + luft + namen) * 0.98));
        spalten[2] = std::max(frei, 1);
    }
    const QFont fett = Schrift(pixel, true);

    int x[7];
    x[0] = bereich.left() + rand;
    for (int i = 0; i < 6; ++i)
        x[i + 1] = x[i] + spalten[i] + luft;

    // The deciding shoot-off shot stands small at the right end of the name cell.
    auto zeile = [&](int y, const QStringList& texte, const QColor& farbe, bool kopf,
                     const QString& stechwert = {}) {
        p.setPen(farbe);
        p.setFont(kopf ? Schrift(pixel * 8 / 10, true) : fett);
        for (int i = 0; i < 6; ++i) {
            const QRect zelle(x[i], y, spalten[i], zeilenHoehe);
            const Qt::Alignment ausrichtung = (i == 2   ? Qt::AlignLeft
                                               : i == 0 ? Qt::AlignRight
                                                        : Qt::AlignHCenter) |
                                              Qt::AlignVCenter;
            // The name gets what the shoot-off value leaves of its cell. The value is drawn
            // between save and restore because the elision of the name measures with p.font() and
            // must see the row font again.
            int platz = spalten[i];
            if (i == 2 && !stechwert.isEmpty()) {
                const QFont klein = Schrift(pixel * 6 / 10);
                const QString text = QStringLiteral("(%1)").arg(stechwert);
                const int breite = QFontMetrics(klein).horizontalAdvance(text);
                p.save();
                p.setFont(klein);
                p.setPen(kStechen);
                p.drawText(zelle, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
                p.restore();
                platz = std::max(1, platz - breite - luft / 2);
            }
            const QString text =
                i == 2 ? QFontMetrics(p.font()).elidedText(texte[i], Qt::ElideRight, platz)
                       : texte[i];
            p.drawText(zelle, ausrichtung | Qt::TextSingleLine, text);
        }
    };

    int y = bereich.top();
    if (zeilen.isEmpty()) {
        p.setPen(QColor(60, 60, 60));
        p.setFont(Schrift(pixel));
        p.drawText(bereich, Qt::AlignCenter | Qt::TextSingleLine,
                   QStringLiteral("Noch keine Finalisten"));
        return;
    }
    zeile(y, titel, QColor(60, 60, 60), true);
    y += zeilenHoehe;
    p.setPen(QPen(kGitter, std::max(1, zeilenHoehe / 30)));
    p.drawLine(bereich.left() + rand, y, bereich.right() - rand, y);
    for (int i = 0; i < zeilen.size(); ++i) {
        const Tabellenzeile& z = zeilen[i];
        // Row i is matched to Rangfolge[i], so Tabellenzeilen has to deliver its rows in the order
        // of the ranking without leaving any out.
        const int slot = m_rangliste.Rangfolge[i];
        const bool stechen = m_stechende.contains(slot);
        // A negative Teilnehmer means that no finalist is highlighted. The highlight is filled
        // before the row is printed, as it would cover the text otherwise.
        const bool aktuell = m_schuss.Teilnehmer >= 0 && slot == m_schuss.Teilnehmer;
        if (aktuell)
            p.fillRect(QRect(bereich.left(), y, bereich.width(), zeilenHoehe),
                       QColor(255, 240, 160));
        zeile(y, {z.Platz, z.StartNr, z.Name, z.Spalte3, z.Spalte4, z.Abstand},
              stechen ? kStechen : Qt::black, false, z.Stechwert);
        y += zeilenHoehe;
        p.setPen(QPen(kGitter, 1));
        p.drawLine(bereich.left() + rand, y, bereich.right() - rand, y);
    }
}

// Lets Ranggrafik paint on a logical surface that is scaled to the area. With 8 rows, 960 pixels
// of height allow a factor of 960 / 244 = 3.9; if the width allows 1.5, that wins. The visible
// logical height is then 640, the row spacing (640 - 52) / 8 = 73, and the surface (73 - 1) * 22 =
// 1584 high.
void Zuschauerbild::GrafikZeichnen(QPainter& p, const QRect& bereich) const {
    if (bereich.height() <= 0 || bereich.width() <= 0) return;
    Ranggrafik zeichner(m_z, m_rangliste);
    const int namen = Ranggrafik::NamensBreiteMessen(m_z);
    zeichner.SetzeSortierung(m_sortierung);
    zeichner.SetzeNamensBreite(namen);
    zeichner.SetzeHintergrund(kHintergrund);

    // The drawing is scaled as a whole, so its fonts grow with the screen: as large as its
    // width allows, but with rows no closer than in the sorted output's window.
    const int n = std::max(1, std::min(m_rangliste.Teilnehmer, int(MaxTeilnehmer)));
    const int breite = 150 + (m_bisSchuss + 1) * zeichner.Spaltenabstand(m_bisSchuss) + namen + 150;
    constexpr int kMindestAbstand = 24;
    const double faktor =
        std::max(0.3, std::min(double(bereich.width()) / breite,
                               double(bereich.height()) / (22 + n * kMindestAbstand + 30)));
    const int hoehe = int(bereich.height() / faktor);
    // The rows spread over the height: the row spacing comes from the surface height, so the
    // surface handed over is as high as n rows of that spacing need; below the visible part
    // only the column lines continue.
    const int abstand = std::max(kMindestAbstand, (hoehe - 22 - 30) / n);
    const QSize logisch(std::max(1, int(bereich.width() / faktor)),
                        std::max(hoehe, (abstand - 1) * 22));
    p.save();
    // The clip is set before translate and scale because bereich is in the caller's coordinates.
    // It cuts off the part of the logical surface that lies below the area.
    p.setClipRect(bereich);
    p.translate(bereich.topLeft());
    p.scale(faktor, faktor);
    p.fillRect(QRect(QPoint(0, 0), logisch), kHintergrund);
    zeichner.ZeichneGrafik(p, logisch, -1, m_bisSchuss);
    p.restore();
}

// The contested places stand above, the finalists below, each fitted to one line. Places 4 and 6
// read "4 + 6".
void Zuschauerbild::Stechschuss(QPainter& p, const QRect& bereich) const {
    p.fillRect(bereich, kStechen);
    const int rand = std::max(4, bereich.height() / 12);
    const QRect innen = bereich.adjusted(rand * 2, rand, -rand * 2, -rand);
    const int oben = innen.height() * 45 / 100;
    QStringList plaetze;
    for (int platz : m_stechplaetze)
        plaetze << QString::number(platz);
    const QString titel = QStringLiteral("Bereitmachen zum Stechschuss!  Stechschuss um Platz ") +
                          plaetze.join(QStringLiteral(" + "));
    p.setPen(Qt::white);
    p.setFont(Schrift(PassendeGroesse(titel, QSize(innen.width(), oben), true, oben), true));
    p.drawText(QRect(innen.left(), innen.top(), innen.width(), oben),
               Qt::AlignCenter | Qt::TextSingleLine, titel);
    QStringList namen;
    for (int slot : m_stechende) {
        const TTeilnehmerSatz& t = m_z.WettkampfDaten.Teilnehmer[slot];
        namen << QStringLiteral("%1 (%2)").arg(TextLesen(t.Name)).arg(t.StartNr);
    }
    const QString liste = namen.join(QStringLiteral(" · "));
    const int unten = innen.height() - oben;
    p.setFont(Schrift(PassendeGroesse(liste, QSize(innen.width(), unten), false, unten * 8 / 10)));
    p.drawText(QRect(innen.left(), innen.top() + oben, innen.width(), unten),
               Qt::AlignCenter | Qt::TextSingleLine, liste);
}

// The title takes the upper fifth, the time text the rest. A Zeitart other than Vorbereitung is
// titled as shooting time.
void Zuschauerbild::Zeit(QPainter& p, const QRect& bereich) const {
    p.fillRect(bereich, kZeitGrund);
    const int rand = std::max(4, bereich.width() / 20);
    const QRect innen = bereich.adjusted(rand, rand, -rand, -rand);
    const int titelHoehe = innen.height() / 5;
    const QString titel = m_zeitart == Zeitart::Vorbereitung ? QStringLiteral("Vorbereitungszeit")
                                                             : QStringLiteral("Schusszeit");
    p.setPen(QColor(200, 200, 200));
    p.setFont(Schrift(PassendeGroesse(titel, QSize(innen.width(), titelHoehe), false, titelHoehe)));
    p.drawText(QRect(innen.left(), innen.top(), innen.width(), titelHoehe),
               Qt::AlignCenter | Qt::TextSingleLine, titel);
    const QRect ziffern(innen.left(), innen.top() + titelHoehe, innen.width(),
                        innen.height() - titelHoehe);
    // The digits keep one size for the whole countdown: measured on the widest text of its
    // kind, not on the value now shown.
    // "Fertigmachen zum Finalschuss Nr. 5" comes in three lines.
    const QString muster = m_zeit.size() <= 3 ? QStringLiteral("000") : m_zeit;
    p.setPen(kZeitSchrift);
    // Up to three characters are measured as 000, so 120, 45 and 9 come out at the same size and
    // the digits do not jump. A longer text is measured as it is.
    p.setFont(Schrift(PassendeGroesse(muster, ziffern.size(), true, ziffern.height()), true));
    // No TextSingleLine here: it would turn the line breaks of a longer text into spaces.
    p.drawText(ziffern, Qt::AlignCenter, m_zeit);
}

// Name on top, target in the middle, shot and value below. The target is a square limited by the
// width or by the height less two text strips: 729 x 756 has an inner area of 671 x 698, text
// strips of 116 and a square of 466.
void Zuschauerbild::Scheibe(QPainter& p, const QRect& bereich) const {
    p.fillRect(bereich, QColor(40, 40, 40));
    const int rand = std::max(4, bereich.width() / 25);
    const QRect innen = bereich.adjusted(rand, rand, -rand, -rand);
    const int textHoehe = innen.height() / 6;
    const int seite = std::max(0, std::min(innen.width(), innen.height() - 2 * textHoehe));

    const int t = m_schuss.Teilnehmer;
    const int s = m_schuss.Schuss;
    QString name;
    QString wert;
    if (t >= 0 && t < MaxTeilnehmer) {
        const TTeilnehmerSatz& satz = m_z.WettkampfDaten.Teilnehmer[t];
        name = QStringLiteral("%1 (%2)").arg(TextLesen(satz.Name)).arg(satz.StartNr);
        // Ringe counts hundredths: 1040 prints as 10.4. At 0 or less no value is printed and the
        // label of the shot stands alone.
        if (s >= 0 && s < SchussAnzahl && satz.Schuss[s].Ringe > 0)
            wert = QStringLiteral("%1: %2").arg(
                SchussBezeichnung(s), QString::asprintf("%.1f", satz.Schuss[s].Ringe / 100.0));
        else
            wert = s >= 0 ? SchussBezeichnung(s) : QString();
    }
    p.setPen(Qt::white);
    p.setFont(
        Schrift(PassendeGroesse(name, QSize(innen.width(), textHoehe), true, textHoehe), true));
    p.drawText(QRect(innen.left(), innen.top(), innen.width(), textHoehe),
               Qt::AlignCenter | Qt::TextSingleLine, name);
    const QRect bild(innen.left() + (innen.width() - seite) / 2, innen.top() + textHoehe, seite,
                     seite);
    if (!m_schuss.Scheibe.isNull() && seite > 0) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(bild, m_schuss.Scheibe);
    }
    p.setPen(kZeitSchrift);
    // Takes what is left below the picture, so when the width limits the square, this text gains
    // the height. bottom() is inclusive, which makes the difference of the two bottoms exactly
    // that height.
    const QRect unten(innen.left(), bild.bottom() + 1, innen.width(),
                      innen.bottom() - bild.bottom());
    p.setFont(Schrift(PassendeGroesse(wert, unten.size(), true, unten.height()), true));
    p.drawText(unten, Qt::AlignCenter | Qt::TextSingleLine, wert);
}

// Melder is dereferenced when m_af is set, so an elimination final needs it in place. An empty
// result makes Zeichnen leave out the banner.
QString Zuschauerbild::Kommando() const {
    return m_af ? m_z.Melder->AktuellesKommando() : QString();
}

// Reads m_z.Ausscheidung directly although the mode hangs on m_af: once that final is gone from
// m_z, Aktualisieren must run before the next drawing. The title falls back from the second header
// line to the first and then to the course name.
void Zuschauerbild::AFKopf(QPainter& p, const QRect& bereich) const {
    const Ausscheidungsfinale& f = *m_z.Ausscheidung;
    QString titel = f.Kopfzeilen[1].trimmed();
    if (titel.isEmpty()) titel = f.Kopfzeilen[0].trimmed();
    if (titel.isEmpty()) titel = f.Kurs.Bezeichnung;
    QString zweite = m_af->Stand;
    // A series is named; a single shot is what "nach Schuss k" already says.
    if (!m_af->Abschnitt.isEmpty() && !m_af->Beendet && m_af->SchussTitel.size() > 1)
        zweite += QStringLiteral("  ·  ") + m_af->Abschnitt;
    // Replaces the text built so far, so it has to come before the course name is appended, which
    // the final result keeps as well.
    if (m_af->Beendet) zweite = QStringLiteral("Endergebnis");
    if (!f.Kurs.Bezeichnung.isEmpty() && titel != f.Kurs.Bezeichnung)
        zweite += QStringLiteral("  ·  ") + f.Kurs.Bezeichnung;

    p.fillRect(bereich, kKopf);
    const int rand = std::max(4, bereich.height() / 10);
    const QRect innen = bereich.adjusted(rand * 2, rand, -rand * 2, -rand);
    const int zeile = innen.height() / 2;
    p.setPen(Qt::white);
    const int obenGroesse = PassendeGroesse(titel, QSize(innen.width(), zeile), true, zeile);
    p.setFont(Schrift(obenGroesse, true));
    p.drawText(QRect(innen.left(), innen.top(), innen.width(), zeile),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, titel);
    p.setPen(QColor(220, 220, 255));
    p.setFont(Schrift(PassendeGroesse(zweite, QSize(innen.width(), zeile), false,
                                      std::min(zeile * 8 / 10, obenGroesse))));
    p.drawText(QRect(innen.left(), innen.top() + zeile, innen.width(), zeile),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, zweite);
}

// One line of white text, held to 80 percent of the inner height: a band of 120 has margins of 15,
// an inner height of 90 and text of 72 at most.
void Zuschauerbild::Band(QPainter& p, const QRect& bereich, const QColor& grund,
                         const QString& text) const {
    p.fillRect(bereich, grund);
    const int rand = std::max(4, bereich.height() / 8);
    const QRect innen = bereich.adjusted(rand * 2, rand, -rand * 2, -rand);
    p.setPen(Qt::white);
    p.setFont(Schrift(PassendeGroesse(text, innen.size(), true, innen.height() * 8 / 10), true));
    p.drawText(innen, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// The number columns are measured on sample texts instead of the actual values, so at a given font
// size they keep their widths while the scores change.
void Zuschauerbild::AFTabelle(QPainter& p, const QRect& bereich) const {
    const QList<AnzeigeZeile>& zeilen = m_af->Zeilen;
    if (zeilen.isEmpty()) {
        p.setPen(QColor(60, 60, 60));
        p.setFont(Schrift(std::max(8, bereich.height() / 14)));
        p.drawText(bereich, Qt::AlignCenter | Qt::TextSingleLine,
                   QStringLiteral("Noch keine Finalisten"));
        return;
    }
    const int anzahl = std::max<int>(zeilen.size(), 8) + 1;
    const int zeilenHoehe = std::max(12, bereich.height() / anzahl);
    const int rand = std::max(6, bereich.width() / 60);
    const int schuesse = std::max<int>(1, m_af->SchussTitel.size());

    // Columns: place, name (with the shoot-off values), the stretch's shots, total, gap. The
    // numbers are measured in the row font, the name takes the rest; a narrow surface (the side
    // panel open) shrinks the font instead of cutting the numbers.
    int pixel = std::max(8, zeilenHoehe * 58 / 100);
    int platzB = 0, schussB = 0, summeB = 0, abstandB = 0, luft = 0, nameB = 0;
    for (int versuch = 0; versuch < 4; ++versuch) {
        const QFontMetrics fm(Schrift(pixel, true));
        const QFontMetrics klein(Schrift(pixel * 8 / 10, true));
        luft = fm.horizontalAdvance(QStringLiteral("  "));
        platzB = fm.horizontalAdvance(QStringLiteral("8."));
        schussB = klein.horizontalAdvance(QStringLiteral("10.9")) + luft / 2;
        summeB = fm.horizontalAdvance(QStringLiteral("254.9"));
        abstandB = klein.horizontalAdvance(QStringLiteral("nach 22"));
        const int fest = platzB + schuesse * schussB + summeB + abstandB + 5 * luft;
        nameB = bereich.width() - 2 * rand - fest;
        int namen = 0;
        for (const AnzeigeZeile& z : zeilen)
            namen = std::max(namen, fm.horizontalAdvance(z.Name));
        // Good enough once the widest name fits or the name column has a quarter of the area: at
        // 1200 wide, 300 suffices for a name of 420, which is then elided. Otherwise the font
        // falls by 15 percent, as in 60, 51, 43, and the columns are measured afresh.
        if (nameB >= std::min(namen, bereich.width() / 4) || pixel <= 8) break;
        pixel = std::max(8, pixel * 85 / 100);
    }
    nameB = std::max(nameB, 1);
    const QFont fett = Schrift(pixel, true);
    const QFont klein = Schrift(pixel * 8 / 10, true);
    const int xPlatz = bereich.left() + rand;
    const int xName = xPlatz + platzB + luft;
    const int xSchuss = xName + nameB + luft;
    const int xSumme = xSchuss + schuesse * schussB + luft;
    const int xAbstand = xSumme + summeB + luft;

    int y = bereich.top();
    p.setPen(QColor(60, 60, 60));
    p.setFont(Schrift(pixel * 7 / 10, true));
    p.drawText(QRect(xName, y, nameB, zeilenHoehe), Qt::AlignLeft | Qt::AlignVCenter,
               m_af->Abschnitt);
    for (int i = 0; i < m_af->SchussTitel.size(); ++i)
        p.drawText(QRect(xSchuss + i * schussB, y, schussB, zeilenHoehe), Qt::AlignCenter,
                   m_af->SchussTitel[i]);
    p.drawText(QRect(xSumme, y, summeB, zeilenHoehe), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Summe"));
    p.drawText(QRect(xAbstand, y, abstandB, zeilenHoehe), Qt::AlignCenter,
               QStringLiteral("Abstand"));
    y += zeilenHoehe;
    p.setPen(QPen(kGitter, std::max(1, zeilenHoehe / 30)));
    p.drawLine(bereich.left() + rand, y, bereich.right() - rand, y);

    for (const AnzeigeZeile& z : zeilen) {
        const bool raus = z.AusgeschiedenNach != 0;
        // Starts one pixel lower so that the fill leaves the grid line above the row visible.
        const QRect reihe(bereich.left(), y + 1, bereich.width(), zeilenHoehe - 1);
        if (raus)
            p.fillRect(reihe, kGrauGrund);
        else if (z.Gefaehrdet)
            p.fillRect(reihe, kGefahr);
        // Elimination is tested before the shoot-off, so a finalist with both marks is printed in
        // grey.
        const QColor farbe = raus ? kGrauSchrift : z.ImStechen ? kStechen : QColor(Qt::black);
        p.setPen(farbe);
        p.setFont(fett);
        if (m_af->NachSchuss > 0)
            p.drawText(QRect(xPlatz, y, platzB, zeilenHoehe), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1.").arg(z.Platz));
        // The medal of the bronze place shows once it is fixed.
        int nameRaum = nameB;
        // nameRaum is used up from the right: first the medal, then the shoot-off values, and the
        // name is elided to what remains. Gold and silver have no mark in this table; a finished
        // final is drawn by AFPodest instead.
        if (z.Medaille == 3) {
            const int d = zeilenHoehe * 5 / 10;
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(kBronze);
            p.drawEllipse(QRect(xName + nameB - d, y + (zeilenHoehe - d) / 2, d, d));
            p.restore();
            nameRaum -= d + luft / 2;
        }
        if (!z.Stechschuesse.isEmpty()) {
            const QString stechen =
                QStringLiteral("(%1)").arg(z.Stechschuesse.join(QLatin1Char(' ')));
            p.save();
            p.setFont(klein);
            p.setPen(raus ? kGrauSchrift : kStechen);
            p.drawText(QRect(xName, y, nameRaum, zeilenHoehe),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, stechen);
            nameRaum -= QFontMetrics(klein).horizontalAdvance(stechen) + luft / 2;
            p.restore();
        }
        p.drawText(QRect(xName, y, std::max(1, nameRaum), zeilenHoehe),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(fett).elidedText(z.Name, Qt::ElideRight, std::max(1, nameRaum)));
        p.setFont(klein);
        // Cells are placed by index under the headings. Schuesse must not be longer than
        // SchussTitel, or its last values would run into the total.
        for (int i = 0; i < z.Schuesse.size(); ++i)
            p.drawText(QRect(xSchuss + i * schussB, y, schussB, zeilenHoehe), Qt::AlignCenter,
                       z.Schuesse[i]);
        p.setFont(fett);
        p.drawText(QRect(xSumme, y, summeB, zeilenHoehe), Qt::AlignRight | Qt::AlignVCenter,
                   z.SummeText);
        p.setFont(klein);
        // For an eliminated finalist the column gives the shot of the elimination instead of a
        // gap, e.g. "nach 12", which is why it was measured with such a text.
        p.drawText(QRect(xAbstand, y, abstandB, zeilenHoehe), Qt::AlignCenter,
                   raus ? QStringLiteral("nach %1").arg(z.AusgeschiedenNach) : z.Abstand);
        y += zeilenHoehe;
        p.setPen(QPen(kGitter, 1));
        p.drawLine(bereich.left() + rand, y, bereich.right() - rand, y);
    }
}

// Height, column and colour of a step are looked up by medal minus 1. The upper 78 percent hold
// the steps: of 1000 that is 780, with steps of 429, 327 and 249. The 351 above the winner's step
// are divided by three: 117 each for name and total, and a third left free.
void Zuschauerbild::AFPodest(QPainter& p, const QRect& bereich) const {
    // Three steps, the winner in the middle and highest; the other places in a line below.
    const int rand = std::max(8, bereich.width() / 40);
    const QRect innen = bereich.adjusted(rand, rand, -rand, -rand);
    const int stufenBreite = innen.width() / 3;
    const int hoehe = innen.height() * 78 / 100;
    const int rest = innen.height() - hoehe;
    const int stufe[3] = {hoehe * 55 / 100, hoehe * 42 / 100, hoehe * 32 / 100}; // 1, 2, 3
    // Gold goes to the middle column, silver to the left, bronze to the right.
    const int spalte[3] = {1, 0, 2};
    const QColor farbe[3] = {kGold, kSilber, kBronze};
    const int textHoehe = std::max(12, (hoehe - stufe[0]) / 3);
    for (const AnzeigeZeile& z : m_af->Podest) {
        // Clamped because the result indexes the three arrays; a Medaille outside 1 to 3 would
        // read beyond them.
        const int i = std::clamp(z.Medaille, 1, 3) - 1;
        const int x = innen.left() + spalte[i] * stufenBreite;
        const QRect block(x + stufenBreite / 20, innen.top() + hoehe - stufe[i],
                          stufenBreite - stufenBreite / 10, stufe[i]);
        p.fillRect(block, farbe[i]);
        p.setPen(Qt::white);
        p.setFont(Schrift(std::max(10, stufe[i] * 6 / 10), true));
        p.drawText(block, Qt::AlignCenter, QString::number(i + 1));
        const QRect name(block.left(), block.top() - 2 * textHoehe, block.width(), textHoehe);
        p.setPen(Qt::black);
        p.setFont(Schrift(PassendeGroesse(z.Name, name.size(), true, textHoehe * 8 / 10), true));
        p.drawText(name, Qt::AlignCenter | Qt::TextSingleLine, z.Name);
        const QRect summe(block.left(), block.top() - textHoehe, block.width(), textHoehe);
        p.setPen(QColor(60, 60, 60));
        p.setFont(Schrift(textHoehe * 6 / 10, true));
        p.drawText(summe, Qt::AlignCenter | Qt::TextSingleLine, z.SummeText);
    }
    // Places 4 and below side by side under the podium: place, name, total.
    QList<const AnzeigeZeile*> andere;
    for (const AnzeigeZeile& z : m_af->Zeilen)
        if (z.Medaille == 0) andere << &z;
    if (andere.isEmpty()) return;
    const int zelle = innen.width() / std::max<int>(andere.size(), 5);
    const QRect unten(innen.left(), innen.top() + hoehe + rest / 6, innen.width(), rest * 2 / 3);
    int groesse = unten.height() / 2;
    // The names share the smallest size that one of them needs, so the line looks even; fitting to
    // nine tenths of a cell keeps neighbours apart.
    for (const AnzeigeZeile* z : andere)
        groesse =
            std::min(groesse, PassendeGroesse(z->Name, QSize(zelle * 9 / 10, unten.height() / 2),
                                              false, unten.height() / 2));
    p.setPen(kGrauSchrift);
    for (int i = 0; i < andere.size(); ++i) {
        const QRect feld(unten.left() + i * zelle, unten.top(), zelle, unten.height() / 2);
        p.setFont(Schrift(groesse, true));
        p.drawText(feld, Qt::AlignCenter | Qt::TextSingleLine,
                   QStringLiteral("%1.").arg(andere[i]->Platz));
        p.setFont(Schrift(groesse));
        p.drawText(feld.translated(0, feld.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   andere[i]->Name);
    }
}

} // namespace tarvik
