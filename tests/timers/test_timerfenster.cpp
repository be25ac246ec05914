// The two countdown windows on a clock the test sets: what they show, play and report, the
// start value dialog, digits that fit the window at every size, and the event loop they run
// while a caller's machine goes on delivering.

#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/ausscheidungsbeispiel.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// Per-test surroundings. The windows under test keep references into z and p and a clock that
// reads jetzt, so each test declares its Umgebung before its windows: locals are destroyed in
// reverse order, and the windows go first.
struct Umgebung {
    QTemporaryDir dir;
    Zustand z;
    test::SkriptPlattform p;
    Millisekunden jetzt{100000};

    Umgebung() {
        KonfigVorgaben(z);
        // The settings path points into the temporary directory, so a start value saved by a test
        // touches no real settings file, and a test can tell from the file's existence whether
        // anything was written.
        z.KonfigdateiPfad = dir.filePath(QStringLiteral("Finaldat.cnf"));
        TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("C:\\Finale\\kreis.fin"));
    }
    Uhr uhr() {
        // The clock captures this and not a copy of jetzt: a later "u.jetzt += 1s" is seen by the
        // window at its next reading. The function may therefore not be called once this object is
        // gone.
        return [this] { return jetzt; };
    }
};

// Runs fn inside the next modal window's event loop, once it is the active modal widget.
template <class T, class F> void ImNaechstenDialog(F fn) {
    // Must be called directly before the line that opens the dialog. That line blocks in the modal
    // loop, and the zero timer fires in there. fn is copied into the timer, but what it captures
    // by reference stays valid, since the caller's frame is still waiting.
    QTimer::singleShot(0, [fn] {
        QTRY_VERIFY(qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr);
        auto* fenster = qobject_cast<T*>(QApplication::activeModalWidget());
        // Key presses and focus checks in fn need an active window.
        QApplication::setActiveWindow(fenster);
        fn(fenster);
        // A failed check returns early; the dialog must not stay open and hang the test.
        if (fenster->isVisible()) fenster->reject();
    });
}

// The texts the window reported to the followers, one entry per change of text.
QStringList Gemeldet(const QSignalSpy& spy) {
    // Neighbouring equal texts are merged, because the same text may be reported more than once,
    // for instance on opening and again on starting: "10", "10", "9" gives "10", "9". A text that
    // comes back after another one is kept as a new entry.
    QStringList texte;
    for (const QList<QVariant>& meldung : spy) {
        // Argument 1 of the signal is the text; argument 0 is the kind of time and argument 2
        // whether it is running.
        const QString text = meldung.at(1).toString();
        if (texte.isEmpty() || texte.constLast() != text) texte << text;
    }
    return texte;
}

// Counts down with both ends included: Zahlen(10, 0) has eleven entries, "10" to "0". With von
// below bis the list is empty.
QStringList Zahlen(int von, int bis) {
    QStringList l;
    for (int i = von; i >= bis; --i)
        l << QString::number(i);
    return l;
}

// The box around every pixel of the label that is not its background.
QRect Tinte(QLabel& label) {
    // Works on what is really painted, not on font metrics, so a clipped glyph shows up as ink at
    // the edge. The box is in image pixels, which match the label's own coordinates at a device
    // pixel ratio of 1.
    const QImage bild = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb grund = label.palette().color(QPalette::Window).rgb();
    QRect box;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb c = bild.pixel(x, y);
            // The differences of the three channels are added up, and only a sum above 60 counts
            // as ink: 20 in each channel is still background, 21 is not. This keeps the faintest
            // edge pixels of smoothed glyphs out of the box.
            if (std::abs(qRed(c) - qRed(grund)) + std::abs(qGreen(c) - qGreen(grund)) +
                    std::abs(qBlue(c) - qBlue(grund)) >
                60)
                box |= QRect(x, y, 1, 1);
        }
    // Stays a null rectangle if nothing was painted, which callers have to check before they
    // compare sizes.
    return box;
}

} // namespace

