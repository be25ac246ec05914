// The record helpers: Windows-1252 fields, InHundertstel, SchussStand, a new final.

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QTest>
#include <cstring>
#include <limits>

using namespace tarvik;

// The tests share no state: each one builds its own field or Zustand, so they can be run singly or
// in another order.
class TestDatenmodell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textfeld_data();
    void textfeld();
    void textfeldBehaeltRestNachNul();
    void textfeldOhneNulLiestNurBisFeldende();
    void jedesByteUeberlebtLesenUndSchreiben();
    void inHundertstel_data();
    void inHundertstel();
    void hundertstelAusWertSaettigt();
    void schussStand();
    void neueFinaldaten();
    void nachzaehlenSchliesstLuecken();
    void scheibentypAusserhalbDerTabelle();
};

void TestDatenmodell::textfeld_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("gelesen");
    QTest::newRow("ascii") << "Meier" << QByteArray("Meier") << "Meier";
    QTest::newRow("umlaute") << QStringLiteral("Schieß Öl") << QByteArray("Schie\xDF \xD6l")
                             << QStringLiteral("Schieß Öl");
    QTest::newRow("euro und anfuehrung")
        << QStringLiteral("€ „x“") << QByteArray("\x80 \x84x\x93") << QStringLiteral("€ „x“");
    // The third character takes two UTF-16 units in a QString, yet the result has three question
    // marks and not four. Replacement works per character.
    QTest::newRow("ohne code wird fragezeichen")
        << QStringLiteral("Ł漢😀") << QByteArray("???") << "???";
    // The field in the test is 10 bytes wide, so nine characters and the NUL fit.
    QTest::newRow("auf breite-1 gekuerzt")
        << QStringLiteral("0123456789ABC") << QByteArray("012345678") << "012345678";
}

void TestDatenmodell::textfeld() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, gelesen);
    char feld[10];
    // The field is filled with x, so a terminator that TextSchreiben failed to write would not be
    // there by chance.
    std::memset(feld, 'x', sizeof feld);
    TextSchreiben(feld, text);
    QCOMPARE(QByteArray(feld), bytes);
    QVERIFY(std::memchr(feld, 0, sizeof feld) != nullptr);
    QCOMPARE(TextLesen(feld), gelesen);
}

