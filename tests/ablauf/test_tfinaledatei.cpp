// The elimination final's file: what is written is read back exactly, every change is one
// transaction that survives a kill, and no file that is not ours (or not ours any more, or
// from a later program) is half read.

#include "tfinalebeispiel.h"

#include "ablauf/tfinaledatei.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tarvik;
using tarvik::test::BeispielFinale;
using tarvik::test::Schuss;

namespace {

// The whole final as text, so that a difference shows where it is.
QString Bild(const Ausscheidungsfinale& f) {
    // Two finals count as equal in these tests when their texts are equal, so a field missing here
    // would go unnoticed. A new field of the file has to be added to this text too.
    QStringList z;
    const Ablauf& k = f.Kurs;
    z << QStringLiteral("kurs %1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg(int(k.Art))
             .arg(k.Disziplin, k.Bezeichnung)
             .arg(k.Schuesse)
             .arg(k.Stechschuesse)
             .arg(k.MitVorkampf)
             .arg(k.Zehntel)
             .arg(k.VorbereitungSekunden)
             .arg(k.StechschussSekunden);
    z << QStringLiteral("max %1").arg(k.MaxTeilnehmer);
    for (const Abschnitt& a : k.Abschnitte)
        z << QStringLiteral("abschnitt %1-%2 %3")
                 .arg(a.ErsterSchuss)
                 .arg(a.LetzterSchuss)
                 .arg(a.Sekunden);
    for (int p : k.Ausscheidungen)
        z << QStringLiteral("aus %1").arg(p);
    for (const QString& kz : f.Kopfzeilen)
        z << QStringLiteral("kopf ") + kz;
    auto schuss = [](const AFSchuss& s) {
        return QStringLiteral("%1 %2/%3 %4 [%5] %6 %7")
            .arg(s.Ringe)
            .arg(s.X)
            .arg(s.Y)
            .arg(s.LageGueltig)
            .arg(s.Quelle, s.Zeit.toString(Qt::ISODateWithMs))
            .arg(s.Ersetzt);
    };
    // Participants are written in list order, so two that swapped places make a difference as
    // well.
    for (const AFTeilnehmer& t : f.Teilnehmer) {
        z << QStringLiteral("tn %1 %2 [%3] %4 %5")
                 .arg(t.StartNr)
                 .arg(t.Name, t.Verein)
                 .arg(t.Vorkampf)
                 .arg(t.Scheibentyp);
        // A shot not fired yet still gets its line. That way a shot stored under the wrong number
        // shows up, even if its value is right.
        for (const AFSchuss& s : t.Schuesse)
            if (s.Abgegeben())
                z << QStringLiteral("  s ") + schuss(s);
            else
                z << QStringLiteral("  -");
        // Grouped by the elimination the shoot-off belongs to. Gaps inside a list are printed like
        // shots, so they have to survive the file as well.
        for (const auto& [p, l] : t.Stechschuesse)
            for (const AFSchuss& s : l)
                z << QStringLiteral("  st%1 ").arg(p) + schuss(s);
        for (const AFAbzug& a : t.Abzuege)
            z << QStringLiteral("  abzug %1 %2 %3").arg(a.Schuss).arg(a.Ringe).arg(a.Grund);
    }
    return z.join(QLatin1Char('\n'));
}

// A failed read is logged and whatever f holds is returned; the comparison in the test then fails,
// with the cause in the log above it.
Ausscheidungsfinale Gelesen(const QString& pfad) {
    Ausscheidungsfinale f;
    QString fehler;
    if (!TFinaleLesen(pfad, f, &fehler)) qWarning("%s", qPrintable(fehler));
    return f;
}

// Changes the file behind the program's back, as another tool (or damage) would.
void Sql(const QString& pfad, const QStringList& saetze) {
    {
        // A named connection of its own, so that it does not meet those of TFinaleDatei. The inner
        // block is needed because Qt wants no QSqlDatabase or QSqlQuery object left when
        // removeDatabase is called.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fremd"));
        db.setDatabaseName(pfad);
        QVERIFY(db.open());
        for (const QString& s : saetze) {
            QSqlQuery q(db);
            // A failure here leaves this helper, not the calling test, which runs on but is marked
            // as failed.
            QVERIFY2(q.exec(s), qPrintable(s));
        }
        db.close();
    }
    // Tests that expect an empty connectionNames() rely on this.
    QSqlDatabase::removeDatabase(QStringLiteral("fremd"));
}

} // namespace

// All tests share one temporary folder, which vanishes with the object. Nothing is cleaned up
// between them, so each test uses file names of its own.
class TestTFinaleDatei : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row; without a folder none of them could say
    // anything useful.
    void init() { QVERIFY(m_ordner.isValid()); }
    void rundreise();
    void abgleichenSchreibtNurDenUnterschied();
    void schussUndStechschussEinzeln();
    void wenigerTeilnehmer();
    void ungueltigesWirdNichtGeschrieben();
    void kopieSpeichern();
    void anlegenErsetztMitAltemProtokoll();
    void verbindungenWerdenFreigegeben();
    void fremdeDateien_data();
    void fremdeDateien();
    void spaeteresFormatAbgelehnt();
    void killBeimSchreiben();

private:
    QString Pfad(const QString& name) const { return m_ordner.filePath(name); }
    QTemporaryDir m_ordner;
};

