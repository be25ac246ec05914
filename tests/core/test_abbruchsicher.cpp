// A final being written is never destroyed: a writer killed at any moment leaves either the
// old or the new complete image.

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tarvik;

class TestAbbruchsicher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killWaehrendDesSchreibens();
};

void TestAbbruchsicher::killWaehrendDesSchreibens() {
    QTemporaryDir dir;
    const QString pfad = dir.filePath("Finaldat.int");
    // The two images the child alternates between.
    QByteArray bilder[2];
    {
        Zustand a, b;
        KonfigVorgaben(a);
        KonfigVorgaben(b);
        NeueFinaldaten(a, QDate(2026, 1, 1));
        NeueFinaldaten(b, QDate(2026, 1, 2));
        for (int i = 0; i < 20; ++i) {
            TextSchreiben(a.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("A"));
            TextSchreiben(b.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("B"));
            for (auto& s : b.WettkampfDaten.Teilnehmer[i].Schuss) s.Ringe = 1090;
        }
        QVERIFY(FinaldateiSchreiben(a, pfad));
        bilder[0] = QByteArray(reinterpret_cast<const char*>(&a.WettkampfDaten), 6484);
        KopienAktualisieren(b);
        bilder[1] = QByteArray(reinterpret_cast<const char*>(&b.WettkampfDaten), 6484);
    }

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
        if (welches < 0) QFAIL(qPrintable(QStringLiteral("Runde %1: Datei mit %2 Bytes ist weder alt noch neu")
                                              .arg(runde)
                                              .arg(inhalt.size())));
        ++gesehen[welches];
    }
    // Both images turned up, so the kills did hit the writer at work.
    QVERIFY(gesehen[0] > 0 && gesehen[1] > 0);
}

QTEST_GUILESS_MAIN(TestAbbruchsicher)
#include "test_abbruchsicher.moc"
