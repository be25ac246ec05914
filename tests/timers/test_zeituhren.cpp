// The countdowns without windows, on a clock the test sets: the sequence of shown values and
// sounds, the states F7 and F8 lead to, and ticks that come late or early.

#include "timers/zeituhren.h"

#include <QTest>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// Gives each sound the word used in the expected lists. A value without a case of its own becomes
// "?", so it turns up as a plain difference in a list comparison.
QString KlangName(Klang k) {
    switch (k) {
    case Klang::Beep:
        return QStringLiteral("beep");
    case Klang::Standard:
        return QStringLiteral("standard");
    case Klang::Frage:
        return QStringLiteral("frage");
    default:
        return QStringLiteral("?");
    }
}

// The defaults describe the simplest opening: not started, start value on display, no shot number.
// The sound stays a bare int, so a test can also pass a number that stands for no known choice.
SchusszeitVorgaben Vorgaben(int startwert, int ton, bool mitAufruf = false,
                            bool startwertAnzeigen = true, bool schussnr = false) {
    SchusszeitVorgaben v;
    v.Startwert = startwert;
    v.Ton = ton;
    v.MitAufrufStarten = mitAufruf;
    v.StartwertAnzeigen = startwertAnzeigen;
    v.SchussnrAnzeigen = schussnr;
    return v;
}

// Runs a countdown from F7 to its end, one tick a second; every shown value, and each sound
// as "value:sound".
struct Ablauf {
    QStringList gezeigt;
    QStringList klaenge;
};
// Expects an opened clock that is not running. On a running one the StartStopp here would pause
// it, and the lists would end after the first value.
Ablauf GanzerAblauf(Schusszeituhr& u) {
    Ablauf a;
    // The start lies at 5000 ms although the callers open at 0 ms, so the run also shows that the
    // seconds count from the start and not from the opening.
    Millisekunden t{5000};
    u.StartStopp(t);
    a.gezeigt << u.Text();
    while (u.Laeuft()) {
        t += 1s;
        const auto takt = u.Ticken(t);
        // A tick that shows nothing ends the loop. Without this, a clock that stayed running but
        // never advanced would hang the test; now the list merely comes out too short and the
        // comparison fails.
        if (!takt.Gezeigt) break;
        a.gezeigt << u.Text();
        // Ton is an optional and is read only when set. The text is taken after the tick, so the
        // sound is paired with the value that appears together with it: 70 with its sound gives
        // "70:standard".
        if (takt.Ton) a.klaenge << u.Text() + QLatin1Char(':') + KlangName(*takt.Ton);
    }
    return a;
}

// Counts down with both ends included: Zahlen(10, 0) gives the eleven values 10 to 0. If von is
// below bis the list is empty.
QStringList Zahlen(int von, int bis) {
    QStringList l;
    for (int i = von; i >= bis; --i)
        l << QString::number(i);
    return l;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in this order. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row.
// Each test builds its own clock, so no state passes between tests or rows.
class TestZeituhren : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schusszeitKlaenge_data();
    void schusszeitKlaenge();
    void zehnSekundenJedeSekunde();
    void oeffnen_data();
    void oeffnen();
    void pauseUndNeustart();
    void spaeteUndFrueheTakte();
    void vorbereitungZwanzigMinuten();
    void vorbereitungStartStopp();
    void vorbereitungText_data();
    void vorbereitungText();
};

