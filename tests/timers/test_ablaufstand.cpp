// Where the elimination final stands, across its whole course: the timers' start values, the
// next-shot text and the range commands of each stretch, and the command panel's logic when
// shots come in early or a stretch was begun before the program was started.

#include "timers/ablaufstand.h"

#include "core/konfiguration.h"
#include "core/zustand.h"
#include "support/ausscheidungsbeispiel.h"

#include <QTest>

using namespace tarvik;

namespace {

QString ArtName(Abschnittsart a) {
    switch (a) {
    case Abschnittsart::Serie:
        return QStringLiteral("Serie");
    case Abschnittsart::Einzelschuss:
        return QStringLiteral("Einzelschuss");
    case Abschnittsart::Stechschuss:
        return QStringLiteral("Stechschuss");
    case Abschnittsart::Beendet:
        break;
    }
    return QStringLiteral("Beendet");
}

QString Texte(const std::vector<Kommando>& folge) {
    QStringList t;
    for (const Kommando& k : folge)
        t << k.Text;
    return t.join(QStringLiteral(" | "));
}

} // namespace

class TestAblaufstand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startwerteUeberDenAblauf_data();
    void startwerteUeberDenAblauf();
    void kommandosJeAbschnitt_data();
    void kommandosJeAbschnitt();
    void kommandofuehrungDurchDasFinale();
    void kommandofuehrungNachNeustartMittenImAbschnitt();
};

void TestAblaufstand::startwerteUeberDenAblauf_data() {
    QTest::addColumn<QString>("disziplin"); // empty: the classic final
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<bool>("stechen");
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("schusszeit");
    QTest::addColumn<int>("vorbereitung");
    QTest::addColumn<QString>("aufruf");

    const QString lg = QStringLiteral("LG10");
    const QString kk = QStringLiteral("KK50L");
    // The settings hold 75 s and 7 minutes, so a course value is never mistaken for them.
    QTest::newRow("klassisch: die Werte der Einstellungen")
        << QString() << 0 << false << QString() << 75 << 420 << QString();
    QTest::newRow("10 m vor dem ersten Schuss")
        << lg << 0 << false << "Serie" << 250 << 300
        << "Fertigmachen\nzur 1. Wettkampfserie\nSchuss 1-5";
    QTest::newRow("10 m mitten in der ersten Serie")
        << lg << 3 << false << "Serie" << 250 << 300
        << "Fertigmachen\nzur 1. Wettkampfserie\nSchuss 1-5";
    QTest::newRow("10 m nach der ersten Serie")
        << lg << 5 << false << "Serie" << 250 << 300
        << "Fertigmachen\nzur 2. Wettkampfserie\nSchuss 6-10";
    QTest::newRow("10 m nach der zweiten Serie") << lg << 10 << false << "Einzelschuss" << 50 << 300
                                                 << "Fertigmachen\nzum Wettkampfschuss\nNr. 11";
    QTest::newRow("10 m Stechen nach 12 offen") << lg << 12 << false << "Stechschuss" << 50 << 300
                                                << "Fertigmachen\nzum Stechschuss\nNr.  1";
    QTest::newRow("10 m nach dem Stechen bei 12") << lg << 12 << true << "Einzelschuss" << 50 << 300
                                                  << "Fertigmachen\nzum Wettkampfschuss\nNr. 13";
    QTest::newRow("10 m nach 22") << lg << 22 << true << "Einzelschuss" << 50 << 300
                                  << "Fertigmachen\nzum Wettkampfschuss\nNr. 23";
    QTest::newRow("10 m beendet") << lg << 24 << true << "Beendet" << 50 << 300 << "Finale beendet";
    QTest::newRow("50 m liegend Serie") << kk << 5 << false << "Serie" << 150 << 300
                                        << "Fertigmachen\nzur 2. Wettkampfserie\nSchuss 6-10";
    QTest::newRow("50 m liegend Einzelschuss") << kk << 10 << false << "Einzelschuss" << 30 << 300
                                               << "Fertigmachen\nzum Wettkampfschuss\nNr. 11";
    QTest::newRow("50 m liegend Stechschuss") << kk << 12 << false << "Stechschuss" << 30 << 300
                                              << "Fertigmachen\nzum Stechschuss\nNr.  1";
}

void TestAblaufstand::startwerteUeberDenAblauf() {
    QFETCH(QString, disziplin);
    QFETCH(int, bisSchuss);
    QFETCH(bool, stechen);
    QFETCH(QString, art);
    QFETCH(int, schusszeit);
    QFETCH(int, vorbereitung);
    QFETCH(QString, aufruf);

    Zustand z;
    KonfigVorgaben(z);
    z.Konfiguration.TimerStartwert = 75;
    z.Konfiguration.VorbereitungMinuten = 7;
    if (!disziplin.isEmpty()) {
        z.Ausscheidung = test::AusscheidungsBeispiel(bisSchuss, stechen, disziplin);
        const AblaufStand s = BestimmeAblaufStand(*z.Ausscheidung);
        QCOMPARE(ArtName(s.Art), art);
        QCOMPARE(FertigmachenText(s), aufruf);
        QCOMPARE(s.VorErstemSchuss, bisSchuss == 0);
    }
    QCOMPARE(SchusszeitStartwert(z), schusszeit);
    QCOMPARE(VorbereitungStartsekunden(z), vorbereitung);
}

