// A final being written is never destroyed: a writer killed at any moment leaves either the
// old or the new complete image. And the two files never disagree about which final is
// loaded, whenever the file commands are killed.

#include "ablauf/tfinaledatei.h"
#include "core/dateihilfen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace tarvik;

class TestAbbruchsicher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killWaehrendDesSchreibens();
    void killBeimSchreibenVorOrt();
    void befehlUeberlebtKill_data();
    void befehlUeberlebtKill();
};

namespace {

QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two images the write child alternates between.
void Bilder(QByteArray (&bilder)[2]) {
    Zustand a, b;
    KonfigVorgaben(a);
    KonfigVorgaben(b);
    NeueFinaldaten(a, QDate(2026, 1, 1));
    NeueFinaldaten(b, QDate(2026, 1, 2));
    for (int i = 0; i < 20; ++i) {
        TextSchreiben(a.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("A"));
        TextSchreiben(b.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("B"));
        for (auto& s : b.WettkampfDaten.Teilnehmer[i].Schuss)
            s.Ringe = 1090;
    }
    KopienAktualisieren(a);
    KopienAktualisieren(b);
    bilder[0] = QByteArray(reinterpret_cast<const char*>(&a.WettkampfDaten), 6484);
    bilder[1] = QByteArray(reinterpret_cast<const char*>(&b.WettkampfDaten), 6484);
}

// What the files on disk say: "<name in the settings>|<first finalist of the working file>".
QString Paar(const QDir& ordner) {
    Zustand z;
    if (!KonfigLesen(z, ordner.filePath("Finaldat.cnf"))) return QStringLiteral("cnf unlesbar");
    if (!FinaldateiLesen(z, ordner.filePath("Finaldat.int"))) return QStringLiteral("int unlesbar");
    return QFileInfo(TextLesen(z.Konfiguration.Finaldatei)).fileName() + QLatin1Char('|') +
           TextLesen(z.WettkampfDaten.Teilnehmer[0].Name);
}

void FinaleMit(const QString& pfad, const QString& name) {
    Zustand z;
    KonfigVorgaben(z);
    NeueFinaldaten(z, QDate(2026, 1, 1));
    for (int i = 0; i < 8; ++i)
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, name);
    QVERIFY(FinaldateiSchreiben(z, pfad));
}

void ImportMit(const QString& pfad, const QByteArray& name) {
    QByteArray roh("FinErgFileNurTln\0\0\0\0", 20);
    for (int i = 0; i < 3; ++i)
        roh += name + QByteArray(42 - name.size(), '\0');
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(roh);
}

} // namespace

void TestAbbruchsicher::killBeimSchreibenVorOrt() {
    // A folder that takes no new file, with a file that may be written: the write goes into
    // the file itself. Killed at any moment, the file keeps its size, and each byte is the
    // old or the new one.
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString fest = dir.filePath("fest");
    QVERIFY(QDir().mkdir(fest));
    const QString pfad = fest + "/Finaldat.int";
    QByteArray bilder[2];
    Bilder(bilder);
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bilder[0]);
    }
    QVERIFY(::chmod(QFile::encodeName(pfad).constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(fest).constData(), 0555) == 0);

    auto* zufall = QRandomGenerator::global();
    for (int runde = 0; runde < 100; ++runde) {
        QProcess kind;
        kind.start(QStringLiteral(SCHREIBKIND), {pfad, QStringLiteral("niemand")});
        QVERIFY(kind.waitForStarted());
        QVERIFY(kind.waitForReadyRead(10000));
        QThread::usleep(zufall->bounded(20000));
        kind.kill();
        QVERIFY(kind.waitForFinished(10000));
        // Killed while writing, not ended by a failed write.
        QCOMPARE(kind.exitStatus(), QProcess::CrashExit);

        const QByteArray inhalt = Lesen(pfad);
        QCOMPARE(inhalt.size(), 6484);
        for (qsizetype i = 0; i < inhalt.size(); ++i)
            if (inhalt[i] != bilder[0][i] && inhalt[i] != bilder[1][i])
                QFAIL(qPrintable(
                    QStringLiteral("Runde %1: Byte %2 ist weder alt noch neu").arg(runde).arg(i)));
    }
    QCOMPARE(QDir(fest).entryList(QDir::Files), QStringList{"Finaldat.int"});
    ::chmod(QFile::encodeName(fest).constData(), 0755);
}

