// Finalists from spreadsheet lists: reading real-world files, taking them into both kinds of
// final, and the command as the operator uses it (file, preview, working file).

#include "teilnehmertest.h"

#include "participants/afteilnehmerfenster.h"
#include "participants/csvdialog.h"
#include "participants/csvimport.h"
#include "participants/teilnehmerfenster.h"
#include "participants/teilnehmerliste.h"

#include "core/finaldatei.h"
#include "support/skriptplattform.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace tarvik;

namespace {

// Builds UTF-16 little endian with its byte order mark: FF FE first, then the low byte before the
// high byte of each code unit, so "Å" (U+00C5) becomes C5 00. The expected encoding "UTF-16" in
// the list below rests on these bytes.
QByteArray Utf16Le(const QString& s) {
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    return b;
}

// Accepts (or cancels) the preview once it is shown, remembering what it showed.
struct VorschauAntwort {
    // The names are appended and never cleared, so each import needs a fresh object.
    QStringList namen;
    QString hinweise;
    // Call this before the action that opens the preview: triggering the action returns only once
    // the modal preview is closed, and the zero timer fires inside the preview's own event loop.
    // The timer holds a pointer to this object, which therefore has to live until the preview is
    // done.
    void Planen(bool annehmen, bool ersetzen = true) {
        QTimer::singleShot(0, [this, annehmen, ersetzen] {
            auto* d = qobject_cast<TFormCsvImport*>(QApplication::activeModalWidget());
            QVERIFY(d);
            for (int r = 0; r < d->vorschau()->rowCount(); ++r)
                namen << d->vorschau()->item(r, 2)->text();
            hinweise = d->hinweise()->toPlainText();
            // The box is set before the button is clicked, because the click ends the dialog with
            // whatever choice stands then.
            d->ersetzenBox()->setChecked(ersetzen);
            if (annehmen)
                d->uebernehmenKnopf()->click();
            else
                d->reject();
        });
    }
};

} // namespace

// Covers the import in three layers: CsvLesen turns bytes into a CsvListe, CsvUebernehmen puts
// that list into a classic or an elimination final, and the window command joins both with file
// choice, preview and working file. The last test edits the elimination list by hand, where the
// same number formats and the same limit of eight apply.
class TestCsvImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the table of a test by the suffix _data and runs the test once per row.
    void lesen_data();
    void lesen();
    void unlesbar_data();
    void unlesbar();
    void klassischUebernehmen();
    void ausscheidungUebernehmen();
    void befehlImTeilnehmerfenster();
    void ausscheidungsliste();
};

// Results are expected in hundredths of a ring, so 627,4 becomes 62740 and 625 becomes 62500. A
// missing result reads as -1, which keeps it apart from a real 0, while a missing start number
// reads as 0. The last column is the number of notes about refused lines.
void TestCsvImport::lesen_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QString>("kodierung");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QList<int>>("ergebnisse");
    QTest::addColumn<QList<int>>("startNr");
    QTest::addColumn<int>("hinweise");

    QTest::newRow("Excel, UTF-8 mit BOM, Semikolon, CRLF")
        << QByteArray("\xEF\xBB\xBFStartNr;Name;Vorname;Verein;Ergebnis\r\n"
                      "3;Berger;Anna;SV Tell;627,4\r\n"
                      "7;Müller;Jörg;SG Hütte;625\r\n")
        << "UTF-8" << ";" << QStringList{"Anna Berger", "Jörg Müller"} << QList<int>{62740, 62500}
        << QList<int>{3, 7} << 0;
    // The bytes FC, F6 and DF are not valid UTF-8 in these places, so the reader has to fall back
    // to Windows-1252. The empty lines and the line of bare semicolons are skipped without a note.
    QTest::newRow("LibreOffice, Windows-1252, Semikolon, leere Zeilen")
        << QByteArray("Nachname;Vorname;Verein;Ringe\n\nM\xFCller;J\xF6rg;SG H\xFCtte;389\n;;;\n"
                      "Wei\xDF;Stefan;;390\n")
        << "Windows-1252" << ";" << QStringList{"Jörg Müller", "Stefan Weiß"}
        << QList<int>{38900, 39000} << QList<int>{0, 0} << 0;
    // Inside quotes a comma belongs to the field, and a line break becomes a space, so
    // "Lange\nZeile" is one finalist. The header says Vorkampf and the decimal sign is a point;
    // both are understood as well.
    QTest::newRow("Komma, Felder in Anführungszeichen")
        << QByteArray("Start-Nr.,Name,Verein,Vorkampf\n"
                      "1,\"Berger, Anna\",\"SV \"\"Tell\"\" 1880\",627.4\n"
                      "2,\"Lange\nZeile\",x,\n")
        << "UTF-8" << "," << QStringList{"Berger, Anna", "Lange Zeile"} << QList<int>{62740, -1}
        << QList<int>{1, 2} << 0;
    QTest::newRow("Excel Unicode-Text: UTF-16, Tabulator")
        << Utf16Le(QStringLiteral("Name\tErgebnis\r\nZoë Ångström\t631,2\r\n")) << "UTF-16"
        << "\t" << QStringList{"Zoë Ångström"} << QList<int>{63120} << QList<int>{0} << 0;
    // Seven lines, two taken, five notes: a start number that is no number, a missing name, and
    // the results abc, -3 and +5. Signs are refused even where the value would be positive, and
    // one bad line does not stop the lines after it.
    QTest::newRow("schlechte Zeilen")
        << QByteArray("StartNr;Name;Ergebnis\n1;Anna;627,4\nx;Bernd;620\n3;;610\n4;Clara;abc\n"
                      "5;Dora;-3\n6;Emil;+5\n7;Fritz;600,0\n")
        << "UTF-8" << ";" << QStringList{"Anna", "Fritz"} << QList<int>{62740, 60000}
        << QList<int>{1, 7} << 5;
}

