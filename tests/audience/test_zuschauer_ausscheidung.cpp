// The audience display of the elimination final at the moments the audience watches, at a
// projector's 1024 x 768 and at 1920 x 1080: the texts it draws (recorded from the painter)
// and the colours that carry meaning (grey for the eliminated, red for the shoot-off, green
// for the range command, gold, silver and bronze on the podium).

#include "audience/zuschauerbild.h"
#include "audience/zuschauerfenster.h"

#include "core/konfiguration.h"
#include "printing/aufzeichner.h"
#include "support/ausscheidungsbeispiel.h"

#include <QPainter>
#include <QTest>

using namespace tarvik;

namespace {

// Draws the picture into a recording paint device at 96 dpi and returns every recorded text as its
// own list entry. If something lies outside the page, an entry starting with "AUSSERHALB: " is
// appended last; momenteDesFinales searches for that word and prints the last entry when it fails,
// so the marker has to stay at the end.
QStringList Texte(const Zuschauerbild& b, QSize groesse) {
    test::Aufzeichner a(groesse.width(), groesse.height(), 96);
    QPainter p(&a);
    b.Zeichnen(p, groesse);
    p.end();
    QStringList t;
    for (const test::AufgezeichneterText& x : a.texte)
        t << x.text;
    QString erstes;
    if (!a.AllesAufDerSeite(&erstes)) t << QStringLiteral("AUSSERHALB: ") + erstes;
    return t;
}

// The QImage starts with uninitialised pixels, so the colour shares below mean something only
// because Zeichnen paints the whole area.
QImage Bild(const Zuschauerbild& b, QSize groesse) {
    QImage bild(groesse, QImage::Format_RGB32);
    QPainter p(&bild);
    b.Zeichnen(p, groesse);
    return bild;
}

// Share of the picture's pixels that have exactly this colour.
double Anteil(const QImage& bild, QColor farbe) {
    // The caller must pass a picture with at least one pixel, because the share is a division by
    // the number of samples.
    qint64 treffer = 0, alle = 0;
    // Every second row and column is enough: 1024 x 768 gives 512 x 384 = 196608 samples. A line
    // one pixel wide on an odd row or column is not seen.
    for (int y = 0; y < bild.height(); y += 2)
        for (int x = 0; x < bild.width(); x += 2) {
            ++alle;
            // The mask drops the alpha byte. The match is exact, so blended pixels at the edges of
            // letters do not count.
            if ((bild.pixel(x, y) & 0xFFFFFF) == (farbe.rgb() & 0xFFFFFF)) ++treffer;
        }
    return double(treffer) / double(alle);
}

// These values must equal the ones the display paints with, bit for bit, since Anteil allows no
// tolerance. A changed shade there makes the "present" checks fail, but lets the "absent" checks
// pass unnoticed.
const QColor kGrau{226, 226, 222};
const QColor kRot{200, 0, 0};
const QColor kGruen{0, 90, 40};
const QColor kGold{212, 175, 55};
const QColor kSilber{192, 192, 192};
const QColor kBronze{205, 127, 50};

} // namespace

class TestZuschauerAusscheidung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with momenteDesFinales by the suffix _data and runs the test once
    // for each row it adds.
    void momenteDesFinales_data();
    void momenteDesFinales();
    void fensterZeigtDasKommandoOhneScheibe();
    void kleineFelder();
};