// Each test slot builds its own Umgebung, so the slots share no state and can run alone. A slot
// with a partner ending in _data runs once per row of that partner's table.
class TestTimerfenster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schusszeitZaehltToentUndMeldet();
    void schusszeitAnzeigeAusUndSchliessen();
    void schusszeitMitEchterUhrImZeitraffer();
    void vorbereitungZwanzigMinutenOhneTon();
    void startwertDialog_data();
    void startwertDialog();
    void startwertAbbrechenLaesstLaufen();
    void ziffernPassenInsFenster_data();
    void ziffernPassenInsFenster();
    void ziffernWachsenMitDemFenster();
    void aufruferEmpfaengtWaehrendTimerOffen_data();
    void aufruferEmpfaengtWaehrendTimerOffen();
    void ausscheidungsfinaleNimmtDieZeitenDesAblaufs();
};

void TestTimerfenster::schusszeitZaehltToentUndMeldet() {
    Umgebung u;
    u.z.Konfiguration.TimerStartwert = 10;
    u.z.Konfiguration.TimerTon = 0;
    // Any value but 0 will do: closing the window has to set it back to 0, which is checked at the
    // end.
    u.z.AktTeilnehmer = 3;
    TFormTimer f(u.z, u.p);
    f.SetzeUhr(u.uhr());
    // Connected before show(), so that the start value reported on opening is recorded too.
    QSignalSpy spy(u.z.Melder.get(), &Aenderungsmelder::Zeitanzeige);
    f.show();
    QApplication::setActiveWindow(&f);
    QCOMPARE(f.windowTitle(), QStringLiteral("Timer [C:\\Finale\\kreis.fin]"));
    QCOMPARE(f.Label1()->text(), QStringLiteral("10"));
    QCOMPARE(f.Stop1()->text(), QStringLiteral("&Start F7"));
    QVERIFY(f.LeerenF81()->isVisible());
    QVERIFY(!f.TimerAn());

    QTest::keyClick(&f, Qt::Key_F7);
    QCOMPARE(f.Stop1()->text(), QStringLiteral("&Stopp F7"));
    QVERIFY(f.TimerAn());
    for (int i = 0; i < 10; ++i) {
        // Clock first, then the tick: Timer1Timer works out the remaining time from the clock, so
        // a tick without a moved clock would count nothing down.
        u.jetzt += 1s;
        f.Timer1Timer();
    }
    QCOMPARE(f.Label1()->text(), QStringLiteral("0"));
    QCOMPARE(f.Stop1()->text(), QStringLiteral("&Start F7"));
    QVERIFY(!f.TimerAn());
    // Ten steps make ten sounds: a beep at each of 9 to 1, and the different closing sound at 0.
    // The start value 10 itself is silent.
    QList<Klang> erwartet(9, Klang::Beep);
    erwartet << Klang::Frage;
    QCOMPARE(u.p.klaenge, erwartet);
    // Opening and starting both show "10"; Gemeldet merges them, which leaves eleven texts for ten
    // steps.
    QCOMPARE(Gemeldet(spy), Zahlen(10, 0));
    QCOMPARE(spy.constLast().at(0).value<Zeitart>(), Zeitart::Schusszeit);
    // The last report already says that the time is no longer running, so followers do not go on
    // counting at 0.
    QCOMPARE(spy.constLast().at(2).toBool(), false);

    QTest::keyClick(&f, Qt::Key_F1);
    QCOMPARE(u.p.hilfeThemen, QList<int>{23});
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    // Escape closes the window, and closing clears both the current participant and the time shown
    // to the followers.
    QCOMPARE(u.z.AktTeilnehmer, 0);
    QCOMPARE(u.z.Melder->AktuelleZeitart(), Zeitart::Keine);
    QCOMPARE(u.z.Melder->AktuelleZeit(), QString());
}