void TestCsvImport::lesen() {
    QFETCH(QByteArray, inhalt);
    QFETCH(QString, kodierung);
    QFETCH(QString, trenner);
    QFETCH(QStringList, namen);
    QFETCH(QList<int>, ergebnisse);
    QFETCH(QList<int>, startNr);
    QFETCH(int, hinweise);

    // The error text is compared first, because a list refused as a whole would make the later
    // comparisons fail with less telling messages.
    const CsvListe l = CsvLesen(inhalt);
    QCOMPARE(l.Fehler, QString());
    QCOMPARE(l.Kodierung, kodierung);
    QCOMPARE(QString(l.Trenner), trenner);
    QStringList gelesen;
    QList<int> werte, nummern;
    // The fields are split into three parallel lists, so a failure names the index and the field
    // that differ.
    for (const CsvTeilnehmer& t : l.Teilnehmer) {
        gelesen << t.Name;
        werte << t.Ergebnis;
        nummern << t.StartNr;
    }
    QCOMPARE(gelesen, namen);
    QCOMPARE(werte, ergebnisse);
    QCOMPARE(nummern, startNr);
    QCOMPARE(l.Hinweise.size(), hinweise);
    // Each note names its line.
    for (const QString& h : l.Hinweise) QVERIFY2(h.startsWith(QStringLiteral("Zeile ")), qPrintable(h));
}

void TestCsvImport::unlesbar_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::newRow("leer") << QByteArray();
    QTest::newRow("nur Leerzeilen") << QByteArray("\n\r\n;;\n");
    QTest::newRow("keine Namensspalte") << QByteArray("Nr;Verein\n1;SV Tell\n");
    // The length is given because the bytes contain zeros; without it the array would end before
    // the first byte.
    QTest::newRow("Binärdaten") << QByteArray("\x00\x01\x02\"\xFF\xFE\x00", 7);
    QTest::newRow("offenes Anführungszeichen") << QByteArray("Name\n\"Anna");
}

void TestCsvImport::unlesbar() {
    QFETCH(QByteArray, inhalt);
    const CsvListe l = CsvLesen(inhalt);
    // Either refused as a whole, or read without a crash; an open quote keeps its text.
    if (l.Fehler.isEmpty()) QVERIFY(!l.Teilnehmer.empty() || !l.Hinweise.isEmpty());
}

