// tarvikfinal zeige, run as a process on real files.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tarvik;

namespace {

struct Lauf {
    int code;
    QByteArray aus, fehler;
};

Lauf Starten(const QStringList& argumente) {
    QProcess p;
    p.start(QStringLiteral(TARVIKFINAL), argumente);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Writes four bytes with the lowest first, whatever the byte order of the host. off + 4 must not
// go past the end of b, as nothing checks it.
void Int32(QByteArray& b, int off, qint32 v) {
    qToLittleEndian(v, b.data() + off);
}

} // namespace

// Two directions are tested: files put together byte by byte, which pin down the layout without
// the help of the records, and files written by the library, which show that writer and zeige
// agree. The JSON is parsed again each time, so its layout as text is not fixed here.
class TestZeige : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
private Q_SLOTS:
    void vonHandGebautesFinale();
    void vomProgrammGeschriebenesFinale();
    void konfiguration();
    void fehler_data();
    void fehler();
    void kurzeDateiWarnt_data();
    void kurzeDateiWarnt();
};

void TestZeige::kurzeDateiWarnt_data() {
    QTest::addColumn<bool>("finale");
    QTest::addColumn<int>("laenge");
    // 1084 = 484 + 2 * 300: the file ends exactly after the header and two of the twenty
    // participants.
    QTest::newRow("finale 1084 bytes") << true << 1084;
    QTest::newRow("finale ganz") << true << 6484;
    QTest::newRow("konfiguration 300 bytes") << false << 300;
    QTest::newRow("konfiguration ganz") << false << 800;
}

// The record in memory is the file content byte for byte, so it is copied as it stands and cut to
// laenge. 6484 and 800 are the full sizes of the two kinds, and the warning must quote the right
// one.
void TestZeige::kurzeDateiWarnt() {
    QFETCH(bool, finale);
    QFETCH(int, laenge);
    Zustand z;
    KonfigVorgaben(z);
    NeueFinaldaten(z);
    const QByteArray ganz = finale
                                ? QByteArray(reinterpret_cast<const char*>(&z.WettkampfDaten), 6484)
                                : QByteArray(reinterpret_cast<const char*>(&z.Konfiguration), 800);
    // The name has no extension, so the program has to tell a final from a configuration by its
    // content.
    const QString pfad = m_dir.filePath(QStringLiteral("kurz-%1").arg(laenge));
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ganz.left(laenge));
    f.close();
    const Lauf l = Starten({"zeige", pfad});
    // Shown all the same, with a warning on stderr when cut short.
    QCOMPARE(l.code, 0);
    QVERIFY(QJsonDocument::fromJson(l.aus).isObject());
    // A complete file must not cause a warning. This also covers the limit itself, a length equal
    // to the full size.
    if (laenge == ganz.size())
        QVERIFY(l.fehler.isEmpty());
    else
        QCOMPARE(
            QString::fromUtf8(l.fehler),
            QStringLiteral("Warnung: Die Datei \"%1\" ist unvollständig (%2 von %3 Bytes); der "
                           "fehlende Teil wird als Nullen gezeigt.\n")
                .arg(pfad)
                .arg(laenge)
                .arg(ganz.size()));
}