void TestTimerfenster::schusszeitAnzeigeAusUndSchliessen() {
    Umgebung u;
    u.z.Konfiguration.TimerStartwert = 30;
    u.z.Konfiguration.TimerTon = 9;
    // With the start value hidden and the shot number shown, the window opens on the call to get
    // ready in place of "30".
    u.z.Konfiguration.TimerStartwertAnzeigen = 0;
    u.z.Konfiguration.TimerSchussnrAnzeigen = 1;
    u.z.TeilnehmerAnzahl = 1;
    // Schuss counts from 0, so a result at index 3 is the fourth shot and the call names number 5.
    u.z.WettkampfDaten.Teilnehmer[0].Schuss[3].Ringe = 1000; // four shots fired
    TFormTimer f(u.z, u.p);
    f.SetzeUhr(u.uhr());
    f.show();
    QApplication::setActiveWindow(&f);
    QCOMPARE(f.Label1()->text(), QStringLiteral("Fertigmachen\nzum Finalschuss\nNr.  5"));
    QCOMPARE(u.z.Melder->AktuelleZeit(), f.Label1()->text());
    // Kept for comparison: the three lines of the call need a smaller font than the two digits
    // that replace them on starting.
    const int textGroesse = f.Label1()->font().pixelSize();

    QTest::keyClick(&f, Qt::Key_F7);
    QCOMPARE(f.Label1()->text(), QStringLiteral("30"));
    QVERIFY(f.Label1()->font().pixelSize() > textGroesse);
    u.jetzt += 1s;
    f.Timer1Timer();
    QCOMPARE(f.Label1()->text(), QStringLiteral("29"));
    QVERIFY(u.z.Melder->ZeitLaeuft());

    // F8: off, empty, the item hides; F7 starts afresh from the start value.
    QTest::keyClick(&f, Qt::Key_F8);
    // F8 clears the followers' display as well as the label; both have to be empty, and the time
    // no longer marked as running.
    QCOMPARE(f.Label1()->text(), QString());
    QVERIFY(!f.LeerenF81()->isVisible());
    QVERIFY(!f.TimerAn());
    QCOMPARE(f.Stop1()->text(), QStringLiteral("&Start F7"));
    QCOMPARE(u.z.Melder->AktuelleZeit(), QString());
    QVERIFY(!u.z.Melder->ZeitLaeuft());
    QTest::keyClick(&f, Qt::Key_F7);
    // 30 and not 29: the count that F8 broke off is not resumed.
    QCOMPARE(f.Label1()->text(), QStringLiteral("30"));
    QVERIFY(f.LeerenF81()->isVisible());
    u.jetzt += 1s;
    f.Timer1Timer();
    QCOMPARE(f.Label1()->text(), QStringLiteral("29"));

    // Closing while it counts stops it; the next opening begins anew from the settings.
    f.Ende1()->trigger();
    QVERIFY(!f.isVisible());
    QVERIFY(!f.TimerAn());
    // The clock moves on while the window is closed. A countdown left running would show up here
    // as a smaller number instead of the call.
    u.jetzt += 5s;
    f.show();
    QCOMPARE(f.Label1()->text(), QStringLiteral("Fertigmachen\nzum Finalschuss\nNr.  5"));
    QVERIFY(!f.TimerAn());
    QVERIFY(u.p.klaenge.isEmpty());
    f.hide();
}

void TestTimerfenster::schusszeitMitEchterUhrImZeitraffer() {
    // The real clock fifty times faster: ten seconds pass in 200 ms, through the window's own
    // wake-ups in the event loop.
    Umgebung u;
    // Starting from 10 keeps the run short; at fifty times the speed each displayed second lasts
    // just 20 ms.
    u.z.Konfiguration.TimerStartwert = 10;
    u.z.Konfiguration.TimerTon = 8;
    TFormTimer f(u.z, u.p);
    const Millisekunden anfang = MonotoneZeit();
    // The factor stands twice, in the clock function and as the second argument, and both must
    // agree: the wake-ups have to come as much closer together as the clock runs faster.
    f.SetzeUhr([anfang] { return (MonotoneZeit() - anfang) * 50; }, 50);
    QSignalSpy spy(u.z.Melder.get(), &Aenderungsmelder::Zeitanzeige);
    f.show();
    f.Stop1Click();
    // The wait itself runs the event loop that the window's wake-ups need. Five seconds are 25
    // times the expected 200 ms, which leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(f.Label1()->text(), QStringLiteral("0"), 5000);
    QVERIFY(!f.TimerAn());
    // No second may be skipped, even though the ticks now come from real wake-ups.
    QCOMPARE(Gemeldet(spy), Zahlen(10, 0));
    // With TimerTon at 8 the beeps from 9 to 1 are absent and just the closing sound is left,
    // unlike the run with 0 above.
    QCOMPARE(u.p.klaenge, QList<Klang>{Klang::Frage});
    f.hide();
}

