// tarvikfinal rangliste: the standings of a final file in three formats, the same numbers as
// the window's.

#include "beispielfinale.h"

#include "cli/rangliste.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/livestand.h"
#include "ranking/rangtexte.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// Output and error text are kept apart because a rejected call must leave standard output empty.
// The exit code stays -1 unless the program ended normally.
struct Lauf {
    int rc = -1;
    QByteArray aus;
    QByteArray fehler;
};

Lauf Starten(const QStringList& argumente) {
    QProcess p;
    p.start(QStringLiteral(TARVIKFINAL), argumente);
    p.waitForFinished(30000);
    // A crash becomes -1, which differs from the expected codes 0, 1 and 2 and so fails the
    // comparison in each test.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

// The tests run the real program on one file written in initTestCase and compare its output with
// what the ranking functions give for the same final in memory.
class TestRanglisteCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void json_data();
    void json();
    void textWieDasFenster();
    void csv();
    void html();
    void aufruf_data();
    void aufruf();

private:
    // The directory and the files in it are deleted together with the test object.
    QTemporaryDir m_tmp;
    QString m_datei;
    // The final in memory must not change after initTestCase, or it would no longer match the file
    // the program reads.
    Zustand m_z;
};

void TestRanglisteCli::initTestCase() {
    // Defaults and an empty final come first, and the example finalists are then entered into
    // them.
    KonfigVorgaben(m_z);
    NeueFinaldaten(m_z);
    BeispielFinale(m_z);
    // A name that needs quoting in CSV.
    TextSchreiben(m_z.WettkampfDaten.Teilnehmer[5].Name, QStringLiteral("Schröder, \"Pit\""));
    m_datei = m_tmp.filePath("kreis.fin");
    // Written after the name was changed, so file and memory hold the same finalists.
    QVERIFY(FinaldateiSchreiben(m_z, m_datei));
}

void TestRanglisteCli::json_data() {
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::newRow("Ordnung 0 nach Schuss 10") << 0 << 10;
    // Here the order comes from the shoot-off while the shown values leave shot 11 out, so both
    // rules must survive the way through the file.
    QTest::newRow("Ordnung 0 nach Stechschuss") << 0 << 11;
    QTest::newRow("Ordnung 1 nach Schuss 4") << 1 << 4;
    QTest::newRow("Ordnung 2 nach Schuss 10") << 2 << 10;
    QTest::newRow("N = 0") << 2 << 0;
}

void TestRanglisteCli::json() {
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    const Lauf l = Starten({"rangliste", m_datei, "--ordnung", QString::number(sortierung),
                            "--nach-schuss", QString::number(bisSchuss), "--format", "json"});
    QCOMPARE(l.rc, 0);
    QJsonParseError fehler;
    // A document that fails to parse gives an empty object, so the error code can still be checked
    // afterwards.
    const QJsonObject o = QJsonDocument::fromJson(l.aus, &fehler).object();
    QCOMPARE(fehler.error, QJsonParseError::NoError);
    const Rangliste r = Berechne(m_z, sortierung, bisSchuss);
    QCOMPARE(o["Sortierung"].toInt(), sortierung);
    QCOMPARE(o["BisSchuss"].toInt(), bisSchuss);
    QCOMPARE(o["AnzahlStechPlaetze"].toInt(), int(r.AnzahlStechPlaetze));
    const QJsonArray pns = o["PlatzNachSchuss"].toArray();
    QCOMPARE(pns.size(), 8);
    for (int p = 0; p < 8; ++p) {
        // Sixteen columns: the start order in column 0 and the places after shots 1 to 15.
        QCOMPARE(pns[p].toArray().size(), 16);
        for (int s = 0; s < 16; ++s)
            QCOMPARE(pns[p].toArray()[s].toInt(), r.PlatzNachSchuss[p][s]);
    }
    const QJsonArray werte = o["Anzeigewerte"].toArray();
    QCOMPARE(werte.size(), 8);
    for (int platz = 0; platz < 8; ++platz) {
        // JSON carries the raw zero-based slots, unlike the text and CSV formats, which print
        // start numbers.
        QCOMPARE(o["Rangfolge"].toArray()[platz].toInt(), r.Rangfolge[platz]);
        QCOMPARE(o["StechPlatz"].toArray()[platz].toInt(), r.StechPlatz[platz]);
        QCOMPARE(o["ImStechen"].toArray()[platz].toInt(), r.ImStechen[platz]);
        // Nine digits bring the 32-bit values back exactly.
        QCOMPARE(float(werte[platz]["Wert"].toDouble()), r.Anzeigewerte[platz].Wert);
        QCOMPARE(float(werte[platz]["Schnitt"].toDouble()), r.Anzeigewerte[platz].Schnitt);
        QCOMPARE(float(werte[platz]["Abstand"].toDouble()), r.Anzeigewerte[platz].Abstand);
    }
}