void TestZeige::vonHandGebautesFinale() {
    // Built from the byte layout alone, without the program's records.
    QByteArray b(6484, '\0');
    // Fill the fields in rising order. replace() inserts the text up to its first zero byte, so
    // the length may change and everything behind it moves: "Verein" adds one byte, the second
    // header line takes one away, "COM3" takes one, "Jürgen €uro" adds one. What moves is still
    // zero at that point, and the total is 6484 again at the end.
    b.replace(0, 18, "FINALERGFILE V0401");
    Int32(b, 56, 60);
    b[60] = 5;
    b.replace(89, 5, "Verein");
    // The literal is split because the e would otherwise be read as another hex digit of \xDF.
    b.replace(149, 14,
              "Finalschie\xDF"
              "en\0");
    b.replace(269, 13, "am 01.02.2026");
    b.replace(329, 5, "COM3\0");
    b[329 + 10] = 1; // MaschinenTyp
    b.replace(329 + 13, 6, "Finale");
    Int32(b, 432, 60); // VorgabeSchussanzahl
    b[432 + 5] = 1;    // AusgabeGrafik
    // Participants start at 484 and take 300 bytes each, so slot 1 starts at 784.
    const int slot1 = 484 + 300;
    Int32(b, slot1, 2);
    // The text is Windows-1252: \xFC is ü, and \x80 is the euro sign, which Latin-1 does not have.
    // Reading the name as Latin-1 would fail the check below.
    b.replace(slot1 + 4, 10, "J\xFCrgen \x80uro");
    Int32(b, slot1 + 44, 589);
    Int32(b, slot1 + 48, 60);
    b[slot1 + 52] = 1;
    b[slot1 + 53] = 1;
    Int32(b, slot1 + 56, 981);
    // Shots start 60 bytes into the slot and take 16 bytes each: 784 + 60 + 224 = 1068. This is
    // the last of 15 shots, and 60 + 15 * 16 = 300 fills the slot exactly.
    const int schuss14 = slot1 + 60 + 14 * 16;
    Int32(b, schuss14, 1043);
    Int32(b, schuss14 + 4, -250);
    Int32(b, schuss14 + 8, 1234);
    b[schuss14 + 12] = 1;
    b.replace(484 + 4, 1, "A"); // slot 0 named too
    const QString pfad = m_dir.filePath("hand.fin");
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
    // Closed before the process starts, so that no bytes are left in the buffer.
    f.close();

    const Lauf l = Starten({"zeige", pfad});
    QCOMPARE(l.code, 0);
    QJsonParseError fehler{};
    const QJsonObject o = QJsonDocument::fromJson(l.aus, &fehler).object();
    QCOMPARE(fehler.error, QJsonParseError::NoError);
    QCOMPARE(o["Kennung"].toString(), QStringLiteral("FINALERGFILE V0401"));
    QCOMPARE(o["TimerStartwert"].toInt(), 60);
    QCOMPARE(o["TimerTon"].toInt(), 5);
    QCOMPARE(o["Kopfzeile1"].toString(), QStringLiteral("Verein"));
    QCOMPARE(o["Kopfzeile2"].toString(), QStringLiteral("Finalschießen"));
    QCOMPARE(o["Kopfzeile3"].toString(), QString());
    QCOMPARE(o["Kopfzeile4"].toString(), QStringLiteral("am 01.02.2026"));
    QCOMPARE(o["MaschineKopie"]["ComPort"].toString(), QStringLiteral("COM3"));
    QCOMPARE(o["MaschineKopie"]["MaschinenTyp"].toInt(), 1);
    QCOMPARE(o["MaschineKopie"]["Drucktext"].toString(), QStringLiteral("Finale"));
    QCOMPARE(o["VorgabenKopie"]["VorgabeSchussanzahl"].toInt(), 60);
    QCOMPARE(o["VorgabenKopie"]["AusgabeGrafik"].toInt(), 1);
    // No count was written above. The 2 has to come from the participants themselves, which is why
    // slot 0 needed a name.
    QCOMPARE(o["TeilnehmerAnzahl"].toInt(), 2);
    const QJsonArray tn = o["Teilnehmer"].toArray();
    // All slots are listed, the empty ones too, so an index in the JSON is the slot number in the
    // file.
    QCOMPARE(tn.size(), 20);
    const QJsonObject t = tn[1].toObject();
    QCOMPARE(t["StartNr"].toInt(), 2);
    QCOMPARE(t["Name"].toString(), QStringLiteral("Jürgen €uro"));
    QCOMPARE(t["VorkampfErgebnis"].toInt(), 589);
    QCOMPARE(t["VorkampfSchuss"].toInt(), 60);
    QCOMPARE(t["Scheibentyp"].toInt(), 1);
    QCOMPARE(t["Markiert"].toInt(), 1);
    QCOMPARE(t["VorkampfSchnitt"].toInt(), 981);
    const QJsonArray schuesse = t["Schuss"].toArray();
    QCOMPARE(schuesse.size(), 15);
    QCOMPARE(schuesse[14]["Ringe"].toInt(), 1043);
    // A negative value shows that the coordinates are read as signed numbers.
    QCOMPARE(schuesse[14]["X"].toInt(), -250);
    QCOMPARE(schuesse[14]["Y"].toInt(), 1234);
    QCOMPARE(schuesse[14]["LageGueltig"].toInt(), 1);
    QCOMPARE(schuesse[0]["Ringe"].toInt(), 0);
    // Reserved bytes are left out.
    QVERIFY(!l.aus.contains("reserv"));
}