// Texts are compared as whole strings, not as parts: "1." may be forbidden before the first shot
// although the heading contains "1. Serie". A text in a row must therefore be spelled exactly as
// it is drawn in one call.
void TestZuschauerAusscheidung::momenteDesFinales_data() {
    QTest::addColumn<QSize>("groesse");
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<bool>("stechen");
    QTest::addColumn<QStringList>("texte");  // drawn, each one somewhere
    QTest::addColumn<QStringList>("nicht");  // not drawn
    QTest::addColumn<QStringList>("farben"); // "grau", "rot", "gold", ... present
    QTest::addColumn<QStringList>("ohne");   // absent

    for (const QSize g : {QSize(1024, 768), QSize(1920, 1080)}) {
        // The width goes into the row name, so that the same moment has a different name on each
        // screen size.
        const QByteArray n = QByteArray::number(g.width());
        QTest::newRow(("vor dem ersten Schuss " + n).constData())
            << g << 0 << false
            << QStringList{"Kreismeisterschaft Luftgewehr – Finale",
                           "Startreihenfolge  ·  1. Serie  ·  Luftgewehr 10 m",
                           "Anna Berger",
                           "Hanna Iser",
                           "1",
                           "5"}
            << QStringList{"nach 12", "0.0", "1."} << QStringList{}
            << QStringList{"grau", "rot", "gold"};
        // After five shots the leader's 53.5 is five times 10.7, and +3.5 is the distance to a
        // total of 50.0.
        QTest::newRow(("nach der ersten Serie " + n).constData())
            << g << 5 << false << QStringList{"nach Schuss 5  ·  1. Serie  ·  Luftgewehr 10 m",
                                              "53.5",
                                              "10.7",
                                              "+3.5",
                                              "Summe",
                                              "Abstand"}
            << QStringList{"Startreihenfolge", "ausgeschieden"} << QStringList{}
            << QStringList{"grau", "rot"};
        // Twelve shots with the shoot-off still unfired: the tie on 120.0 is announced in red, and
        // nobody is grey because nobody is out yet.
        QTest::newRow(("Stechen nach 12 offen " + n).constData())
            << g << 12 << false
            << QStringList{"Stechen um Platz 8: Anna Berger und Bernd Christ", "120.0", "-2.4",
                           "+2.4", "Schuss 12"}
            << QStringList{"Platz 8: Anna Berger ausgeschieden", "nach 12"} << QStringList{"rot"}
            << QStringList{"grau"};
        // From here on the shoot-off after 12 counts as fired. Places 8 to 3 are gone, which makes
        // six eliminated; bronze is settled, while gold must wait for the last two shots.
        QTest::newRow(("nach 22 " + n).constData())
            << g << 22 << true << QStringList{"Platz 3: Felix Graf ausgeschieden",
                                              "nach 12",
                                              "nach 22",
                                              "Schuss 22",
                                              "8.",
                                              "3."}
            << QStringList{"Stechen um Platz 8: Anna Berger und Bernd Christ"}
            << QStringList{"grau", "bronze"} << QStringList{"gold"};
        // After shot 24 the podium replaces the table, so the column heading "Summe" and the last
        // elimination notice must both be gone.
        QTest::newRow(("Podest " + n).constData())
            << g << 24 << true << QStringList{"Endergebnis  ·  Luftgewehr 10 m",
                                              "Hanna Iser",
                                              "Gerd Hahn",
                                              "Felix Graf",
                                              "256.8",
                                              "254.4"}
            << QStringList{"Platz 2: Gerd Hahn ausgeschieden", "Summe"}
            << QStringList{"gold", "silber", "bronze"} << QStringList{"rot"};
    }
}

void TestZuschauerAusscheidung::momenteDesFinales() {
    QFETCH(QSize, groesse);
    QFETCH(int, bisSchuss);
    QFETCH(bool, stechen);
    QFETCH(QStringList, texte);
    QFETCH(QStringList, nicht);
    QFETCH(QStringList, farben);
    QFETCH(QStringList, ohne);

    Zustand z;
    KonfigVorgaben(z);
    z.Ausscheidung = test::AusscheidungsBeispiel(bisSchuss, stechen);
    Zuschauerbild b(z);
    // The picture takes over the state only here; BisSchuss and the drawing rely on this call.
    b.Aktualisieren();
    QVERIFY(b.Ausscheidung());
    QCOMPARE(b.BisSchuss(), bisSchuss);

    const QStringList gezeichnet = Texte(b, groesse);
    for (const QString& t : texte)
        QVERIFY2(gezeichnet.contains(t), qPrintable(t + QStringLiteral(" fehlt in: ") +
                                                    gezeichnet.join(QStringLiteral(" | "))));
    for (const QString& t : nicht)
        QVERIFY2(!gezeichnet.contains(t), qPrintable(t));
    QVERIFY2(!gezeichnet.join(QString()).contains(QStringLiteral("AUSSERHALB")),
             qPrintable(gezeichnet.last()));
    // Every finalist appears once (names are never cut on these sizes).
    for (const QString& name : test::AusscheidungsNamen())
        QCOMPARE(gezeichnet.count(name), 1);

    const QImage bild = Bild(b, groesse);
    // The keys must match the colour names in the data rows. An unknown name yields a default
    // QColor, which would count black pixels instead.
    const QMap<QString, QColor> farbe{{"grau", kGrau},     {"rot", kRot},       {"gold", kGold},
                                      {"silber", kSilber}, {"bronze", kBronze}, {"gruen", kGruen}};
    // The threshold is small because some colours fill little area: at 1024 x 768 it asks for 99
    // of the 196608 samples.
    for (const QString& f : farben)
        QVERIFY2(Anteil(bild, farbe[f]) > 0.0005, qPrintable(f));
    for (const QString& f : ohne)
        QVERIFY2(Anteil(bild, farbe[f]) == 0, qPrintable(f));
    // Six of the eight rows are grey after 22 (a row is about a tenth of the height).
    if (bisSchuss == 22) QVERIFY(Anteil(bild, kGrau) > 0.3);
    // The range command is shown large across the standings.
    QCOMPARE(Anteil(bild, kGruen), 0.0);
    // No Aktualisieren follows, so the command has to appear without one. The green share was zero
    // just before, so the green found now comes from the command.
    z.Melder->MeldeKommando(QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));
    QVERIFY(Texte(b, groesse).contains(QStringLiteral("Für den nächsten Wettkampfschuss – Laden")));
    QVERIFY(Anteil(Bild(b, groesse), kGruen) > 0.05);
}