void TestTimerfenster::vorbereitungZwanzigMinutenOhneTon() {
    Umgebung u;
    u.z.Konfiguration.VorbereitungMinuten = 20;
    TFormVbTimer f(u.z, u.p);
    f.SetzeUhr(u.uhr());
    // Before the first show() the menu text has no accelerator mark; opening the window sets it to
    // "&Start F7".
    QCOMPARE(f.Start1()->text(), QStringLiteral("Start F7"));
    QSignalSpy spy(u.z.Melder.get(), &Aenderungsmelder::Zeitanzeige);
    f.show();
    QApplication::setActiveWindow(&f);
    QCOMPARE(f.windowTitle(), QStringLiteral("Vorbereitungszeit"));
    QCOMPARE(f.Label1()->text(), QStringLiteral("20:00"));
    QCOMPARE(f.Start1()->text(), QStringLiteral("&Start F7"));
    QCOMPARE(f.Label1()->palette().color(QPalette::WindowText), QColor(64, 0, 64));

    QTest::keyClick(&f, Qt::Key_F7);
    QCOMPARE(f.Start1()->text(), QStringLiteral("&Stopp F7"));
    const Millisekunden start = u.jetzt;
    QStringList ersteTakte;
    // The limit of 1300 s ends the loop if the countdown never stops; the check for 1201 s below
    // then fails instead of the test hanging.
    while (f.Uhrwerk().Laeuft() && u.jetzt - start < 1300s) {
        u.jetzt += 1s;
        f.Timer1Timer();
        if (ersteTakte.size() < 3) ersteTakte << f.Label1()->text();
        // The first tick still shows 20:00, so the display runs one second behind the elapsed
        // time: after 1200 s it reads 0:01, and 0:00 comes at 1201 s.
        if (u.jetzt - start == 1200s) QCOMPARE(f.Label1()->text(), QStringLiteral(" 0:01"));
    }
    QCOMPARE(ersteTakte, (QStringList{"20:00", "19:59", "19:58"}));
    QCOMPARE(u.jetzt - start, 1201s);
    QCOMPARE(f.Label1()->text(), QStringLiteral(" 0:00"));
    QCOMPARE(f.Start1()->text(), QStringLiteral("&Start F7"));
    QVERIFY(!f.TimerAn());
    QVERIFY(u.p.klaenge.isEmpty());
    // 20:00 down to 0:00 are 1200 + 1 different texts, so each second was reported.
    QCOMPARE(Gemeldet(spy).size(), 1201);
    QCOMPARE(spy.constLast().at(0).value<Zeitart>(), Zeitart::Vorbereitung);

    // F7 after the end starts again from the full value; F7 while running stops it there.
    QTest::keyClick(&f, Qt::Key_F7);
    QCOMPARE(f.Label1()->text(), QStringLiteral("20:00"));
    u.jetzt += 3s;
    f.Timer1Timer();
    // A single tick after three seconds catches up in one go: 1201 - 3 = 1198 s, which is 19:58.
    QCOMPARE(f.Label1()->text(), QStringLiteral("19:58"));
    QTest::keyClick(&f, Qt::Key_F7);
    QVERIFY(!f.TimerAn());
    QCOMPARE(f.Label1()->text(), QStringLiteral("19:58"));

    QTest::keyClick(&f, Qt::Key_F1);
    QCOMPARE(u.p.hilfeThemen, QList<int>{25});
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(u.z.Melder->AktuelleZeitart(), Zeitart::Keine);
}

// Covers both limits of the allowed 1 to 30 minutes, and input that the field itself cuts down: of
// "123" the first two digits are kept, and of "a5" just the 5. A refused value has 0 in the second
// column, which then also decides what the test expects of the dialog and the file.
void TestTimerfenster::startwertDialog_data() {
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<int>("minuten"); // 0: refused with a notice
    QTest::addColumn<bool>("laeuft"); // the countdown runs while the value is changed
    QTest::newRow("leer") << "" << 0 << false;
    QTest::newRow("0") << "0" << 0 << false;
    QTest::newRow("7") << "7" << 7 << false;
    QTest::newRow("30") << "30" << 30 << false;
    QTest::newRow("45") << "45" << 0 << false;
    QTest::newRow("45 beim Zaehlen") << "45" << 0 << true;
    QTest::newRow("99") << "99" << 0 << false;
    QTest::newRow("dritte Ziffer") << "123" << 12 << false;
    QTest::newRow("Buchstaben") << "a5" << 5 << false;
    QTest::newRow("7 beim Zaehlen") << "7" << 7 << true;
}