// A classic final has 20 slots. With 19 filled, only index 19 is free, so one of the three
// finalists is taken and the return value counts just him.
void TestCsvImport::klassischUebernehmen() {
    QTemporaryDir dir;
    Zustand z;
    test::BeispielFinale(z, dir, 19);
    // The list has no shot count, so the proposal supplies it: 390 * 100 / 40 gives the average
    // 975 expected below.
    z.Konfiguration.Vorgaben.VorgabeSchussanzahl = 40;
    const CsvListe l =
        CsvLesen("Name;Ergebnis\nNeu Eins;390,5\nNeu Zwei;388\nNeu Drei;380\n");
    QStringList hinweise;
    // Appended behind 19: one place left; the decimal result is taken in whole rings.
    QCOMPARE(CsvUebernehmen(z, l, false, &hinweise), 1);
    QCOMPARE(TextLesen(z.WettkampfDaten.Teilnehmer[19].Name), QStringLiteral("Neu Eins"));
    QCOMPARE(z.WettkampfDaten.Teilnehmer[19].VorkampfErgebnis, 390);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[19].StartNr, 20);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[19].VorkampfSchnitt, 975);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1000); // the others keep their shots
    QCOMPARE(hinweise.size(), 3);
    QVERIFY(hinweise.at(0).contains(QStringLiteral("als 390 übernommen")));
    QCOMPARE(z.TeilnehmerAnzahl, 20);

    // Replacing clears every slot, shots included.
    QCOMPARE(CsvUebernehmen(z, l, true, nullptr), 3);
    // The sample had a name in slot 3 and shots in slot 0. Both must be gone, or the new finalists
    // would inherit results that are not theirs.
    QCOMPARE(z.TeilnehmerAnzahl, 3);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 0);
    QCOMPARE(z.WettkampfDaten.Teilnehmer[3].Name[0], '\0');
}

void TestCsvImport::ausscheidungUebernehmen() {
    Zustand z;
    z.Ausscheidung = NeuesAusscheidungsfinale(QStringLiteral("LP10"));
    QByteArray csv("StartNr;Name;Verein;Ergebnis\n");
    // Ten lines with start numbers 21 to 30 for a final of eight: the last two are left out, each
    // with a note. Index 2 is the third line, so it carries number 23 and 573,3, stored as 57330.
    for (int i = 1; i <= 10; ++i) csv += QByteArray::number(20 + i) + ";Tln " + QByteArray::number(i) + ";SV;57" + QByteArray::number(i) + ",3\n";
    QStringList hinweise;
    QCOMPARE(CsvUebernehmen(z, CsvLesen(csv), true, &hinweise), 8);
    QCOMPARE(z.Ausscheidung->Anzahl(), 8);
    QCOMPARE(hinweise.size(), 2);
    const AFTeilnehmer& t = z.Ausscheidung->Teilnehmer[2];
    QCOMPARE(t.StartNr, 23);
    QCOMPARE(t.Vorkampf, 57330);
    QCOMPARE(t.Verein, QStringLiteral("SV"));
    // Each finalist taken over comes with his 24 shot entries already in place.
    QCOMPARE(static_cast<int>(t.Schuesse.size()), 24);

    // Appended with a start number already taken, and without one: each gets a free number.
    Zustand zwei;
    zwei.Ausscheidung = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    QStringList doppelt;
    // Anna keeps 2, Bernd gets 1 as the lowest free number, and Clara, who has none, gets 3. Only
    // Bernd's number was changed against the list, so there is a single note.
    QCOMPARE(CsvUebernehmen(zwei, CsvLesen("StartNr;Name\n2;Anna\n2;Bernd\n;Clara\n"), true,
                            &doppelt),
             3);
    QCOMPARE(zwei.Ausscheidung->Teilnehmer[0].StartNr, 2);
    QCOMPARE(zwei.Ausscheidung->Teilnehmer[1].StartNr, 1);
    QCOMPARE(zwei.Ausscheidung->Teilnehmer[2].StartNr, 3);
    QCOMPARE(doppelt.size(), 1);
    QVERIFY(doppelt.first().contains(QStringLiteral("Startnummer 2 ist schon vergeben")));
}

