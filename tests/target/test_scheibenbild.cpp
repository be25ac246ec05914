// The target faces and hits, checked pixel by pixel where the geometry is fixed.

#include "target/scheibenbild.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QPainter>
#include <QtTest>

using namespace tarvik;

namespace {

constexpr int c = ScheibenMitte;

QRgb Farbe(const QImage& bild, int x, int y) {
    return bild.pixel(x, y) & 0xFFFFFF;
}
constexpr QRgb Schwarz = 0x000000, Weiss = 0xFFFFFF, Gelb = 0xFFFF00, Orange = 0xFF7F00;

Zustand Finale(int scheibentyp) {
    Zustand z;
    KonfigVorgaben(z.Konfiguration);
    NeueFinaldaten(z);
    z.TeilnehmerAnzahl = 2;
    z.WettkampfDaten.Teilnehmer[0].Scheibentyp = static_cast<int8_t>(scheibentyp);
    return z;
}

void Setzen(Zustand& z, int s, int32_t ringe, int32_t x, int32_t y, int8_t lage) {
    z.WettkampfDaten.Teilnehmer[0].Schuss[s] = TSchuss{ringe, x, y, lage, {}};
}

} // namespace

class TestScheibenbild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ringe_data();
    void ringe();
    void ringzahlen();
    void ringzahlenAufAllenSeiten_data();
    void ringzahlenAufAllenSeiten();
    void einschuss_data();
    void einschuss();
    void auswahl_data();
    void auswahl();
    void ringtext_data();
    void ringtext();
    void bildUndTitel();
};

// Along the centre row every ring's outline sits exactly at c - r, the ring outside it one
// pixel further out.
void TestScheibenbild::ringe_data() {
    QTest::addColumn<bool>("pistole");
    QTest::addColumn<int>("r");
    QTest::addColumn<uint>("linie");
    QTest::addColumn<uint>("aussen");
    QTest::addColumn<uint>("innen");
    const int lg[] = {258, 229, 200, 171, 142, 113, 84, 55, 26};
    for (int k = 1; k <= 9; ++k) {
        const bool schwarz = k >= 4;
        QTest::addRow("LG Ring %d", k) << false << lg[k - 1] << (schwarz ? Weiss : Schwarz)
                                       << (k >= 5 ? Schwarz : Weiss) << (schwarz ? Schwarz : Weiss);
    }
    for (int k = 4; k <= 10; ++k) {
        const int m = 338 - 35 * (k - 1);
        const bool schwarz = k >= 7;
        QTest::addRow("LP Ring %d", k) << true << m << (schwarz ? Weiss : Schwarz)
                                       << (k >= 8 ? Schwarz : Weiss) << (schwarz ? Schwarz : Weiss);
    }
    QTest::addRow("LP Innenzehn") << true << 11 << Weiss << Schwarz << Schwarz;
}

void TestScheibenbild::ringe() {
    QFETCH(bool, pistole);
    QFETCH(int, r);
    QFETCH(uint, linie);
    QFETCH(uint, aussen);
    QFETCH(uint, innen);
    const Scheibenvorrat& v = ScheibenErzeugen();
    const QImage& bild = pistole ? v.BitmapLP : v.BitmapLG;
    QCOMPARE(bild.size(), QSize(525, 525));
    for (const auto& [x, y, aussenX, aussenY, innenX, innenY] :
         {std::array{c - r, c, c - r - 1, c, c - r + 1, c}, // left
          std::array{c + r - 1, c, c + r, c, c + r - 2, c}, // right
          std::array{c, c + r - 1, c, c + r, c, c + r - 2}}) {
        QCOMPARE(Farbe(bild, x, y), linie);
        QCOMPARE(Farbe(bild, aussenX, aussenY), aussen);
        QCOMPARE(Farbe(bild, innenX, innenY), innen);
    }
}

