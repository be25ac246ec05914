// The sorted output of the elimination final: the table's texts after shots that matter (a
// series under way, an elimination, an open and a decided shoot-off, the end, a deduction),
// the places the graphic draws, and the window showing both.

#include "ranking/ausgabefenster.h"
#include "ranking/ausscheidungsausgabe.h"

#include "support/achterfinale.h"
#include "support/skriptplattform.h"

#include "core/konfiguration.h"

#include <QTableWidget>
#include <QtTest>

using namespace tarvik;

namespace {

// The rows as "Platz|StartNr|Name|Summe|Schüsse|Stand".
QStringList Zeilen(const Ausscheidungsfinale& f, int k) {
    QStringList aus;
    // Empty fields are joined too, so every row keeps its bars and a finalist without shots to
    // show gives "||" before the status.
    for (const AFTabellenzeile& z : AFTabellenzeilen(f, BerechneAusscheidung(f, k)))
        aus << QStringList{z.Platz, z.StartNr, z.Name, z.Summe, z.Schuesse, z.Stand}.join('|');
    return aus;
}

} // namespace

class TestAusscheidungsausgabe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with tabelle() by the _data suffix; renaming one without the other leaves
    // the QFETCH calls without data.
    void tabelle_data();
    void tabelle();
    void abzug();
    void platzverlauf();
    void fenster();
};

void TestAusscheidungsausgabe::tabelle_data() {
    QTest::addColumn<int>("bis");              // fired
    QTest::addColumn<int>("nach");             // ranked after
    QTest::addColumn<QString>("spalte");       // caption of the shots column
    QTest::addColumn<QStringList>("erwartet"); // rows checked, by index: "i:text"
    // Only shots 6 and 7 belong to the series under way, but the total covers all seven: 7 x 10.5
    // = 73.5.
    QTest::newRow("zweite Serie begonnen")
        << 7 << 7 << "Serie 2"
        << QStringList{"0:1.|11|Anna Berger|73.5|10.5 10.5|", "7:8.|18|Hugo Imme|68.6|9.8 9.8|"};
    QTest::newRow("erste Ausscheidung")
        << 12 << 12 << "Schuss 12"
        << QStringList{"6:7.|17|Gerd Hahn|118.8|9.9|",
                       "7:8.|18|Hugo Imme|117.6||ausgeschieden nach 12"};
    // The tie is open at 16 x 10.1 = 161.6. Both finalists share 5th place, and the second of them
    // has an empty place field. The leading "5:" there is the row index.
    QTest::newRow("Stechen offen")
        << 16 << 16 << "St16"
        << QStringList{"3:4.|14|Dora Ebert|163.2||", "4:5.|15|Eva Falk|161.6||Stechen um Platz 6",
                       "5:|16|Fritz Gran|161.6||Stechen um Platz 6",
                       "6:7.|17|Gerd Hahn|138.6||ausgeschieden nach 14"};
    // One more shot is fired than ranked, so the same tie is now decided. Shoot-off shots stay out
    // of the total, which is still 161.6.
    QTest::newRow("Stechen entschieden")
        << 17 << 16 << "Schuss 16"
        << QStringList{"4:5.|15|Eva Falk|161.6|10.1|St16: 10.2",
                       "5:6.|16|Fritz Gran|161.6||ausgeschieden nach 16, St16: 9.8"};
    QTest::newRow("später geschossene zählen nicht")
        << 24 << 17 << "Schuss 17"
        << QStringList{"0:1.|11|Anna Berger|178.5|10.5|", "4:5.|15|Eva Falk|171.7|10.1|St16: 10.2"};
    // An eliminated finalist's total stops at the last shot taken: Cora has 22 x 10.3 = 226.6.
    QTest::newRow("Ende") << 24 << 24 << "Schuss 24"
                          << QStringList{"0:1.|11|Anna Berger|252.0|10.5|Gold",
                                         "1:2.|12|Bea Croll|249.6|10.4|Silber",
                                         "2:3.|13|Cora Dahl|226.6||ausgeschieden nach 22, Bronze"};
}

void TestAusscheidungsausgabe::tabelle() {
    QFETCH(int, bis);
    QFETCH(int, nach);
    QFETCH(QString, spalte);
    QFETCH(QStringList, erwartet);
    const Ausscheidungsfinale f = test::AusscheidungBis(bis);
    const AusscheidungsStand st = BerechneAusscheidung(f, nach);
    QCOMPARE(AFSpaltentitel(f, st),
             (QStringList{"Platz", "StartNr.", "Name", "Summe", spalte, "Stand"}));
    const QStringList zeilen = Zeilen(f, nach);
    QCOMPARE(zeilen.size(), 8);
    for (const QString& e : erwartet) {
        const int i = e.section(':', 0, 0).toInt();
        // Taking everything after the first colon keeps later ones intact, such as the one in
        // "St16: 10.2".
        QCOMPARE(zeilen[i], e.section(':', 1));
    }
    // The condition is on bis, not nach: the row with 17 fired is also ranked after 16, but its
    // shoot-off is already decided and the text must be empty.
    QCOMPARE(AFStechenText(f, st),
             bis == 16 ? QStringLiteral("Stechen um Platz 6: Eva Falk, Fritz Gran") : QString());
}