void TestZeituhren::schusszeitKlaenge_data() {
    QTest::addColumn<int>("startwert");
    QTest::addColumn<int>("ton");
    QTest::addColumn<QStringList>("klaenge");
    // Builds one entry per second in the same "value:sound" form that GanzerAblauf records, so
    // jede(2, 1, "beep") is "2:beep", "1:beep".
    auto jede = [](int von, int bis, const char* klang) {
        QStringList l;
        for (int i = von; i >= bis; --i)
            l << QStringLiteral("%1:%2").arg(i).arg(QLatin1String(klang));
        return l;
    };
    // The sounds follow the shown value, not the time since the start: from 75 the first comes at
    // 70, after five seconds, and not at 65. Choice 12 has the rhythm of choice 2 with the other
    // sound, and 0 keeps its own sound in both.
    QTest::newRow("75 alle 10 Sekunden, Standardton")
        << 75 << 12 << QStringList{"70:standard", "60:standard", "50:standard", "40:standard",
                                   "30:standard", "20:standard", "10:standard", "0:frage"};
    QTest::newRow("75 alle 10 Sekunden, Beep")
        << 75 << 2 << QStringList{"70:beep", "60:beep", "50:beep", "40:beep",
                                  "30:beep", "20:beep", "10:beep", "0:frage"};
    QTest::newRow("20 alle 5 Sekunden")
        << 20 << 1 << QStringList{"15:beep", "10:beep", "5:beep", "0:frage"};
    // The plain "last" choices begin one below their number: "last 10" sounds from 9, "last 5"
    // from 4 and "last 3" from 2.
    QTest::newRow("75 letzte 10 Sekunden")
        << 75 << 3 << jede(9, 1, "beep") + QStringList{"0:frage"};
    QTest::newRow("30 letzte 5") << 30 << 4 << jede(4, 1, "beep") + QStringList{"0:frage"};
    QTest::newRow("30 letzte 3") << 30 << 5 << jede(2, 1, "beep") + QStringList{"0:frage"};
    // The combined choices do include the boundary value: here the final run begins at 5, while
    // choice 4 begins at 4. The start value 30 is silent even though it is a multiple of ten.
    QTest::newRow("30 alle 10 + letzte 5")
        << 30 << 6
        << QStringList{"20:beep", "10:beep"} + jede(5, 1, "beep") + QStringList{"0:frage"};
    QTest::newRow("30 alle 10 + letzte 3")
        << 30 << 7
        << QStringList{"20:beep", "10:beep"} + jede(3, 1, "beep") + QStringList{"0:frage"};
    QTest::newRow("bei 0 Sekunden") << 30 << 8 << QStringList{"0:frage"};
    QTest::newRow("bei 0 Sekunden, Standardton") << 30 << 18 << QStringList{"0:frage"};
    QTest::newRow("kein Ton") << 30 << 9 << QStringList{};
    QTest::newRow("kein Ton, Standardton") << 30 << 19 << QStringList{};
    // An unknown number means silence, also at 0. The countdown itself still has to run through,
    // because the shown values are compared for this row too.
    QTest::newRow("fremder Wert") << 30 << 42 << QStringList{};
}

void TestZeituhren::schusszeitKlaenge() {
    QFETCH(int, startwert);
    QFETCH(int, ton);
    QFETCH(QStringList, klaenge);
    Schusszeituhr u;
    u.Oeffnen(Vorgaben(startwert, ton), 0, 0ms);
    const Ablauf a = GanzerAblauf(u);
    QCOMPARE(a.klaenge, klaenge);
    QCOMPARE(a.gezeigt, Zahlen(startwert, 0));
}

void TestZeituhren::zehnSekundenJedeSekunde() {
    Schusszeituhr u;
    u.Oeffnen(Vorgaben(10, 0), 0, 0ms);
    QCOMPARE(u.Text(), QStringLiteral("10"));
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Start F7"));
    const Ablauf a = GanzerAblauf(u);
    QCOMPARE(a.gezeigt, Zahlen(10, 0));
    // With choice 0 every second from 9 down to 1 beeps. The start value 10 is silent, since it
    // appears with the start and not with a tick.
    QStringList erwartet;
    for (int i = 9; i >= 1; --i)
        erwartet << QStringLiteral("%1:beep").arg(i);
    erwartet << QStringLiteral("0:frage");
    QCOMPARE(a.klaenge, erwartet);
    // Ended: 0 stays, the timer is off, F7 reads Start; nothing is due any more.
    QVERIFY(!u.Laeuft());
    // The counter holds the value the next tick will show, so it is one below the display: 9 while
    // 10 is shown, and -1 once 0 has been shown.
    QCOMPARE(u.Zaehler(), -1);
    QCOMPARE(u.Text(), QStringLiteral("0"));
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Start F7"));
    QVERIFY(!u.NaechsterTakt());
    QVERIFY(!u.Ticken(60s).Gezeigt);
}