// Ring numbers: 1-3 black on white, 4-8 white on black on the rifle face; 9 and 10 never.
void TestScheibenbild::ringzahlen() {
    const QImage& lg = ScheibenErzeugen().BitmapLG;
    auto zaehle = [&](int x0, int y0, int b, int h, QRgb farbe) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + b; ++x)
                if (Farbe(lg, x, y) == farbe) ++n;
        return n;
    };
    // The box of the left "2" is white with black strokes; of the left "5" black with white.
    QVERIFY(zaehle(c - 229 + 5, c - 7, 7, 12, Schwarz) > 5);
    QVERIFY(zaehle(c - 142 + 5, c - 7, 7, 12, Weiss) > 5);
    // Ring 9 (r 26) has no number at c - r + 5: only the black of the ring and a white outline
    // well away from it.
    QCOMPARE(zaehle(c - 26 + 5, c - 7, 6, 5, Weiss), 0);
    // The inner dot of ring 10 spans c-2 .. c+1.
    QCOMPARE(Farbe(lg, c - 3, c), Schwarz);
    QCOMPARE(Farbe(lg, c - 2, c), Weiss);
    QCOMPARE(Farbe(lg, c + 1, c), Weiss);
    QCOMPARE(Farbe(lg, c + 2, c), Schwarz);
}

// Every ring number 1-8 of both faces stands left, right, above and below the centre, in the
// ring's own colours: black on white outside the black, white on black inside it (rifle from
// ring 4, pistol from ring 7).
void TestScheibenbild::ringzahlenAufAllenSeiten_data() {
    QTest::addColumn<bool>("pistole");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("r");
    QTest::addColumn<uint>("strich");
    int r = int(c - 3.6);
    for (int k = 1; k <= 8; ++k) {
        QTest::addRow("LG %d", k) << false << k << r << (k >= 4 ? Weiss : Schwarz);
        r = int(r - 28.5);
    }
    // The pistol face's rings 1-3 lie outside the picture.
    for (int k = 4; k <= 8; ++k)
        QTest::addRow("LP %d", k) << true << k << int(ScheibenGroesse * 0.645) - 35 * (k - 1)
                                  << (k >= 7 ? Weiss : Schwarz);
}

void TestScheibenbild::ringzahlenAufAllenSeiten() {
    QFETCH(bool, pistole);
    QFETCH(int, k);
    QFETCH(int, r);
    QFETCH(uint, strich);
    const Scheibenvorrat& v = ScheibenErzeugen();
    const QImage& bild = pistole ? v.BitmapLP : v.BitmapLG;
    const uint grund = strich == Weiss ? Schwarz : Weiss;
    // The digit as it must look: the faces' type, the ring's colours.
    QFont schrift(QStringLiteral("Times New Roman"));
    schrift.setPixelSize(pistole ? 11 : 13);
    schrift.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(schrift);
    const QString zahl = QString::number(k);
    const QSize groesse(fm.horizontalAdvance(zahl), fm.ascent());
    QImage soll(groesse, bild.format());
    soll.fill(QColor::fromRgb(grund));
    {
        QPainter p(&soll);
        p.setFont(schrift);
        p.setPen(QColor::fromRgb(strich));
        p.drawText(QPoint(0, fm.ascent()), zahl);
    }
    struct Seite {
        const char* name;
        QPoint oben;
    };
    for (const Seite& seite :
         {Seite{"links", {c - r + 5, c - 7}}, Seite{"rechts", {c + r - 11, c - 7}},
          Seite{"oben", {c - 3, c - r + 2}}, Seite{"unten", {c - 3, c + r - 16}}})
        QVERIFY2(bild.copy(QRect(seite.oben, groesse)) == soll, seite.name);
}

// Where one hit lands: centre and the left edge of its fill.
void TestScheibenbild::einschuss_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    QTest::newRow("LG 1400/0 150 rechts") << 0 << 1400 << 0 << 150 << 0;
    QTest::newRow("LP 3450/-690 150 rechts 30 hoch") << 1 << 3450 << -690 << 150 << -30;
    QTest::newRow("LG 13 gibt 1") << 0 << 13 << 0 << 1 << 0;
    QTest::newRow("LG -13 gibt -1") << 0 << -13 << 0 << -1 << 0;
    QTest::newRow("LG unten links") << 0 << -2100 << 700 << -225 << 75;
    QTest::newRow("Typ 2 wie Pistole") << 2 << 0 << 345 << 0 << 15;
}

void TestScheibenbild::einschuss() {
    QFETCH(int, typ);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, px);
    QFETCH(int, py);
    Zustand z = Finale(typ);
    Setzen(z, 0, 1000, x, y, 1);
    const QImage bild = ScheibenBild(z, 0, 0, false);
    const int h = typ > 0 ? 11 : 25;
    QCOMPARE(Farbe(bild, c + px, c + py), Gelb);
    QCOMPARE(Farbe(bild, c + px - h, c + py), Schwarz);     // outline
    QCOMPARE(Farbe(bild, c + px - h + 1, c + py), Gelb);    // first fill pixel
    QCOMPARE(Farbe(bild, c + px + h - 1, c + py), Schwarz); // right outline
    QCOMPARE(Farbe(bild, c + px + h - 2, c + py), Gelb);
}

