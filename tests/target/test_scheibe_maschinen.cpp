// The target window with each machine on a pseudo-terminal: shots of three finalists fired by
// the simulator land in the right slots, in the working file on disk and in the journal after
// every single shot; a repeat after a lost ACK is stored once; a machine that stays connected
// under a modal window still has its shots stored.

#include "target/scheibenfenster.h"

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "machines/rikacom.h"
#include "machines/rm3wincom.h"
#include "machines/samcom.h"
#include "maschinensim/simulator.h"
#include "support/skriptplattform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;
using sim::Simulator;

namespace {

struct Aufbau {
    QTemporaryDir ordner;
    Simulator maschine;
    test::SkriptPlattform p;
    Zustand z;
    std::unique_ptr<TFormScheibe> fenster;

    QString vorher = QDir::currentPath();

    Aufbau(sim::Typ typ, int maschinenTyp) : maschine(typ) {
        KonfigVorgaben(z.Konfiguration);
        NeueFinaldaten(z);
        z.Arbeitsverzeichnis = ordner.path();
        z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
        z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        // The settings hold 8 characters of port name: a link to the device in the folder the
        // program runs in, as a range officer would set up the simulator.
        QFile::link(maschine.Pfad(), ordner.filePath(QStringLiteral("m")));
        QDir::setCurrent(ordner.path());
        TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("./m"));
        z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(maschinenTyp);
        z.TeilnehmerAnzahl = 3;
        for (int i = 0; i < 3; ++i) {
            z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name,
                          QStringLiteral("Schütze %1").arg(i + 1));
        }
        fenster = std::make_unique<TFormScheibe>(z, p);
        fenster->setWarten([](int) {});
    }

    ~Aufbau() {
        fenster.reset();
        QDir::setCurrent(vorher);
    }

    // The working file as another program would read it now.
    TWettkampfDaten AufDerPlatte() {
        Zustand gelesen;
        if (!FinaldateiLesen(gelesen, z.ArbeitsdateiPfad)) return {};
        return gelesen.WettkampfDaten;
    }
    QStringList Journal() {
        QFile datei(ordner.filePath(QStringLiteral("Finaldat.log")));
        if (!datei.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(datei.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// What the window stores for a simulated shot: the simulator's values, for the RM III as read
// back from its line (direction and distance in single precision).
TSchuss Erwartet(sim::Typ typ, int nr, const sim::Schuss& s) {
    if (typ == sim::Typ::Rm3) {
        const Lesung l = Rm3TextLesen(QString::fromLatin1(sim::Rm3Schusszeile(nr, s)));
        return {l.schuss.Ringe, l.schuss.X, l.schuss.Y, 1, {}};
    }
    return {s.zehntel * 10, s.x, s.y, 1, {}};
}

const sim::Schuss Schuesse[6] = {{104, 120, -35, ' '}, {98, -450, 700, ' '},
                                 {100, 0, 0, ' '},     {87, 1500, -1500, '?'},
                                 {109, 20, 10, ' '},   {95, -300, -900, ' '}};

} // namespace

class TestScheibeMaschinen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void finale_data();
    void finale();
    void rm3AckVerloren();
    void nichtsSicherNichtsQuittiert_data();
    void nichtsSicherNichtsQuittiert();
    void rikaBleibtUnterSortierungVerbunden();
    void vorbereitungBehaeltMaschine();
};

void TestScheibeMaschinen::finale_data() {
    QTest::addColumn<int>("simTyp");
    QTest::addColumn<int>("maschinenTyp");
    QTest::newRow("Disag RM III") << int(sim::Typ::Rm3) << 0;
    QTest::newRow("Rika SAG 2") << int(sim::Typ::Rika) << 1;
    QTest::newRow("SAM 4000") << int(sim::Typ::Sam) << 2;
}

void TestScheibeMaschinen::finale() {
    QFETCH(int, simTyp);
    QFETCH(int, maschinenTyp);
    const auto typ = static_cast<sim::Typ>(simTyp);
    Aufbau a(typ, maschinenTyp);
    a.fenster->show();
    QTRY_VERIFY(a.maschine.Verbunden());
    if (typ == sim::Typ::Rm3) QTRY_VERIFY(!a.fenster->Rm3WinCom1().Busy());
    QCOMPARE(a.fenster->MaschinenText(),
             QStringLiteral("Auswertmaschine:\n%1\nan %2\n")
                 .arg(MaschinenName(maschinenTyp), TextLesen(a.z.Konfiguration.Maschine.ComPort)));

    for (int k = 0; k < 6; ++k) {
        const int t = k % 3, s = k / 3;
        a.maschine.Schiessen(Schuesse[k]);
        const TSchuss soll = Erwartet(typ, k + 1, Schuesse[k]);
        QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[t].Schuss[s].Ringe, soll.Ringe);
        const TSchuss& ist = a.z.WettkampfDaten.Teilnehmer[t].Schuss[s];
        QCOMPARE(ist.X, soll.X);
        QCOMPARE(ist.Y, soll.Y);
        QCOMPARE(int(ist.LageGueltig), 1);
        QCOMPARE(a.z.AktTeilnehmer, t);
        QCOMPARE(a.z.AktSchuss, s);
        // On disk at once: a crash now loses nothing.
        const TWettkampfDaten platte = a.AufDerPlatte();
        for (int j = 0; j <= k; ++j) {
            const TSchuss& d = platte.Teilnehmer[j % 3].Schuss[j / 3];
            const TSchuss e = Erwartet(typ, j + 1, Schuesse[j]);
            QCOMPARE(d.Ringe, e.Ringe);
            QCOMPARE(d.X, e.X);
            QCOMPARE(d.Y, e.Y);
        }
        const QStringList journal = a.Journal();
        const QStringList schuesse = journal.filter(QStringLiteral("\tSCHUSS\t"));
        QCOMPARE(schuesse.size(), k + 1);
        QVERIFY2(schuesse.last().contains(
                     QStringLiteral("Tln %1 (Schütze %1) E %2: Ringe %3 X %4 Y %5 Lage 1")
                         .arg(t + 1)
                         .arg(s + 1)
                         .arg(soll.Ringe)
                         .arg(soll.X)
                         .arg(soll.Y)),
                 qPrintable(schuesse.last()));
    }
    // Nothing else stored anywhere, and nothing was shown to the operator.
    int belegt = 0;
    for (const auto& t : a.z.WettkampfDaten.Teilnehmer)
        for (const auto& s : t.Schuss)
            belegt += s.Ringe != 0;
    QCOMPARE(belegt, 6);
    QVERIFY(a.p.fragen.isEmpty());
    QVERIFY(a.p.ausnahmen.isEmpty());
    const int fragen = typ == sim::Typ::Rm3 ? 0 : 1; // the "?" of shot 4
    QCOMPARE(int(a.p.klaenge.count(Klang::Frage)), fragen);
    a.fenster->close();
    QVERIFY(!a.fenster->isVisible());
    QVERIFY(!a.fenster->Rm3WinCom1().Connected() && !a.fenster->RikaCom1().Connected() &&
            !a.fenster->SamCom1().Connected());
    // Closing wrote the settings.
    QVERIFY(QFile::exists(a.z.KonfigdateiPfad));
}

