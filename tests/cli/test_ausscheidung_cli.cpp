// tarvikfinal for the elimination final, run as a process: erzeuge and zeige make a round
// trip, rangliste agrees with the hand-checked finals after every shot, and bad input is
// refused with a clear message.

#include "ranking/ausscheidungsbeispiele.h"

#include "ablauf/tfinaledatei.h"
#include "cli/ausscheidung.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// rc is -1 until a process has really ended with a code of its own. The tests compare with 0, 1
// and 2, so -1 fails every such comparison.
struct Lauf {
    int rc = -1;
    QByteArray aus, fehler;
};

// Runs the program once and waits for its end, at most 30 seconds. A crash has no usable exit code
// and comes back as -1, so it cannot pass for a refused call. Both streams are kept apart because
// the tests want results on stdout and messages on stderr.
Lauf Starten(const QStringList& argumente) {
    QProcess p;
    p.start(QStringLiteral(TARVIKFINAL), argumente);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Returns void because QVERIFY leaves its function with a plain return. The QFile is closed and
// flushed when it goes out of scope, so a process started after the call reads the whole content.
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// One finalist with two shots is enough: an unfinished final is valid input. Shots in "Abzuege"
// count from 1, and the key "16" names the shot after which the shoot-off took place.
// beispielDerBeschreibung() spells out each of these values again, so change both together.
const char kBeispiel[] =
    R"({"Art": "ISSF", "Disziplin": "LG10", "Kopfzeilen": ["Verein", "Finale", "", ""],
 "Teilnehmer": [
   {"StartNr": 3, "Name": "Anna Berger", "Vorkampf": 627.4,
    "Schuesse": [10.4, 9.8],
    "Stechschuesse": {"16": [10.1, 9.7]},
    "Abzuege": [{"Schuss": 1, "Ringe": 2.0}]}]})";

} // namespace

// Most tests take the same path: a final is put on disk, either by Schreiben() as JSON or by
// TFinaleSchreiben() as a finished file, then the real program is started on it and its exit code
// and output are compared. QtTest runs every function and data row on one object, so they all
// share m_dir and meet the files left by earlier rows.
class TestAusscheidungCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and data row. If it fails, that test is skipped,
    // so no test writes to a directory that could not be made.
    void init() { QVERIFY(m_dir.isValid()); }
    void beispielDerBeschreibung();
    void rundreise_data();
    void rundreise();
    void ranglisteWieVonHand_data();
    void ranglisteWieVonHand();
    void csvUndTextUndHtml();
    void falscheEingaben_data();
    void falscheEingaben();
    void dateiFehler();

private:
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

// The sequence matters: the first erzeuge must find no f.tfinale, zeige then reads what it made,
// and the later calls need the file to exist to show both the refusal and the replacement.
void TestAusscheidungCli::beispielDerBeschreibung() {
    Schreiben(Pfad("f.json"), kBeispiel);
    Lauf l = Starten({"erzeuge", Pfad("f.tfinale"), "--aus", Pfad("f.json")});
    QVERIFY2(l.rc == 0, l.fehler.constData());
    l = Starten({"zeige", Pfad("f.tfinale")});
    QCOMPARE(l.rc, 0);
    const QJsonObject o = QJsonDocument::fromJson(l.aus).object();
    QCOMPARE(o["Art"].toString(), QStringLiteral("ISSF"));
    QCOMPARE(o["Disziplin"].toString(), QStringLiteral("LG10"));
    // The two empty header lines must come back as well. Dropping them would shorten the array
    // from four entries to two.
    QCOMPARE(o["Kopfzeilen"].toArray(), (QJsonArray{"Verein", "Finale", "", ""}));
    const QJsonObject t = o["Teilnehmer"].toArray()[0].toObject();
    QCOMPARE(t["StartNr"].toInt(), 3);
    QCOMPARE(t["Name"].toString(), QStringLiteral("Anna Berger"));
    QCOMPARE(t["Vorkampf"].toDouble(), 627.4);
    QCOMPARE(t["Schuesse"].toArray(), (QJsonArray{10.4, 9.8}));
    QCOMPARE(t["Stechschuesse"].toObject()["16"].toArray(), (QJsonArray{10.1, 9.7}));
    QCOMPARE(t["Abzuege"].toArray()[0].toObject()["Schuss"].toInt(), 1);
    QCOMPARE(t["Abzuege"].toArray()[0].toObject()["Ringe"].toDouble(), 2.0);
    // The numbers as written, not as a float prints them.
    QVERIFY(l.aus.contains("\"Vorkampf\": 627.4,"));
    // The comma with the line break directly after 10.4 rules out extra digits such as 10.3999996,
    // and also fixes the layout of one array value per line.
    QVERIFY(l.aus.contains("10.4,\n"));
    // An existing file is not replaced unless asked to.
    l = Starten({"erzeuge", Pfad("f.tfinale"), "--aus", Pfad("f.json")});
    // Code 2 means that the call was well formed but could not be carried out, and the message has
    // to name the option that would allow it.
    QCOMPARE(l.rc, 2);
    QVERIFY(l.fehler.contains("--ersetzen"));
    l = Starten({"erzeuge", Pfad("f.tfinale"), "--aus", Pfad("f.json"), "--ersetzen"});
    QCOMPARE(l.rc, 0);
}

