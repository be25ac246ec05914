// Slot operations of the participant list and the average of the participant dialog.

#include "core/finaldaten.h"
#include "core/text1252.h"
#include "participants/ringschnitt.h"
#include "participants/teilnehmerliste.h"

#include <QTest>
#include <cstring>

using namespace tarvik;

namespace {

// n finalists named A, B, C... each with his own shot in slot 0 and slot 14.
Zustand Finale(int n) {
    // The values depend on i, so a later check can tell whose record sits in a slot: finalist 2 is
    // "C" with start number 3, result 382 and shots of 1002 and 902. Records from n on keep their
    // initial state, and n must not exceed the 20 slots.
    Zustand z;
    for (int i = 0; i < n; ++i) {
        auto& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QString(QChar(u'A' + i)));
        t.VorkampfErgebnis = 380 + i;
        t.Scheibentyp = static_cast<int8_t>(i % 2);
        t.Schuss[0] = {1000 + i, i, -i, 1, {}};
        t.Schuss[14] = {900 + i, 0, 0, 0, {}};
    }
    z.TeilnehmerAnzahl = n;
    return z;
}

// One character per slot as long as the names are the single letters of Finale, so a position in
// the string is a slot index: Finale(4) gives "ABCD" followed by a dash for each free slot.
QString Namen(const Zustand& z) {
    QString s;
    for (const auto& t : z.WettkampfDaten.Teilnehmer)
        s += SlotBenutzt(t) ? TextLesen(t.Name) : QStringLiteral("-");
    return s;
}

// Start numbers belong to the slot, not to the person: slot i must hold i + 1 when used and 0 when
// free. A gap between used slots would still pass, so callers check the positions separately.
bool StartNummernFolgen(const Zustand& z) {
    for (int i = 0; i < MaxTeilnehmer; ++i) {
        const auto& t = z.WettkampfDaten.Teilnehmer[i];
        if (t.StartNr != (SlotBenutzt(t) ? i + 1 : 0)) return false;
    }
    return true;
}

// Text of the average field after typing `tasten` ('<' stands for Backspace) at its end.
QString Getippt(const QString& anfang, const QString& tasten) {
    // The cursor starts behind the last character and then travels with the field, each key
    // working on the result of the one before. Because '<' is translated, that character itself
    // can't be typed through this helper.
    RingschnittFeld feld{anfang, static_cast<int>(anfang.size())};
    for (QChar c : tasten)
        feld = RingschnittTaste(feld, c == u'<' ? RingschnittRuecktaste : c);
    return feld.text;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row. The names and types in QFETCH must match the columns
// added there.
class TestTeilnehmerlogik : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void spalten();
    void tauschenNimmtAllesMit();
    void entfernen_data();
    void entfernen();
    void entfernenDesLetztenImVollenFinale();
    void speichernNeuUndBearbeiten();
    void ringschnittText_data();
    void ringschnittText();
    void ringschnittLesen_data();
    void ringschnittLesen();
    void ringschnittTasten_data();
    void ringschnittTasten();
    void ringschnittTasteInDerMitte();
};

void TestTeilnehmerlogik::spalten() {
    Zustand z = Finale(1);
    auto& t = z.WettkampfDaten.Teilnehmer[0];
    TextSchreiben(t.Name, QStringLiteral("Müller, Jürgen"));
    t.VorkampfErgebnis = 390;
    t.VorkampfSchuss = 40;
    t.VorkampfSchnitt = 975;
    t.Scheibentyp = 1;
    // The numbers are right-aligned, to five, four and six characters, so the leading blanks count
    // in the comparison. The average is stored in hundredths: 975 becomes 9.75.
    QCOMPARE(TeilnehmerSpalten(z, 0),
             (QStringList{QStringLiteral("1"), QStringLiteral("Müller, Jürgen"),
                          QStringLiteral("  390"), QStringLiteral("  40"), QStringLiteral("  9.75"),
                          QStringLiteral("Luftpistole")}));
    // Values from a foreign file are shown, not trusted: an unknown target type shows as the first.
    t.Scheibentyp = 7;
    // Minus five hundredths has a whole part of 0, which carries no sign, so the minus must
    // survive separately to give -0.05 instead of 0.05.
    t.VorkampfSchnitt = -5;
    const QStringList s = TeilnehmerSpalten(z, 0);
    QCOMPARE(s.at(SpalteScheibentyp), QStringLiteral("Luftgewehr"));
    QCOMPARE(s.at(SpalteSchnitt), QStringLiteral(" -0.05"));
    // Index 20 is one past the last slot, yet the row keeps its full set of columns, so it can
    // still be indexed by column.
    QCOMPARE(TeilnehmerSpalten(z, 20).size(), int(SpaltenAnzahl));
}

