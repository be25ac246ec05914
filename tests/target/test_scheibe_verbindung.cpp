// When the target window lets go of the machine and takes it again, with each machine on a
// pseudo-terminal: around the sorted output (F9) and the shot timer (F6), after Reset and
// after the RM III's restart; the error handlers let go of it. A whole final with a shoot-off
// from the machine alone.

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

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>

using namespace tarvik;
using sim::Simulator;

Q_DECLARE_METATYPE(sim::Typ)

namespace {

// Lets a test look at the window while a message is up.
struct Plattform : test::SkriptPlattform {
    std::function<void()> beiFrage;
    Knopf Frage(QWidget* eltern, const QString& text, const QString& titel, Symbol symbol,
                Knoepfe knoepfe, Knopf standard) override {
        if (beiFrage) beiFrage();
        return SkriptPlattform::Frage(eltern, text, titel, symbol, knoepfe, standard);
    }
};

struct Aufbau {
    QTemporaryDir ordner;
    Simulator maschine;
    Plattform p;
    Zustand z;
    std::unique_ptr<TFormScheibe> fenster;
    QString vorher = QDir::currentPath();

    Aufbau(sim::Typ typ, int maschinenTyp, int n = 2) : maschine(typ) {
        KonfigVorgaben(z.Konfiguration);
        NeueFinaldaten(z);
        z.Arbeitsverzeichnis = ordner.path();
        z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
        z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        // The settings hold 8 characters of port name: a link in the folder the program runs in.
        QFile::link(maschine.Pfad(), ordner.filePath(QStringLiteral("m")));
        QDir::setCurrent(ordner.path());
        TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("./m"));
        z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(maschinenTyp);
        z.TeilnehmerAnzahl = n;
        for (int i = 0; i < n; ++i) {
            z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i + 1));
        }
        fenster = std::make_unique<TFormScheibe>(z, p);
        fenster->setWarten([](int) {});
    }
    ~Aufbau() {
        fenster.reset();
        QDir::setCurrent(vorher);
    }
    TCustomComPort& Komponente() {
        switch (z.Konfiguration.Maschine.MaschinenTyp) {
        case 0:
            return fenster->Rm3WinCom1();
        case 1:
            return fenster->RikaCom1();
        default:
            return fenster->SamCom1();
        }
    }
    // Times the machine was taken up: the Rika and the SAM get their opening byte each time
    // (counted as received, whatever the machine made of the session), the RM III its settings
    // line.
    int Eroeffnungen() const {
        if (maschine.typ() == sim::Typ::Rika) return int(maschine.Empfangen().count(char(0xD3)));
        if (maschine.typ() == sim::Typ::Sam) return int(maschine.Empfangen().count(char(0xB2)));
        int n = 0;
        for (const QByteArray& text : maschine.Inhalte("nachricht"))
            n += text.startsWith("SCH=");
        return n;
    }
    // Shown and talking to the machine.
    bool Bereit() {
        fenster->show();
        // The window's keys reach its commands only while it is the active window.
        QApplication::setActiveWindow(fenster.get());
        if (!QTest::qWaitForWindowActive(fenster.get())) return false;
        if (!QTest::qWaitFor([&] { return maschine.Verbunden(); }, 10000)) return false;
        return z.Konfiguration.Maschine.MaschinenTyp != 0 ||
               QTest::qWaitFor([&] { return !fenster->Rm3WinCom1().Busy(); }, 10000);
    }
};

const sim::Schuss Zehn{100, 0, 0, ' '};

} // namespace

class TestScheibeVerbindung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wiederVerbunden_data();
    void wiederVerbunden();
    void fehlerTrennt_data();
    void fehlerTrennt();
    void ganzesFinaleMitStechen();
};

void TestScheibeVerbindung::wiederVerbunden_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<int>("maschinenTyp");
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("neu"); // times taken up again
    const QList<std::tuple<const char*, sim::Typ, int>> maschinen{
        {"RM III", sim::Typ::Rm3, 0}, {"Rika", sim::Typ::Rika, 1}, {"SAM", sim::Typ::Sam, 2}};
    for (const auto& [name, typ, nr] : maschinen) {
        // The Rika stays connected under the sorted output and the shot timer.
        for (const char* aktion : {"F9", "F6"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(name, aktion)))
                << typ << nr << QString::fromLatin1(aktion) << (nr == 1 ? 0 : 1);
        QTest::newRow(qPrintable(QStringLiteral("%1 Reset").arg(name)))
            << typ << nr << QStringLiteral("Reset") << 1;
    }
    // The component answers the restart with its settings, and the window sets it up anew.
    QTest::newRow("RM III Neustart") << sim::Typ::Rm3 << 0 << QStringLiteral("WSE") << 2;
}