// The column holds only the index, as an int needs no metatype registration. The test function
// fetches the example again by that index, and the name labels the row in the test log.
void TestAusscheidungCli::rundreise_data() {
    QTest::addColumn<int>("beispiel");
    for (int b = 0; b < int(Ausscheidungsbeispiele().size()); ++b)
        QTest::newRow(Ausscheidungsbeispiele()[size_t(b)].name) << b;
}

// Sends one final twice round: library to a.tfinale, zeige to JSON, erzeuge to b.tfinale, zeige
// again. The two texts must be equal byte for byte, and b.tfinale is also read back with the
// library, since a value missing from the JSON would go unnoticed if only texts were compared.
void TestAusscheidungCli::rundreise() {
    QFETCH(int, beispiel);
    Ausscheidungsfinale f = BeispielAufbauen(Ausscheidungsbeispiele()[size_t(beispiel)]);
    // Each line is awkward for JSON in its own way: quotes, a backslash, an empty text and a line
    // break, with umlauts to show up a wrong encoding.
    f.Kopfzeilen = {QStringLiteral("Schützen \"Tell\""),
                    QStringLiteral("Ä\\Ö"),
                    {},
                    QStringLiteral("Zeile\nzwei")};
    f.Kurs.Abschnitte[0].Sekunden = 240;
    f.Teilnehmer[0].Verein = QStringLiteral("SV Nord, Süd");
    f.Teilnehmer[0].Vorkampf = 62745;
    f.Teilnehmer[1].Schuesse[5].Ringe = KeinWert; // a gap in the shots
    // What the program stores beside a value: machine, position, time, the value replaced.
    AFSchuss& m = f.Teilnehmer[0].Schuesse[2];
    // m is a reference into f, so these fields are part of what gets written below, and they serve
    // again as the expected values at the end.
    m.Quelle = QStringLiteral("Disag RM III");
    m.X = -1234;
    m.Y = 56;
    m.LageGueltig = true;
    // The 250 milliseconds are there on purpose: a format that keeps whole seconds only would fail
    // the comparison of Zeit.
    m.Zeit = QDateTime(QDate(2026, 5, 1), QTime(9, 30, 15, 250), Qt::UTC);
    m.Ersetzt = 985;
    // front() needs a non-empty list, so an example must not hold a shoot-off point without shots
    // for its first finalist. If that finalist has no shoot-offs at all, the loop does nothing.
    for (auto& [punkt, liste] : f.Teilnehmer[0].Stechschuesse)
        liste.front().Quelle = QStringLiteral("SAM 4000");
    QString fehler;
    QVERIFY(TFinaleSchreiben(Pfad("a.tfinale"), f, &fehler));
    const Lauf erst = Starten({"zeige", Pfad("a.tfinale")});
    QCOMPARE(erst.rc, 0);
    // The process must print exactly what the function returns inside the test, so the command
    // adds no text of its own and loses none.
    QCOMPARE(erst.aus, cli::AusscheidungAlsJson(f));
    Schreiben(Pfad("a.json"), erst.aus);
    // b.tfinale is left over from the previous row, so without --ersetzen every row but the first
    // would be refused with code 2.
    Lauf l = Starten({"erzeuge", Pfad("b.tfinale"), "--aus", Pfad("a.json"), "--ersetzen"});
    QVERIFY2(l.rc == 0, l.fehler.constData());
    l = Starten({"zeige", Pfad("b.tfinale")});
    QCOMPARE(l.aus, erst.aus);
    // And the final itself is the same, not only its text.
    Ausscheidungsfinale g;
    QVERIFY(TFinaleLesen(Pfad("b.tfinale"), g, &fehler));
    QCOMPARE(cli::AusscheidungAlsJson(g), cli::AusscheidungAlsJson(f));
    // Wert() takes the shot number from 1 to 24, while Schuesse is indexed from 0. The gap set at
    // index 5 is covered here too.
    for (int t = 0; t < f.Anzahl(); ++t)
        for (int s = 1; s <= 24; ++s)
            QCOMPARE(g.Teilnehmer[size_t(t)].Wert(s), f.Teilnehmer[size_t(t)].Wert(s));
    const AFSchuss& n = g.Teilnehmer[0].Schuesse[2];
    QCOMPARE(n.Quelle, m.Quelle);
    QCOMPARE(n.X, -1234);
    QCOMPARE(n.Y, 56);
    QVERIFY(n.LageGueltig);
    QCOMPARE(n.Zeit, m.Zeit);
    QCOMPARE(n.Ersetzt, 985);
    // The neighbouring shot was given no position, so the details of one shot must not spill over
    // to the next.
    QVERIFY(!g.Teilnehmer[0].Schuesse[3].LageGueltig);
}