void TestAblaufstand::kommandosJeAbschnitt_data() {
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<bool>("stechen");
    QTest::addColumn<QString>("kommandos");

    QTest::newRow("vor dem ersten Schuss")
        << 0 << false
        << "Vorbereitungs- und Probezeit – Start | Stopp | Für die erste Wettkampfserie – Laden | "
           "Start | Stopp";
    QTest::newRow("nach der ersten Serie")
        << 5 << false << "Für die zweite Wettkampfserie – Laden | Start | Stopp";
    QTest::newRow("Einzelschuss") << 10 << false
                                  << "Für den nächsten Wettkampfschuss – Laden | Start | Stopp";
    QTest::newRow("Stechen nach 12")
        << 12 << false
        << "Es gibt Ergebnisgleichheit zwischen Anna Berger und Bernd Christ – Für den "
           "Stechschuss – Laden | Start | Stopp";
    QTest::newRow("nach 24") << 24 << true << "";
}

void TestAblaufstand::kommandosJeAbschnitt() {
    QFETCH(int, bisSchuss);
    QFETCH(bool, stechen);
    QFETCH(QString, kommandos);
    const Ausscheidungsfinale f = test::AusscheidungsBeispiel(bisSchuss, stechen);
    const std::vector<Kommando> folge = Kommandos(BestimmeAblaufStand(f), f);
    QCOMPARE(Texte(folge), kommandos);
    // Only "Start" starts the shot timer, and every stretch ends with a "Stopp" that halts it.
    for (const Kommando& k : folge)
        QCOMPARE(k.Folge == Kommando::Wirkung::SchusszeitStarten, k.Text == QLatin1String("Start"));
    if (!folge.empty()) QCOMPARE(folge.back().Folge, Kommando::Wirkung::Anhalten);
}

void TestAblaufstand::kommandofuehrungDurchDasFinale() {
    Ausscheidungsfinale f = test::AusscheidungsBeispiel(0);
    Kommandofuehrung k;
    k.Aktualisieren(f);
    QStringList gegeben;
    while (auto kommando = k.Ansagen())
        gegeben << kommando->Text;
    QCOMPARE(gegeben.size(), 5);
    QCOMPARE(k.Aktuelles(), QStringLiteral("Stopp"));
    // Every command of the stretch is given; the next comes with the shots of the series.
    QVERIFY(!k.Naechstes());
    f = test::AusscheidungsBeispiel(5);
    k.Aktualisieren(f);
    QCOMPARE(k.Naechstes()->Text, QStringLiteral("Für die zweite Wettkampfserie – Laden"));

    // A step back and forth.
    k.Ansagen();
    k.Zurueck();
    QCOMPARE(k.Naechstes()->Text, QStringLiteral("Für die zweite Wettkampfserie – Laden"));
    k.Ansagen();
    QCOMPARE(k.Ansagen()->Folge, Kommando::Wirkung::SchusszeitStarten);
    // The machine delivers every shot of the series before the time is up: the "Stopp" is
    // still given before the next stretch's "Laden".
    f = test::AusscheidungsBeispiel(10);
    k.Aktualisieren(f);
    QCOMPARE(k.Naechstes()->Text, QStringLiteral("Stopp"));
    QCOMPARE(k.Ansagen()->Folge, Kommando::Wirkung::Anhalten);
    QCOMPARE(k.Naechstes()->Text, QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));
    // Refreshing with the same stand changes nothing.
    k.Aktualisieren(f);
    QCOMPARE(k.Naechstes()->Text, QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));

    // The tie after 12: the shoot-off command names both, and each shoot-off shot is a stretch
    // of its own.
    f = test::AusscheidungsBeispiel(12, false);
    k.Aktualisieren(f);
    QVERIFY(k.Naechstes()->Text.startsWith(
        QStringLiteral("Es gibt Ergebnisgleichheit zwischen Anna Berger und Bernd Christ")));
    AFSchuss gleich;
    gleich.Ringe = 1000;
    f.Teilnehmer[0].Stechschuesse[12].push_back(gleich);
    f.Teilnehmer[1].Stechschuesse[12].push_back(gleich);
    k.Aktualisieren(f);
    QCOMPARE(k.Stand().Stechschuss, 1);
    QVERIFY(k.Naechstes()->Text.startsWith(QStringLiteral("Es gibt Ergebnisgleichheit")));
    f = test::AusscheidungsBeispiel(24);
    k.Aktualisieren(f);
    QCOMPARE(k.Stand().Art, Abschnittsart::Beendet);
    QVERIFY(!k.Naechstes());
}

void TestAblaufstand::kommandofuehrungNachNeustartMittenImAbschnitt() {
    // Three shots of the first series are in when the panel first sees the final: "Laden" and
    // "Start" are over, only "Stopp" is left.
    Kommandofuehrung k;
    k.Aktualisieren(test::AusscheidungsBeispiel(3));
    QCOMPARE(k.Naechstes()->Text, QStringLiteral("Stopp"));
    QCOMPARE(k.Ansagen()->Folge, Kommando::Wirkung::Anhalten);
    QVERIFY(!k.Naechstes());
}

QTEST_GUILESS_MAIN(TestAblaufstand)
#include "test_ablaufstand.moc"