void TestZeituhren::oeffnen_data() {
    QTest::addColumn<bool>("mitAufruf");
    QTest::addColumn<bool>("startwertAnzeigen");
    QTest::addColumn<bool>("schussnr");
    QTest::addColumn<int>("schussStand");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("laeuft");
    QTest::addColumn<bool>("leeren");
    QTest::addColumn<bool>("zahl");
    // With nothing on display there is nothing to clear, so F8 is hidden, yet the font is already
    // the one for numbers.
    QTest::newRow("nichts anzeigen")
        << false << false << false << 0 << "" << false << false << true;
    QTest::newRow("Startwert") << false << true << false << 0 << "45" << false << true << true;
    QTest::newRow("mit Aufruf starten")
        << true << true << false << 3 << "45" << true << true << true;
    // schussStand counts the shots already fired, and the text names the next one. Stands 0 to 9
    // give final shots 1 to 10; from 10 on the numbering begins again, so 10 gives shoot-off shot
    // 1 and 14 gives shot 5. The number is padded to two places.
    QTest::newRow("Finalschuss 1")
        << false << false << true << 0 << "Fertigmachen\nzum Finalschuss\nNr.  1" << false << true
        << false;
    QTest::newRow("Finalschuss 10")
        << false << false << true << 9 << "Fertigmachen\nzum Finalschuss\nNr. 10" << false << true
        << false;
    QTest::newRow("Stechschuss 1")
        << false << false << true << 10 << "Fertigmachen\nzum Stechschuss\nNr.  1" << false << true
        << false;
    QTest::newRow("Stechschuss 5")
        << false << false << true << 14 << "Fertigmachen\nzum Stechschuss\nNr.  5" << false << true
        << false;
}

void TestZeituhren::oeffnen() {
    QFETCH(bool, mitAufruf);
    QFETCH(bool, startwertAnzeigen);
    QFETCH(bool, schussnr);
    QFETCH(int, schussStand);
    QFETCH(QString, text);
    QFETCH(bool, laeuft);
    QFETCH(bool, leeren);
    QFETCH(bool, zahl);
    Schusszeituhr u;
    u.Oeffnen(Vorgaben(45, 0, mitAufruf, startwertAnzeigen, schussnr), schussStand, 1000ms);
    QCOMPARE(u.Text(), text);
    QCOMPARE(u.Laeuft(), laeuft);
    QCOMPARE(u.StartStoppText(),
             laeuft ? QStringLiteral("&Stopp F7") : QStringLiteral("&Start F7"));
    QCOMPARE(u.LeerenSichtbar(), leeren);
    QCOMPARE(u.Schriftart() == Schusszeituhr::Schrift::Zahl, zahl);
    // The counter is set on opening whatever is displayed, even when the display is empty or shows
    // the shot text: start value 45, next value 44.
    QCOMPARE(u.Zaehler(), 44);
    // Whatever was shown, F7 (or the start on opening) leads to 45 and a second later 44.
    if (!laeuft) u.StartStopp(1000ms);
    QCOMPARE(u.Text(), QStringLiteral("45"));
    QCOMPARE(u.Schriftart(), Schusszeituhr::Schrift::Zahl);
    QVERIFY(u.LeerenSichtbar());
    QVERIFY(u.Ticken(2000ms).Gezeigt);
    QCOMPARE(u.Text(), QStringLiteral("44"));
}