void TestAusscheidungCli::ranglisteWieVonHand_data() {
    QTest::addColumn<int>("beispiel");
    for (int b = 0; b < int(Ausscheidungsbeispiele().size()); ++b)
        QTest::newRow(Ausscheidungsbeispiele()[size_t(b)].name) << b;
}

// Replays the final by asking for the ranking after 0, 1, 2 up to 24 shots. Each answer is folded
// into one short line and compared with the line worked out by hand, so plaetze needs 25 entries
// for each example.
void TestAusscheidungCli::ranglisteWieVonHand() {
    QFETCH(int, beispiel);
    const Ausscheidungsbeispiel& b = Ausscheidungsbeispiele()[size_t(beispiel)];
    const Ausscheidungsfinale f = BeispielAufbauen(b);
    QString fehler;
    QVERIFY(TFinaleSchreiben(Pfad("r.tfinale"), f, &fehler));
    for (int k = 0; k <= 24; ++k) {
        const Lauf l = Starten({"rangliste", Pfad("r.tfinale"), "--nach-schuss", QString::number(k),
                                "--format", "json"});
        QCOMPARE(l.rc, 0);
        const QJsonObject o = QJsonDocument::fromJson(l.aus).object();
        QCOMPARE(o["Schema"].toInt(), cli::AusscheidungsExportVersion);
        QCOMPARE(o["NachSchuss"].toInt(), k);
        const QJsonArray plaetze = o["Plaetze"].toArray();
        // Eliminated finalists stay in the list, so its length is the same after every shot.
        QCOMPARE(plaetze.size(), f.Anzahl());
        QStringList zeile(f.Anzahl());
        int vorher = 0;
        for (const QJsonValue& v : plaetze) {
            const QJsonObject p = v.toObject();
            // keys() returns the names sorted, hence the alphabetical order. A field added to the
            // export fails here, which is a reminder to look at the schema version as well.
            QCOMPARE(p.keys(), (QStringList{"AusgeschiedenNach", "Platz", "StartNr", "Summe"}));
            // Equal places are allowed because finalists who are level share one. Only a step back
            // is wrong.
            QVERIFY2(p["Platz"].toInt() >= vorher, "place order");
            vorher = p["Platz"].toInt();
            QString s = QString::number(p["Platz"].toInt());
            if (!p["AusgeschiedenNach"].isNull())
                s += QStringLiteral("a%1").arg(p["AusgeschiedenNach"].toInt());
            // Puts the entry at the position of its start number, so the examples must number
            // their finalists from 1 without gaps. Place 3, eliminated after 22, with start number
            // 2 becomes "3a22" as the second entry.
            zeile[p["StartNr"].toInt() - 1] = s;
        }
        QCOMPARE(zeile.join(' '), QString::fromLatin1(b.plaetze[size_t(k)]));
        QCOMPARE(o["Beendet"].toBool(), k == 24);
        // Shots after k are not in the export.
        for (const QJsonValue& v : o["Teilnehmer"].toArray()) {
            const QJsonObject t = v.toObject();
            const int raus = t["AusgeschiedenNach"].isNull() ? 0 : t["AusgeschiedenNach"].toInt();
            // Someone eliminated after shot 20 has 20 shots at k = 24, from min(20, 24). Someone
            // still in has k. The 0 in raus stands for null, that is, not eliminated.
            QCOMPARE(t["Schuesse"].toArray().size(), raus ? std::min(raus, k) : k);
        }
    }
}