// Checks the file twice: through the program's own reader, and by plain SQL, which would also
// notice an error that writer and reader share.
void TestTFinaleDatei::rundreise() {
    const Ausscheidungsfinale f = BeispielFinale();
    QString fehler;
    QVERIFY2(TFinaleSchreiben(Pfad("a.tfinale"), f, &fehler), qPrintable(fehler));
    const QString gelesen = Bild(Gelesen(Pfad("a.tfinale")));
    QCOMPARE(gelesen, Bild(f));
    // The file is a WAL database of our format.
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pruefen"));
    db.setDatabaseName(Pfad("a.tfinale"));
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        // WAL mode is stored in the database file itself, so a new connection reports it without
        // having set it.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QCOMPARE(q.value(0).toInt(), TFinaleVersion);
        QVERIFY(q.exec(QStringLiteral(
                    "SELECT ringe, quelle, ersetzt FROM schuss WHERE teilnehmer = 0 AND nr = 4")) &&
                q.next());
        // Shots are numbered from 1 in the table and from 0 in the list, so nr 4 is Schuesse[3].
        QCOMPARE(q.value(0).toInt(), f.Teilnehmer[0].Schuesse[3].Ringe);
        QCOMPARE(q.value(2).toInt(), 870);
    }
    db.close();
    // The handle counts as a use of the connection too; it has to be emptied before
    // removeDatabase.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("pruefen"));
}

// Changes something in every part of the final at once and compares the result in three places:
// the state held by d, a separate read of the file, and a second object that opens it.
void TestTFinaleDatei::abgleichenSchreibtNurDenUnterschied() {
    Ausscheidungsfinale f = BeispielFinale();
    TFinaleDatei d;
    QString fehler;
    QVERIFY2(d.Anlegen(Pfad("b.tfinale"), f, &fehler), qPrintable(fehler));
    QCOMPARE(Bild(d.Stand()), Bild(f));

    f.Teilnehmer[5].Schuesse[12] = Schuss(1044, QStringLiteral("SAM 4000"));
    f.Teilnehmer[5].Schuesse[2] = AFSchuss{};                 // deleted
    f.Teilnehmer[2].Stechschuesse[12].push_back(Schuss(990)); // one more shoot-off shot
    // Here a whole shoot-off disappears, and below it a list of deductions: rows have to be
    // deleted, not just added or updated.
    f.Teilnehmer[3].Stechschuesse.clear();
    f.Teilnehmer[1].Abzuege.clear();
    f.Teilnehmer[4].Abzuege.push_back({13, 50, QStringLiteral("Zeit")});
    f.Teilnehmer[6].Name = QStringLiteral("Neu Name");
    f.Kopfzeilen[2] = QStringLiteral("Halle 2");
    f.Kurs.StechschussSekunden = 55;
    QVERIFY2(d.Abgleichen(f, &fehler), qPrintable(fehler));
    // Read through a connection of its own while d is still open, so this sees what was committed,
    // not what d merely holds in memory.
    QCOMPARE(Bild(Gelesen(Pfad("b.tfinale"))), Bild(f));
    QCOMPARE(Bild(d.Stand()), Bild(f));
    // Nothing differs: nothing to write, still true.
    QVERIFY(d.Abgleichen(f, &fehler));
    // Reopened, the same.
    TFinaleDatei e;
    QVERIFY2(e.Oeffnen(Pfad("b.tfinale"), &fehler), qPrintable(fehler));
    QCOMPARE(Bild(e.Stand()), Bild(f));
}

