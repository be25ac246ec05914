// The result printouts on a recording page: where each text and line goes, the numbers they
// show, ties, the zero mark, the palette and the courses, and that no final draws outside
// the page.

#include "aufzeichner.h"
#include "ranking/beispielfinale.h"

#include "printing/ergebnisdruck.h"

#include "core/desktop.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "ranking/rangtexte.h"

#include <QFontMetrics>

#include <QTest>
#include <limits>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// Passed to every drawing function, so the printed date does not depend on the day the tests run.
// It is separate from the event date in the page header, which comes from the sample data.
const QDate kTag(2026, 3, 7);
constexpr int kBreite = 7016, kHoehe = 4961; // u = 32, v = 141
// Written out rather than computed from the page size: a change to kBreite or kHoehe needs new
// values here, since every expected coordinate below is built from u and v.
constexpr int u = 32, v = 141;

// Returns a state of its own to each caller, so a test can alter shots or settings without
// affecting the others.
Zustand Beispiel() {
    Zustand z;
    KonfigVorgaben(z);
    BeispielFinale(z);
    return z;
}

// The widest name at 22 points on the page, as the columns are laid out by it.
int Namensbreite(Aufzeichner& seite, const Zustand& z) {
    // Stays 0 without finalists. The metrics are taken for the page as paint device, so the width
    // is in page dots and can be added to multiples of u.
    int w = 0;
    for (int i = 0; i < z.TeilnehmerAnzahl; ++i)
        w = std::max(w, QFontMetrics(DruckSchrift(22), &seite)
                            .horizontalAdvance(TextLesen(z.WettkampfDaten.Teilnehmer[i].Name)));
    return w;
}

// Runs a drawing function on a fresh recording page and hands the page over for inspection. The
// painter is declared after the page and is destroyed on return, when the page has already moved
// into the result, so painting ends while the page is still alive.
template <typename Zeichnen>
std::unique_ptr<Aufzeichner> Seite(Zeichnen zeichnen, int breite = kBreite, int hoehe = kHoehe) {
    auto seite = std::make_unique<Aufzeichner>(breite, hoehe);
    QPainter p(seite.get());
    zeichnen(p);
    return seite;
}

// The whole footer string, since the recorded texts are searched by it.
QString Fusszeile() {
    return QStringLiteral(
        "ein Ausdruck von Tarvik.exe, einer Software für den Schießsport von Velmarin");
}

// The footer ends at xR.
bool FusszeileRechtsBei(const Aufzeichner& s, int xR) {
    // The right edge is the left edge plus the text width; it may miss xR by less than one dot.
    // The count is tested first, so an absent footer gives false without touching f[0], and a
    // doubled one fails too.
    const QList<AufgezeichneterText> f = s.Texte(Fusszeile());
    return f.size() == 1 && std::abs(f[0].oben.x() + f[0].breite - xR) < 1.0 && f[0].punkte == 7;
}

// A final of n finalists with long names and every shot fired, shoot-off included.
Zustand Voll(int n, int namenslaenge) {
    Zustand z;
    KonfigVorgaben(z);
    // A headline of 59 wide letters, to strain the page width from the header as well as from the
    // columns.
    TextSchreiben(z.WettkampfDaten.Kopfzeile1, QString(59, QLatin1Char('W')));
    for (int i = 0; i < n; ++i) {
        // The leading number keeps the names distinct. The result is cut to 39 characters: with
        // namenslaenge 39, "1 " plus 39 letters would be 41.
        QString name = QStringLiteral("%1 ").arg(i + 1) + QString(namenslaenge, QLatin1Char('M'));
        // Fifteen shots in hundredths of a ring, ten of the final and five of the shoot-off. The
        // first is 1000 + i, so each finalist's final sum lies 0.01 above that of the one before.
        Finalist(z, name.left(39).toUtf8().constData(), 390 + i % 7, 975 + i,
                 {1000 + i, 1090, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1000, 1010, 1020,
                  1030, 1040});
    }
    return z;
}

} // namespace