// Uses two versions of the first example: c.tfinale with the shoot-off at 12 still open, and
// d.tfinale with all of them shot. Comma and quotes in a name test the quoting of each format.
void TestAusscheidungCli::csvUndTextUndHtml() {
    Ausscheidungsfinale f = BeispielAufbauen(Ausscheidungsbeispiele()[0]);
    f.Teilnehmer[7].Name = QStringLiteral("Hans, \"der Zweite\"");
    for (AFTeilnehmer& t : f.Teilnehmer)
        t.Stechschuesse.erase(12); // the shoot-off at 12 is open
    QString fehler;
    QVERIFY(TFinaleSchreiben(Pfad("c.tfinale"), f, &fehler));

    Lauf l = Starten({"rangliste", Pfad("c.tfinale"), "--nach-schuss", "12", "--format", "csv"});
    QCOMPARE(l.rc, 0);
    const QList<QByteArray> zeilen = l.aus.trimmed().split('\n');
    // The header and eight finalists.
    QCOMPARE(zeilen.size(), 9);
    QVERIFY(zeilen[0].startsWith(
        "Platz,StartNr,Name,Verein,Summe,AusgeschiedenNach,Medaille,ImStechen,Abzug,S1,S2,"));
    // Shoot-off columns go only as far as the shot asked for: one column at 12, seven at 24.
    QVERIFY(zeilen[0].endsWith(",S24,Stechen12"));
    // Twelve shots of 10.0 make 120.0. The thirteen empty fields at the end are S13 to S24 and
    // Stechen12.
    QCOMPARE(zeilen[1], QByteArray("1,1,A,,120.0,,,,,10.0,10.0,10.0,10.0,10.0,10.0,10.0,10.0,10.0,"
                                   "10.0,10.0,10.0,,,,,,,,,,,,,"));
    // 9.0 and eleven times 10.0 make 119.0. AusgeschiedenNach stays empty and ImStechen is 1, as
    // nobody is out until the shoot-off is decided. Until then the place is a shared 7.
    QCOMPARE(zeilen[8], QByteArray("7,8,\"Hans, \"\"der "
                                   "Zweite\"\"\",,119.0,,,1,,9.0,10.0,10.0,10.0,10.0,10.0,10.0,10."
                                   "0,10.0,10.0,10.0,10.0,,,,,,,,,,,,,"));

    l = Starten({"rangliste", Pfad("c.tfinale"), "--nach-schuss", "12"});
    QCOMPARE(l.rc, 0);
    QVERIFY2(l.aus.contains("Stechen um Platz 8 nach Schuss 12 offen: StartNr 7, 8"),
             l.aus.constData());
    // Plain text shows the name as it is, without the doubled quotes of the CSV.
    QVERIFY2(l.aus.contains("\n   7*        8  Hans, \"der Zweite\"  119.0\n"), l.aus.constData());

    // After 24 with every shoot-off: places, eliminations and the shoot-off shots per point.
    QVERIFY(TFinaleSchreiben(Pfad("d.tfinale"), BeispielAufbauen(Ausscheidungsbeispiele()[0]),
                             &fehler));
    l = Starten({"rangliste", Pfad("d.tfinale"), "--format", "csv"}); // without --nach-schuss: all
    QCOMPARE(l.rc, 0);
    const QList<QByteArray> ende = l.aus.trimmed().split('\n');
    QVERIFY(ende[0].endsWith(
        ",S24,Stechen12,Stechen14,Stechen16,Stechen18,Stechen20,Stechen22,Stechen24"));
    QVERIFY2(ende[3].startsWith("3,2,B,,219.0,22,3,,,"), ende[3].constData());
    // Read from the end: Stechen24 is empty, Stechen22 holds 10.0, and Stechen20 holds two shots,
    // separated by a space within one field.
    QVERIFY(ende[3].endsWith(",,,,,9.9 10.6,10.0,"));
    QVERIFY2(ende[4].startsWith("4,3,C,,199.0,20,,,2.0,"), ende[4].constData());
    l = Starten({"rangliste", Pfad("d.tfinale"), "--format", "text"});
    QVERIFY(l.aus.contains("Das Finale ist entschieden."));
    QVERIFY(l.aus.contains("nach Schuss 24"));

    l = Starten({"rangliste", Pfad("c.tfinale"), "--nach-schuss", "12", "--format", "html"});
    QCOMPARE(l.rc, 0);
    QVERIFY(l.aus.startsWith("<!DOCTYPE html>"));
    QVERIFY(l.aus.contains("Hans, &quot;der Zweite&quot;"));
    // Checks the whole page, so the raw quotes may not turn up in an attribute or title either.
    QVERIFY(!l.aus.contains("\"der Zweite\""));
}