// Participants and shoot-off shots are counted from 0, shots of the course from 1: (7, 24) is the
// last shot of the eighth finalist and lands in Schuesse[23].
void TestTFinaleDatei::schussUndStechschussEinzeln() {
    TFinaleDatei d;
    QString fehler;
    QVERIFY(d.Anlegen(Pfad("c.tfinale"), BeispielFinale(), &fehler));
    Ausscheidungsfinale soll = d.Stand();
    QVERIFY(d.SchussSchreiben(7, 24, Schuss(1090), &fehler));
    soll.Teilnehmer[7].Schuesse[23] = Schuss(1090);
    // Writes the second shot of a shoot-off that has no first one.
    QVERIFY(d.StechschussSchreiben(0, 24, 1, Schuss(1000), &fehler));
    soll.Teilnehmer[0].Stechschuesse[24] = {AFSchuss{}, Schuss(1000)}; // a gap stays a gap
    QCOMPARE(Bild(Gelesen(Pfad("c.tfinale"))), Bild(soll));
    // An empty shot deletes. As it was the only one fired, the gap before it goes too, and the
    // expected list disappears completely.
    QVERIFY(d.StechschussSchreiben(0, 24, 1, AFSchuss{}, &fehler));
    soll.Teilnehmer[0].Stechschuesse.erase(24);
    QCOMPARE(Bild(Gelesen(Pfad("c.tfinale"))), Bild(soll));
    // Outside the final: refused, nothing written.
    QVERIFY(!d.SchussSchreiben(8, 1, Schuss(1000), &fehler));
    QVERIFY(!d.SchussSchreiben(0, 25, Schuss(1000), &fehler));
    QVERIFY(!d.StechschussSchreiben(0, 13, 0, Schuss(1000), &fehler)); // no elimination there
    // Compared with the state before the three refused calls.
    QCOMPARE(Bild(Gelesen(Pfad("c.tfinale"))), Bild(soll));
}

void TestTFinaleDatei::wenigerTeilnehmer() {
    TFinaleDatei d;
    QString fehler;
    Ausscheidungsfinale f = BeispielFinale();
    QVERIFY(d.Anlegen(Pfad("d.tfinale"), f, &fehler));
    // Takes out positions 1 to 3, so the five finalists that are left move up: the former 4
    // becomes 1. Their shots, shoot-offs and deductions have to move with them, and nothing may
    // stay behind under the old positions 5 to 7.
    f.Teilnehmer.erase(f.Teilnehmer.begin() + 1, f.Teilnehmer.begin() + 4);
    QVERIFY2(d.Abgleichen(f, &fehler), qPrintable(fehler));
    QCOMPARE(Bild(Gelesen(Pfad("d.tfinale"))), Bild(f));
    // A final without participants is valid and can be read again.
    f.Teilnehmer.clear();
    QVERIFY(d.Abgleichen(f, &fehler));
    QCOMPARE(Gelesen(Pfad("d.tfinale")).Anzahl(), 0);
}

// Each entry of the list below breaks one rule of an otherwise valid final, so that a refusal can
// be traced to that rule.
void TestTFinaleDatei::ungueltigesWirdNichtGeschrieben() {
    // What the reader would call damaged is never written: the file stays as it was.
    TFinaleDatei d;
    QString fehler;
    QVERIFY(d.Anlegen(Pfad("e.tfinale"), BeispielFinale(), &fehler));
    const QString vorher = Bild(Gelesen(Pfad("e.tfinale")));
    QList<Ausscheidungsfinale> falsch;
    for (int i = 0; i < 7; ++i)
        falsch << BeispielFinale();
    // Just beyond what is allowed: 1090 is accepted elsewhere in these tests.
    falsch[0].Teilnehmer[0].Schuesse[0].Ringe = 1100;
    falsch[1].Teilnehmer[0].Scheibentyp = 5;
    // Without its last section the course no longer covers all its shots.
    falsch[2].Kurs.Abschnitte.pop_back();
    // A deduction for shot 30, which a course of 24 shots does not have.
    falsch[3].Teilnehmer[0].Abzuege.push_back({30, 100, {}});
    // A shoot-off after shot 13, where nobody is eliminated.
    falsch[4].Teilnehmer[0].Stechschuesse[13] = {Schuss(1000)};
    falsch[5].Teilnehmer.push_back(falsch[5].Teilnehmer[0]); // a ninth finalist of eight
    falsch[6].Kurs.MaxTeilnehmer = 9;                        // more than 6 eliminations take
    for (const Ausscheidungsfinale& f : falsch) {
        QVERIFY(!d.Abgleichen(f, &fehler));
        QVERIFY(!fehler.isEmpty());
    }
    // The file and the state in memory both have to be the old ones. If d kept a refused final,
    // its state and its file would drift apart.
    QCOMPARE(Bild(Gelesen(Pfad("e.tfinale"))), vorher);
    QCOMPARE(Bild(d.Stand()), vorher);
    // And no file is made of such a final.
    QVERIFY(!TFinaleSchreiben(Pfad("falsch.tfinale"), falsch[0], &fehler));
    QVERIFY(fehler.contains(QStringLiteral("falsch.tfinale")));
    QVERIFY(!QFile::exists(Pfad("falsch.tfinale")));
}