// Each test works out positions from u, v and the measured name width, draws one page and looks
// for texts and lines at exactly those points. Truncation with int() is therefore part of what is
// tested: a layout that rounds elsewhere lands one dot off.
class TestErgebnisdruck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before all other slots, so it holds for the widths measured by the
    // tests as well as for the drawing.
    void initTestCase() { SchriftenErsetzen(); }

    void seitenmasseUndKopf() {
        // u = 7016 div 215 = 32, v = 4961 div 35 = 141: the header lines stand at 8u from 2v
        // on, 1.5v apart; the unsorted list adds a blank to each.
        const Zustand z = Beispiel();
        auto s = Seite([&](QPainter& p) { ZeichneUnsortiert(p, z, kTag); });
        // Each line's position is truncated before the next step of 211.5 is added: 282, 493, 704,
        // 915, and 1126 for what follows the header. The later tests start their tables from that
        // 1126.
        QVERIFY(s->TextBei(QStringLiteral("Schützenverein Tell 1888 e.V. "), 256, 282));
        QVERIFY(s->TextBei(QStringLiteral("Finalschießen "), 256, 493));
        QVERIFY(s->TextBei(QStringLiteral("Kreismeisterschaft Luftgewehr "), 256, 704));
        QVERIFY(s->TextBei(QStringLiteral("am 07.03.2008 "), 256, 915));
        QCOMPARE(s->Texte(QStringLiteral("Finalschießen ")).first().punkte, 22);
        QVERIFY(s->TextBei(TitelUnsortiert(), 256, 1126 + v));
        // The ranked list is set further right, at 15u = 480, and prints the same header line
        // without the trailing blank.
        auto t = Seite([&](QPainter& p) { ZeichneRangliste(p, z, Berechne(z, 0, 11), 0, kTag); });
        QVERIFY(t->TextBei(QStringLiteral("Finalschießen"), 15 * u, 493));
    }

    // The same shot and sums in tenths and in hundredths. Each number is padded to six characters,
    // so the blanks in the expected strings count.
    void unsortiert_data() {
        QTest::addColumn<bool>("hundertstel");
        QTest::addColumn<QString>("stechschuss");
        QTest::addColumn<QString>("finale");
        QTest::addColumn<QString>("gesamt");
        QTest::newRow("Zehntel") << false << "  10.1"
                                 << " 102.9"
                                 << " 498.9";
        QTest::newRow("Hundertstel") << true << " 10.10"
                                     << "102.90"
                                     << "498.90";
    }
    void unsortiert() {
        QFETCH(bool, hundertstel);
        QFETCH(QString, stechschuss);
        QFETCH(QString, finale);
        QFETCH(QString, gesamt);
        Zustand z = Beispiel();
        z.Konfiguration.Maschine.Hundertstel = hundertstel ? 1 : 0;
        auto s = Seite([&](QPainter& p) { ZeichneUnsortiert(p, z, kTag); });
        // The name column is sized from the widest name, so the columns right of it can't be fixed
        // numbers and are derived from W.
        const int W = Namensbreite(*s, z);
        const int K = 11;
        // The column of the sums moves with the number of shots: 10u = 320 dots per shot, so 11
        // shots push it 3520 dots right of xF.
        const int xV = int(13 * u + 0.7 * W), xS = xV + 10 * u, xF = xV + 23 * u;
        const int xSum = xF + 10 * u * K, xR = xSum + 25 * u;
        // T is the top of the table, A the baseline for the column headings, B the line under
        // them. In numbers: T = 1549, A = 1690, B = 1690 + 70 = 1760, because v / 2 is an integer
        // division.
        const int T = 1126 + 3 * v, A = T + v, B = A + v / 2;
        // First text row: 1760 + 56.4, truncated to 1816. Each further row is v lower.
        const int zeile1 = int(B + 0.4 * v);

        QVERIFY(s->TextBei(QStringLiteral("07/03/2026"), xR - 14 * u, 1126 + 2 * v));
        QVERIFY(s->LinieBei(6 * u, T, xR, T));
        QVERIFY(s->LinieBei(6 * u, B, xR, B));
        QVERIFY(s->TextBei(QStringLiteral("Start"), 7 * u, int(T + 0.3 * v)));
        QVERIFY(s->TextBei(QStringLiteral("Nr."), 8 * u - u / 2, A - v / 6));
        QVERIFY(s->TextBei(QStringLiteral("Ergebnisse Finale"), xF + u, int(T + 0.3 * v)));
        QVERIFY(s->TextBei(QStringLiteral("Gesamt"), xSum + 15 * u, A - v / 6));
        // Shot headings 1..K, ticks 0..K.
        QVERIFY(s->TextBei(QStringLiteral(" 1"), int(xF + 2.5 * u), A - v / 6));
        // The heading of shot k stands 10u * (k - 1) + 2.5u right of xF, so shot 11 is at 102.5u.
        QVERIFY(s->TextBei(QStringLiteral("11"), int(xF + 100 * u + 2.5 * u), A - v / 6));
        QVERIFY(s->Texte(QStringLiteral("12")).isEmpty());
        QVERIFY(s->LinieBei(xF + 10 * u * K, A, xF + 10 * u * K, B));

        // Thomas Müller, slot 1: shoot-off shot 11 shown in its column, not in the sums.
        const int y = zeile1 + v;
        QVERIFY(s->TextBei(QStringLiteral(" 2"), 8 * u, y));
        QVERIFY(s->TextBei(QStringLiteral("Thomas Müller"), 14 * u, y));
        QVERIFY(s->TextBei(QStringLiteral("  396"), xV, y));
        QVERIFY(s->TextBei(QStringLiteral("    9.90"), xS, y));
        QVERIFY(s->TextBei(stechschuss, xF + 10 * u * 10, y));
        // 396 + 102.9 = 498.9. Had the shoot-off shot of 10.1 been counted, the final sum would
        // read 113.0.
        QVERIFY(s->TextBei(finale, xSum + u, y));
        QVERIFY(s->TextBei(gesamt, xSum + 14 * u, y));

        // Frame and footer below the eighth row.
        const int ende = int(zeile1 + 8 * v + 0.5 * v);
        QVERIFY(s->LinieBei(6 * u, ende, xR, ende));
        QVERIFY(s->LinieBei(xR, T, xR, ende));
        QVERIFY(FusszeileRechtsBei(*s, xR));
        QVERIFY(s->Texte(Fusszeile()).first().oben.y() == int(ende + 0.2 * v));
    }

    void unsortiertOhneSchuss() {
        // K = 0: one tick, no shot heading, final sum 0 and the qualification as the total.
        Zustand z;
        KonfigVorgaben(z);
        Finalist(z, "Anna Berger", 397, 992);
        Finalist(z, "Julia Schäfer", 396, 990);
        auto s = Seite([&](QPainter& p) { ZeichneUnsortiert(p, z, kTag); });
        const int W = Namensbreite(*s, z);
        // With no shot columns the sums begin where the shots would, so xSum equals xF.
        const int xV = int(13 * u + 0.7 * W), xF = xV + 23 * u, xSum = xF;
        const int A = 1126 + 4 * v, B = A + v / 2, y = int(B + 0.4 * v);
        QVERIFY(s->LinieBei(xF, A, xF, B));
        QVERIFY(!s->TextBei(QStringLiteral(" 1"), int(xF + 2.5 * u), A - v / 6));
        // An empty final still prints a sum of 0.0, and the whole-ring qualification 397 appears
        // with a decimal as the total.
        QVERIFY(s->TextBei(QStringLiteral("   0.0"), xSum + u, y));
        QVERIFY(s->TextBei(QStringLiteral(" 397.0"), xSum + 14 * u, y));
        QVERIFY(FusszeileRechtsBei(*s, xSum + 25 * u));
    }

    // platz3 only tells whether the rear one of the two tied finalists gets a place of his own.
    // Empty means the place stays blank because he shares the one above; the number itself is
    // worked out in the test from his row.
    void platz_data() {
        QTest::addColumn<int>("sortierung");
        QTest::addColumn<int>("stechen3"); // shot 11 of Thomas Müller (slot 1), 0 = not fired
        QTest::addColumn<int>("stechen4"); // shot 11 of Markus Weiß (slot 3)
        QTest::addColumn<QString>("platz3");
        // Thomas and Markus are tied on 498.9 after shot 10 (places 2 and 3).
        QTest::newRow("Gleichstand ohne Stechschuss") << 0 << 0 << 0 << "";
        // Thomas shoots 10.1 and Markus 10.4, so the tie is broken and both places are printed.
        QTest::newRow("Stechschuss entschieden") << 0 << 1010 << 1040 << " 3";
        QTest::newRow("Stechschuss gleich") << 0 << 1000 << 1000 << "";
        // A single shoot-off shot decides nothing: the tie stays open until both have fired.
        QTest::newRow("erst einer hat gestochen") << 0 << 1040 << 0 << "";
        // Orders 1 and 2 number every row, even when the values are equal.
        QTest::newRow("Finalergebnis zählt jeden Platz") << 1 << 0 << 0 << " 3";
        QTest::newRow("Differenz zählt jeden Platz") << 2 << 0 << 0 << " 3";
    }
    void platz() {
        QFETCH(int, sortierung);
        QFETCH(int, stechen3);
        QFETCH(int, stechen4);
        QFETCH(QString, platz3);
        Zustand z = Beispiel();
        // The sample already holds shoot-off shots. Clearing shot 11 for everyone leaves only the
        // two values of the data row in play.
        for (int slot = 0; slot < z.TeilnehmerAnzahl; ++slot)
            Schuss(z, slot, 11, 0);
        Schuss(z, 1, 11, stechen3);
        Schuss(z, 3, 11, stechen4);
        if (sortierung != 0) {
            // Equal values in orders 1 and 2 as well: same final shots.
            for (int k = 1; k <= 10; ++k)
                Schuss(z, 3, k, z.WettkampfDaten.Teilnehmer[1].Schuss[k - 1].Ringe);
            // 990 is Thomas's average of 9.90. With the same shots and the same average, the
            // difference in order 2 is equal too.
            z.WettkampfDaten.Teilnehmer[3].VorkampfSchnitt = 990;
        }
        // Taken anew after the changes, since the data row decides whether shot 11 has been fired
        // at all.
        const int K = SchussStand(z);
        const Rangliste r = Berechne(z, sortierung, K);
        // The lower of the two neighbouring rows of Thomas and Markus.
        int hinten = -1;
        // The last match wins, so hinten ends on the lower of the two rows. The pair need not
        // stand at places 2 and 3: the copied shots can move it in orders 1 and 2.
        for (int pos = 0; pos < 8; ++pos)
            if (r.Rangfolge[pos] == 1 || r.Rangfolge[pos] == 3) hinten = pos;
        // Two different slots need two rows, so hinten is at least 1 and the index before it is
        // valid. The check makes sure no one stands between them.
        QVERIFY(r.Rangfolge[hinten - 1] == 1 || r.Rangfolge[hinten - 1] == 3);
        const QString erwartet =
            platz3.isEmpty() ? QString() : QString::asprintf("%2d", hinten + 1);
        QCOMPARE(Platztext(z, r, sortierung, hinten, K), erwartet);
        // The front one of the pair prints his place in every case: row index hinten - 1 is place
        // hinten.
        QCOMPARE(Platztext(z, r, sortierung, hinten - 1, K), QString::asprintf("%2d", hinten));
        QCOMPARE(Platztext(z, r, sortierung, 0, K), QStringLiteral(" 1"));
        // The page prints what Platztext gives.
        auto s = Seite([&](QPainter& p) { ZeichneRangliste(p, z, r, sortierung, kTag); });
        // The subtitle line is truncated first and the rest is added to it: 1288 + 423 + 70 + 56.4
        // gives 1837.
        const int zeile1 = int(int(1126 + v + 0.15 * v) + 3 * v + v / 2 + 0.4 * v);
        // Works both ways: a place of his own must be on the page, and a shared one must leave
        // that spot without the number.
        QCOMPARE(s->TextBei(QString::asprintf("%2d", hinten + 1), 15 * u, zeile1 + hinten * v),
                 !platz3.isEmpty());
    }

    // One row per sort order with the winner's line. The second value is the one the list is
    // sorted by, the first one leads to it.
    void rangliste_data() {
        QTest::addColumn<int>("sortierung");
        QTest::addColumn<QString>("kopf1");
        QTest::addColumn<QString>("kopf2");
        QTest::addColumn<QString>("name"); // first row
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("vorkampf");
        QTest::addColumn<QString>("schnitt");
        QTest::addColumn<QString>("wert1"); // at xF + 6u
        QTest::addColumn<QString>("wert2"); // at xF + 21u
        // 397 + 103.5 = 500.5.
        QTest::newRow("Summe") << 0 << "Summe"
                               << "Gesamt"
                               << "Anna Berger"
                               << "   1"
                               << "  397"
                               << "    9.92"
                               << "103.5"
                               << "500.5";
        // The average is over the ten shots of the final: 104.8 / 10 = 10.48.
        QTest::newRow("Finalergebnis") << 1 << "Schnitt"
                                       << "Summe"
                                       << "Stefan Wagner"
                                       << "   8"
                                       << "  393"
                                       << "    9.82"
                                       << "10.48"
                                       << "104.8";
        // 10.48 - 9.82 = +0.66, printed with its sign.
        QTest::newRow("Differenz") << 2 << "Schnitt"
                                   << "Differenz"
                                   << "Stefan Wagner"
                                   << "   8"
                                   << "  393"
                                   << "    9.82"
                                   << "10.48"
                                   << "+0.66";
    }
    void rangliste() {
        QFETCH(int, sortierung);
        QFETCH(QString, kopf1);
        QFETCH(QString, kopf2);
        QFETCH(QString, name);
        QFETCH(QString, nr);
        QFETCH(QString, vorkampf);
        QFETCH(QString, schnitt);
        QFETCH(QString, wert1);
        QFETCH(QString, wert2);
        const Zustand z = Beispiel();
        const Rangliste r = Berechne(z, sortierung, 11);
        auto s = Seite([&](QPainter& p) { ZeichneRangliste(p, z, r, sortierung, kTag); });
        const int W = Namensbreite(*s, z);
        // Unlike in the unsorted list there are no shot columns, so the table ends 61u right of xV
        // however many shots were fired.
        const int xV = int(30 * u + 0.7 * W), xS = xV + 10 * u, xF = xV + 25 * u, xR = xV + 61 * u;
        const int yTitel = 1126 + v;
        const int yUnter = int(yTitel + 0.15 * v);
        // In numbers: T = 1570, A = 1711, and the first row at 1837.
        const int T = yUnter + 2 * v, A = T + v, zeile1 = int(A + v / 2 + 0.4 * v);
        QVERIFY(s->TextBei(QStringLiteral("Ergebnisliste"), 15 * u, yTitel));
        QVERIFY(s->Texte(QStringLiteral("Ergebnisliste")).first().punkte == 15);
        // Indexed by sortierung, so the sequence must stay that of the orders 0, 1 and 2.
        const char* untertitel[] = {"sortiert nach Summe Vorergebnis + Finalergebnis",
                                    "sortiert nach Finalergebnis",
                                    "sortiert nach Differenz zu Schnitt Vorergebnis"};
        QVERIFY(s->TextBei(QString::fromUtf8(untertitel[sortierung]), 40 * u, yUnter));
        QVERIFY(s->TextBei(QStringLiteral("07/03/2026"), xR - 14 * u, yUnter + v));
        QVERIFY(s->LinieBei(13 * u, T, xR, T));
        QVERIFY(s->LinieBei(13 * u, A + v / 2, xR, A + v / 2));
        QVERIFY(s->TextBei(QStringLiteral("Platz"), 15 * u, T + v / 5));
        QVERIFY(s->TextBei(QStringLiteral("Start"), int(23.5 * u), T + v / 5));
        QVERIFY(s->TextBei(QStringLiteral("Finale"), xF + 14 * u, T + v / 5));
        QVERIFY(s->TextBei(kopf1, xF + 6 * u, A - v / 6));
        QVERIFY(s->TextBei(kopf2, xF + 22 * u, A - v / 6));
        QVERIFY(s->TextBei(QStringLiteral(" 1"), 15 * u, zeile1));
        QVERIFY(s->TextBei(nr, 22 * u, zeile1));
        QVERIFY(s->TextBei(name, 31 * u, zeile1));
        QVERIFY(s->TextBei(vorkampf, xV, zeile1));
        QVERIFY(s->TextBei(schnitt, xS, zeile1));
        QVERIFY(s->TextBei(wert1, xF + 6 * u, zeile1));
        QVERIFY(s->TextBei(wert2, xF + 21 * u, zeile1));
        const int ende = int(zeile1 + 8 * v + 0.5 * v);
        // The vertical rules run from the top edge to the bottom frame without a break, the outer
        // two included.
        for (int x : {13 * u, 22 * u, 30 * u, xV, xF, xR})
            QVERIFY(s->LinieBei(x, T, x, ende));
        QVERIFY(s->LinieBei(13 * u, ende, xR, ende));
        QVERIFY(FusszeileRechtsBei(*s, xR));
    }

    // Julia has no shot, so her difference is shown as a zero mark instead of 0 minus her average
    // of 9.90. Anna's two shots average 10.05, and 10.05 - 9.92 gives +0.13.
    void nullmarkeOhneFinalschuss() {
        Zustand z;
        KonfigVorgaben(z);
        Finalist(z, "Anna Berger", 397, 992, {1050, 960});
        Finalist(z, "Julia Schäfer", 396, 990);
        const Rangliste r = Berechne(z, 2, 2);
        QCOMPARE(r.Rangfolge[1], 1);
        auto s = Seite([&](QPainter& p) { ZeichneRangliste(p, z, r, 2, kTag); });
        const int W = Namensbreite(*s, z);
        const int xF = int(30 * u + 0.7 * W) + 25 * u;
        // The first row's position as in the ranked list, plus v for Julia in second place.
        const int zeile2 = int(int(1126 + v + 0.15 * v) + 3 * v + v / 2 + 0.4 * v) + v;
        QVERIFY(s->TextBei(QString::fromUtf8("\u00B1 0"), xF + 21 * u, zeile2));
        QVERIFY(s->TextBei(QStringLiteral("+0.13"), xF + 21 * u, zeile2 - v));
    }

    void nachSchussKleinerK() {
        // The rows follow the order after N; the numbers are those of every fired shot.
        const Zustand z = Beispiel();
        const Rangliste r = Berechne(z, 1, 2);
        QCOMPARE(r.Rangfolge[0], 1); // Thomas Müller leads after two shots
        auto s = Seite([&](QPainter& p) { ZeichneRangliste(p, z, r, 1, kTag); });
        const int zeile1 = int(int(1126 + v + 0.15 * v) + 3 * v + v / 2 + 0.4 * v);
        QVERIFY(s->TextBei(QStringLiteral("Thomas Müller"), 31 * u, zeile1));
        // 102.9 is Thomas's sum over all ten shots, although the order was computed after two. It
        // occurs once, so its height proves that it stands in his row.
        const QList<AufgezeichneterText> summe = s->Texte(QStringLiteral("102.9"));
        QCOMPARE(summe.size(), 1);
        QCOMPARE(int(summe.first().oben.y()), zeile1);

        auto g = Seite([&](QPainter& p) { ZeichneRanggrafik(p, z, r, 1, kTag); });
        // The heading names the last shot fired, 11, and not the 2 the ranking was computed for.
        QCOMPARE(g->Texte(QStringLiteral("Rangfolge nach Finalschuss Nr. 11")).size(), 1);
    }

    // One colour per place. Green always leads, and from two finalists on red closes the list. The
    // comparison is exact, so values such as 127 and 254 are part of the expected result.
    void farben_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<QColor>>("farben");
        QTest::newRow("keiner") << 0 << QList<QColor>{};
        QTest::newRow("einer") << 1 << QList<QColor>{QColor(0, 255, 0)};
        QTest::newRow("zwei") << 2 << QList<QColor>{QColor(0, 255, 0), QColor(255, 0, 0)};
        QTest::newRow("acht") << 8 << QList<QColor>{QColor(0, 255, 0), QColor(0, 128, 127),
                                                    QColor(0, 1, 254), QColor(127, 0, 127),
                                                    QColor(254, 0, 0), QColor(125, 0, 129),
                                                    QColor(0, 0, 255), QColor(255, 0, 0)};
    }
    void farben() {
        QFETCH(int, n);
        QFETCH(QList<QColor>, farben);
        QCOMPARE(Ranggrafikfarben(n), farben);
    }

    // An open tie shares its first place in the printed graphic as on the screen.
    void ranggrafikMitOffenemStechen() {
        // Without the shots numbered 11 the ties for places 2 and 6 are open again, and the shots
        // fired drop to ten.
        Zustand z = Beispiel();
        for (int slot = 0; slot < z.TeilnehmerAnzahl; ++slot)
            Schuss(z, slot, 11, 0);
        const int K = SchussStand(z);
        QCOMPARE(K, 10);
        const Rangliste r = Berechne(z, 0, K);
        auto s = Seite([&](QPainter& p) { ZeichneRanggrafik(p, z, r, 0, kTag); });
        QStringList plaetze;
        const QList<AufgezeichneterText> texte = s->texte;
        // Collects the one-digit place and start numbers by their padded form and the 12 point
        // size.
        for (int platz = 1; platz <= 8; ++platz)
            for (const AufgezeichneterText& t : texte)
                if (t.text == QString::asprintf("%2d", platz) && t.punkte == 12) plaetze << t.text;
        // Start numbers 1-8 on the left, places on the right: 1, 2, 2, 4, 5, 6, 6, 8.
        QCOMPARE(plaetze.count(QStringLiteral(" 2")), 3);
        QCOMPARE(plaetze.count(QStringLiteral(" 3")), 1);
        QCOMPARE(plaetze.count(QStringLiteral(" 6")), 3);
        QCOMPARE(plaetze.count(QStringLiteral(" 7")), 1);
    }

    void ranggrafik() {
        const Zustand z = Beispiel();
        const int K = 11;
        const Rangliste r = Berechne(z, 0, K);
        auto s = Seite([&](QPainter& p) { ZeichneRanggrafik(p, z, r, 0, kTag); });
        const int W = Namensbreite(*s, z);
        // g0 is the left edge of the grid of courses; the columns on both sides are measured from
        // it.
        const int xV = int(13 * u + 0.6 * W), g0 = xV + 26 * u;
        const int yTitel = 1126 + v, y0 = int(yTitel + 0.15 * v) + 4 * v;
        // The grid point for a row and a column, both from 0. The row is the place, the column the
        // number of shots fired, so column 0 is the start list. Columns are 8u = 256 dots apart,
        // rows v = 141.
        auto P = [&](int zeile, int spalte) { return QPoint(g0 + 8 * u * spalte, y0 + v * zeile); };
        // The left columns are laid out backwards from the grid: average, qualification, name,
        // start number.
        const int xS = g0 - 14 * u, xV2 = xS - 10 * u, xN = int(xV2 - 0.6 * W - u), xT = xN - 4 * u;
        const int xK = P(0, K).x(), xR = int(xK + 0.6 * W + 30 * u);
        // With y0 = 1852 the frame reaches from 1541 to 2980, one line below the eighth row.
        const int yT = int(y0 - 2.2 * v), yB = P(7, 0).y() + v;

        QVERIFY(s->TextBei(QStringLiteral("Ergebnisgrafik"), 8 * u, yTitel));
        QVERIFY(s->TextBei(QStringLiteral("sortiert nach Summe Vorergebnis + Finalergebnis"),
                           36 * u, int(yTitel + 0.15 * v)));
        QVERIFY(s->TextBei(QStringLiteral("07/03/2026"), xR - 15 * u, yT - v));
        // The heading right of the line of shot K, clear of that shot's number.
        const QList<AufgezeichneterText> titel =
            s->Texte(QStringLiteral("Rangfolge nach Finalschuss Nr. 11"));
        QCOMPARE(titel.size(), 1);
        QCOMPARE(titel[0].oben.y(), int(yT + 0.5 * v));
        QVERIFY(titel[0].oben.x() >= int(xK + 1.3 * u));
        // Starts out empty, so if no number 11 stands at the height of the shot numbers, the
        // position check below fails. The height tells it from an 11 elsewhere on the page.
        AufgezeichneterText nummer{};
        for (const AufgezeichneterText& t : s->Texte(QStringLiteral("11")))
            if (t.oben.y() == int(yT + 0.5 * v)) nummer = t;
        QCOMPARE(nummer.oben.x(), P(0, 11).x() - u);
        // At least u / 2 = 16 dots must stay free between the number's right edge and the heading.
        QVERIFY2(nummer.oben.x() + nummer.breite + u / 2 <= titel[0].oben.x(),
                 qPrintable(QStringLiteral("%1 + %2 vs %3")
                                .arg(nummer.oben.x())
                                .arg(nummer.breite)
                                .arg(titel[0].oben.x())));
        QVERIFY(s->LinieBei(xT - 2 * u, yT, xR, yT));
        QVERIFY(s->LinieBei(xT - 2 * u, yB, xR, yB));
        for (int x : {xT - 2 * u, xN, xV2, xR})
            QVERIFY(s->LinieBei(x, yT, x, yB));
        QVERIFY(s->LinieBei(P(0, 0).x(), yT, P(0, 0).x(), yB));
        // The lines of the inner shots start 1.2v lower than that of column 0, which leaves room
        // for the shot numbers above them.
        QVERIFY(s->LinieBei(P(0, 5).x(), int(yT + 1.2 * v), P(0, 5).x(), yB));
        QVERIFY(s->TextBei(QStringLiteral("11"), P(0, 11).x() - u, int(yT + 0.5 * v)));

        // Left the start list, right the standings: Markus Weiß won the shoot-off for place 2.
        const int y2 = int(P(1, 0).y() - 0.4 * v);
        QVERIFY(s->TextBei(QStringLiteral("Thomas Müller"), xN + u, y2));
        QVERIFY(s->TextBei(QStringLiteral(" 2"), int(P(1, K).x() + 1.5 * u), y2));
        QVERIFY(s->TextBei(QStringLiteral("Markus Weiß"), int(P(1, K).x() + 8.2 * u), y2));
        // Markus's start number in brackets; on the right side the rows no longer follow the start
        // list.
        QVERIFY(s->TextBei(QStringLiteral("(4)"), xR - 20 * u, y2));
        QVERIFY(s->TextBei(QStringLiteral("498.9"), xR - 10 * u, y2));

        // Courses: a dot on every grid point a course passes, in the colour of its place.
        QCOMPARE(s->ellipsen.size(), 8 * (K + 1));
        const QList<QColor> farben = Ranggrafikfarben(8);
        // Finds the dot centred exactly on a grid point. Without one it returns an empty ellipse,
        // whose fill fails the colour checks.
        auto punkt = [&](QPoint mitte) {
            for (const AufgezeichneteEllipse& e : s->ellipsen)
                if (e.rechteck.center() == QPointF(mitte)) return e;
            return AufgezeichneteEllipse{};
        };
        const AufgezeichneteEllipse sieger = punkt(P(1, K));
        QCOMPARE(sieger.fuellung, farben[1]);
        // The radius is v / 6 = 23 by integer division, so the dot is 46 dots wide.
        QCOMPARE(sieger.rechteck.width(), 2.0 * (v / 6));
        QCOMPARE(sieger.rand, QColor(Qt::black));
        // Markus' course starts in his start row 4 (index 3).
        QCOMPARE(punkt(P(3, 0)).fuellung, farben[1]);
        // Course lines are told from the frame and grid lines by their width of 4. Twelve are
        // expected per course.
        int breit = 0;
        for (const AufgezeichneteLinie& l : s->linien)
            if (l.breite == 4) ++breit;
        QCOMPARE(breit, 8 * (K + 1));
        QVERIFY(FusszeileRechtsBei(*s, xR));
        QCOMPARE(int(s->Texte(Fusszeile()).first().oben.y()), int(yB + 0.2 * v));
    }

    // The extremes of a page: most finalists with short and with the longest names, a single one,
    // and none at all.
    void passtAufDieSeite_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("namenslaenge");
        QTest::newRow("zwanzig mit kurzen Namen") << 20 << 4;
        QTest::newRow("zwanzig mit 39 Zeichen") << 20 << 39;
        QTest::newRow("einer") << 1 << 10;
        QTest::newRow("keiner") << 0 << 0;
    }
    void passtAufDieSeite() {
        QFETCH(int, n);
        QFETCH(int, namenslaenge);
        const Zustand z = Voll(n, namenslaenge);
        for (int ordnung = 0; ordnung < 3; ++ordnung) {
            // Ranked after the last shot fired, so the full finals are drawn with their shoot-off
            // columns, the widest layout here.
            const Rangliste r = Berechne(z, ordnung, SchussStand(z));
            const std::unique_ptr<Aufzeichner> seiten[] = {
                Seite([&](QPainter& p) { ZeichneUnsortiert(p, z, kTag); }),
                Seite([&](QPainter& p) { ZeichneRangliste(p, z, r, ordnung, kTag); }),
                Seite([&](QPainter& p) { ZeichneRanggrafik(p, z, r, ordnung, kTag); })};
            for (const auto& s : seiten) {
                // Receives a description of what lies outside the page, for the failure message.
                QString draussen;
                QVERIFY2(s->AllesAufDerSeite(&draussen), qPrintable(draussen));
                // Exactly one footer, even on a page that had to be fitted and on one without
                // finalists.
                QCOMPARE(s->Texte(Fusszeile()).size(), 1);
            }
        }
    }

    void kaputteFinale_data() {
        // Values only a broken or foreign file holds; the page must still hold everything.
        QTest::addColumn<int>("fall");
        QTest::newRow("riesige Ringe") << 0;
        QTest::newRow("negative Werte") << 1;
        QTest::newRow("Name fehlt in der Mitte") << 2;
        QTest::newRow("riesige Startnummer und Vorkampf") << 3;
    }
    void kaputteFinale() {
        QFETCH(int, fall);
        Zustand z = Beispiel();
        // A reference into z, so the changes below reach the state that is drawn.
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[7];
        switch (fall) {
        case 0:
            // Two such shots already add up to more than 32 bits can hold, so the sums and the
            // columns printed from them are put to the test.
            for (TSchuss& s : t.Schuss)
                s.Ringe = std::numeric_limits<int32_t>::max();
            break;
        case 1:
            t.VorkampfErgebnis = -5;
            // The smallest 32-bit value has no positive counterpart in the same type, which
            // matters to code that negates it or takes a difference.
            t.VorkampfSchnitt = std::numeric_limits<int32_t>::min();
            t.Schuss[3].Ringe = -1000;
            break;
        case 2:
            // Names end at the first zero byte, so this makes the name empty while the finalist's
            // numbers remain.
            t.Name[0] = '\0';
            break;
        default:
            // Written out, this number takes eleven characters, far more than the start number
            // column is meant for.
            t.StartNr = std::numeric_limits<int32_t>::min();
            t.VorkampfErgebnis = std::numeric_limits<int32_t>::max();
            t.VorkampfSchnitt = std::numeric_limits<int32_t>::max();
            break;
        }
        for (int ordnung = 0; ordnung < 3; ++ordnung) {
            const Rangliste r = Berechne(z, ordnung, SchussStand(z));
            const std::unique_ptr<Aufzeichner> seiten[] = {
                Seite([&](QPainter& p) { ZeichneUnsortiert(p, z, kTag); }),
                Seite([&](QPainter& p) { ZeichneRangliste(p, z, r, ordnung, kTag); }),
                Seite([&](QPainter& p) { ZeichneRanggrafik(p, z, r, ordnung, kTag); })};
            // Only the page bounds are checked here; the tests do not fix which text stands for a
            // broken value.
            for (const auto& s : seiten) {
                QString draussen;
                QVERIFY2(s->AllesAufDerSeite(&draussen), qPrintable(draussen));
            }
        }
    }

    void zwanzigZeilenDerGrafik() {
        // Twenty finalists at ten shots fit unscaled: the rows end above 34 line heights.
        Zustand z;
        KonfigVorgaben(z);
        // The last shot makes every sum different: the first nine add up to 93.60, so the totals
        // run from 103.60 to 103.79 and no ties arise.
        for (int i = 0; i < 20; ++i)
            Finalist(z, "Max Mustermann", 390, 975,
                     {1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1000 + i});
        const Rangliste r = Berechne(z, 0, 10);
        auto s = Seite([&](QPainter& p) { ZeichneRanggrafik(p, z, r, 0, kTag); });
        // The title at its usual position shows that the page was not scaled down.
        QVERIFY(s->TextBei(QStringLiteral("Ergebnisgrafik"), 8 * u, 1126 + v));
        double unten = 0;
        for (const AufgezeichneteLinie& l : s->linien)
            unten = std::max({unten, l.linie.y1(), l.linie.y2()});
        // By the layout of the graphic the frame ends at 1852 + 20 * 141 = 4672, under the limit
        // of 34 * 141 = 4794.
        QVERIFY(unten < 34 * v);
        QVERIFY(s->AllesAufDerSeite());
    }

    void auftraegeUndTitel() {
        const Zustand z = Beispiel();
        // Ranked in order 2 throughout, while the calls pass orders 1, 2 and 0: the job title
        // follows the order passed, not the one the ranking was computed in.
        const Rangliste r = Berechne(z, 2, 11);
        AufzeichnendesZiel ziel;
        QVERIFY(DruckeUnsortiert(ziel, z));
        QVERIFY(DruckeRangliste(ziel, z, r, 1));
        QVERIFY(DruckeRanggrafik(ziel, z, r, 2));
        Zustand grafik = z;
        // DruckeSortiert() picks the graphic when this setting is 1 and the table when it is 0.
        grafik.Konfiguration.Vorgaben.AusgabeGrafik = 1;
        QVERIFY(DruckeSortiert(ziel, grafik, r, 0));
        grafik.Konfiguration.Vorgaben.AusgabeGrafik = 0;
        QVERIFY(DruckeSortiert(ziel, grafik, r, 2));
        QCOMPARE(ziel.titel,
                 (QStringList{"Ergebnisse unsortiert", "FinErg Tab sortiert nach Finalerg",
                              "FinErg Grafik sortiert nach Differnz zu VK",
                              "FinErg Grafik sortiert nach VK+Finalerg",
                              "FinErg Tab sortiert nach Differnz zu VK"}));
        for (QPageLayout::Orientation lage : ziel.lagen)
            QCOMPARE(lage, QPageLayout::Landscape);
        // Pages are recorded in job order: index 2 is the direct graphic, index 4 the table chosen
        // by the setting. This checks that the content fits the title.
        QCOMPARE(ziel.seiten[2]->Texte(QStringLiteral("Ergebnisgrafik")).size(), 1);
        QCOMPARE(ziel.seiten[4]->Texte(QStringLiteral("Ergebnisliste")).size(), 1);
        // Five jobs, 0 to 4, are done, so the next one is the first to fail. The print function
        // must return false, and the target lists the title of the failed job.
        ziel.scheitertAb = 5;
        QVERIFY(!DruckeUnsortiert(ziel, z));
        QCOMPARE(ziel.Fehler(), QStringList{TitelUnsortiert()});
    }
};

QTEST_MAIN(TestErgebnisdruck)
#include "test_ergebnisdruck.moc"