void TestTeilnehmerlogik::tauschenNimmtAllesMit() {
    Zustand z = Finale(4);
    // Copies, not references, because the swap overwrites both slots and the old contents are
    // needed for the comparison.
    const TTeilnehmerSatz c = z.WettkampfDaten.Teilnehmer[2];
    const TTeilnehmerSatz d = z.WettkampfDaten.Teilnehmer[3];
    TeilnehmerTauschen(z, 3, 2, 4); // line 3 moved up
    QCOMPARE(Namen(z).left(4), QStringLiteral("ABDC"));
    const auto& neu2 = z.WettkampfDaten.Teilnehmer[2];
    const auto& neu3 = z.WettkampfDaten.Teilnehmer[3];
    // The number stays with the slot: C had 3 in slot 2 and gets 4 in slot 3.
    QCOMPARE(neu3.StartNr, 4);
    QCOMPARE(neu2.StartNr, 3);
    // Everything but the start number went with the finalist: shots, positions, target type.
    QCOMPARE(std::memcmp(reinterpret_cast<const char*>(&neu3) + 4,
                         reinterpret_cast<const char*>(&c) + 4, 296),
             0);
    // The offset of 4 skips StartNr, and the 296 bytes behind it are compared raw. A change to the
    // layout of TTeilnehmerSatz means adapting both numbers.
    QCOMPARE(std::memcmp(reinterpret_cast<const char*>(&neu2) + 4,
                         reinterpret_cast<const char*>(&d) + 4, 296),
             0);
    // Finale gave even indexes type 0 and odd ones type 1, so a target type left behind by the
    // swap would show.
    QCOMPARE(neu3.Scheibentyp, int8_t(0));
    QCOMPARE(neu2.Scheibentyp, int8_t(1));
    QCOMPARE(neu3.Schuss[14].Ringe, 902);

    // An index past the end or below zero must leave the list untouched, hence the same order as
    // before.
    TeilnehmerTauschen(z, 0, 20, 4);
    TeilnehmerTauschen(z, -1, 0, 4);
    QCOMPARE(Namen(z).left(4), QStringLiteral("ABDC"));
}

void TestTeilnehmerlogik::entfernen_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("namen");
    QTest::addRow("am Anfang") << 0 << QStringLiteral("BCDE");
    QTest::addRow("in der Mitte") << 2 << QStringLiteral("ABDE");
    QTest::addRow("am Ende") << 4 << QStringLiteral("ABCD");
    // Finale(5) fills slots 0 to 4, so neither this free slot nor the one outside the list may
    // cost a finalist.
    QTest::addRow("freier Slot") << 7 << QStringLiteral("ABCDE");
    QTest::addRow("ausserhalb") << 20 << QStringLiteral("ABCDE");
}

void TestTeilnehmerlogik::entfernen() {
    QFETCH(int, slot);
    QFETCH(QString, namen);
    Zustand z = Finale(5);
    // A shot typed into an empty row stays with that row.
    z.WettkampfDaten.Teilnehmer[9].Schuss[3].Ringe = 770;
    TeilnehmerEntfernen(z, slot);
    // Without the dashes this compares only the order. A gap would show in the shot check that
    // follows, which reads slot i directly: with slot 2 removed, slot 2 must hold D's 1003.
    QCOMPARE(Namen(z).remove(u'-'), namen);
    QVERIFY(StartNummernFolgen(z));
    // The finalists behind the removed one moved up with their own shots.
    for (int i = 0; i < namen.size(); ++i)
        QCOMPARE(z.WettkampfDaten.Teilnehmer[i].Schuss[0].Ringe,
                 1000 + (namen.at(i).unicode() - u'A'));
    // Rows behind the removed slot move up by one, those before it stay.
    QCOMPARE(z.WettkampfDaten.Teilnehmer[slot < 9 ? 8 : 9].Schuss[3].Ringe, 770);
    // With one of five finalists gone, slot 4 is free and must be zero in every byte, with no
    // leftovers of the finalist who was there.
    if (slot < 5) {
        TTeilnehmerSatz leer{};
        QCOMPARE(std::memcmp(&z.WettkampfDaten.Teilnehmer[4], &leer, sizeof leer), 0);
    }
}