// Without --format the program writes the text table, so this also pins the default.
void TestRanglisteCli::textWieDasFenster() {
    const Lauf l = Starten({"rangliste", m_datei, "--ordnung", "0", "--nach-schuss", "11"});
    QCOMPARE(l.rc, 0);
    const QStringList zeilen = QString::fromUtf8(l.aus).split('\n');
    QCOMPARE(zeilen[0], AusgabeTitel(0, 11, m_datei));
    QCOMPARE(zeilen[1], QString());
    QCOMPARE(zeilen[2],
             QStringLiteral("Platz  StartNr.  Name             Vor-Erg.  Summe  Abstand"));
    QCOMPARE(zeilen[3],
             QStringLiteral("    1         1  Anna Berger           397  500.5    + 1.6"));
    // Start numbers 4 and 2 both have 498.9. The shoot-off puts 4 first without changing the sum,
    // so the gap is shown as zero.
    QCOMPARE(zeilen[4],
             QStringLiteral("    2         4  Markus Weiß           395  498.9      ± 0"));
    QCOMPARE(zeilen[5],
             QStringLiteral("    3         2  Thomas Müller         396  498.9    + 0.5"));
    // The last place has no gap, and its line ends after the sum without trailing blanks. Quotes
    // in a name are left as they are in text.
    QCOMPARE(zeilen[10], QStringLiteral("    8         6  Schröder, \"Pit\"       394  495.0"));
    QCOMPARE(zeilen.size(), 12); // eight places and the final line break
}

// Uses the --ordnung=2 spelling, while the other tests pass option and value as two arguments;
// both must work.
void TestRanglisteCli::csv() {
    const Lauf l =
        Starten({"rangliste", m_datei, "--ordnung=2", "--nach-schuss=10", "--format=csv"});
    QCOMPARE(l.rc, 0);
    const QStringList zeilen = QString::fromUtf8(l.aus).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(zeilen.size(), 9);
    QCOMPARE(zeilen[0], QStringLiteral("Platz,StartNr,Name,Vor-Erg.,Differenz,Abstand"));
    const Rangliste r = Berechne(m_z, srtDifferenz, 10);
    // The rows come in place order, so row and place share one index.
    const QList<Tabellenzeile> tabelle = Tabellenzeilen(m_z, r, srtDifferenz);
    for (int platz = 0; platz < 8; ++platz) {
        const Tabellenzeile& t = tabelle[platz];
        QString name = t.Name;
        // A name with a comma is put in quotes and its own quotes are doubled: Schröder, "Pit"
        // becomes "Schröder, ""Pit""". Without this the comma would split the name into two
        // columns.
        if (name.contains(',')) name = '"' + name.replace("\"", "\"\"") + '"';
        // The difference has a forced sign and two decimals. asprintf always writes a decimal
        // point, so no locale can bring in a comma that breaks the columns.
        const QString wert = QString::asprintf("%+.2f", double(r.Anzeigewerte[platz].Wert));
        // The last place leaves the gap empty, but the field stays, so each line has six columns.
        const QString abstand =
            platz < 7 ? QString::asprintf("%.2f", double(r.Anzeigewerte[platz].Abstand))
                      : QString();
        QCOMPARE(zeilen[platz + 1],
                 QStringList({t.Platz, t.StartNr, name, t.Spalte3, wert, abstand}).join(','));
    }
}