void TestAbbruchsicher::befehlUeberlebtKill_data() {
    // The command the child runs in turns, the pair after its setup ("Ö&ffnen" of X.fin) and
    // after the first and the second turn.
    QTest::addColumn<QString>("befehl");
    QTest::addColumn<QStringList>("paare");
    QTest::newRow("neu") << "neu" << QStringList{"X.fin|X", "Finale.fin|", "X.fin|X"};
    QTest::newRow("oeffnen") << "oeffnen" << QStringList{"X.fin|X", "Y.fin|Y", "X.fin|X"};
    QTest::newRow("speichern unter")
        << "speichernunter" << QStringList{"X.fin|X", "S1.fin|X", "S2.fin|X"};
    QTest::newRow("import") << "import" << QStringList{"X.fin|X", "X.fin|I1", "X.fin|I2"};
    QTest::newRow("ausscheidung") << "ausscheidung"
                                  << QStringList{"X.fin|X", "Z.tfinale|X", "X.fin|X"};
}

void TestAbbruchsicher::befehlUeberlebtKill() {
    QFETCH(QString, befehl);
    QFETCH(QStringList, paare);
    QTemporaryDir dir;
    const QDir ordner(dir.path());
    FinaleMit(ordner.filePath("X.fin"), QStringLiteral("X"));
    FinaleMit(ordner.filePath("Y.fin"), QStringLiteral("Y"));
    ImportMit(ordner.filePath("I1.ftn"), "I1");
    ImportMit(ordner.filePath("I2.ftn"), "I2");
    QVERIFY(TFinaleSchreiben(ordner.filePath("Z.tfinale"),
                             NeuesAusscheidungsfinale(QStringLiteral("LG10"))));
    auto* zufall = QRandomGenerator::global();

    auto zeile = [](QProcess& kind) {
        while (!kind.canReadLine())
            if (!kind.waitForReadyRead(10000)) return QString();
        return QString::fromUtf8(kind.readLine()).trimmed();
    };
    for (int runde = 0; runde < 24; ++runde) {
        QProcess kind;
        kind.start(QStringLiteral(BEFEHLSKIND), {ordner.path(), befehl});
        QVERIFY(kind.waitForStarted());
        QCOMPARE(zeile(kind), QStringLiteral("bereit ") + paare[0]);
        QCOMPARE(Paar(ordner), paare[0]);
        // Some turns that end; after each, the files say what memory holds.
        const int ganze = runde % 3;
        QString vorher = paare[0];
        for (int i = 1; i <= ganze; ++i) {
            kind.write("w");
            const QString erwartet = paare[(i - 1) % 2 + 1];
            QCOMPARE(zeile(kind), QStringLiteral("fertig ") + erwartet);
            QCOMPARE(Paar(ordner), erwartet);
            vorher = erwartet;
        }
        // Then one turn killed at a random moment: the pair before or after it, or one whose
        // settings name no final.
        const QString nachher = paare[ganze % 2 + 1];
        kind.write("w");
        kind.waitForBytesWritten(1000);
        QThread::usleep(zufall->bounded(4000));
        kind.kill();
        QVERIFY(kind.waitForFinished(10000));
        const QString paar = Paar(ordner);
        const QStringList erlaubt{vorher, nachher, "|" + vorher.section('|', 1),
                                  "|" + nachher.section('|', 1)};
        QVERIFY2(erlaubt.contains(paar), qPrintable(QStringLiteral("Runde %1: %2 (erlaubt: %3)")
                                                        .arg(runde)
                                                        .arg(paar, erlaubt.join(", "))));
    }
}

void TestAbbruchsicher::killWaehrendDesSchreibens() {
    QTemporaryDir dir;
    const QString pfad = dir.filePath("Finaldat.int");
    QByteArray bilder[2];
    Bilder(bilder);
    QVERIFY(DateiErsetzen(pfad, bilder[0]));

    int gesehen[2] = {0, 0};
    auto* zufall = QRandomGenerator::global();
    for (int runde = 0; runde < 150; ++runde) {
        QProcess kind;
        kind.start(QStringLiteral(SCHREIBKIND), {pfad});
        QVERIFY(kind.waitForStarted());
        QVERIFY(kind.waitForReadyRead(10000));
        QThread::usleep(zufall->bounded(20000));
        kind.kill();
        QVERIFY(kind.waitForFinished(10000));

        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray inhalt = f.readAll();
        const int welches = inhalt == bilder[0] ? 0 : inhalt == bilder[1] ? 1 : -1;
        if (welches < 0)
            QFAIL(qPrintable(QStringLiteral("Runde %1: Datei mit %2 Bytes ist weder alt noch neu")
                                 .arg(runde)
                                 .arg(inhalt.size())));
        ++gesehen[welches];
    }
    // Both images turned up, so the kills did hit the writer at work.
    QVERIFY(gesehen[0] > 0 && gesehen[1] > 0);
}

QTEST_GUILESS_MAIN(TestAbbruchsicher)
#include "test_abbruchsicher.moc"
