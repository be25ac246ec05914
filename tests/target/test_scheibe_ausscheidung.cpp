// The target window with an elimination final and a Disag RM III on a pseudo-terminal: a whole
// final of eight fired by the simulator, the first series by finalist, the second by shot,
// single shots without the eliminated, the shoot-off after shot 16 by the tied alone, one shot
// deleted and fired again; every shot in its slot, told and journaled when it came.

#include "target/scheibenfenster.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "machines/rm3wincom.h"
#include "maschinensim/simulator.h"
#include "support/achterfinale.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;

class TestScheibeAusscheidung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ganzesFinale();
    void ohneTeilnehmer();
};

void TestScheibeAusscheidung::ganzesFinale() {
    QTemporaryDir ordner;
    sim::Simulator maschine(sim::Typ::Rm3);
    test::SkriptPlattform p;
    Zustand z;
    const QString vorher = QDir::currentPath();
    KonfigVorgaben(z.Konfiguration);
    NeueFinaldaten(z);
    z.Arbeitsverzeichnis = ordner.path();
    z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
    z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
    QFile::link(maschine.Pfad(), ordner.filePath(QStringLiteral("m")));
    QDir::setCurrent(ordner.path());
    TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("./m"));
    z.Konfiguration.Maschine.MaschinenTyp = 0;
    z.Ausscheidung = test::AusscheidungAchter();
    QList<std::pair<int, int>> gemeldet;
    QObject::connect(z.Melder.get(), &Aenderungsmelder::Geaendert,
                     [&](Aenderung art, int t, int s) {
                         if (art == Aenderung::Maschinenschuss) gemeldet.append({t, s});
                     });

    TFormScheibe fenster(z, p);
    fenster.setWarten([](int) {});
    fenster.show();
    QTRY_VERIFY(maschine.Verbunden());
    QTRY_VERIFY(!fenster.Rm3WinCom1().Busy());
    QVERIFY(fenster.findChild<QMenu*>(QStringLiteral("Reihenfolge1"))->menuAction()->isVisible());
    QCOMPARE(fenster.TeilnehmerListe()->count(), 8);
    QCOMPARE(fenster.TeilnehmerListe()->itemText(4), QStringLiteral("15 Eva Falk"));

    // The slots in the order the range fires them.
    QList<AFStelle> folge;
    for (int t = 0; t < 8; ++t)
        for (int s = 1; s <= 5; ++s)
            folge.append({t, s});
    for (int s = 6; s <= 10; ++s)
        for (int t = 0; t < 8; ++t)
            folge.append({t, s});
    for (int s = 11; s <= 24; ++s) {
        for (int t = 0; t < 8; ++t)
            if (test::AusscheidungRaus[t] == 0 || s <= test::AusscheidungRaus[t])
                folge.append({t, s});
        if (s == 16) folge << AFStelle{4, 0, 16, 0} << AFStelle{5, 0, 16, 0};
    }
    QCOMPARE(folge.size(), 152);

    const auto wert = [](const AFStelle& s) {
        return s.IstStechschuss() ? test::AusscheidungStechwert(s.Teilnehmer)
                                  : test::AusscheidungWert(s.Teilnehmer, s.Schuss);
    };
    int abgefeuert = 0;
    const auto feuern = [&](const AFStelle& s) {
        sim::Schuss schuss{wert(s) / 10, 10 * s.Teilnehmer, -20 * s.Schuss, ' '};
        maschine.Schiessen(schuss);
        ++abgefeuert;
    };
    for (int k = 0; k < folge.size(); ++k) {
        const AFStelle& s = folge[k];
        if (k == 40) {
            // The second series is read shot by shot.
            fenster.Befehl("SerieNachSchuss1")->trigger();
            QVERIFY(fenster.Befehl("SerieNachSchuss1")->isChecked());
            QVERIFY(!fenster.Befehl("SerieNachSchuetze1")->isChecked());
            QCOMPARE(fenster.Stelle(), (AFStelle{0, 6}));
        }
        feuern(s);
        QTRY_COMPARE(AFWertAn(*z.Ausscheidung, s), wert(s));
        QCOMPARE(fenster.Stelle(), s);
        const AFSchuss& a = *AFSchussAn(*z.Ausscheidung, s);
        QCOMPARE(a.Quelle, QStringLiteral("Disag RM III"));
        QVERIFY(a.LageGueltig);
        QCOMPARE(gemeldet.last(), std::make_pair(s.Teilnehmer, AenderungsSchuss(s)));
        if (k == 2) {
            // A wrong reading: deleted with Del, fired again, back in the same slot.
            QCOMPARE(fenster.RingeText(), QStringLiteral("10,5"));
            QTest::keyClick(&fenster, Qt::Key_Delete);
            QCOMPARE(AFWertAn(*z.Ausscheidung, s), KeinWert);
            QCOMPARE(fenster.RingeText(), QString());
            feuern(s);
            QTRY_COMPARE(AFWertAn(*z.Ausscheidung, s), wert(s));
            QCOMPARE(fenster.Stelle(), s);
        }
        if (s == AFStelle{5, 0, 16, 0})
            QCOMPARE(fenster.SchussListe()->currentText(), QStringLiteral("St16/1"));
    }
    QCOMPARE(gemeldet.size(), 153);
    // The RM III gets its settings when it connects and when the order changes, not again with
    // every shot stored.
    QVERIFY2(maschine.Anzahl("nachricht") <= 3,
             qPrintable(QString::number(maschine.Anzahl("nachricht"))));

    const AusscheidungsStand ende = BerechneAusscheidung(*z.Ausscheidung, 24);
    QVERIFY(ende.Beendet);
    for (int t = 0; t < 8; ++t) {
        QCOMPARE(ende.Von(t)->Platz, t + 1);
        QCOMPARE(ende.AusgeschiedenNach(t), test::AusscheidungRaus[t]);
    }
    // A shot after the last one is not put anywhere, and the journal says so.
    maschine.Schiessen({100, 0, 0, ' '});
    QTRY_VERIFY(fenster.Statusmeldung().startsWith(QStringLiteral("Schuss nicht gespeichert")));
    QFile journal(ordner.filePath(QStringLiteral("Finaldat.log")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QStringList zeilen =
        QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(zeilen.filter(QStringLiteral("\tSCHUSS\t")).size(), 153);
    QCOMPARE(zeilen.filter(QStringLiteral("\tGELOESCHT\t")).size(), 1);
    QVERIFY(zeilen.filter(QStringLiteral("\tEMPFANG\t"))
                .last()
                .endsWith(QStringLiteral(": kein offener Schuss")));
    // Positions as the RM III's distance and direction give them back.
    QVERIFY2(zeilen.filter(QStringLiteral("-> Tln 6 (Fritz Gran) St16/1: Ringe 980 X ")).size() ==
                 1,
             qPrintable(zeilen.filter(QStringLiteral("St16/1")).join(QLatin1Char('\n'))));
    QVERIFY(p.ausnahmen.isEmpty());
    QCOMPARE(abgefeuert, 153);

    fenster.close();
    // The grid opens where the target window left off.
    QCOMPARE(z.AktTeilnehmer, 1);
    QCOMPARE(z.AktSchuss, 23);
    QDir::setCurrent(vorher);
}

void TestScheibeAusscheidung::ohneTeilnehmer() {
    // A new elimination final before its finalists are entered: the window opens, the keys do
    // nothing, and a shot that comes is journaled as not stored.
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    Zustand z;
    KonfigVorgaben(z.Konfiguration);
    NeueFinaldaten(z);
    z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
    z.Konfiguration.Maschine.MaschinenTyp = 3; // no machine
    z.Ausscheidung = NeuesAusscheidungsfinale(QStringLiteral("LP10"));
    TFormScheibe fenster(z, p);
    fenster.setWarten([](int) {});
    fenster.show();
    for (const Qt::Key taste : {Qt::Key_F11, Qt::Key_F12, Qt::Key_Delete})
        QTest::keyClick(&fenster, taste);
    fenster.Schaltflaeche("SchussV")->click();
    fenster.SchussSpeichern(Maschinenschuss{1000, 0, 0, false}, QStringLiteral("SAM 4000"),
                            QStringLiteral("x"));
    QVERIFY(fenster.Statusmeldung().startsWith(QStringLiteral("Schuss nicht gespeichert")));
    QVERIFY(z.Ausscheidung->Teilnehmer.empty());
    QVERIFY(p.ausnahmen.isEmpty());
    fenster.close();
}

QTEST_MAIN(TestScheibeAusscheidung)
#include "test_scheibe_ausscheidung.moc"
