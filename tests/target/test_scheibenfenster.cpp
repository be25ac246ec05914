// TFormScheibe without a machine on the line: menu, showing, navigation and keys, delete,
// the data and error handlers, the calls of other windows.

#include "target/scheibenfenster.h"

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "machines/rm3wincom.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;

namespace {

// A window with its own state, its own folder and a platform that records instead of showing. The
// window works on z and p directly, so both are declared before f: members are destroyed in
// reverse order, and the window goes first while its data, its platform and the folder it writes
// to still exist.
struct Aufbau {
    QTemporaryDir ordner;
    test::SkriptPlattform p;
    Zustand z;
    std::unique_ptr<TFormScheibe> f;
    // The pauses the window asked for, in milliseconds. They are noted rather than slept, so a
    // test can check their length without taking that long.
    QList<int> gewartet;

    // The machine type defaults to 3, outside the three known ones (0 RM III, 1 Rika, 2 SAM). A
    // test that needs the window to treat the RM III as its machine passes 0. The defaults are
    // loaded first so that the values set below lie on top of them.
    explicit Aufbau(int n, int maschinenTyp = 3) {
        KonfigVorgaben(z.Konfiguration);
        NeueFinaldaten(z);
        // Both files lie in the temporary folder. The journal Finaldat.log is expected beside the
        // working file, which is where the tests below open it.
        z.ArbeitsdateiPfad = ordner.filePath(QStringLiteral("Finaldat.int"));
        z.KonfigdateiPfad = ordner.filePath(QStringLiteral("Finaldat.cnf"));
        TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("/x/final.fin"));
        // No machine type: nothing is connected.
        z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(maschinenTyp);
        // Finalists are counted from 0 in the data and from 1 on the screen: index 1 has start
        // number 2 and the name T2, so a notice that says T2 means Teilnehmer[1].
        z.TeilnehmerAnzahl = n;
        for (int i = 0; i < n; ++i) {
            z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i + 1));
        }
        f = std::make_unique<TFormScheibe>(z, p);
        // The lambda keeps a pointer to this fixture, so the fixture has to stay where it was
        // built for as long as the window lives.
        f->setWarten([this](int ms) { gewartet << ms; });
    }
    // Direct access to the stored shot, without a range check. Shots 0 to 9 are E 1 to E 10, shots
    // 10 to 14 are S 1 to S 5. Writing here goes past the window: no change is signalled and
    // nothing is redrawn, so a test then shows the window, calls PositionAnzeigen or presses a
    // key.
    TSchuss& Slot(int t, int s) { return z.WettkampfDaten.Teilnehmer[t].Schuss[s]; }
    QPushButton* Knopf(const char* name) { return f->Schaltflaeche(name); }
    // The key goes to the finalist list, not to the window itself. A test that uses it therefore
    // also proves that the window gets hold of keys pressed while a child control is being used.
    // The key is an int so that it can come straight from a test data column.
    void Taste(int taste, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(f->TeilnehmerListe(), static_cast<Qt::Key>(taste), mod);
    }
};

} // namespace

// Each test builds its own Aufbau, so no state passes from one to the next and their order does
// not matter. The data handlers are called directly with the text a machine would send, which
// exercises storing, display, journal and signals without a port.
class TestScheibenfenster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menue_data();
    void menue();
    void befehleOhneHandlerAus();
    void zeigen();
    void navigation_data();
    void navigation();
    void tastenMitUmschaltern_data();
    void tastenMitUmschaltern();
    void knoepfeFolgenMaschinenschuessen();
    void stechschussOhneOffenesStechen();
    void jedeTasteStelltScheibentyp();
    void resetOhneVerbindungStumm();
    void loeschen();
    void empfang();
    void ersetzt();
    void fehler_data();
    void fehler();
    void timerMitAusblenden();
    void anzeigeArt();
    void rm3Scheibentyp_data();
    void rm3Scheibentyp();
};

