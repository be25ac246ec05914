// The audience display on a real X server with two screens: it opens on the second screen,
// the operator keeps the focus and goes on typing, and what is stored shows on the display.

#include "audience/zuschauerfenster.h"
#include "timers/kommandofenster.h"
#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/ausscheidungsbeispiel.h"
#include "support/skriptplattform.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace tarvik;

namespace {

void Finale(Zustand& z) {
    KonfigVorgaben(z);
    NeueFinaldaten(z, QDate(2026, 3, 7));
    for (int t = 0; t < 3; ++t) {
        TTeilnehmerSatz& s = z.WettkampfDaten.Teilnehmer[t];
        s.StartNr = t + 1;
        TextSchreiben(s.Name, QStringLiteral("Finalist %1").arg(t + 1));
        s.VorkampfErgebnis = 390 + t;
        s.VorkampfSchuss = 40;
        s.Markiert = 1;
    }
    z.TeilnehmerAnzahl = 3;
}

// Share of yellow pixels in the right third of what the screen shows in the window.
double GelbAufDemBildschirm(TFormZuschauer& f) {
    const QImage bild = f.screen()->grabWindow(f.winId()).toImage();
    if (bild.isNull()) return -1;
    int gelb = 0;
    int alle = 0;
    for (int y = 0; y < bild.height(); y += 4)
        for (int x = bild.width() * 2 / 3; x < bild.width(); x += 4) {
            ++alle;
            const QColor c = bild.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 60) ++gelb;
        }
    return alle ? double(gelb) / alle : 0;
}

// Share of the range command's green in what the screen shows in the window.
double GruenAufDemBildschirm(TFormZuschauer& f) {
    const QImage bild = f.screen()->grabWindow(f.winId()).toImage();
    if (bild.isNull()) return -1;
    int gruen = 0;
    int alle = 0;
    for (int y = 0; y < bild.height(); y += 4)
        for (int x = 0; x < bild.width(); x += 4) {
            ++alle;
            if ((bild.pixel(x, y) & 0xFFFFFF) == 0x005A28) ++gruen;
        }
    return alle ? double(gruen) / alle : 0;
}

} // namespace

class TestZuschauerBildschirme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void zweiterBildschirmOhneFokusraub();
    void kommandosMitDerAnzeigeAufDemZweitenBildschirm();
};

void TestZuschauerBildschirme::zweiterBildschirmOhneFokusraub() {
    const QList<QScreen*> bildschirme = QGuiApplication::screens();
    QCOMPARE(bildschirme.size(), 2);

    Zustand z;
    Finale(z);
    test::SkriptPlattform p;

    QWidget bediener;
    auto* eingabe = new QLineEdit(&bediener);
    (new QVBoxLayout(&bediener))->addWidget(eingabe);
    bediener.resize(400, 200);
    bediener.show();
    bediener.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bediener));
    eingabe->setFocus();

    TFormZuschauer anzeige(z);
    anzeige.Oeffnen();
    QVERIFY(QTest::qWaitForWindowExposed(&anzeige));
    QVERIFY(anzeige.Vollbild());
    QCOMPARE(anzeige.screen(), bildschirme.at(1));
    QTRY_COMPARE(anzeige.geometry(), bildschirme.at(1)->geometry());
    QCOMPARE(bediener.screen(), bildschirme.at(0));

    // The operator's window keeps the focus: what he types goes on reaching his field.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), &bediener);
    QCOMPARE(QApplication::focusWidget(), eingabe);
    QTest::keyClicks(eingabe, QStringLiteral("10.4"));
    QCOMPARE(eingabe->text(), QStringLiteral("10.4"));

    // A stored shot reaches the display.
    z.WettkampfDaten.Teilnehmer[1].Schuss[0].Ringe = 1040;
    FinaleGeaendert(z, p, Aenderung::Schuss, 1, 0);
    QCOMPARE(anzeige.Ansicht().BisSchuss(), 1);
    QCOMPARE(anzeige.Ansicht().Ergebnis().Rangfolge[0], 1); // 391 + 10.4 leads

    // The countdown shows on the screen itself: yellow digits on the right.
    QTRY_VERIFY(GelbAufDemBildschirm(anzeige) < 0.005);
    z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("50"), true);
    QTRY_VERIFY(GelbAufDemBildschirm(anzeige) > 0.01);
    QCOMPARE(QApplication::activeWindow(), &bediener);
    z.Melder->MeldeZeit(Zeitart::Keine, {}, false);
    QTRY_VERIFY(GelbAufDemBildschirm(anzeige) < 0.005);
}

void TestZuschauerBildschirme::kommandosMitDerAnzeigeAufDemZweitenBildschirm() {
    Zustand z;
    KonfigVorgaben(z);
    z.Ausscheidung = test::AusscheidungsBeispiel(10);
    test::SkriptPlattform p;
    TFormTimer timer(z, p);
    TFormVbTimer vorbereitung(z, p);
    TFormKommandos kommandos(z);
    kommandos.SetzeTimer(&timer, &vorbereitung);
    kommandos.Oeffnen(nullptr);
    QVERIFY(QTest::qWaitForWindowActive(&kommandos));

    TFormZuschauer anzeige(z);
    anzeige.Oeffnen();
    QVERIFY(QTest::qWaitForWindowExposed(&anzeige));
    QCOMPARE(anzeige.screen(), QGuiApplication::screens().at(1));
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), &kommandos);

    // Enter gives "Laden": it stands large on the audience's screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(z.Melder->AktuellesKommando(),
             QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));
    QTRY_VERIFY(GruenAufDemBildschirm(anzeige) > 0.05);
    // "Start": the shot timer comes up with the single shot's 50 s and counts, the digits show
    // on the audience's screen, and the keyboard stays with the panel for the "Stopp".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(timer.isVisible());
    QVERIFY(timer.Uhrwerk().Laeuft());
    QCOMPARE(timer.Uhrwerk().Startwert(), 50);
    QTRY_VERIFY(GelbAufDemBildschirm(anzeige) > 0.01);
    QTRY_COMPARE(QApplication::activeWindow(), &kommandos);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!timer.Uhrwerk().Laeuft());
    QCOMPARE(z.Melder->AktuellesKommando(), QStringLiteral("Stopp"));
    timer.close();
}

QTEST_MAIN(TestZuschauerBildschirme)
#include "test_zuschauer_bildschirme.moc"