void TestAusscheidungsausgabe::abzug() {
    Ausscheidungsfinale f = test::AusscheidungBis(10);
    // Deductions are in hundredths of a ring: 10 x 10.4 = 104.0 less 2.0 gives 102.0, below Cora's
    // 103.0.
    f.Teilnehmer[1].Abzuege.push_back({1, 200, QStringLiteral("verspätet")});
    // Two rings off drop Bea from second to third; the deduction is shown beside her total.
    const QStringList zeilen = Zeilen(f, 10);
    QCOMPARE(zeilen[0], QStringLiteral("1.|11|Anna Berger|105.0|10.5 10.5 10.5 10.5 10.5|"));
    // Looked up by name because the deduction moves her row; value(0) yields an empty string if
    // she is missing, so the comparison fails instead of reading out of range.
    QCOMPARE(zeilen.filter("Bea").value(0),
             QStringLiteral("3.|12|Bea Croll|102.0|10.4 10.4 10.4 10.4 10.4|Abzug 2.0"));
}

void TestAusscheidungsausgabe::platzverlauf() {
    const auto v = AFPlatzverlauf(test::AusscheidungBis(24), 24);
    QCOMPARE(int(v.size()), 8);
    // Hugo: last from the first shot, out after 12; Fritz climbs to 5 and is out after 16.
    QCOMPARE(v[7][0], 8);
    // The second index is the number of shots fired. At 0 nobody has a score, and the places
    // follow the start order instead of being shared.
    QCOMPARE(v[1][0], 2);
    QCOMPARE(v[7][1], 8);
    QCOMPARE(v[7][12], 8);
    // The place is still given at the eliminating shot itself; from the next one on, 0 means there
    // is none.
    QCOMPARE(v[7][13], 0);
    QCOMPARE(v[5][12], 6);
    QCOMPARE(v[5][16], 6);
    QCOMPARE(v[5][17], 0);
    QCOMPARE(v[0][24], 1);
    QCOMPARE(v[1][24], 2);
}

void TestAusscheidungsausgabe::fenster() {
    test::SkriptPlattform p;
    Zustand z;
    KonfigVorgaben(z);
    z.Konfiguration.Vorgaben.AusgabeStart = 1; // the table first
    z.Ausscheidung = test::AusscheidungBis(16);
    z.AusscheidungsPfad = QStringLiteral("/daten/Kreis.tfinale");
    // The state and the platform are declared before the window, so they outlive it.
    TFormAusgabe f(z, p);
    f.SetzeBisSchuss(16);
    f.show();
    QCOMPARE(f.windowTitle(),
             QStringLiteral("Reihenfolge nach Schuss Nr. 16 [/daten/Kreis.tfinale]"));
    QTableWidget* t = f.ListView1();
    QVERIFY(t->isVisible());
    QCOMPARE(t->rowCount(), 8);
    QCOMPARE(t->horizontalHeaderItem(4)->text(), QStringLiteral("St16"));
    QCOMPARE(t->item(4, 2)->text(), QStringLiteral("Eva Falk"));
    QCOMPARE(t->item(4, 5)->text(), QStringLiteral("Stechen um Platz 6"));
    QCOMPARE(t->item(7, 5)->text(), QStringLiteral("ausgeschieden nach 12"));
    QVERIFY(!f.StechschussAktion()->isEnabled());
    // The graphic: every line at once, red crosses at the two eliminations so far.
    f.GrafikClick();
    QVERIFY(f.GrafikAngezeigt());
    QVERIFY(!f.VorherigerAktion()->isVisible() && !f.NaechsterAktion()->isVisible());
    const QImage& bild = f.Grafik();
    int rot = 0;
    // Only exact red counts, so blended edge pixels are left out.
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixelColor(x, y) == QColor(Qt::red)) ++rot;
    QVERIFY2(rot > 20, qPrintable(QString::number(rot)));
    // Setting the variable to an existing directory keeps the picture for inspection; otherwise
    // nothing is written.
    if (!qEnvironmentVariableIsEmpty("TARVIK_BILDER"))
        bild.save(qEnvironmentVariable("TARVIK_BILDER") + "/ausscheidungsgrafik.png");
    f.GrafikClick();
    QVERIFY(!f.GrafikAngezeigt());
}

// The window test needs a full QApplication, which the guiless and appless mains do not create.
QTEST_MAIN(TestAusscheidungsausgabe)
#include "test_ausscheidungsausgabe.moc"