void TestTeilnehmerlogik::entfernenDesLetztenImVollenFinale() {
    Zustand z = Finale(20);
    // The last slot of a full list has no row behind it that could move up, so it has to end up
    // empty by itself.
    TeilnehmerEntfernen(z, 19);
    QCOMPARE(ErsterFreierSlot(z), 19);
    TeilnehmerEntfernen(z, 0);
    QCOMPARE(ErsterFreierSlot(z), 18);
    QCOMPARE(TextLesen(z.WettkampfDaten.Teilnehmer[0].Name), QStringLiteral("B"));
    QVERIFY(StartNummernFolgen(z));
    // A full list gives MaxTeilnehmer, one past the last index, so the result must be compared
    // before it is used as a slot.
    QCOMPARE(ErsterFreierSlot(Finale(20)), MaxTeilnehmer);
}

void TestTeilnehmerlogik::speichernNeuUndBearbeiten() {
    Zustand z = Finale(2);
    z.WettkampfDaten.Teilnehmer[2].Schuss[4].Ringe = 1020; // typed into the empty row before
    TeilnehmerEingabe e{QStringLiteral("Ōtani Zoë"), 1, 390, 40, 975};
    // Slot 2 is the first free one after two finalists. Saving as new derives the start number
    // from the slot and sets the check mark, but leaves shots already in the row alone.
    TeilnehmerSpeichern(z, 2, e, true);
    const auto& t = z.WettkampfDaten.Teilnehmer[2];
    QCOMPARE(t.StartNr, 3);
    QCOMPARE(TextLesen(t.Name), QStringLiteral("?tani Zoë")); // no Windows-1252 code for Ō
    QCOMPARE(t.Markiert, int8_t(1));
    QCOMPARE(t.Scheibentyp, int8_t(1));
    QCOMPARE(t.VorkampfErgebnis, 390);
    QCOMPARE(t.VorkampfSchuss, 40);
    QCOMPARE(t.VorkampfSchnitt, 975);
    QCOMPARE(t.Schuss[4].Ringe, 1020);

    // Editing keeps the check mark as the operator left it, and the shots.
    z.WettkampfDaten.Teilnehmer[0].Markiert = 0;
    TeilnehmerSpeichern(z, 0, {QStringLiteral("X"), 0, 1, 2, 3}, false);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Markiert, int8_t(0));
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1000);
    // A longer old name leaves nothing behind the new one.
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Name[2], '\0');

    TeilnehmerSpeichern(z, 20, e, true); // no such slot: nothing happens
}

void TestTeilnehmerlogik::ringschnittText_data() {
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<int>("schuss");
    QTest::addColumn<QString>("text");
    QTest::addRow("390 aus 40") << 390 << 40 << QStringLiteral("9.75");
    QTest::addRow("ganze Ringe") << 400 << 40 << QStringLiteral("10.00");
    QTest::addRow("Drittel") << 1 << 3 << QStringLiteral("0.33");
    // 2 / 3 is 0.666..., which is rounded to the nearest hundredth; cutting off would give 0.66.
    QTest::addRow("zwei Drittel gerundet") << 2 << 3 << QStringLiteral("0.67");
    QTest::addRow("groesste Eingabe") << 99999 << 1 << QStringLiteral("99999.00");
    // An average needs a positive result and at least one shot; otherwise the text is empty, which
    // also keeps zero shots from becoming a divisor.
    QTest::addRow("ohne Ergebnis") << 0 << 40 << QString();
    QTest::addRow("ohne Schuss") << 390 << 0 << QString();
    QTest::addRow("negativ") << -390 << 40 << QString();
}

void TestTeilnehmerlogik::ringschnittText() {
    QFETCH(int, ergebnis);
    QFETCH(int, schuss);
    QFETCH(QString, text);
    QCOMPARE(RingschnittText(ergebnis, schuss), text);
}