void TestScheibeMaschinen::rm3AckVerloren() {
    Aufbau a(sim::Typ::Rm3, 0);
    a.fenster->show();
    QTRY_VERIFY(a.maschine.Verbunden());
    QTRY_VERIFY(!a.fenster->Rm3WinCom1().Busy());
    a.maschine.SetAckVerlieren(2);
    a.maschine.Schiessen(Schuesse[0]);
    QTRY_COMPARE(a.maschine.Anzahl("abgeholt"), 1);
    QTRY_COMPARE(a.Journal().filter(QStringLiteral("\tWIEDERHOLUNG\t")).size(), 2);
    a.maschine.Schiessen(Schuesse[1]);
    QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[1].Schuss[0].Ringe, 980);
    // The first shot once, in finalist 0's slot; the second in finalist 1's.
    QCOMPARE(a.z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1040);
    QCOMPARE(a.z.WettkampfDaten.Teilnehmer[2].Schuss[0].Ringe, 0);
    QCOMPARE(a.Journal().filter(QStringLiteral("\tSCHUSS\t")).size(), 2);
    QVERIFY(a.fenster->Statusmeldung().isEmpty());
}

// A shot is acknowledged once one of the two files holds it: with the journal refused, once the
// working file is written; with both refused, not at all: the machine keeps the shot and sends
// it again, and once the disk takes it, it is acknowledged and stored once.
void TestScheibeMaschinen::nichtsSicherNichtsQuittiert_data() {
    QTest::addColumn<bool>("dateiKaputt");
    QTest::newRow("nur das Journal kaputt") << false;
    QTest::newRow("Journal und Arbeitsdatei kaputt") << true;
}