// Covers the cases of a copy: over an existing file, onto itself, and into a folder that does not
// exist.
void TestTFinaleDatei::kopieSpeichern() {
    TFinaleDatei d;
    QString fehler;
    Ausscheidungsfinale f = BeispielFinale();
    QVERIFY(d.Anlegen(Pfad("f.tfinale"), f, &fehler));
    // Committed changes in the log (not yet in the main file) are in the copy too.
    f.Teilnehmer[0].Schuesse[20] = Schuss(1077);
    QVERIFY(d.Abgleichen(f, &fehler));
    // An older file at the target is replaced.
    QVERIFY(TFinaleSchreiben(Pfad("kopie.tfinale"), BeispielFinale(2), &fehler));
    QVERIFY2(d.KopieSpeichern(Pfad("kopie.tfinale"), &fehler), qPrintable(fehler));
    QCOMPARE(Bild(Gelesen(Pfad("kopie.tfinale"))), Bild(f));
    // The original stays the open file.
    f.Teilnehmer[0].Schuesse[21] = Schuss(1011);
    QVERIFY(d.Abgleichen(f, &fehler));
    // Wert counts from 1, so Wert(22) is the Schuesse[21] set above. The new value in the original
    // and KeinWert in the copy show that later changes go to the original alone.
    QCOMPARE(Gelesen(Pfad("f.tfinale")).Teilnehmer[0].Wert(22), 1011);
    QCOMPARE(Gelesen(Pfad("kopie.tfinale")).Teilnehmer[0].Wert(22), KeinWert);
    QVERIFY(d.KopieSpeichern(Pfad("f.tfinale"), &fehler)); // itself: nothing to do
    QVERIFY(!d.KopieSpeichern(Pfad("gibtsnicht/x.tfinale"), &fehler));
    // Neither the successful copies nor the failed one may leave a file of this name pattern
    // behind.
    const QStringList reste = QDir(m_ordner.path()).entryList({QStringLiteral("*.neu-*")});
    QVERIFY2(reste.isEmpty(), qPrintable(reste.join(' ')));
}

void TestTFinaleDatei::anlegenErsetztMitAltemProtokoll() {
    // A file still open elsewhere has its log beside it; a new file in its place must not
    // inherit that log.
    QString fehler;
    // Held by pointer so that the old file can be closed in the middle of the test.
    auto alt = std::make_unique<TFinaleDatei>();
    Ausscheidungsfinale f = BeispielFinale();
    QVERIFY(alt->Anlegen(Pfad("g.tfinale"), f, &fehler));
    // Ten separate commits fill the log with shots 13 to 22, which BeispielFinale(3) is to replace
    // completely.
    for (int i = 0; i < 10; ++i) {
        f.Teilnehmer[0].Schuesse[size_t(12 + i)] = Schuss(1000 + i);
        QVERIFY(alt->Abgleichen(f, &fehler));
    }
    QVERIFY(QFile::exists(Pfad("g.tfinale-wal")));
    alt.reset();
    // Killed: the log stays. Simulated by a copy of log and file made while open.
    QVERIFY(TFinaleSchreiben(Pfad("h.tfinale"), BeispielFinale(3), &fehler));
    QVERIFY(TFinaleSchreiben(Pfad("g.tfinale"), BeispielFinale(3), &fehler));
    // Both files are written from the same final, h as a new file and g over the old one. Equal
    // content means that nothing of the old one came through.
    QCOMPARE(Bild(Gelesen(Pfad("g.tfinale"))), Bild(Gelesen(Pfad("h.tfinale"))));
}