void TestCsvImport::befehlImTeilnehmerfenster() {
    QTemporaryDir dir;
    Zustand z;
    test::BeispielFinale(z, dir, 2);
    test::SkriptPlattform p;
    const QString pfad = dir.filePath(QStringLiteral("liste.csv"));
    {
        // The inner block closes the file before the import opens it, so that everything written
        // is on disk.
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBFName;Vorname;Ergebnis\r\nBerger;Anna;391\r\nLange;Bernd;x\r\n");
    }
    TFormTeilnehmer fenster(z, p);
    fenster.show();

    // Cancelled in the preview: nothing changes, nothing is written.
    VorschauAntwort abbruch;
    // The scripted platform hands out each queued file name once, so the path is queued again for
    // the second import.
    p.dateinamen.enqueue(pfad);
    abbruch.Planen(false);
    fenster.csvImport1()->trigger();
    QCOMPARE(abbruch.namen, QStringList{QStringLiteral("Anna Berger")});
    QVERIFY(abbruch.hinweise.contains(QStringLiteral("Zeile 3")));
    QCOMPARE(z.TeilnehmerAnzahl, 2);
    QVERIFY(!QFile::exists(z.ArbeitsdateiPfad));

    // Taken over, appended: the list, the final and the working file have the newcomer.
    VorschauAntwort gut;
    p.dateinamen.enqueue(pfad);
    gut.Planen(true, false);
    fenster.csvImport1()->trigger();
    QCOMPARE(fenster.listViewTln()->rowCount(), 3);
    QCOMPARE(fenster.listViewTln()->item(2, SpalteName)->text(), QStringLiteral("Anna Berger"));
    // The working file is read into a state of its own, so the check cannot pass on data that is
    // only in memory.
    Zustand gelesen;
    QVERIFY(FinaldateiLesen(gelesen, z.ArbeitsdateiPfad));
    QCOMPARE(TextLesen(gelesen.WettkampfDaten.Teilnehmer[2].Name), QStringLiteral("Anna Berger"));
    QCOMPARE(gelesen.WettkampfDaten.Teilnehmer[2].VorkampfErgebnis, 391);
}

void TestCsvImport::ausscheidungsliste() {
    Zustand z;
    z.Ausscheidung = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    test::SkriptPlattform p;
    TFormAFTeilnehmer fenster(z, p);
    fenster.show();
    fenster.Neu();
    fenster.Neu();
    QCOMPARE(z.Ausscheidung->Anzahl(), 2);
    QTableWidget* l = fenster.liste();
    // Setting the text of a cell takes the same path as an edit by the operator: the change is
    // checked and then stored in the final.
    l->item(0, TFormAFTeilnehmer::SpName)->setText(QStringLiteral("Anna Berger"));
    l->item(0, TFormAFTeilnehmer::SpVorkampf)->setText(QStringLiteral("627,4"));
    QCOMPARE(z.Ausscheidung->Teilnehmer[0].Name, QStringLiteral("Anna Berger"));
    QCOMPARE(z.Ausscheidung->Teilnehmer[0].Vorkampf, 62740);
    // Refused values keep what was there and say why.
    l->item(1, TFormAFTeilnehmer::SpStartNr)->setText(QStringLiteral("1"));
    QCOMPARE(z.Ausscheidung->Teilnehmer[1].StartNr, 2);
    QVERIFY(p.fragen.last().text.contains(QStringLiteral("Die Startnummer 1 hat schon Anna Berger")));
    l->item(1, TFormAFTeilnehmer::SpVorkampf)->setText(QStringLiteral("10..4"));
    QVERIFY(p.fragen.last().text.contains(QStringLiteral("'10..4' ist kein gültiger Gleitkommawert")));
    // This finalist had no preliminary result yet, so the refused text gives way to an empty cell.
    QCOMPARE(l->item(1, TFormAFTeilnehmer::SpVorkampf)->text(), QString());
    // Reordering keeps each finalist's data together.
    l->setCurrentCell(1, TFormAFTeilnehmer::SpName);
    // The move acts on the current row, which is why row 1 is chosen first. Anna goes from index 0
    // to 1 and keeps start number 1; numbers are not dealt out again by position.
    fenster.Verschieben(-1);
    QCOMPARE(z.Ausscheidung->Teilnehmer[1].Name, QStringLiteral("Anna Berger"));
    QCOMPARE(z.Ausscheidung->Teilnehmer[1].StartNr, 1);
    // Two finalists and seven more calls would make nine; the last call has to leave the list at
    // eight.
    for (int i = 0; i < 7; ++i) fenster.Neu();
    QCOMPARE(z.Ausscheidung->Anzahl(), 8); // never more than the course allows
}

QTEST_MAIN(TestCsvImport)
#include "test_csvimport.moc"