// Runs the countdown for five seconds, stops it unless the row wants it running, then opens the
// dialog with F8 and types the row's input. What the dialog did is noted in locals and checked
// after it has closed.
void TestTimerfenster::startwertDialog() {
    QFETCH(QString, eingabe);
    QFETCH(int, minuten);
    QFETCH(bool, laeuft);
    Umgebung u;
    u.z.Konfiguration.VorbereitungMinuten = 20;
    TFormVbTimer f(u.z, u.p);
    f.SetzeUhr(u.uhr());
    f.show();
    QApplication::setActiveWindow(&f);
    f.Start1Click();
    u.jetzt += 5s;
    f.Timer1Timer();
    QVERIFY(f.TimerAn());
    if (!laeuft) f.Start1Click();
    // 1201 - 5 = 1196 s, so 19:56 at this point. The label must still show this if the value is
    // refused or the countdown is running.
    const QString stand = f.Label1()->text();

    QString vorher;
    bool offenNachOk = false;
    // The answer to the notice is queued just for rows that expect one. A notice in another row
    // would find no answer and be caught by the check of unbeantwortet.
    if (minuten == 0) u.p.antworten << KnopfOk;
    ImNaechstenDialog<TFormVbTimerStartWert>([&](TFormVbTimerStartWert* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Startwert Vorbereitungszeit"));
        // Wide enough for its title in bold beside the icon and three buttons; the fields
        // stay in the middle.
        QFont fett = QApplication::font();
        fett.setBold(true);
        QVERIFY(QFontMetrics(fett).horizontalAdvance(d->windowTitle()) + 100 <= d->width());
        QCOMPARE(d->height(), 96);
        // The sum of the two centres equals the width if the buttons lie symmetrically about the
        // middle; 2 in the sum is one pixel of offset.
        QVERIFY(qAbs(d->OKBtn()->geometry().center().x() + d->CancelBtn()->geometry().center().x() -
                     d->width()) <= 2);
        vorher = d->MaskEditVbZeit()->text();
        // The shown value is selected: what the operator types replaces it.
        QVERIFY(d->MaskEditVbZeit()->hasFocus());
        // Waited for, as the selection may come only after the field has received focus.
        QTRY_COMPARE(d->MaskEditVbZeit()->selectedText(), QStringLiteral("20"));
        // Typing nothing would leave the old "20" in place, so the empty row has to delete the
        // selected text itself.
        if (eingabe.isEmpty()) QTest::keyClick(d->MaskEditVbZeit(), Qt::Key_Delete);
        QTest::keyClicks(d->MaskEditVbZeit(), eingabe);
        QTest::keyClick(d->MaskEditVbZeit(), Qt::Key_Return); // the default button
        // Has to be noted before Cancel is clicked, since afterwards the dialog is closed in
        // either case.
        offenNachOk = d->isVisible();
        if (offenNachOk) d->CancelBtn()->click();
    });
    // Blocks until the dialog is closed; the function queued above runs during this call.
    QTest::keyClick(&f, Qt::Key_F8);
    QCOMPARE(vorher, QStringLiteral("20"));
    QVERIFY(!u.p.unbeantwortet);
    if (minuten == 0) {
        // Said, and kept open for a correction; nothing changed.
        QVERIFY(offenNachOk);
        QCOMPARE(u.p.fragen.size(), 1);
        QCOMPARE(u.p.letzterText(),
                 QStringLiteral("Die Vorbereitungszeit ist 1 bis 30 Minuten lang."));
        QCOMPARE(int(u.z.Konfiguration.VorbereitungMinuten), 20);
        // The file is written just for an accepted value, so after a refusal it must not exist at
        // all.
        QVERIFY(!QFile::exists(u.z.KonfigdateiPfad));
    } else {
        QVERIFY(!offenNachOk);
        QCOMPARE(int(u.z.Konfiguration.VorbereitungMinuten), minuten);
        // The settings file holds the new value at once.
        Zustand gelesen;
        // Read into a fresh Zustand, so that the value can come only from the file and not from
        // the memory of u.z.
        QVERIFY(KonfigLesen(gelesen, u.z.KonfigdateiPfad));
        QCOMPARE(int(gelesen.Konfiguration.VorbereitungMinuten), minuten);
    }
    QCOMPARE(f.TimerAn(), laeuft);
    if (laeuft || minuten == 0) {
        // The countdown is left alone.
        QCOMPARE(f.Label1()->text(), stand);
    } else {
        QCOMPARE(f.Start1()->text(), QStringLiteral("&Start F7"));
        // A stopped timer shows the new start value at once: 7 minutes are 420 s.
        QCOMPARE(f.Label1()->text(), VorbereitungsText(minuten * 60));
    }
    if (laeuft) {
        u.jetzt += 1s;
        f.Timer1Timer();
        // Shows that the countdown is really still moving, not merely marked as running.
        QVERIFY(f.Label1()->text() != stand);
    }
    f.hide();
}