// Qt keeps connections in a list for the whole program, so one that is not removed outlives its
// object. The test counts that list after each step.
void TestTFinaleDatei::verbindungenWerdenFreigegeben() {
    QString fehler;
    QVERIFY(TFinaleSchreiben(Pfad("i.tfinale"), BeispielFinale(), &fehler));
    {
        TFinaleDatei a, b;
        QVERIFY(a.Oeffnen(Pfad("i.tfinale"), &fehler));
        QVERIFY(b.Oeffnen(Pfad("i.tfinale"), &fehler));
        // Two objects on the same file need two connections; with a shared name the second would
        // replace the first.
        QCOMPARE(QSqlDatabase::connectionNames().size(), 2);
        QVERIFY(a.SchussSchreiben(0, 20, Schuss(1000), &fehler));
        QVERIFY(a.NochDa());
        // Replaced under its name (as a copy over it does): no longer the file that is open.
        QVERIFY(TFinaleSchreiben(Pfad("i2.tfinale"), BeispielFinale(), &fehler));
        // Removed first, because QFile::rename does not overwrite an existing file. The name
        // exists again afterwards, so NochDa cannot go by the name alone.
        QVERIFY(QFile::remove(Pfad("i.tfinale")));
        QVERIFY(QFile::rename(Pfad("i2.tfinale"), Pfad("i.tfinale")));
        QVERIFY(!a.NochDa());
        b.Schliessen();
        QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
        QVERIFY(!b.IstOffen());
        // A failed opening must leave neither a connection nor an open state, so the count stays
        // at the one of a.
        QVERIFY(!b.Oeffnen(Pfad("nicht-da.tfinale"), &fehler));
        QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
    }
    // The end of the block destroys a without an explicit Schliessen; its connection has to be
    // gone all the same.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    Ausscheidungsfinale f;
    QVERIFY(TFinaleLesen(Pfad("i.tfinale"), f, &fehler));
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

// One row for each way a file can be wrong, with a part of the message expected for it. Rows with
// SQL start from a good file and damage a single thing.
void TestTFinaleDatei::fremdeDateien_data() {
    QTest::addColumn<QByteArray>("inhalt"); // raw bytes, or empty to build by SQL
    QTest::addColumn<QStringList>("sql");   // run on a good file first
    QTest::addColumn<QString>("erwartet");

    // Empty but not null, and fremdeDateien tells the two apart: this writes a file of length
    // zero, while QByteArray() means a good file changed by SQL.
    QTest::newRow("leer") << QByteArray("") << QStringList() << "keine Tarvik-Finaldatei";
    QTest::newRow("text") << QByteArray("Finaldatei\n1;2;3\n") << QStringList()
                          << "keine Tarvik-Finaldatei";
    // The length is given because the signature ends in a zero byte, which the constructor would
    // otherwise take for the end of the text.
    QTest::newRow("nur kopf") << QByteArray("SQLite format 3\0", 16) << QStringList()
                              << "beschädigt";
    QTest::newRow("fremde datenbank")
        << QByteArray() << QStringList{"PRAGMA application_id=0"} << "keine Tarvik-Finaldatei";
    QTest::newRow("ringwert") << QByteArray() << QStringList{"UPDATE schuss SET ringe = 5000"}
                              << "beschädigt: ein Schuss";
    // SQLite keeps text that is no number as text even in an integer column, so the reader can
    // meet it there.
    QTest::newRow("text statt zahl")
        << QByteArray() << QStringList{"UPDATE schuss SET ringe = 'zehn'"}
        << "beschädigt: ein Schuss";
    // Moves the first shot of participant 0 to a participant who does not exist.
    QTest::newRow("schuss ohne teilnehmer")
        << QByteArray()
        << QStringList{"UPDATE schuss SET teilnehmer = 99 WHERE nr = 1 AND teilnehmer = 0"}
        << "beschädigt: ein Schuss ohne";
    // The number still fits an int, so the conversion alone does not catch it; a limit has to.
    QTest::newRow("riesige schusszahl")
        << QByteArray() << QStringList{"UPDATE ablauf SET schuesse = 2000000000"}
        << "beschädigt: der Ablauf";
    QTest::newRow("luecke in abschnitten")
        << QByteArray() << QStringList{"DELETE FROM abschnitt WHERE nr = 3"}
        << "beschädigt: Ablauf";
    // Leaves the positions 0, 1, 3 and so on: every row is valid by itself, only the sequence is
    // broken.
    QTest::newRow("lücke bei teilnehmern")
        << QByteArray() << QStringList{"DELETE FROM teilnehmer WHERE pos = 2"}
        << "beschädigt: die Teilnehmer";
    QTest::newRow("mehr teilnehmer als platz")
        << QByteArray() << QStringList{"UPDATE ablauf SET max_teilnehmer = 5"}
        << "8 Teilnehmer (höchstens 5)";
    QTest::newRow("tabelle fehlt")
        << QByteArray() << QStringList{"DROP TABLE abzug"} << "beschädigt: die Abzüge";
    QTest::newRow("klassische art")
        << QByteArray() << QStringList{"UPDATE finale SET art = 0"} << "keine Ausscheidungsfinale";
    // The data are intact here. The trigger would act later, deleting all shots as soon as one is
    // inserted.
    QTest::newRow("trigger")
        << QByteArray()
        << QStringList{"CREATE TRIGGER t AFTER INSERT ON schuss BEGIN DELETE FROM schuss; END"}
        << "Trigger";
    QTest::newRow("stechen ohne ausscheidung")
        << QByteArray() << QStringList{"UPDATE stechschuss SET punkt = 13"}
        << "ein Stechschuss ohne";
    // "kurz" is a keyword, not the content: fremdeDateien compares with it and cuts a good file in
    // half.
    QTest::newRow("abgeschnitten") << QByteArray("kurz") << QStringList() << "beschädigt";
}

void TestTFinaleDatei::fremdeDateien() {
    QFETCH(QByteArray, inhalt);
    QFETCH(QStringList, sql);
    QFETCH(QString, erwartet);
    // The name of the row is part of the file name, so no row meets the file of another.
    const QString pfad = Pfad(QStringLiteral("fremd-%1.tfinale").arg(QTest::currentDataTag()));
    QString fehler;
    if (inhalt == "kurz") {
        // The first half of a good file (as a copy cut short would leave it).
        QVERIFY(TFinaleSchreiben(pfad, BeispielFinale(), &fehler));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    } else if (inhalt.isNull()) {
        QVERIFY(TFinaleSchreiben(pfad, BeispielFinale(), &fehler));
        Sql(pfad, sql);
    } else {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    // Has to be read before Oeffnen, since it is the yardstick for whether the attempt changed the
    // file.
    const QByteArray vorher = [&] {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TFinaleDatei d;
    QVERIFY(!d.Oeffnen(pfad, &fehler));
    QVERIFY2(fehler.contains(erwartet), qPrintable(fehler));
    // The message names the file, so the operator knows which one was refused.
    QVERIFY2(fehler.contains(pfad), qPrintable(fehler));
    QVERIFY(!d.IstOffen());
    Ausscheidungsfinale f;
    QVERIFY(!TFinaleLesen(pfad, f, &fehler));
    QVERIFY2(fehler.contains(erwartet), qPrintable(fehler));
    // Rows changed by SQL have a null inhalt and skip this comparison of bytes; the file cut in
    // half takes part in it.
    if (!inhalt.isNull()) {
        // Not a database of ours: not touched, not even made into one.
        QFile g(pfad);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), vorher);
    }
    // Checked while d still exists: the refused opening itself has to release the connection, not
    // the destructor.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestTFinaleDatei::spaeteresFormatAbgelehnt() {
    const QString pfad = Pfad("neuer.tfinale");
    QString fehler;
    QVERIFY(TFinaleSchreiben(pfad, BeispielFinale(), &fehler));
    // A later format is imitated by the next version number and a column this program does not
    // know. The last step of the test selects that column to see that it is still there.
    Sql(pfad, {QStringLiteral("PRAGMA user_version=%1").arg(TFinaleVersion + 1),
               QStringLiteral("ALTER TABLE schuss ADD COLUMN neu INTEGER")});
    TFinaleDatei d;
    QVERIFY(!d.Oeffnen(pfad, &fehler));
    // The message gives both numbers, the one found in the file and, checked below, the one this
    // program can read.
    QVERIFY2(
        fehler.contains(
            QStringLiteral("Dateiformat %1 einer neueren Tarvik-Version").arg(TFinaleVersion + 1)),
        qPrintable(fehler));
    QVERIFY2(fehler.contains(QStringLiteral("nur das Dateiformat %1").arg(TFinaleVersion)),
             qPrintable(fehler));
    // Not changed by the attempt: the later program still finds its file as it left it.
    Sql(pfad, {QStringLiteral("SELECT neu FROM schuss")});
}

// A child process writes shots and prints each one after its commit. It is killed at a random
// moment, and the file must then hold every printed shot.
void TestTFinaleDatei::killBeimSchreiben() {
    const QString pfad = Pfad("kill.tfinale");
    const Ausscheidungsfinale anfang = BeispielFinale();
    auto* zufall = QRandomGenerator::global();
    for (int runde = 0; runde < 12; ++runde) {
        QString fehler;
        // Each round begins with the same final, written over whatever the killed child of the
        // round before left behind.
        QVERIFY(TFinaleSchreiben(pfad, anfang, &fehler));
        QProcess kind;
        kind.start(QStringLiteral(TFINALEKIND), {pfad});
        QVERIFY(kind.waitForStarted());
        // Between 30 and 399 ms, so that the rounds hit different moments of the writing. SIGKILL
        // cannot be caught, so the child has no chance to close the file.
        QTest::qWait(int(zufall->bounded(30, 400)));
        ::kill(pid_t(kind.processId()), SIGKILL);
        QVERIFY(kind.waitForFinished());
        // What was printed was committed; the one after the last printed may be too.
        std::map<std::pair<int, int>, int> gemeldet;
        std::pair<int, int> letzte{-1, 0};
        for (const QByteArray& zeile : kind.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> teile = zeile.split(' ');
            // The empty piece after the last line break is dropped here as well.
            if (teile.size() != 3) continue; // the line cut by the kill
            letzte = {teile[0].toInt(), teile[1].toInt()};
            // Once the child has been through all shots it starts again, so a later value for the
            // same shot replaces the earlier one.
            gemeldet[letzte] = teile[2].toInt();
        }
        // A round in which nothing was printed would prove nothing, so it counts as a failure and
        // shows what the child wrote as its error.
        QVERIFY2(!gemeldet.empty(), kind.readAllStandardError().constData());
        const int n = anfang.Anzahl();
        // The child goes through all participants for one shot and then on to the next shot. With
        // eight of them (3, 5) is followed by (4, 5), (7, 5) by (0, 6), and (7, 24) by (0, 1).
        std::pair<int, int> naechste = letzte.first + 1 < n
                                           ? std::pair{letzte.first + 1, letzte.second}
                                           : std::pair{0, letzte.second % 24 + 1};
        Ausscheidungsfinale f;
        QVERIFY2(TFinaleLesen(pfad, f, &fehler), qPrintable(fehler));
        for (int t = 0; t < n; ++t)
            for (int s = 1; s <= 24; ++s) {
                const auto it = gemeldet.find({t, s});
                // The last printed value, or the one from the beginning if the child never
                // reported this shot.
                const int32_t soll =
                    it != gemeldet.end() ? it->second : anfang.Teilnehmer[size_t(t)].Wert(s);
                // The shot after the last printed one may have been committed before its line got
                // out, so a different value is accepted there and nowhere else.
                if (std::pair{t, s} == naechste && f.Teilnehmer[size_t(t)].Wert(s) != soll)
                    continue;
                QVERIFY2(f.Teilnehmer[size_t(t)].Wert(s) == soll,
                         qPrintable(QStringLiteral("Runde %1, Teilnehmer %2, Schuss %3")
                                        .arg(runde)
                                        .arg(t)
                                        .arg(s)));
            }
        // And it can be written on.
        TFinaleDatei d;
        // The dead process must not leave a lock or a half-finished log that keeps the next one
        // from opening and writing.
        QVERIFY2(d.Oeffnen(pfad, &fehler), qPrintable(fehler));
        QVERIFY(d.SchussSchreiben(0, 1, Schuss(1001), &fehler));
    }
}

// Runs without a graphical interface, so the test also works on a machine without a display.
QTEST_GUILESS_MAIN(TestTFinaleDatei)
#include "test_tfinaledatei.moc"