void TestScheibeMaschinen::nichtsSicherNichtsQuittiert() {
    QFETCH(bool, dateiKaputt);
    Aufbau a(sim::Typ::Sam, 2);
    a.fenster->show();
    QTRY_VERIFY(a.maschine.Verbunden());
    const QString journal = a.ordner.filePath(QStringLiteral("Finaldat.log"));
    QFile::remove(journal);
    QVERIFY(QDir().mkdir(journal));
    if (dateiKaputt) {
        QFile::remove(a.z.ArbeitsdateiPfad);
        QVERIFY(QDir().mkdir(a.z.ArbeitsdateiPfad));
    }
    a.p.antworten << KnopfOk << KnopfOk;
    a.maschine.Schiessen(Schuesse[0]);
    QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1040);
    if (dateiKaputt) {
        QTest::qWait(1200);
        QCOMPARE(a.maschine.Anzahl("abgeholt"), 0);
        QCOMPARE(a.p.fragen.size(), 2); // each file told once, not once per repeat
        QVERIFY(QDir().rmdir(a.z.ArbeitsdateiPfad));
    } else {
        QTRY_COMPARE(a.maschine.Anzahl("abgeholt"), 1);
        QCOMPARE(a.AufDerPlatte().Teilnehmer[0].Schuss[0].Ringe, 1040);
        QCOMPARE(a.p.fragen.size(), 1);
    }
    QVERIFY(a.p.fragen[0].text.contains(QStringLiteral("Schussprotokolls")));
    QVERIFY(QDir().rmdir(journal));
    QTRY_COMPARE(a.maschine.Anzahl("abgeholt"), 1);
    a.maschine.Schiessen(Schuesse[1]);
    QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[1].Schuss[0].Ringe, 980);
    QCOMPARE(a.AufDerPlatte().Teilnehmer[0].Schuss[0].Ringe, 1040);
    QCOMPARE(a.AufDerPlatte().Teilnehmer[2].Schuss[0].Ringe, 0);
    // The waiting lines came first, in order, and the shot only once.
    const QStringList zeilen = a.Journal();
    QCOMPARE(zeilen.filter(QStringLiteral("\tSCHUSS\t")).size(), 2);
    QVERIFY(zeilen.first().contains(QStringLiteral("\tSCHUSS\t")));
    QCOMPARE(zeilen.filter(QStringLiteral("\tWIEDERHOLUNG\t")).isEmpty(), !dateiKaputt);
}

// The Rika is not disconnected for the sorted output: a shot fired while it is open is stored.
void TestScheibeMaschinen::rikaBleibtUnterSortierungVerbunden() {
    Aufbau a(sim::Typ::Rika, 1);
    int aufrufe = 0;
    int bisSchuss = 0;
    a.fenster->setSortiertAnzeigen([&](int sortierung, int bis) {
        ++aufrufe;
        bisSchuss = bis;
        QCOMPARE(sortierung, 2);
        a.maschine.Schiessen(Schuesse[1]);
        // The modal window's loop: the shot arrives meanwhile.
        QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[1].Schuss[0].Ringe, 980);
    });
    a.fenster->show();
    QTRY_VERIFY(a.maschine.Verbunden());
    a.maschine.Schiessen(Schuesse[0]);
    QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1040);
    a.fenster->Befehl("nachDifferenzzuSchnittUmschF9")->trigger();
    QCOMPARE(aufrufe, 1);
    QCOMPARE(bisSchuss, 1);
    QCOMPARE(a.AufDerPlatte().Teilnehmer[1].Schuss[0].Ringe, 980);
    // Back from it: the cursor on the slot after the last shot, the machine still there.
    QCOMPARE(a.z.AktTeilnehmer, 2);
    QVERIFY(a.fenster->RikaCom1().Connected());
}

void TestScheibeMaschinen::vorbereitungBehaeltMaschine() {
    Aufbau a(sim::Typ::Sam, 2);
    a.fenster->setTimerVorbereitungOeffnen([&] {
        a.maschine.Schiessen(Schuesse[2]);
        QTRY_COMPARE(a.z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1000);
    });
    a.fenster->show();
    QTRY_VERIFY(a.maschine.Verbunden());
    QVERIFY(a.fenster->Befehl("VbTimer")->isEnabled());
    a.fenster->Befehl("VbTimer")->trigger();
    QCOMPARE(a.AufDerPlatte().Teilnehmer[0].Schuss[0].Ringe, 1000);
    QVERIFY(a.fenster->SamCom1().Connected());
}

QTEST_MAIN(TestScheibeMaschinen)
#include "test_scheibe_maschinen.moc"