// The first column is the object name by which the command is looked up, the others are the
// caption and the shortcut it must carry. Object names and keys do not always agree, so neither
// may be derived from the other.
void TestScheibenfenster::menue_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("taste");
    // The caption names ESC, yet the command has no shortcut: the window handles Esc among its own
    // keys, as tastenMitUmschaltern shows.
    QTest::newRow("Ende") << "EndeF5"
                          << "&Ende ESC" << QKeySequence();
    QTest::newRow("Timer") << "TimerF6"
                           << "&Timer Schusszeit F6" << QKeySequence(Qt::Key_F6);
    // The blank at the end of the caption counts, since the texts are compared exactly.
    QTest::newRow("Summe") << "nachVorergebnisfinalergebnisF9"
                           << "nach Summe Finalergebnis+&Vorergebnis " << QKeySequence(Qt::Key_F9);
    QTest::newRow("Final") << "nurFinalergebnisStrgF9"
                           << "nach &Finalergebnis" << QKeySequence(Qt::CTRL | Qt::Key_F9);
    QTest::newRow("Differenz") << "nachDifferenzzuSchnittUmschF9"
                               << "nach &Differenz zu Schnitt Vorergebnis"
                               << QKeySequence(Qt::SHIFT | Qt::Key_F9);
    QTest::newRow("Vorbereitung") << "VbTimer"
                                  << "Timer &Vorbereitungszeit F10" << QKeySequence(Qt::Key_F10);
    QTest::newRow("aktueller") << "AktuellenEinschuss1"
                               << "A&ktuellen Einschuss" << QKeySequence();
    QTest::newRow("alle") << "AlleEinschsse1"
                          << "&Alle Einschüsse" << QKeySequence();
    QTest::newRow("Applaus") << "Applaus1"
                             << "&Applaus" << QKeySequence();
    // The object name ends in F11 but help is on F1. F11 moves to the previous finalist and must
    // not be taken by a menu shortcut.
    QTest::newRow("Hilfe") << "HilfeF11"
                           << "Hilfe F1" << QKeySequence(Qt::Key_F1);
}

void TestScheibenfenster::menue() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, taste);
    Aufbau a(2);
    // The byte array made from the name lives until the end of this statement, so the pointer into
    // it is good for the call but could not be kept in a variable.
    QAction* befehl = a.f->Befehl(name.toLatin1().constData());
    QVERIFY(befehl);
    QCOMPARE(befehl->text(), text);
    QCOMPARE(befehl->shortcut(), taste);
}

// The timer and sort commands wait for their windows; the rest works; F1 opens topic 22.
void TestScheibenfenster::befehleOhneHandlerAus() {
    Aufbau a(2);
    for (const char* name : {"TimerF6", "VbTimer", "nachVorergebnisfinalergebnisF9",
                             "nurFinalergebnisStrgF9", "nachDifferenzzuSchnittUmschF9"})
        QVERIFY2(!a.f->Befehl(name)->isEnabled(), name);
    // The command is expected to deliver 1 for both, so -1 left in either shows that the handler
    // was not called.
    int sortiert = -1, bis = -1;
    a.f->setSortiertAnzeigen([&](int s, int b) {
        sortiert = s;
        bis = b;
    });
    a.f->show();
    QVERIFY(a.f->Befehl("nurFinalergebnisStrgF9")->isEnabled());
    // Written after the window was shown with the cursor on finalist 0, shot 0. The position 1/3
    // checked below can therefore come only from the command, which places the cursor anew once
    // the sorted output returns.
    a.Slot(0, 3).Ringe = 1000; // resume: finalist 1, shot 4
    a.f->Befehl("nurFinalergebnisStrgF9")->trigger();
    QCOMPARE(sortiert, 1);
    QCOMPARE(bis, 1);
    QCOMPARE(a.z.AktTeilnehmer, 1);
    QCOMPARE(a.z.AktSchuss, 3);
    a.f->Befehl("HilfeF11")->trigger();
    a.f->Befehl("Applaus1")->trigger();
    QCOMPARE(a.p.hilfeThemen, QList<int>{22});
    QCOMPARE(a.p.wavs, QStringList{QStringLiteral("applaus.wav")});
}

// Showing the window works out where the final goes on. Shots are taken round by round, so the
// place is the first finalist who lacks a shot the others already have, or the first finalist of
// the next round when all are level.
void TestScheibenfenster::zeigen() {
    Aufbau a(8);
    // Only the ring value is set, without a valid position. A typed result counts as a shot for
    // the resume position just like a machine shot.
    for (int i = 0; i < 8; ++i)
        for (int s = 0; s < 3; ++s)
            a.Slot(i, s).Ringe = 1000;
    // Finalists 0 to 4 have their fourth shot, 5 to 7 do not, which makes finalist 5, shot index 3
    // the place to go on.
    for (int i = 0; i < 5; ++i)
        a.Slot(i, 3) = TSchuss{1040, 0, 0, 1, {}};
    // Set on purpose to a value that showing the window has to take back to 0.
    a.z.Konfiguration.Maschine.Hundertstel = 1;
    // Only finalist 5 shoots pistol, so the title checked below proves that it follows the
    // finalist under the cursor.
    a.z.WettkampfDaten.Teilnehmer[5].Scheibentyp = 1;
    a.z.AktTeilnehmer = 7; // replaced by the resume position
    a.f->show();
    QCOMPARE(a.z.AktTeilnehmer, 5);
    QCOMPARE(a.z.AktSchuss, 3);
    QCOMPARE(a.f->TeilnehmerListe()->count(), 8);
    QCOMPARE(a.f->TeilnehmerListe()->itemText(0), QStringLiteral(" 1 T1"));
    QCOMPARE(a.f->TeilnehmerListe()->currentIndex(), 5);
    QCOMPARE(a.f->SchussListe()->currentText(), QStringLiteral("4"));
    QCOMPARE(a.f->windowTitle(), QStringLiteral("Scheibe Luftpistole [/x/final.fin]"));
    QCOMPARE(int(a.z.Konfiguration.Maschine.Hundertstel), 0);
    // The slot under the cursor is still empty: there is no value to show and nothing to delete.
    QVERIFY(a.f->RingeText().isEmpty());
    QVERIFY(!a.Knopf("ButtonLoeschen")->isEnabled());
    QVERIFY(a.Knopf("BitBtnVorherigerTln")->isEnabled());
    QVERIFY(a.Knopf("BitBtnNaechsterTln")->isEnabled());
    QVERIFY(a.Knopf("SchussZ")->isEnabled());
    QCOMPARE(a.f->size().width(), 792);
    // All finalists with shot 4: finalist 0, shot 5.
    a.f->hide();
    // Levels the fourth round while the window is hidden, because the resume position is worked
    // out again on the next showing.
    for (int i = 5; i < 8; ++i)
        a.Slot(i, 3).Ringe = 990;
    a.f->show();
    QCOMPARE(a.z.AktTeilnehmer, 0);
    QCOMPARE(a.z.AktSchuss, 4);
    QVERIFY(!a.Knopf("BitBtnVorherigerTln")->isEnabled());
}