// Leaves the dialog once with Escape and once with the Cancel button. Neither may store the typed
// value or disturb the running countdown.
void TestTimerfenster::startwertAbbrechenLaesstLaufen() {
    Umgebung u;
    u.z.Konfiguration.VorbereitungMinuten = 10;
    TFormVbTimer f(u.z, u.p);
    f.SetzeUhr(u.uhr());
    f.show();
    QApplication::setActiveWindow(&f);
    f.Start1Click();
    u.jetzt += 3s;
    f.Timer1Timer();
    QCOMPARE(f.Label1()->text(), QStringLiteral(" 9:58"));

    ImNaechstenDialog<TFormVbTimerStartWert>([&](TFormVbTimerStartWert* d) {
        // It goes on counting while the dialog is open.
        u.jetzt += 1s;
        // The tick is driven from inside the dialog's modal loop, so the label goes from 9:58 to
        // 9:57 before the dialog closes.
        f.Timer1Timer();
        QTest::keyClicks(d->MaskEditVbZeit(), QStringLiteral("25"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    f.Startzeit1Click();
    QCOMPARE(int(u.z.Konfiguration.VorbereitungMinuten), 10);
    QVERIFY(!QFile::exists(u.z.KonfigdateiPfad));
    QVERIFY(f.TimerAn());
    QCOMPARE(f.Label1()->text(), QStringLiteral(" 9:57"));
    u.jetzt += 1s;
    f.Timer1Timer();
    QCOMPARE(f.Label1()->text(), QStringLiteral(" 9:56"));

    ImNaechstenDialog<TFormVbTimerStartWert>(
        [](TFormVbTimerStartWert* d) { d->CancelBtn()->click(); });
    f.Startzeit1Click();
    QVERIFY(f.TimerAn());
    f.hide();
}

// The sizes are chosen so that sometimes the width and sometimes the height limits the font:
// 1400x160 is flat, 160x700 narrow. An empty text means that the wording is not checked, just how
// it fits.
void TestTimerfenster::ziffernPassenInsFenster_data() {
    QTest::addColumn<bool>("vorbereitung");
    QTest::addColumn<bool>("schussnr");
    QTest::addColumn<QSize>("groesse");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("startwert");
    const QSize klein(330, 280), gross(1920, 1080);
    QTest::newRow("Schusszeit 330x280") << false << false << klein << "75" << 75;
    QTest::newRow("Schusszeit 1920x1080") << false << false << gross << "75" << 75;
    QTest::newRow("Schusszeit winzig") << false << false << QSize(140, 90) << "75" << 75;
    QTest::newRow("Schusszeit flach") << false << false << QSize(1400, 160) << "75" << 75;
    QTest::newRow("Schusszeit schmal") << false << false << QSize(160, 700) << "75" << 75;
    // A foreign settings file may hold a start value of three digits.
    QTest::newRow("Schusszeit dreistellig") << false << false << klein << "120" << 120;
    QTest::newRow("Fertigmachen 330x280") << false << true << klein << "" << 75;
    QTest::newRow("Fertigmachen 1920x1080") << false << true << gross << "" << 75;
    QTest::newRow("Fertigmachen winzig") << false << true << QSize(150, 120) << "" << 75;
    QTest::newRow("Vorbereitung 400x250") << true << false << QSize(400, 250) << "10:00" << 75;
    QTest::newRow("Vorbereitung 330x280") << true << false << klein << "10:00" << 75;
    QTest::newRow("Vorbereitung 1920x1080") << true << false << gross << "10:00" << 75;
    QTest::newRow("Vorbereitung winzig") << true << false << QSize(150, 90) << "10:00" << 75;
}

void TestTimerfenster::ziffernPassenInsFenster() {
    QFETCH(bool, vorbereitung);
    QFETCH(bool, schussnr);
    QFETCH(QSize, groesse);
    QFETCH(QString, text);
    QFETCH(int, startwert);
    Umgebung u;
    u.z.Konfiguration.TimerStartwert = startwert;
    u.z.Konfiguration.TimerSchussnrAnzeigen = schussnr;
    // The two settings are set against each other, so the window opens either on the number or on
    // the call.
    u.z.Konfiguration.TimerStartwertAnzeigen = !schussnr;
    // Owns whichever window is built; label belongs to that window and is valid only as long as f
    // holds it.
    std::unique_ptr<QDialog> f;
    QLabel* label = nullptr;
    if (vorbereitung) {
        // The minutes are not set in this test: the "10:00" of the rows comes from the defaults
        // that KonfigVorgaben fills in.
        auto* vb = new TFormVbTimer(u.z, u.p);
        label = vb->Label1();
        f.reset(vb);
    } else {
        auto* timer = new TFormTimer(u.z, u.p);
        label = timer->Label1();
        f.reset(timer);
    }
    f->show();
    f->resize(groesse);
    // The window system may apply a new size late. The events handled after it let the layout and
    // the font follow before the label is painted.
    QTRY_COMPARE(f->size(), groesse);
    QCoreApplication::processEvents();
    if (!text.isEmpty()) QCOMPARE(label->text(), text);
    const QRect tinte = Tinte(*label);
    // An empty box would pass the check for touching the edge, so it is ruled out first.
    QVERIFY(!tinte.isEmpty());
    // Nothing touches the label's edge (a clipped glyph would), and the text fills it well.
    QVERIFY2(QRect(label->rect()).adjusted(1, 1, -1, -1).contains(tinte),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(tinte.width())
                            .arg(tinte.height())
                            .arg(label->width())
                            .arg(label->height())));
    // One direction is enough: in a flat window the height limits the digits, which then cover
    // little of the width, and in a narrow one it is the other way round.
    QVERIFY(tinte.width() > label->width() / 3 || tinte.height() > label->height() / 3);
    f->hide();
}

void TestTimerfenster::ziffernWachsenMitDemFenster() {
    Umgebung u;
    TFormTimer f(u.z, u.p);
    f.show();
    f.resize(330, 280);
    QTRY_COMPARE(f.size(), QSize(330, 280));
    const int klein = Tinte(*f.Label1()).height();
    f.resize(1920, 1080);
    QTRY_COMPARE(f.size(), QSize(1920, 1080));
    const int gross = Tinte(*f.Label1()).height();
    // The height of the window grows by 1080 / 280, about 3.9, and the width by about 5.8. Asking
    // for more than 3 leaves room for parts that do not grow, such as the menu bar.
    QVERIFY2(gross > 3 * klein, qPrintable(QStringLiteral("%1 -> %2").arg(klein).arg(gross)));
    f.hide();
}

void TestTimerfenster::aufruferEmpfaengtWaehrendTimerOffen_data() {
    QTest::addColumn<bool>("vorbereitung");
    QTest::newRow("Schusszeit") << false;
    QTest::newRow("Vorbereitung") << true;
}

void TestTimerfenster::aufruferEmpfaengtWaehrendTimerOffen() {
    // A machine's worker hands its shots to the main thread as queued calls; the timer's modal
    // loop must run them while it is shown.
    QFETCH(bool, vorbereitung);
    Umgebung u;
    QWidget aufrufer;
    aufrufer.setGeometry(120, 60, 600, 480);
    aufrufer.show();
    TFormTimer timer(u.z, u.p, &aufrufer);
    TFormVbTimer vb(u.z, u.p, &aufrufer);
    // Both windows exist, but just the one under test is shown; the reference lets the queued
    // calls ask for its visibility without knowing which it is.
    QDialog& fenster = vorbereitung ? static_cast<QDialog&>(vb) : timer;

    QObject empfaenger;
    int empfangen = 0;
    bool warOffen = true;
    QPoint mitte;
    std::thread arbeiter;
    ImNaechstenDialog<QDialog>([&](QDialog* d) {
        // Measured while the window is open, for the check that it is centred over its caller.
        mitte = d->frameGeometry().center();
        // Started only once the dialog is up, so that the calls arrive while its modal loop is
        // running.
        arbeiter = std::thread([&] {
            for (int i = 0; i < 5; ++i)
                QMetaObject::invokeMethod(
                    &empfaenger,
                    [&] {
                        // Runs in the main thread, where empfaenger lives, not in the worker. That
                        // is why the counter and the flag need no lock.
                        ++empfangen;
                        warOffen = warOffen && fenster.isVisible();
                    },
                    Qt::QueuedConnection);
        });
        QTRY_COMPARE(empfangen, 5);
        d->reject();
    });
    if (vorbereitung)
        vb.Zeigen(&aufrufer);
    else
        timer.Zeigen(&aufrufer);
    // The worker has to be joined before its std::thread is destroyed, as destroying a joinable
    // one ends the program.
    arbeiter.join();
    QCOMPARE(empfangen, 5);
    QVERIFY(warOffen);
    QVERIFY((mitte - aufrufer.frameGeometry().center()).manhattanLength() <= 2);
}

void TestTimerfenster::ausscheidungsfinaleNimmtDieZeitenDesAblaufs() {
    Umgebung u;
    u.z.Konfiguration.TimerStartwert = 75;
    u.z.Konfiguration.TimerTon = 9;
    u.z.Konfiguration.VorbereitungMinuten = 20;
    // Ten shots are in, so the course stands at the single shots: 50 s, different from the 75 s of
    // the settings.
    u.z.Ausscheidung = test::AusscheidungsBeispiel(10);

    // F6 opens it on the single shot's 50 s; the settings' 75 s are the classic final's.
    TFormTimer f(u.z, u.p);
    f.SetzeUhr(u.uhr());
    f.show();
    QCOMPARE(f.Label1()->text(), QStringLiteral("50"));
    // The window is closed before Starten, which has to open it by itself.
    f.close();

    // "Start" from the command panel: the window comes up without blocking and counts at once,
    // from the value handed over (an operator's change of the 250 s of a series).
    QWidget panel;
    f.Starten(240, &panel);
    QVERIFY(f.isVisible());
    QVERIFY(!f.isModal());
    QVERIFY(f.TimerAn());
    QCOMPARE(f.Label1()->text(), QStringLiteral("240"));
    u.jetzt += 1s;
    f.Timer1Timer();
    u.jetzt += 1s;
    f.Timer1Timer();
    QCOMPARE(f.Label1()->text(), QStringLiteral("238"));
    f.Anhalten();
    QVERIFY(!f.Uhrwerk().Laeuft());
    // Stopping leaves the time reached on display; it neither clears it nor returns to the start
    // value.
    QCOMPARE(f.Label1()->text(), QStringLiteral("238"));
    // The next opening starts again from where the final stands.
    f.close();
    f.show();
    // The 240 s handed over held just for that one start and are not kept.
    QCOMPARE(f.Label1()->text(), QStringLiteral("50"));
    f.close();

    // The preparation timer takes the course's 5 minutes; F8 changes them for this final and
    // leaves the settings' 20 minutes alone.
    TFormVbTimer vb(u.z, u.p);
    vb.SetzeUhr(u.uhr());
    vb.show();
    QApplication::setActiveWindow(&vb);
    QCOMPARE(vb.Label1()->text(), QStringLiteral(" 5:00"));
    ImNaechstenDialog<TFormVbTimerStartWert>([](TFormVbTimerStartWert* d) {
        // Trimmed because the field may pad a single digit with a space.
        QCOMPARE(d->MaskEditVbZeit()->text().trimmed(), QStringLiteral("5"));
        d->MaskEditVbZeit()->setText(QStringLiteral("3"));
        d->OKBtnClick();
    });
    vb.Startzeit1Click();
    // The timer is not running, so the new value appears at once.
    QCOMPARE(vb.Label1()->text(), QStringLiteral(" 3:00"));
    QCOMPARE(int(u.z.Konfiguration.VorbereitungMinuten), 20);
    vb.Anhalten();
    QVERIFY(!vb.Uhrwerk().Laeuft());
    // Started by the panel, it takes the three minutes set with F8 and not the course's five: the
    // change outlasts the dialog and a stop.
    vb.Starten(nullptr);
    QVERIFY(vb.Uhrwerk().Laeuft());
    QCOMPARE(vb.Label1()->text(), QStringLiteral(" 3:00"));
    vb.Anhalten();
    QVERIFY(!vb.Uhrwerk().Laeuft());
}

// Starts a QApplication, which the widgets need. The moc file has to be included after it because
// the class with Q_OBJECT is declared in a .cpp and not in a header.
QTEST_MAIN(TestTimerfenster)
#include "test_timerfenster.moc"