void TestRanglisteCli::html() {
    // The live page as a still copy, with the standings built in.
    const Lauf l = Starten(
        {"rangliste", m_datei, "--ordnung", "0", "--nach-schuss", "11", "--format", "html"});
    QCOMPARE(l.rc, 0);
    QVERIFY(l.aus.startsWith("<!DOCTYPE html>"));
    QVERIFY(l.aus.contains("var live = false;"));
    const QByteArray anfang = "<script type=\"application/json\" id=\"stand\">";
    const qsizetype von = l.aus.indexOf(anfang) + anfang.size();
    // Cuts out the text between the opening tag and the next closing script tag, which is the JSON
    // the page reads.
    const QByteArray daten = l.aus.mid(von, l.aus.indexOf("</script>", von) - von);
    // Compared as parsed objects, so spacing does not matter, only the content.
    QCOMPARE(QJsonDocument::fromJson(daten).object(),
             QJsonDocument::fromJson(StandJson(m_z, 0, 11)).object());
}

// Code 1 stands for arguments the program rejects, code 2 for a file it cannot use. The upper-case
// words are placeholders that aufruf replaces with real paths.
void TestRanglisteCli::aufruf_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("rc");
    QTest::newRow("ohne Ordnung") << QStringList{"rangliste", "DATEI", "--nach-schuss", "3"} << 1;
    QTest::newRow("Ordnung 3") << QStringList{"rangliste", "DATEI",         "--ordnung",
                                              "3",         "--nach-schuss", "3"}
                               << 1;
    // Shot 15 is the last, so 16 is the first number out of range.
    QTest::newRow("Schuss 16") << QStringList{"rangliste", "DATEI",         "--ordnung",
                                              "1",         "--nach-schuss", "16"}
                               << 1;
    QTest::newRow("Schuss keine Zahl")
        << QStringList{"rangliste", "DATEI", "--ordnung", "1", "--nach-schuss", "x"} << 1;
    QTest::newRow("falsches Format") << QStringList{"rangliste",     "DATEI", "--ordnung", "1",
                                                    "--nach-schuss", "3",     "--format",  "xml"}
                                     << 1;
    QTest::newRow("Wert fehlt") << QStringList{"rangliste", "DATEI", "--ordnung"} << 1;
    // The file exists and is a valid configuration, but no final, so the arguments pass and
    // reading gives code 2.
    QTest::newRow("keine Finaldatei")
        << QStringList{"rangliste", "KONFIG", "--ordnung", "1", "--nach-schuss", "3"} << 2;
    QTest::newRow("Datei fehlt") << QStringList{"rangliste", "FEHLT",         "--ordnung",
                                                "1",         "--nach-schuss", "3"}
                                 << 2;
}

void TestRanglisteCli::aufruf() {
    QFETCH(QStringList, argumente);
    QFETCH(int, rc);
    Zustand k;
    KonfigVorgaben(k);
    const QString konfig = m_tmp.filePath("Finaldat.cnf");
    // A real configuration file is written, so the row tests the wrong kind of file and not a
    // missing one.
    QVERIFY(KonfigSchreiben(k, konfig));
    argumente.replaceInStrings("DATEI", m_datei)
        .replaceInStrings("KONFIG", konfig)
        .replaceInStrings("FEHLT", m_tmp.filePath("fehlt.fin"));
    const Lauf l = Starten(argumente);
    QCOMPARE(l.rc, rc);
    // On failure standard output must stay empty, so that a caller who redirects it gets no half
    // table; the message goes to the error output.
    QVERIFY(l.aus.isEmpty());
    QVERIFY(!l.fehler.isEmpty());
}

QTEST_GUILESS_MAIN(TestRanglisteCli)
#include "test_rangliste_cli.moc"