// Buttons and keys move the cursor; at the ends they stop and disable themselves.
void TestScheibenfenster::navigation_data() {
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("s");
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("zielT");
    QTest::addColumn<int>("zielS");
    // An empty text leaves the buttons unchecked for that row.
    QTest::addColumn<QString>("aus"); // the button disabled afterwards
    // The test has three finalists, so index 2 is the last. A key pressed at an end must leave the
    // cursor where it is instead of wrapping round to the other end.
    QTest::newRow("F12 auf dem letzten") << 2 << 0 << "F12" << 2 << 0 << "BitBtnNaechsterTln";
    QTest::newRow("F12 auf den letzten") << 1 << 0 << "F12" << 2 << 0 << "BitBtnNaechsterTln";
    QTest::newRow("F11 auf dem ersten") << 0 << 0 << "F11" << 0 << 0 << "BitBtnVorherigerTln";
    QTest::newRow("F11 auf den ersten") << 1 << 0 << "F11" << 0 << 0 << "BitBtnVorherigerTln";
    QTest::newRow("Naechster Knopf")
        << 1 << 2 << "BitBtnNaechsterTln" << 2 << 2 << "BitBtnNaechsterTln";
    QTest::newRow("Vorheriger Knopf")
        << 1 << 2 << "BitBtnVorherigerTln" << 0 << 2 << "BitBtnVorherigerTln";
    // Shot 14 is the last slot: ten shots of the final and five of the shoot-off make indexes 0 to
    // 14.
    QTest::newRow("naechster Schuss auf 14") << 0 << 14 << "SchussV" << 0 << 14 << "SchussV";
    QTest::newRow("naechster Schuss auf 13 bleibt frei") << 0 << 13 << "SchussV" << 0 << 14 << "";
    QTest::newRow("voriger Schuss auf 0") << 0 << 0 << "SchussZ" << 0 << 0 << "SchussZ";
    QTest::newRow("voriger Schuss auf 1") << 0 << 1 << "SchussZ" << 0 << 0 << "SchussZ";
}