void TestZuschauerAusscheidung::fensterZeigtDasKommandoOhneScheibe() {
    Zustand z;
    KonfigVorgaben(z);
    z.Ausscheidung = test::AusscheidungsBeispiel(12, true);
    TFormZuschauer f(z);
    bool gefragt = false;
    // This source only records that it was asked. In an elimination final it must never be called,
    // not even for a machine shot.
    f.SetzeScheibenquelle([&gefragt](const Zustand&, int, int) {
        gefragt = true;
        return QImage();
    });
    f.resize(1024, 768);
    f.Oeffnen();
    QCOMPARE(f.Ansicht().Ausscheidung()->Ausscheidung,
             QStringLiteral("Platz 8: Anna Berger ausgeschieden"));
    // The rows are in order of standing: 9.5 lost the shoot-off to 10.2, so Anna Berger is in the
    // last of the eight rows.
    QCOMPARE(f.Ansicht().Ausscheidung()->Zeilen[7].Stechschuesse, QStringList{"9.5"});
    QCOMPARE(f.Ansicht().Ausscheidung()->Zeilen[6].Stechschuesse, QStringList{"10.2"});

    // The command reaches the display through the notifier, like every change.
    z.Melder->MeldeKommando(QStringLiteral("Start"));
    QVERIFY(Anteil(f.Bild(), kGruen) > 0.05);
    // A machine shot of the elimination final brings no classic target into view.
    z.Ausscheidung = test::AusscheidungsBeispiel(13, true);
    // The new state has to be in place before the message, because the window recalculates on
    // receiving it. Shot index 12 counts from zero and means the 13th shot.
    AenderungMelden(z, Aenderung::Maschinenschuss, 2, 12);
    QVERIFY(!gefragt);
    QVERIFY(!f.Ansicht().SchussSichtbar());
    QCOMPARE(f.Ansicht().BisSchuss(), 13);
    f.close();
}

void TestZuschauerAusscheidung::kleineFelder() {
    Zustand z;
    KonfigVorgaben(z);
    // No finalists yet.
    z.Ausscheidung = NeuesAusscheidungsfinale(QStringLiteral("LP10"));
    Zuschauerbild b(z);
    b.Aktualisieren();
    QVERIFY(Texte(b, QSize(1024, 768)).contains(QStringLiteral("Noch keine Finalisten")));

    // Two finalists: no elimination, the second's gap to the first, a podium of two.
    Ausscheidungsfinale f = test::AusscheidungsBeispiel(24);
    // Dropping the first six leaves Gerd Hahn and Hanna Iser with all their 24 shots.
    f.Teilnehmer.erase(f.Teilnehmer.begin(), f.Teilnehmer.begin() + 6);
    z.Ausscheidung = f;
    b.Aktualisieren();
    QCOMPARE(b.Ausscheidung()->Podest.size(), 2);
    const QStringList ende = Texte(b, QSize(1920, 1080));
    QVERIFY(ende.contains(QStringLiteral("Hanna Iser")) &&
            ende.contains(QStringLiteral("Gerd Hahn")));
    // Taking back one 24th shot leaves 23 that both have fired. The full totals 256.8 and 254.4
    // are 10.7 and 10.6 a shot, so the gap over 23 shots is 246.1 - 243.8 = 2.3, not 2.4.
    z.Ausscheidung->Teilnehmer[0].Schuesse[23].Ringe = KeinWert;
    b.Aktualisieren();
    QCOMPARE(b.Ausscheidung()->Zeilen[1].Abstand, QStringLiteral("-2.3"));
    QVERIFY(!b.Ausscheidung()->Zeilen[1].Gefaehrdet);
}

QTEST_MAIN(TestZuschauerAusscheidung)
#include "test_zuschauer_ausscheidung.moc"