void TestZeige::vomProgrammGeschriebenesFinale() {
    Zustand z;
    KonfigVorgaben(z);
    // Must be set before NeueFinaldaten(), which takes it over as the first header line, just as
    // it puts the given date into the fourth.
    z.Veranstalter = QStringLiteral("SV \"Tell\" 1888");
    NeueFinaldaten(z, QDate(2026, 12, 22));
    for (int i = 0; i < 8; ++i) {
        auto& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QStringLiteral("Schütze\\%1").arg(i + 1));
        for (int s = 0; s < 10; ++s)
            t.Schuss[s].Ringe = 1000 + i * 10 + s;
    }
    const QString pfad = m_dir.filePath("Finaldat.int");
    QVERIFY(FinaldateiSchreiben(z, pfad));
    const Lauf l = Starten({"zeige", pfad});
    QCOMPARE(l.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(l.aus).object();
    QCOMPARE(o["Kopfzeile1"].toString(), QStringLiteral("SV \"Tell\" 1888"));
    QCOMPARE(o["Kopfzeile4"].toString(), QStringLiteral("am 22.12.2026"));
    QCOMPARE(o["TeilnehmerAnzahl"].toInt(), 8);
    QCOMPARE(o["MaschineKopie"]["ComPort"].toString(), QStringLiteral("COM1"));
    const QJsonArray tn = o["Teilnehmer"].toArray();
    QCOMPARE(tn[7]["Name"].toString(), QStringLiteral("Schütze\\8"));
    // Participant index 7, shot index 9: 1000 + 7 * 10 + 9 = 1079. Each shot has a value of its
    // own, so a mix-up of slots or shots is noticed.
    QCOMPARE(tn[7]["Schuss"][9]["Ringe"].toInt(), 1079);
    QCOMPARE(tn[8]["Name"].toString(), QString());
}

void TestZeige::konfiguration() {
    Zustand z;
    KonfigVorgaben(z);
    TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("/home/sv/Finale 2026.fin"));
    const QString pfad = m_dir.filePath("Finaldat.cnf");
    QVERIFY(KonfigSchreiben(z, pfad));
    const Lauf l = Starten({"zeige", pfad});
    QCOMPARE(l.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(l.aus).object();
    QCOMPARE(o["Kennung"].toString(), QStringLiteral("Tarvik_cnfdat_V0301"));
    QCOMPARE(o["Beschreibung"].toString(), QStringLiteral("Configurationsdatei für Tarvik.exe"));
    QCOMPARE(o["TimerStartwert"].toInt(), 75);
    QCOMPARE(o["Maschine"]["Drucktext"].toString(), QStringLiteral("Finale"));
    QCOMPARE(o["Vorgaben"]["GrafikStart"].toInt(), 2);
    QCOMPARE(o["Finaldatei"].toString(), QStringLiteral("/home/sv/Finale 2026.fin"));
    QCOMPARE(o["DruckAuswahl"].toArray().size(), 10);
    QCOMPARE(o["DruckAuswahl"][1].toInt(), 1);
    QCOMPARE(o["Hintergrundfarbe"].toInt(), 0x007F00);
    QCOMPARE(o["Programmtitel"].toString(), QStringLiteral("Tarvik 1"));
    // The field belongs to finals only. Finding it here would mean that the file was taken for the
    // wrong kind.
    QVERIFY(!o.contains("TeilnehmerAnzahl"));
}

void TestZeige::fehler_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("code");
    QTest::newRow("ohne datei") << QStringList{"zeige"} << 1;
    QTest::newRow("zwei dateien") << QStringList{"zeige", "a", "b"} << 1;
    QTest::newRow("unbekannter befehl") << QStringList{"zaubere"} << 1;
    QTest::newRow("fehlende datei") << QStringList{"zeige", "/gibt/es/nicht.fin"} << 2;
    QTest::newRow("ordner") << QStringList{"zeige", "/tmp"} << 2;
    // "@alt" is no path but a mark that fehler() replaces with a file it writes itself.
    QTest::newRow("falsche kennung") << QStringList{"zeige", "@alt"} << 2;
}

void TestZeige::fehler() {
    QFETCH(QStringList, argumente);
    QFETCH(int, code);
    if (argumente.last() == "@alt") {
        const QString pfad = m_dir.filePath("alt.fin");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 18 characters and the two zero bytes of the literal, the written one and the one the
        // language adds, make 20. The kind is right but the version differs from V0401.
        f.write(QByteArray("FINALERGFILE V0204\0", 20));
        f.close();
        argumente.last() = pfad;
    }
    const Lauf l = Starten(argumente);
    QCOMPARE(l.code, code);
    QVERIFY(l.aus.isEmpty());
    QVERIFY(!l.fehler.isEmpty());
    // A wrong call gets the usage text. A file that cannot be shown gets a message of exactly one
    // line, without the usage.
    if (code == 1) QVERIFY(l.fehler.startsWith("Aufruf: tarvikfinal"));
    if (code == 2) QCOMPARE(l.fehler.count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestZeige)
#include "test_zeige.moc"