// Each row breaks one rule and gives the part of the message that must name it. Where the message
// shows an array index it counts from 0, so Schuesse[1] is the second shot.
void TestAusscheidungCli::falscheEingaben_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("kein json") << QByteArray("{\"Art\": ") << "kein gültiges JSON";
    QTest::newRow("klassisch") << QByteArray(R"({"Art": "klassisch", "Disziplin": "LG10"})")
                               << "Art: \"ISSF\" erwartet";
    QTest::newRow("disziplin") << QByteArray(R"({"Art": "ISSF", "Disziplin": "LG15"})")
                               << "Disziplin: eine von LG10, LP10";
    // An unknown key is an error and is not skipped, otherwise a misspelt "Schuesse" would quietly
    // give a finalist without shots.
    QTest::newRow("tippfehler")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Schüsse": []}]})")
        << "unbekannter Schlüssel \"Schüsse\"";
    QTest::newRow("ringwert")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Schuesse": [10.4, 11.0]}]})")
        << "Schuesse[1]: 11 ist kein Ringwert";
    QTest::newRow("drei stellen")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Schuesse": [10.456]}]})")
        << "ist kein Ringwert";
    QTest::newRow("25 schuesse")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Schuesse": [)" +
               QByteArray("10,").repeated(24) + "10]}]}")
        << "25 Werte, höchstens 24";
    QTest::newRow("doppelt")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1}, {"StartNr": 1}]})")
        << "StartNr 1 doppelt";
    QTest::newRow("stechen 13")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Stechschuesse": {"13": [10.0]}}]})")
        << "Stechschuesse \"13\": kein Ausscheidungspunkt";
    QTest::newRow("abzug")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Abzuege": [{"Schuss": 30, "Ringe": 2}]}]})")
        << "Abzug.Schuss: ganze Zahl von 1 bis 24";
    // The first eight all have start number 1, so this input is wrong in two ways. The message
    // about the number of finalists is the one expected.
    QTest::newRow("neun") << QByteArray(R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [)" +
                                        QByteArray(R"({"StartNr": 1},)").repeated(8) +
                                        R"({"StartNr": 9}]})")
                          << "9 Teilnehmer, höchstens 8";
    QTest::newRow("details ohne schuss")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Teilnehmer": [{"StartNr": 1, "Schuesse": [10.0], "Details": [{"Schuss": 2, "Quelle": "x"}]}]})")
        << "Details: zu einem Schuss, der nicht abgegeben ist";
    // The only section ends at shot 5, which leaves shots 6 to 24 without a time.
    QTest::newRow("ablauf")
        << QByteArray(
               R"({"Art": "ISSF", "Disziplin": "LG10", "Ablauf": {"Abschnitte": [{"Erster": 1, "Letzter": 5, "Sekunden": 250}]}})")
        << "die Abschnitte decken nicht";
}