// Which slots are drawn in which colour, for the cursor on slot 2 (or 0).
void TestScheibenbild::auswahl_data() {
    QTest::addColumn<bool>("alle");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<uint>("s0");
    QTest::addColumn<uint>("s1");
    QTest::addColumn<uint>("s2");
    QTest::addColumn<uint>("s3");
    // Slot 1 holds a typed value without position; slot 3 lies after the cursor.
    QTest::newRow("nur aktueller") << false << 2 << Weiss << Weiss << Gelb << Weiss;
    QTest::newRow("alle") << true << 2 << Gelb << Weiss << Orange << Weiss;
    QTest::newRow("alle, Cursor auf 0") << true << 0 << Orange << Weiss << Weiss << Weiss;
    QTest::newRow("nur aktueller, Cursor auf 0") << false << 0 << Gelb << Weiss << Weiss << Weiss;
}

void TestScheibenbild::auswahl() {
    QFETCH(bool, alle);
    QFETCH(int, cursor);
    Zustand z = Finale(0);
    // Four hits on the centre row, 150 pixels apart.
    const int orte[4] = {-2100, -700, 700, 2100};
    Setzen(z, 0, 950, orte[0], 0, 1);
    Setzen(z, 1, 940, orte[1], 0, 0);
    Setzen(z, 2, 930, orte[2], 0, 1);
    Setzen(z, 3, 920, orte[3], 0, 1);
    const QImage bild = ScheibenBild(z, 0, cursor, alle);
    QFETCH(uint, s0);
    QFETCH(uint, s1);
    QFETCH(uint, s2);
    QFETCH(uint, s3);
    const uint farben[4] = {s0, s1, s2, s3};
    for (int s = 0; s < 4; ++s) {
        const QRgb hier = Farbe(bild, c + orte[s] * 3 / 28, c);
        if (farben[s] == Weiss)
            QVERIFY2(hier != Gelb && hier != Orange, qPrintable(QString::number(s)));
        else
            QCOMPARE(hier, farben[s]);
    }
}

void TestScheibenbild::ringtext_data() {
    QTest::addColumn<int>("ringe");
    QTest::addColumn<bool>("hundertstel");
    QTest::addColumn<QString>("text");
    QTest::newRow("1040") << 1040 << false << "10,4";
    QTest::newRow("985") << 985 << false << "9,8";
    QTest::newRow("1000") << 1000 << false << "10,0";
    QTest::newRow("5 getippt") << 5 << false << "0,0";
    QTest::newRow("987 Hundertstel") << 987 << true << "9,87";
    QTest::newRow("0 leer") << 0 << false << "";
    QTest::newRow("negativ leer") << -100 << false << "";
}

void TestScheibenbild::ringtext() {
    QFETCH(int, ringe);
    QFETCH(bool, hundertstel);
    QFETCH(QString, text);
    const Ringanzeige a = RinganzeigeFuer(ringe, hundertstel);
    QCOMPARE(a.text, text);
    QCOMPARE(a.loeschenFrei, ringe > 0);
}

void TestScheibenbild::bildUndTitel() {
    Zustand z = Finale(1);
    TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("/tmp/x.fin"));
    QCOMPARE(ScheibenTitel(z, 0), QStringLiteral("Scheibe Luftpistole [/tmp/x.fin]"));
    QCOMPARE(ScheibenTitel(z, 1), QStringLiteral("Scheibe Luftgewehr [/tmp/x.fin]"));
    // The face is copied: a picture with a hit leaves the face as it was.
    Setzen(z, 0, 1000, 0, 0, 1);
    const QImage mit = ScheibenBild(z, 0, 0, false);
    QCOMPARE(Farbe(mit, c, c), Gelb);
    QCOMPARE(ScheibenBild(z, 0, 1, false), ScheibenErzeugen().BitmapLP);
    QCOMPARE(ScheibenBild(z, 25, 0, true), ScheibenErzeugen().BitmapLG);
    QCOMPARE(ScheibenBild(z, 0, 99, true), ScheibenErzeugen().BitmapLP);
}

QTEST_MAIN(TestScheibenbild)
#include "test_scheibenbild.moc"