void TestZeituhren::pauseUndNeustart() {
    Schusszeituhr u;
    u.Oeffnen(Vorgaben(10, 0), 0, 0ms);
    u.StartStopp(0ms);
    u.Ticken(1000ms);
    u.Ticken(2000ms);
    QCOMPARE(u.Text(), QStringLiteral("8"));
    // The pause falls half a second after the tick at 2000 ms. That half second is not kept: after
    // resuming at 7300 ms the next value is due at 8300 ms, not at 7800 ms.
    u.StartStopp(2500ms); // pause
    QVERIFY(!u.Laeuft());
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Start F7"));
    QVERIFY(!u.Ticken(4000ms).Gezeigt);
    // Resuming shows the paused value until the next tick, a full second later.
    u.StartStopp(7300ms);
    QCOMPARE(u.Text(), QStringLiteral("8"));
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Stopp F7"));
    QVERIFY(!u.Ticken(8299ms).Gezeigt);
    QVERIFY(u.Ticken(8300ms).Gezeigt);
    QCOMPARE(u.Text(), QStringLiteral("7"));

    // F8 clears from running; F7 then starts again from the start value.
    u.Leeren();
    QVERIFY(!u.Laeuft());
    QCOMPARE(u.Text(), QString());
    // Clearing drops the paused position: the counter goes to -1, and the next F7 shows 10 again
    // instead of going on below 7.
    QCOMPARE(u.Zaehler(), -1);
    QVERIFY(!u.LeerenSichtbar());
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Start F7"));
    u.StartStopp(9000ms);
    QCOMPARE(u.Text(), QStringLiteral("10"));
    QVERIFY(u.LeerenSichtbar());
    u.Ticken(10000ms);
    QCOMPARE(u.Text(), QStringLiteral("9"));

    // Closing stops it; opening again begins anew from the settings.
    u.Schliessen();
    QVERIFY(!u.Laeuft());
    QVERIFY(!u.Ticken(11000ms).Gezeigt);
    u.Oeffnen(Vorgaben(10, 0), 0, 20000ms);
    QCOMPARE(u.Text(), QStringLiteral("10"));
    QCOMPARE(u.Zaehler(), 9);
}

void TestZeituhren::spaeteUndFrueheTakte() {
    Schusszeituhr u;
    u.Oeffnen(Vorgaben(30, 0), 0, 0ms);
    u.StartStopp(100ms);
    // Woken a little early: nothing is due yet, and the due instant stays put.
    QVERIFY(!u.Ticken(1099ms).Gezeigt);
    // NaechsterTakt is empty when the clock is not running, so it may be dereferenced only during
    // a run. Started at 100 ms, the first tick is due at 1100 ms.
    QCOMPARE(*u.NaechsterTakt(), 1100ms);
    QVERIFY(u.Ticken(1100ms).Gezeigt);
    QCOMPARE(u.Text(), QStringLiteral("29"));
    // The main thread was busy for 3.5 s: the late tick shows the value due now, with one
    // sound, and the next tick keeps the original beat.
    const auto spaet = u.Ticken(4600ms);
    QCOMPARE(u.Text(), QStringLiteral("26"));
    QCOMPARE(spaet.Ton, std::optional<Klang>(Klang::Beep));
    QCOMPARE(*u.NaechsterTakt(), 5100ms);
    QVERIFY(!u.Ticken(5099ms).Gezeigt);
    QVERIFY(u.Ticken(5100ms).Gezeigt);
    QCOMPARE(u.Text(), QStringLiteral("25"));
    // Woken long after the end: zero is shown with its sound, never skipped.
    const auto ende = u.Ticken(90s);
    QCOMPARE(u.Text(), QStringLiteral("0"));
    QCOMPARE(ende.Ton, std::optional<Klang>(Klang::Frage));
    QVERIFY(!u.Laeuft());
}