void TestScheibenfenster::navigation() {
    QFETCH(int, t);
    QFETCH(int, s);
    QFETCH(QString, aktion);
    QFETCH(int, zielT);
    QFETCH(int, zielS);
    QFETCH(QString, aus);
    Aufbau a(3);
    a.f->show();
    // The cursor is set only after show(), which would replace it by the resume position.
    // PositionAnzeigen then brings lists and buttons into line with it before the key or click.
    a.z.AktTeilnehmer = t;
    a.z.AktSchuss = s;
    a.f->PositionAnzeigen();
    if (aktion == QLatin1String("F11"))
        a.Taste(Qt::Key_F11);
    else if (aktion == QLatin1String("F12"))
        a.Taste(Qt::Key_F12);
    else
        QTest::mouseClick(a.Knopf(aktion.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(a.z.AktTeilnehmer, zielT);
    QCOMPARE(a.z.AktSchuss, zielS);
    QCOMPARE(a.f->TeilnehmerListe()->currentIndex(), zielT);
    QCOMPARE(a.f->SchussListe()->currentIndex(), zielS);
    if (!aus.isEmpty()) QVERIFY(!a.Knopf(aus.toLatin1().constData())->isEnabled());
}

// F11, F12, Del and Esc belong to this window only without Ctrl, Shift or Alt: Ctrl+F12 is
// the audience display's, and the next machine shot must not land elsewhere.
void TestScheibenfenster::tastenMitUmschaltern_data() {
    QTest::addColumn<int>("taste");
    QTest::addColumn<Qt::KeyboardModifiers>("mod");
    const QList<std::pair<const char*, Qt::KeyboardModifiers>> umschalter{
        {"Strg", Qt::ControlModifier},
        {"Umschalt", Qt::ShiftModifier},
        {"Alt", Qt::AltModifier},
        {"Strg+Umschalt", Qt::ControlModifier | Qt::ShiftModifier}};
    const QList<std::pair<const char*, int>> tasten{{"F11", Qt::Key_F11},
                                                    {"F12", Qt::Key_F12},
                                                    {"Entf", Qt::Key_Delete},
                                                    {"Esc", Qt::Key_Escape}};
    // Four modifiers times four keys give sixteen rows, each named after its combination.
    for (const auto& [mname, mod] : umschalter)
        for (const auto& [tname, taste] : tasten)
            QTest::newRow(qPrintable(QStringLiteral("%1+%2").arg(mname, tname))) << taste << mod;
}

void TestScheibenfenster::tastenMitUmschaltern() {
    QFETCH(int, taste);
    QFETCH(Qt::KeyboardModifiers, mod);
    Aufbau a(3);
    // The middle one of three finalists is chosen so that F11 and F12 both have somewhere to go,
    // and the slot is filled so that Del would have something to clear. Otherwise an unwanted
    // effect could not be seen.
    a.Slot(1, 0) = TSchuss{1040, 120, -35, 1, {}};
    a.f->show();
    a.z.AktTeilnehmer = 1;
    a.z.AktSchuss = 0;
    a.f->PositionAnzeigen();
    a.Taste(taste, mod);
    QCOMPARE(a.z.AktTeilnehmer, 1);
    QCOMPARE(a.f->TeilnehmerListe()->currentIndex(), 1);
    QCOMPARE(a.Slot(1, 0).Ringe, 1040);
    QVERIFY(a.f->isVisible());
    // Without modifiers the same key does its work.
    a.Taste(taste);
    // What counts as an effect depends on the key: Esc hides the window, Del empties the slot, F11
    // and F12 leave finalist 1. Without this second half the test would also pass if no key ever
    // reached the window.
    const bool gewirkt = taste == Qt::Key_Escape   ? !a.f->isVisible()
                         : taste == Qt::Key_Delete ? a.Slot(1, 0).Ringe == 0
                                                   : a.z.AktTeilnehmer != 1;
    QVERIFY(gewirkt);
}

// Machine shots move the cursor; the buttons follow it, and a notice ends with the next shot.
void TestScheibenfenster::knoepfeFolgenMaschinenschuessen() {
    Aufbau a(3);
    // Two of three finalists have their first shot, so the window opens on the third, where there
    // is no next finalist.
    a.Slot(0, 0) = TSchuss{950, 1, 1, 1, {}};
    a.Slot(1, 0) = TSchuss{960, 2, 2, 1, {}};
    a.f->show();
    QCOMPARE(a.z.AktTeilnehmer, 2);
    QVERIFY(a.Knopf("BitBtnVorherigerTln")->isEnabled());
    QVERIFY(!a.Knopf("BitBtnNaechsterTln")->isEnabled());
    const auto knoepfe = [&] {
        return QList<bool>{a.Knopf("BitBtnVorherigerTln")->isEnabled(),
                           a.Knopf("BitBtnNaechsterTln")->isEnabled(),
                           a.Knopf("SchussZ")->isEnabled()};
    };
    // The second field is the ring value with a decimal point; it is stored in hundredths, so 10.0
    // becomes 1000. The sender is null because no component takes part in the call.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=1;10.0;0;0;0;N"));
    QCOMPARE(knoepfe(), (QList<bool>{true, false, false})); // finalist 3, E 1
    // The slot under the cursor is now filled, so the shot moves on. After the last finalist comes
    // the first one of the next round: 2/0 is followed by 0/1.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=2;10.1;0;0;0;N"));
    QCOMPARE(a.z.AktTeilnehmer, 0);
    QCOMPARE(knoepfe(), (QList<bool>{false, true, true})); // finalist 1, E 2
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=3;10.2;0;0;0;N"));
    QCOMPARE(knoepfe(), (QList<bool>{true, true, true})); // finalist 2, E 2
    // The operator goes back; the next shot replaces, the one after that ends the notice.
    a.Taste(Qt::Key_F11);
    // F11 put the cursor from 1/1 on 0/1, which is filled, so this shot goes to the place after
    // it: 1/1, where 10.2 already stands. That value is replaced and the notice names both. The
    // following shot finds 2/1 empty and replaces nothing.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=4;9.9;0;0;0;N"));
    QCOMPARE(a.f->Statusmeldung(), QStringLiteral("Schuss ersetzt: T2, E 2: 10,2 durch 9,9"));
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=5;9.8;0;0;0;N"));
    QCOMPARE(a.Slot(2, 1).Ringe, 980);
    QVERIFY(a.f->Statusmeldung().isEmpty());
    QCOMPARE(knoepfe(), (QList<bool>{true, false, true}));
}

// E 10 of everyone stored and no tie: the next machine shot belongs to nobody. It is journaled
// and shown; put by hand on a slot, the cursor takes the next one there.
void TestScheibenfenster::stechschussOhneOffenesStechen() {
    Aufbau a(2);
    // Ten times 1000 against ten times 990 gives 10000 to 9900, so no shoot-off is due.
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 10; ++s)
            a.Slot(t, s) = TSchuss{t == 0 ? 1000 : 990, 0, 0, 1, {}};
    a.f->show();
    // With nothing left to shoot, the cursor rests on the last slot filled, E 10 of the second
    // finalist.
    QCOMPARE(a.z.AktTeilnehmer, 1);
    QCOMPARE(a.z.AktSchuss, 9);
    QSignalSpy geaendert(a.z.Melder.get(), &Aenderungsmelder::Geaendert);
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=21;10.5;0;0;0;N"));
    QCOMPARE(a.f->Statusmeldung(),
             QStringLiteral("Schuss nicht zugeordnet: kein Stechschuss offen"));
    // Nothing was stored, so other windows are not told of a change.
    QCOMPARE(geaendert.size(), 0);
    for (int t = 0; t < 2; ++t)
        for (int s = 10; s < 15; ++s)
            QCOMPARE(a.Slot(t, s).Ringe, 0);
    QCOMPARE(a.Slot(0, 0).Ringe, 1000);
    QFile journal(a.ordner.filePath(QStringLiteral("Finaldat.log")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(
        journal.readAll().contains("\tEMPFANG\t\"SCH=21;10.5;0;0;0;N\": kein Stechschuss offen"));
    // The operator chooses finalist 1, S 1 in the lists.
    a.f->SchussListe()->setCurrentIndex(10);
    a.f->ComboBoxSchussChange(10);
    a.f->TeilnehmerListe()->setCurrentIndex(0);
    a.f->ComboBoxTlnChange(0);
    // The cursor stands on an empty slot, which takes the shot itself, although no tie is open: a
    // place chosen by hand comes before the search for one.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=22;10.3;0;0;0;N"));
    QCOMPARE(a.Slot(0, 10).Ringe, 1030);
    QVERIFY(a.f->Statusmeldung().isEmpty());
    QCOMPARE(geaendert.size(), 1);
}

// Every key refreshes the window and gives the machine the current finalist's target type.
void TestScheibenfenster::jedeTasteStelltScheibentyp() {
    Aufbau a(2, 0);
    a.z.WettkampfDaten.Teilnehmer[1].Scheibentyp = 1;
    // The pistol must also be the default target, or the RM III would not be switched to stLP for
    // finalist 1.
    a.z.Konfiguration.Maschine.VorgabeScheibentyp = 1;
    a.f->show();
    // The cursor changes in the data alone and the machine's setting is put on the opposite type.
    // Only the key press can then bring the expected type about.
    a.z.AktTeilnehmer = 1;
    a.f->Rm3WinCom1().Einstellstring().SetScheibentyp(stLGES);
    a.Taste(Qt::Key_Right);
    QCOMPARE(int(a.f->Rm3WinCom1().Einstellstring().Scheibentyp()), int(stLP));
    a.z.AktTeilnehmer = 0;
    a.Taste(Qt::Key_A);
    QCOMPARE(int(a.f->Rm3WinCom1().Einstellstring().Scheibentyp()), int(stLGES));
}

// Reset sounds its acknowledgement only when the machine is connected again.
void TestScheibenfenster::resetOhneVerbindungStumm() {
    Aufbau a(2, 0);
    // A port that does not exist, so connecting fails. The name is exactly eight characters long,
    // which is all the port field holds.
    TextSchreiben(a.z.Konfiguration.Maschine.ComPort, QStringLiteral("/nichtda"));
    a.f->show();
    // Drops what showing the window may have recorded, so that the one exception counted below
    // belongs to Reset.
    a.p.ausnahmen.clear();
    QTest::mouseClick(a.Knopf("BitBtnReset"), Qt::LeftButton);
    QVERIFY(!a.f->Rm3WinCom1().Connected());
    QCOMPARE(a.p.ausnahmen.size(), 1);
    QVERIFY(!a.p.klaenge.contains(Klang::Standard));
}

void TestScheibenfenster::loeschen() {
    Aufbau a(3);
    // The reserved bytes are filled as well, to show that deleting leaves them alone.
    a.Slot(0, 0) = TSchuss{1040, 120, -35, 1, {1, 2, 3}};
    a.f->show();
    QSignalSpy geaendert(a.z.Melder.get(), &Aenderungsmelder::Geaendert);
    // Showing the window moved the cursor past the filled slot, so it is set back onto it.
    a.z.AktTeilnehmer = 0;
    a.z.AktSchuss = 0;
    a.Taste(Qt::Key_Right); // any key refreshes the display
    QCOMPARE(a.f->RingeText(), QStringLiteral("10,4"));
    QVERIFY(a.Knopf("ButtonLoeschen")->isEnabled());
    a.Taste(Qt::Key_Delete);
    const TSchuss& s = a.Slot(0, 0);
    QCOMPARE(s.Ringe, 0);
    QCOMPARE(s.X, 0);
    QCOMPARE(s.Y, 0);
    QCOMPARE(int(s.LageGueltig), 0);
    // Deleting clears value, position and validity one by one; the slot is not overwritten as a
    // whole.
    QCOMPARE(s.reserviert[2], uint8_t(3));
    QCOMPARE(geaendert.size(), 1);
    QCOMPARE(geaendert[0][0].value<Aenderung>(), Aenderung::Schuss);
    QVERIFY(a.f->RingeText().isEmpty());
    QVERIFY(!a.Knopf("ButtonLoeschen")->isEnabled());
    // On the disk and in the journal.
    Zustand platte;
    // Read into a fresh state, so the 0 comes from the file: a deletion is on the disk as soon as
    // the key has been handled.
    QVERIFY(FinaldateiLesen(platte, a.z.ArbeitsdateiPfad));
    QCOMPARE(platte.WettkampfDaten.Teilnehmer[0].Schuss[0].Ringe, 0);
    QFile journal(a.ordner.filePath(QStringLiteral("Finaldat.log")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    // The journal keeps the old value and position, from which a shot deleted by mistake can be
    // entered again.
    QVERIFY(journal.readAll().contains("GELOESCHT\tTln 1 (T1) E 1: vorher Ringe 1040 X 120 Y -35"));
    // Deleting an empty slot changes nothing and writes nothing.
    a.Taste(Qt::Key_Delete);
    QCOMPARE(geaendert.size(), 1);
}

void TestScheibenfenster::empfang() {
    Aufbau a(3);
    a.f->show();
    QSignalSpy geaendert(a.z.Melder.get(), &Aenderungsmelder::Geaendert);
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=1;10.4;100;0;1;N"));
    QCOMPARE(a.Slot(0, 0).Ringe, 1040);
    // The third field gives the vertical position with its sign turned round: 100 from the machine
    // is stored as Y -100, which is above the centre in the picture.
    QCOMPARE(a.Slot(0, 0).Y, -100);
    QCOMPARE(a.f->RingeText(), QStringLiteral("10,4"));
    QCOMPARE(geaendert.size(), 1);
    QCOMPARE(geaendert[0][0].value<Aenderung>(), Aenderung::Maschinenschuss);
    // The signal carries the finalist and the shot after the kind of change, both counted from 0.
    QCOMPARE(geaendert[0][1].toInt(), 0);
    QCOMPARE(geaendert[0][2].toInt(), 0);
    // The hit is drawn (yellow at the centre row, one mm up).
    QCOMPARE(a.f->BitmapScheibe().pixel(262, 262 - 10) & 0xFFFFFF, 0xFFFF00u);
    // Texts that are no shot, and a field that is no number, store nothing.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("STA"));
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("WSC=1"));
    // The comma makes the ring value unreadable. The error is recorded and the shot dropped as a
    // whole, so neither the cursor nor the data changes.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=2;10,2;100;0;1;N"));
    QCOMPARE(a.p.ausnahmen, QStringList{QStringLiteral("'10,2' ist kein gültiger Gleitkommawert")});
    QCOMPARE(a.z.AktTeilnehmer, 0);
    QCOMPARE(a.Slot(1, 0).Ringe, 0);
    QCOMPARE(geaendert.size(), 1);
    // Ring value 0: written, but not a position; the display stays empty and the next shot
    // takes the same slot.
    a.f->RikaCom1Data(nullptr, QStringLiteral("%1000").arg(QString(32, QLatin1Char(' '))));
    QCOMPARE(a.z.AktTeilnehmer, 1);
    QCOMPARE(int(a.Slot(1, 0).LageGueltig), 0);
    QVERIFY(a.f->RingeText().isEmpty());
    QVERIFY(!a.Knopf("SchussZ")->isEnabled());
    // Here a blank ends the marker. It follows the 31 filled in, so the 9.9 starts at index 32,
    // the same place as the value in the Rika's text.
    a.f->SamCom1Data(nullptr, QStringLiteral("%1 9.9 ?").arg(QString(31, QLatin1Char(' '))));
    QCOMPARE(a.z.AktTeilnehmer, 1);
    QCOMPARE(a.Slot(1, 0).Ringe, 990);
    QCOMPARE(a.p.klaenge, QList<Klang>{Klang::Frage});
    QFile journal(a.ordner.filePath(QStringLiteral("Finaldat.log")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QList<QByteArray> zeilen = journal.readAll().split('\n');
    // Each stored shot is followed by the checkpoint once the working file holds it.
    QCOMPARE(zeilen.removeIf([](const QByteArray& z) { return z.contains("\tGESICHERT\t"); }),
             qsizetype(3));
    QCOMPARE(zeilen.size(), 7); // six events and the end of the last line
    QVERIFY(zeilen[1].contains("\tEMPFANG\t\"STA\""));
    QVERIFY(zeilen[3].contains("\tFEHLER\t"));
}

// A shot that lands on another machine shot shows a notice; the cursor rules stay.
void TestScheibenfenster::ersetzt() {
    Aufbau a(3);
    // All three have their first shot, so showing the window puts the cursor into the second round
    // and the test has to move it back.
    a.Slot(0, 0) = TSchuss{950, 1, 1, 1, {}};
    a.Slot(1, 0) = TSchuss{960, 2, 2, 1, {}};
    a.Slot(2, 0) = TSchuss{970, 3, 3, 1, {}};
    a.f->show();
    QVERIFY(a.f->Statusmeldung().isEmpty());
    a.z.AktTeilnehmer = 0; // the operator went back to finalist 1's first shot
    a.z.AktSchuss = 0;
    // Slot 0/0 is filled, so the shot goes on to finalist 1 and lands on the 9.6 there; the
    // operator's own slot 0/0 is not the one replaced.
    a.f->Rm3WinCom1Data(nullptr, QStringLiteral("SCH=9;10.0;0;0;0;N"));
    QCOMPARE(a.z.AktTeilnehmer, 1);
    QCOMPARE(a.Slot(1, 0).Ringe, 1000);
    QCOMPARE(a.f->Statusmeldung(), QStringLiteral("Schuss ersetzt: T2, E 1: 9,6 durch 10,0"));
    QVERIFY(a.p.fragen.isEmpty()); // not modal
}

// The RM III differs from the other two: its message is one line with a blank before the
// exclamation mark, there is no beep, and Reset stays available for another attempt. COM1 is the
// port from the default settings.
void TestScheibenfenster::fehler_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("resetAus");
    QTest::newRow("RM III") << 0 << "Auswertmaschine RM III an COM1 nicht gefunden !" << false
                            << false;
    QTest::newRow("Rika") << 1 << "Auswertmaschine RIKA SAG 2\nan COM1 nicht gefunden!" << true
                          << true;
    QTest::newRow("SAM") << 2 << "Auswertmaschine SAM 4000\nan COM1 nicht gefunden!" << true
                         << true;
}

void TestScheibenfenster::fehler() {
    QFETCH(int, typ);
    QFETCH(QString, text);
    QFETCH(bool, beep);
    QFETCH(bool, resetAus);
    Aufbau a(2);
    a.f->show();
    // The answer has to be queued before the handler runs, because the message is asked and
    // answered within that call.
    a.p.antworten << KnopfOk;
    // The fixture has no machine type set, so the name in the message comes from the handler
    // called, not from the settings.
    if (typ == 0) a.f->Rm3WinCom1Error(nullptr, 0);
    if (typ == 1) a.f->RikaCom1Error(nullptr, 0);
    if (typ == 2) a.f->SamCom1Error(nullptr, 0);
    QCOMPARE(a.p.fragen.size(), 1);
    QCOMPARE(a.p.fragen[0].text, text);
    QCOMPARE(a.p.fragen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(a.p.fragen[0].symbol, Symbol::Keins);
    QCOMPARE(a.p.fragen[0].knoepfe, Knoepfe(KnopfOk));
    QCOMPARE(a.p.klaenge.contains(Klang::Beep), beep);
    QCOMPARE(!a.Knopf("BitBtnReset")->isEnabled(), resetAus);
}

// F6 with DialogAusblenden: the window hides while the timer runs and comes back after the
// pause, with the cursor after the last shot.
void TestScheibenfenster::timerMitAusblenden() {
    Aufbau a(3);
    a.z.Konfiguration.DialogAusblenden = 1;
    // Starts as true, so it turns false only if the timer was really opened while the window was
    // hidden.
    bool sichtbar = true;
    a.f->setTimerSchusszeitOeffnen([&] {
        sichtbar = a.f->isVisible();
        // The shot arrives while the timer is open. The cursor on finalist 1 afterwards shows that
        // the position is worked out again when the window returns.
        a.Slot(0, 0).Ringe = 1000; // typed meanwhile elsewhere
    });
    a.f->show();
    a.f->Befehl("TimerF6")->trigger();
    QVERIFY(!sichtbar);
    QVERIFY(a.f->isVisible());
    QCOMPARE(a.gewartet, QList<int>{600});
    QCOMPARE(a.z.AktTeilnehmer, 1);
}

void TestScheibenfenster::anzeigeArt() {
    Aufbau a(2);
    // At 3/28 the positions -2100 and 2100 lie 225 pixels left and right of the centre, far enough
    // apart for the two hits not to touch.
    a.Slot(0, 0) = TSchuss{1000, -2100, 0, 1, {}};
    a.Slot(0, 1) = TSchuss{1000, 2100, 0, 1, {}};
    a.f->show();
    a.z.AktTeilnehmer = 0;
    a.z.AktSchuss = 1;
    // With all hits shown, the one under the cursor is orange and the earlier one yellow. With the
    // current hit alone, that one is yellow.
    a.f->Befehl("AlleEinschsse1")->trigger();
    QCOMPARE(int(a.z.Konfiguration.Vorgaben.AlleEinschuesse), 1);
    QVERIFY(a.f->Befehl("AlleEinschsse1")->isChecked());
    QVERIFY(!a.f->Befehl("AktuellenEinschuss1")->isChecked());
    QCOMPARE(a.f->BitmapScheibe().pixel(262 - 225, 262) & 0xFFFFFF, 0xFFFF00u);
    QCOMPARE(a.f->BitmapScheibe().pixel(262 + 225, 262) & 0xFFFFFF, 0xFF7F00u);
    a.f->Befehl("AktuellenEinschuss1")->trigger();
    QCOMPARE(int(a.z.Konfiguration.Vorgaben.AlleEinschuesse), 0);
    QVERIFY(a.f->BitmapScheibe().pixel(262 - 225, 262) !=
            a.f->BitmapScheibe().pixel(262 + 225, 262));
    // The setting reaches the file when the window goes.
    a.f->close();
    // A fresh state, so that the setting is read from the file and not from the window's own data.
    Zustand gelesen;
    QVERIFY(KonfigLesen(gelesen, a.z.KonfigdateiPfad));
    QCOMPARE(int(gelesen.Konfiguration.Vorgaben.AlleEinschuesse), 0);
}

// The RM III follows a pistol finalist only when the default target is the pistol too.
void TestScheibenfenster::rm3Scheibentyp_data() {
    QTest::addColumn<int>("scheibentyp");
    QTest::addColumn<int>("vorgabe");
    // The type the machine has beforehand. In the first two rows it differs from the result, so
    // the change is visible. The last two rows start from different types and expect each to stay,
    // which shows that the setting is left alone and not forced to rifle.
    QTest::addColumn<int>("vorher");
    QTest::addColumn<int>("nachher");
    QTest::newRow("Gewehr") << 0 << 1 << int(stLP) << int(stLGES);
    QTest::newRow("Pistole, Vorgabe Pistole") << 1 << 1 << int(stLGES) << int(stLP);
    QTest::newRow("Pistole, Vorgabe Gewehr bleibt") << 1 << 0 << int(stLGES) << int(stLGES);
    QTest::newRow("Pistole, Vorgabe Gewehr, war LP") << 1 << 0 << int(stLP) << int(stLP);
}

void TestScheibenfenster::rm3Scheibentyp() {
    QFETCH(int, scheibentyp);
    QFETCH(int, vorgabe);
    QFETCH(int, vorher);
    QFETCH(int, nachher);
    Aufbau a(2, 0); // the RM III, never connected here
    a.z.WettkampfDaten.Teilnehmer[1].Scheibentyp = static_cast<int8_t>(scheibentyp);
    a.z.Konfiguration.Maschine.VorgabeScheibentyp = static_cast<int8_t>(vorgabe);
    a.f->Rm3WinCom1().Einstellstring().SetScheibentyp(static_cast<TRm3WinScheibenTyp>(vorher));
    // The finalist is passed as an index, so neither the cursor nor a shown window is needed. Only
    // the settings held by the component change; the port is not opened for it.
    a.f->ScheibentypAnMaschine(1);
    QCOMPARE(int(a.f->Rm3WinCom1().Einstellstring().Scheibentyp()), nachher);
    QVERIFY(!a.f->Rm3WinCom1().Connected());
    // Set-up takes the printer settings and the port as well.
    a.z.Konfiguration.Maschine.ScheibendruckerEin = 0;
    TextSchreiben(a.z.Konfiguration.Maschine.Drucktext, QStringLiteral("Kreismeister"));
    TextSchreiben(a.z.Konfiguration.Maschine.ComPort, QStringLiteral("COM3"));
    // Setting up follows the same rule for the target type, so the result from above must still
    // stand while printer, text and port are taken over. It does not connect either.
    a.f->MaschineEinrichten(1);
    QCOMPARE(int(a.f->Rm3WinCom1().Einstellstring().Scheibentyp()), nachher);
    QVERIFY(!a.f->Rm3WinCom1().Einstellstring().Scheibenaufdruck());
    QCOMPARE(a.f->Rm3WinCom1().Einstellstring().Scheibentext(), QStringLiteral("Kreismeister"));
    QCOMPARE(a.f->Rm3WinCom1().Port(), QStringLiteral("COM3"));
    QVERIFY(!a.f->Rm3WinCom1().Connected());
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestScheibenfenster)
#include "test_scheibenfenster.moc"