void TestDatenmodell::textfeldBehaeltRestNachNul() {
    char feld[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    TextSchreiben(feld, QStringLiteral("xy"));
    // TextSchreiben changes the text and its NUL and leaves the bytes behind them. Files written
    // back byte for byte depend on this, since old remains after the NUL are part of the image.
    QCOMPARE(QByteArray(feld, 8), QByteArray("xy\0defgh", 8));
}

void TestDatenmodell::textfeldOhneNulLiestNurBisFeldende() {
    // The second array follows the first directly in memory. Reading up to the next NUL would
    // return "ABCDEFG", so the result shows that the field width is the limit.
    struct {
        char feld[4] = {'A', 'B', 'C', 'D'};
        char danach[4] = {'E', 'F', 'G', 0};
    } speicher;
    QCOMPARE(TextLesen(speicher.feld), QStringLiteral("ABCD"));
}

void TestDatenmodell::jedesByteUeberlebtLesenUndSchreiben() {
    // Zero is left out because it ends the text. The loop includes values such as 0x81, to which
    // Windows-1252 assigns no character. They must survive as well, or loading and saving would
    // change a file.
    for (int b = 1; b < 256; ++b) {
        const char feld[2] = {static_cast<char>(b), 0};
        char zurueck[2] = {1, 1};
        TextSchreiben(zurueck, TextLesen(feld));
        QCOMPARE(static_cast<unsigned char>(zurueck[0]), static_cast<unsigned char>(b));
    }
}

void TestDatenmodell::inHundertstel_data() {
    QTest::addColumn<QString>("text");
    // The marker -1 would collide with an input of "-0.01". Such a row would need another way to
    // say that no number is expected.
    QTest::addColumn<int>("erwartet"); // -1: no number
    QTest::newRow("10.9") << "10.9" << 1090;
    QTest::newRow("10") << "10" << 1000;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("10.45") << "10.45" << 1045;
    QTest::newRow("10.3") << "10.3" << 1030;
    QTest::newRow("9.85 einfach genau") << "9.85" << 985;
    QTest::newRow("9.999 abgeschnitten") << "9.999" << 999;
    QTest::newRow("10.4 mit leerzeichen") << " 10.4 " << 1040;
    // In double precision 0.29 * 100 falls just below 29, and cutting would give 28. The expected
    // 29 pins down the single precision step, while 9.999 still has to be cut to 999.
    QTest::newRow("0.29 einfach genau") << "0.29" << 29;
    QTest::newRow("1.005 einfach") << "1.005" << 100;
    QTest::newRow("negativ") << "-3.5" << -350;
    QTest::newRow("komma ist keine zahl") << "10,4" << -1;
    QTest::newRow("zwei punkte") << "10.4.1" << -1;
    QTest::newRow("zwei vorzeichen") << "+-5" << -1;
    QTest::newRow("leer") << "" << -1;
    QTest::newRow("buchstaben") << "abc" << -1;
    QTest::newRow("unendlich") << "inf" << -1;
    // A number too large for the result counts as no number here, whereas HundertstelAusWert below
    // stops at the limits of the type.
    QTest::newRow("zu gross") << "1e10" << -1;
}

void TestDatenmodell::inHundertstel() {
    QFETCH(QString, text);
    QFETCH(int, erwartet);
    const auto wert = InHundertstel(text);
    // value_or yields -999 for a rejected text. No row expects that number, so a missing value
    // cannot pass as a result.
    if (erwartet == -1)
        QVERIFY(!wert.has_value());
    else
        QCOMPARE(wert.value_or(-999), erwartet);
}

void TestDatenmodell::hundertstelAusWertSaettigt() {
    // Near 975 neighbouring single precision values lie about 0.00006 apart, so 974.99999 becomes
    // 975 when narrowed. Cutting the unrounded value would give 974.
    QCOMPARE(HundertstelAusWert(974.99999L), 975);
    QCOMPARE(HundertstelAusWert(-350.0L), -350);
    QCOMPARE(HundertstelAusWert(1e12L), std::numeric_limits<int32_t>::max());
    QCOMPARE(HundertstelAusWert(-1e12L), std::numeric_limits<int32_t>::min());
    QCOMPARE(HundertstelAusWert(std::numeric_limits<long double>::quiet_NaN()), 0);
}

void TestDatenmodell::schussStand() {
    Zustand z;
    QCOMPARE(SchussStand(z), 0);
    z.TeilnehmerAnzahl = 3;
    QCOMPARE(SchussStand(z), 0);
    z.WettkampfDaten.Teilnehmer[1].Schuss[12].Ringe = 950;
    // The stand is the highest shot index with a value, plus one: index 12 gives 13. One finalist
    // is enough, and the empty shots before it do not matter.
    QCOMPARE(SchussStand(z), 13);
    // A value in a row beyond the finalists does not count.
    z.WettkampfDaten.Teilnehmer[5].Schuss[14].Ringe = 950;
    QCOMPARE(SchussStand(z), 13);
    // With 20 finalists row 5 counts too, and its shot at index 14 raises the stand to 15.
    z.TeilnehmerAnzahl = 20;
    QCOMPARE(SchussStand(z), 15);
}

void TestDatenmodell::neueFinaldaten() {
    Zustand z;
    KonfigVorgaben(z);
    z.Konfiguration.TimerStartwert = 50;
    z.Konfiguration.Maschine.MaschinenTyp = 2;
    z.Veranstalter = QStringLiteral("SV Tell Velmarin");
    // The pattern 0x5A stands in for an old final. A byte that NeueFinaldaten left alone would
    // keep it and fail the comparisons with zero.
    std::memset(&z.WettkampfDaten, 0x5A, sizeof z.WettkampfDaten);
    z.TeilnehmerAnzahl = 7;
    NeueFinaldaten(z, QDate(2008, 3, 7));
    const auto& d = z.WettkampfDaten;
    QCOMPARE(QByteArray(d.Kennung, 20), QByteArray("FINALERGFILE V0401\0\0", 20));
    QCOMPARE(TextLesen(d.Kopfzeile1), QStringLiteral("SV Tell Velmarin"));
    QCOMPARE(TextLesen(d.Kopfzeile2), QStringLiteral("Finalschießen"));
    QCOMPARE(TextLesen(d.Kopfzeile3), QString());
    QCOMPARE(TextLesen(d.Kopfzeile4), QStringLiteral("am 07.03.2008"));
    QCOMPARE(d.TimerStartwert, 50);
    QCOMPARE(d.TimerTon, int8_t(3));
    // The copies are compared as raw bytes, 100 for the machine and 52 for the Vorgaben.
    // MaschinenTyp was changed above so that copying fixed defaults would not be enough.
    QCOMPARE(std::memcmp(d.MaschineKopie, &z.Konfiguration.Maschine, 100), 0);
    QCOMPARE(std::memcmp(d.VorgabenKopie, &z.Konfiguration.Vorgaben, 52), 0);
    const QByteArray slots(reinterpret_cast<const char*>(d.Teilnehmer), sizeof d.Teilnehmer);
    QCOMPARE(slots, QByteArray(6000, '\0'));
    QCOMPARE(z.TeilnehmerAnzahl, 0);
    // The reserved bytes beside the header lines are zero too.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(d.reserviert3), 28), QByteArray(28, '\0'));
}

void TestDatenmodell::nachzaehlenSchliesstLuecken() {
    Zustand z;
    auto& t = z.WettkampfDaten.Teilnehmer;
    TextSchreiben(t[0].Name, QStringLiteral("A"));
    TextSchreiben(t[2].Name, QStringLiteral("C"));
    t[2].Schuss[0].Ringe = 1010;
    t[1].Schuss[3].Ringe = 777; // a value typed into the empty row stays with it
    TextSchreiben(t[19].Name, QStringLiteral("T"));
    // Closing gaps moves whole slots and keeps their order: C goes from 2 to 1 with its shots, T
    // from 19 to 2. The empty row with the 777 is not overwritten but ends up behind them at index
    // 3. The moved slots get start numbers that match their new places.
    TeilnehmerNachzaehlen(z);
    QCOMPARE(z.TeilnehmerAnzahl, 3);
    QCOMPARE(TextLesen(t[0].Name), QStringLiteral("A"));
    QCOMPARE(TextLesen(t[1].Name), QStringLiteral("C"));
    QCOMPARE(t[1].Schuss[0].Ringe, 1010);
    QCOMPARE(t[1].StartNr, 2);
    QCOMPARE(TextLesen(t[2].Name), QStringLiteral("T"));
    QCOMPARE(t[2].StartNr, 3);
    QCOMPARE(t[3].Schuss[3].Ringe, 777);

    // Without gaps nothing moves, start numbers included.
    Zustand ohne;
    TextSchreiben(ohne.WettkampfDaten.Teilnehmer[0].Name, QStringLiteral("A"));
    ohne.WettkampfDaten.Teilnehmer[0].StartNr = 9;
    TeilnehmerNachzaehlen(ohne);
    QCOMPARE(ohne.WettkampfDaten.Teilnehmer[0].StartNr, 9);
    QCOMPARE(ohne.TeilnehmerAnzahl, 1);
}

void TestDatenmodell::scheibentypAusserhalbDerTabelle() {
    Zustand z;
    QCOMPARE(ScheibentypName(z, 1), QStringLiteral("Luftpistole"));
    // A type outside the table gives "Luftgewehr" instead of reading past its end. The value can
    // be negative, so both directions are tested, down to the lowest int8_t.
    QCOMPARE(ScheibentypName(z, 7), QStringLiteral("Luftgewehr"));
    QCOMPARE(ScheibentypName(z, -128), QStringLiteral("Luftgewehr"));
}

QTEST_GUILESS_MAIN(TestDatenmodell)
#include "test_datenmodell.moc"