void TestZeituhren::vorbereitungZwanzigMinuten() {
    Vorbereitungsuhr u;
    u.Oeffnen(20);
    QCOMPARE(u.Text(), QStringLiteral("20:00"));
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Start F7"));
    u.StartStopp(20, 0ms);
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Stopp F7"));
    QStringList gezeigt{u.Text()};
    Millisekunden t{0};
    for (int i = 0; i < 3; ++i) {
        t += 1s;
        QVERIFY(u.Ticken(t));
        gezeigt << u.Text();
    }
    // The first tick repeats the full value, so this clock lags one second: after k seconds it
    // shows 1200 - (k - 1), which gives 19:58 at 3 s. The extra parentheses keep the commas in the
    // braces from splitting the macro's arguments.
    QCOMPARE(gezeigt, (QStringList{"20:00", "20:00", "19:59", "19:58"}));
    // The rest in one late jump each minute: every tick shows the value due at its moment.
    for (t = 60s; t <= 1140s; t += 60s)
        QVERIFY(u.Ticken(t));
    // At 1140 s, 1200 - 1139 = 61 seconds remain.
    QCOMPARE(u.Text(), QStringLiteral(" 1:01"));
    QVERIFY(u.Ticken(1200s));
    QCOMPARE(u.Text(), QStringLiteral(" 0:01"));
    QVERIFY(u.Laeuft());
    QVERIFY(!u.Ticken(1200999ms));
    // Because of the repeated first value, twenty minutes take 1201 s from start to 0:00.
    QVERIFY(u.Ticken(1201s));
    QCOMPARE(u.Text(), QStringLiteral(" 0:00"));
    QVERIFY(!u.Laeuft());
    QCOMPARE(u.StartStoppText(), QStringLiteral("&Start F7"));
    QVERIFY(!u.NaechsterTakt());
}

void TestZeituhren::vorbereitungStartStopp() {
    Vorbereitungsuhr u;
    u.Oeffnen(1);
    QCOMPARE(u.Text(), QStringLiteral(" 1:00"));
    u.StartStopp(1, 0ms);
    u.Ticken(1s);
    u.Ticken(2s);
    u.Ticken(3s);
    QCOMPARE(u.Text(), QStringLiteral(" 0:58"));
    // A stop keeps the value; the next start begins with the full start value.
    u.StartStopp(1, 3500ms);
    QVERIFY(!u.Laeuft());
    QCOMPARE(u.Text(), QStringLiteral(" 0:58"));
    QVERIFY(!u.Ticken(5s));
    u.StartStopp(1, 6000ms);
    QCOMPARE(u.Text(), QStringLiteral(" 1:00"));
    QVERIFY(u.Ticken(7s));
    QCOMPARE(u.Text(), QStringLiteral(" 1:00"));
    QVERIFY(u.Ticken(8s));
    QCOMPARE(u.Text(), QStringLiteral(" 0:59"));
    // A new start value resets to ready.
    u.Oeffnen(5);
    QVERIFY(!u.Laeuft());
    QCOMPARE(u.Text(), QStringLiteral(" 5:00"));
    // A foreign settings file may hold values the dialog never stores.
    u.Oeffnen(0);
    // Minutes are held within 1 to 30: 0 and -7 become 1, and 99 becomes 30.
    QCOMPARE(u.Text(), QStringLiteral(" 1:00"));
    u.Oeffnen(-7);
    QCOMPARE(u.Text(), QStringLiteral(" 1:00"));
    u.Oeffnen(99);
    QCOMPARE(u.Text(), QStringLiteral("30:00"));
}

void TestZeituhren::vorbereitungText_data() {
    QTest::addColumn<int>("sekunden");
    QTest::addColumn<QString>("text");
    QTest::newRow("20 Minuten") << 1200 << "20:00";
    // Minutes are padded with a space and seconds with a zero, both to two places: 545 = 9 * 60 +
    // 5 gives " 9:05".
    QTest::newRow("545 Sekunden") << 545 << " 9:05";
    QTest::newRow("1 Minute") << 60 << " 1:00";
    QTest::newRow("59 Sekunden") << 59 << " 0:59";
    QTest::newRow("null") << 0 << " 0:00";
}

void TestZeituhren::vorbereitungText() {
    QFETCH(int, sekunden);
    QFETCH(QString, text);
    QCOMPARE(VorbereitungsText(sekunden), text);
}

// The guiless main creates no GUI application, so the tests need no display. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestZeituhren)
#include "test_zeituhren.moc"