void TestAusscheidungCli::falscheEingaben() {
    QFETCH(QByteArray, json);
    QFETCH(QString, meldung);
    Schreiben(Pfad("x.json"), json);
    const Lauf l = Starten({"erzeuge", Pfad("x.tfinale"), "--aus", Pfad("x.json")});
    QCOMPARE(l.rc, 2);
    QVERIFY2(QString::fromUtf8(l.fehler).contains(meldung), l.fehler.constData());
    // Input is refused as a whole. All rows use this one name, so a file left by any row would
    // also show up in those after it.
    QVERIFY(!QFile::exists(Pfad("x.tfinale")));
}

// Separates the two failure codes: 1 for a call that is wrong in itself, 2 for a file that is
// missing or cannot be used.
void TestAusscheidungCli::dateiFehler() {
    QString fehler;
    QVERIFY(TFinaleSchreiben(Pfad("neu.tfinale"), BeispielAufbauen(Ausscheidungsbeispiele()[2]),
                             &fehler));
    {
        // The block ends the life of db before removeDatabase(). Qt warns about a connection still
        // in use if a handle to it is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("x"));
        db.setDatabaseName(Pfad("neu.tfinale"));
        QVERIFY(db.open());
        // The format number sits in SQLite's user_version, so raising it turns a valid file into
        // one from a later format without touching its tables.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=7"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("x"));
    for (const QStringList& aufruf :
         {QStringList{"zeige", Pfad("neu.tfinale")},
          QStringList{"rangliste", Pfad("neu.tfinale"), "--format", "json"}}) {
        const Lauf l = Starten(aufruf);
        QCOMPARE(l.rc, 2);
        QVERIFY2(l.fehler.contains("Dateiformat 7 einer neueren Tarvik-Version") &&
                     l.fehler.contains("nur das Dateiformat 1"),
                 l.fehler.constData());
        // Nothing on stdout, so whoever pipes the JSON onwards does not receive half a result.
        QVERIFY(l.aus.isEmpty());
    }
    QVERIFY(TFinaleSchreiben(Pfad("gut.tfinale"), BeispielAufbauen(Ausscheidungsbeispiele()[2]),
                             &fehler));
    // The file is valid here, so the refusal can only come from the 25.
    Lauf l = Starten({"rangliste", Pfad("gut.tfinale"), "--nach-schuss", "25"});
    QCOMPARE(l.rc, 1);
    QVERIFY(l.fehler.contains("0 bis 24"));
    l = Starten({"erzeuge", Pfad("y.tfinale"), "--aus", Pfad("gibtsnicht.json")});
    QCOMPARE(l.rc, 2);
    l = Starten({"erzeuge", Pfad("y.tfinale")});
    QCOMPARE(l.rc, 1);
}

QTEST_GUILESS_MAIN(TestAusscheidungCli)
#include "test_ausscheidung_cli.moc"