void TestScheibeVerbindung::wiederVerbunden() {
    QFETCH(sim::Typ, typ);
    QFETCH(int, maschinenTyp);
    QFETCH(QString, aktion);
    QFETCH(int, neu);
    Aufbau a(typ, maschinenTyp);
    bool verbundenDabei = true;
    int gerufen = 0;
    const auto dabei = [&] {
        ++gerufen;
        verbundenDabei = a.Komponente().Connected();
    };
    a.fenster->setSortiertAnzeigen([&](int, int) { dabei(); });
    a.fenster->setTimerSchusszeitOeffnen(dabei);
    QVERIFY(a.Bereit());
    const int geoeffnet = a.Eroeffnungen();
    QCOMPARE(geoeffnet, 1);
    if (aktion == QLatin1String("F9"))
        QTest::keyClick(a.fenster->TeilnehmerListe(), Qt::Key_F9);
    else if (aktion == QLatin1String("F6"))
        QTest::keyClick(a.fenster->TeilnehmerListe(), Qt::Key_F6);
    else if (aktion == QLatin1String("Reset"))
        QTest::mouseClick(a.fenster->Schaltflaeche("BitBtnReset"), Qt::LeftButton);
    else
        a.maschine.TextSenden("WSE");
    if (aktion == QLatin1String("F9") || aktion == QLatin1String("F6")) {
        QCOMPARE(gerufen, 1);
        QCOMPARE(verbundenDabei, neu == 0);
    }
    if (neu > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(a.Eroeffnungen(), geoeffnet + neu, 10000);
    } else {
        // The Rika stays connected while the other window is open (checked above); placing the
        // cursor afterwards sends it the target type again, which may take it up once more,
        // depending on how far its opening had got.
        QTest::qWait(300);
        QVERIFY(a.Eroeffnungen() <= geoeffnet + 1);
    }
    QVERIFY(a.Komponente().Connected());
    if (aktion == QLatin1String("Reset")) QVERIFY(a.p.klaenge.contains(Klang::Standard));
    QVERIFY(a.p.ausnahmen.isEmpty());
    QVERIFY(a.p.fragen.isEmpty());
    // And the machine's next shot arrives.
    if (maschinenTyp == 0) QTRY_VERIFY_WITH_TIMEOUT(!a.fenster->Rm3WinCom1().Busy(), 10000);
    a.maschine.Schiessen(Zehn);
    QTRY_COMPARE_WITH_TIMEOUT(a.z.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 1000, 10000);
}

void TestScheibeVerbindung::fehlerTrennt_data() {
    QTest::addColumn<sim::Typ>("typ");
    QTest::addColumn<int>("maschinenTyp");
    // The RM III is let go of after its message; the Rika and the SAM first, with a beep.
    QTest::addColumn<bool>("waehrendVerbunden");
    QTest::newRow("RM III") << sim::Typ::Rm3 << 0 << true;
    QTest::newRow("Rika") << sim::Typ::Rika << 1 << false;
    QTest::newRow("SAM") << sim::Typ::Sam << 2 << false;
}

// A machine that is not found is let go of, so that the port is free for the next attempt.
void TestScheibeVerbindung::fehlerTrennt() {
    QFETCH(sim::Typ, typ);
    QFETCH(int, maschinenTyp);
    QFETCH(bool, waehrendVerbunden);
    Aufbau a(typ, maschinenTyp);
    QVERIFY(a.Bereit());
    a.p.antworten << KnopfOk;
    QList<bool> waehrend;
    a.p.beiFrage = [&] {
        waehrend << a.Komponente().Connected() << a.p.klaenge.contains(Klang::Beep);
    };
    if (maschinenTyp == 0) a.fenster->Rm3WinCom1Error(&a.Komponente(), 1);
    if (maschinenTyp == 1) a.fenster->RikaCom1Error(&a.Komponente(), 1);
    if (maschinenTyp == 2) a.fenster->SamCom1Error(&a.Komponente(), 1);
    QCOMPARE(a.p.fragen.size(), 1);
    QCOMPARE(waehrend, (QList<bool>{waehrendVerbunden, !waehrendVerbunden}));
    QVERIFY(!a.Komponente().Connected());
    if (maschinenTyp != 0) QTRY_COMPARE_WITH_TIMEOUT(a.maschine.Anzahl("schliessen"), 1, 10000);
}

// A whole final from the machine alone: eight finalists, ten shots each in start order, T2 and
// T3 tied after the tenth, equal again in S 1, apart in S 2; the shot after that is nobody's.
void TestScheibeVerbindung::ganzesFinaleMitStechen() {
    Aufbau a(sim::Typ::Rm3, 0, 8);
    QVERIFY(a.Bereit());
    const int zehntel[8] = {105, 100, 100, 99, 98, 97, 96, 95};
    QList<int> folge;
    for (int s = 0; s < 10; ++s)
        for (int t = 0; t < 8; ++t)
            folge << zehntel[t];
    folge << 102 << 102 << 99 << 103 << 88;
    int gesendet = 0;
    for (const int w : folge) {
        a.maschine.Schiessen({w, 10 * gesendet, 0, ' '});
        ++gesendet;
        QTRY_COMPARE_WITH_TIMEOUT(a.maschine.Anzahl("abgeholt"), gesendet, 10000);
    }
    const TTeilnehmerSatz* tn = a.z.WettkampfDaten.Teilnehmer;
    for (int t = 0; t < 8; ++t)
        for (int s = 0; s < 10; ++s)
            QCOMPARE(tn[t].Schuss[s].Ringe, zehntel[t] * 10);
    const auto stechen = [&](int t) {
        QList<int> w;
        for (int s = 10; s < 15; ++s)
            w << tn[t].Schuss[s].Ringe;
        return w;
    };
    QCOMPARE(stechen(1), (QList<int>{1020, 990, 0, 0, 0}));
    QCOMPARE(stechen(2), (QList<int>{1020, 1030, 0, 0, 0}));
    for (const int t : {0, 3, 4, 5, 6, 7})
        QCOMPARE(stechen(t), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(a.fenster->Statusmeldung(),
             QStringLiteral("Schuss nicht zugeordnet: kein Stechschuss offen"));
    // The working file on the disk holds the same.
    Zustand gelesen;
    QVERIFY(FinaldateiLesen(gelesen, a.z.ArbeitsdateiPfad));
    QVERIFY(std::memcmp(gelesen.WettkampfDaten.Teilnehmer, tn, 8 * sizeof(TTeilnehmerSatz)) == 0);
}

QTEST_MAIN(TestScheibeVerbindung)
#include "test_scheibe_verbindung.moc"