void TestTeilnehmerlogik::ringschnittLesen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hundertstel");
    QTest::addRow("9.75") << QStringLiteral("9.75") << 975;
    // As a double, 9.78 * 100 lands just below 978, so simply cutting off the product would give
    // 977.
    QTest::addRow("9.78 ohne Rundungsfehler") << QStringLiteral("9.78") << 978;
    // Reading cuts off after the second decimal, while RingschnittText rounds: 9.999 gives 999,
    // not 1000.
    QTest::addRow("dritte Stelle abgeschnitten") << QStringLiteral("9.999") << 999;
    QTest::addRow("leer") << QString() << 0;
    QTest::addRow("keine Zahl") << QStringLiteral("?*") << 0;
    QTest::addRow("nur Punkt") << QStringLiteral(".") << 0;
    // The longest number at the start counts and the rest is ignored, so "9.7." reads as 9.7 and
    // gives 970.
    QTest::addRow("Zahl mit Rest") << QStringLiteral("9.7.") << 970;
    QTest::addRow("Zahl vor Zeichen") << QStringLiteral("8=9") << 800;
    QTest::addRow("Punkt vorn") << QStringLiteral(".5") << 50;
    QTest::addRow("mit Plus") << QStringLiteral("+9.5") << 950;
    QTest::addRow("negativ") << QStringLiteral("-1.5") << -150;
    QTest::addRow("groesste Berechnung") << QStringLiteral("99999.00") << 9999900;
    // Values beyond the int range stop at its limits instead of wrapping around.
    QTest::addRow("zu gross") << QStringLiteral("99999999999") << 2147483647;
    // The lowest int is written as a difference because 2147483648 doesn't fit an int, and its
    // negation would not have the column's type.
    QTest::addRow("zu klein") << QStringLiteral("-99999999999") << -2147483647 - 1;
}

void TestTeilnehmerlogik::ringschnittLesen() {
    QFETCH(QString, text);
    QFETCH(int, hundertstel);
    QCOMPARE(RingschnittHundertstel(text), hundertstel);
}

void TestTeilnehmerlogik::ringschnittTasten_data() {
    QTest::addColumn<QString>("anfang");
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<QString>("text");
    QTest::addRow("Komma wird Punkt")
        << QString() << QStringLiteral("9,75") << QStringLiteral("9.75");
    // After four characters the field reads "9.75"; the 8 then takes the place of the 5 instead of
    // being appended.
    QTest::addRow("fuenftes Zeichen ersetzt das vierte")
        << QString() << QStringLiteral("9,758") << QStringLiteral("9.78");
    QTest::addRow("immer wieder das vierte")
        << QString() << QStringLiteral("9,7512") << QStringLiteral("9.72");
    QTest::addRow("Ruecktaste") << QString() << QStringLiteral("9,7<5") << QStringLiteral("9.5");
    QTest::addRow("Ruecktaste am Anfang") << QString() << QStringLiteral("<") << QString();
    QTest::addRow("Ruecktaste nach dem vierten")
        << QStringLiteral("9.75") << QStringLiteral("<") << QStringLiteral("9.7");
    QTest::addRow("Buchstaben aendern nichts")
        << QStringLiteral("9.7") << QStringLiteral("aZ ") << QStringLiteral("9.7");
    // The outer two keys are codes 41 and 64, just outside the accepted range, and the inner two
    // are its limits 42 and 63.
    QTest::addRow("Codes 42 bis 63") << QString() << QStringLiteral(")*?@") << QStringLiteral("*?");
    // A calculated text may be longer than the four characters typing allows. It isn't shortened;
    // the key replaces its last character.
    QTest::addRow("nach Berechnen")
        << QStringLiteral("10.00") << QStringLiteral("5") << QStringLiteral("10.05");
}

void TestTeilnehmerlogik::ringschnittTasten() {
    QFETCH(QString, anfang);
    QFETCH(QString, tasten);
    QFETCH(QString, text);
    QCOMPARE(Getippt(anfang, tasten), text);
}

void TestTeilnehmerlogik::ringschnittTasteInDerMitte() {
    // A character always goes to the end; the cursor moves one place on.
    RingschnittFeld feld = RingschnittTaste({QStringLiteral("97"), 1}, u'5');
    QCOMPARE(feld.text, QStringLiteral("975"));
    // One place on from 1, not the end of the text, although the 5 was added there.
    QCOMPARE(feld.cursor, 2);
    // Backspace removes the character before the cursor, not at the end.
    feld = RingschnittTaste({QStringLiteral("975"), 1}, RingschnittRuecktaste);
    QCOMPARE(feld.text, QStringLiteral("75"));
    QCOMPARE(feld.cursor, 2);
    // A key that changes nothing leaves the cursor where it was.
    feld = RingschnittTaste({QStringLiteral("975"), 1}, u'x');
    QCOMPARE(feld.cursor, 1);
    // A cursor beyond the text is taken as its end.
    feld = RingschnittTaste({QStringLiteral("9"), 40}, u'8');
    QCOMPARE(feld.text, QStringLiteral("98"));
    // Position 40 is first cut to 1, the length of "9", and the typed character moves it on to 2.
    QCOMPARE(feld.cursor, 2);
}

// No GUI application is created, so the tests need no display. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTeilnehmerlogik)
#include "test_teilnehmerlogik.moc"
