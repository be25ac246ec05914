// The audience picture: what it shows after which change, on the screen sizes of a projector.

#include "audience/zuschauerbild.h"
#include "audience/zuschauerfenster.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "ranking/rangtexte.h"
#include "support/skriptplattform.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

namespace {

// Four finalists; after ten shots the second and third are tied on 493.0.
void Finale(Zustand& z, int schuesse) {
    KonfigVorgaben(z);
    NeueFinaldaten(z, QDate(2026, 3, 7));
    TextSchreiben(z.WettkampfDaten.Kopfzeile2, QStringLiteral("Kreismeisterschaft"));
    const char16_t* namen[] = {u"Anna Berger", u"Markus Hoffmann", u"Julia Schneider",
                               u"Thomas Wagner"};
    const int vorkampf[] = {395, 390, 391, 380};
    for (int t = 0; t < 4; ++t) {
        TTeilnehmerSatz& s = z.WettkampfDaten.Teilnehmer[t];
        s.StartNr = t + 1;
        TextSchreiben(s.Name, QString::fromUtf16(namen[t]));
        s.VorkampfErgebnis = vorkampf[t];
        s.VorkampfSchuss = 40;
        s.VorkampfSchnitt = vorkampf[t] * 100 / 40;
        s.Markiert = 1;
        for (int k = 0; k < schuesse; ++k)
            s.Schuss[k].Ringe = 1000 + (t == 1 ? 30 : t == 2 ? 20 : 0);
    }
    z.TeilnehmerAnzahl = 4;
}

QImage Zeichnen(const Zuschauerbild& b, QSize groesse) {
    QImage bild(groesse, QImage::Format_RGB32);
    QPainter p(&bild);
    b.Zeichnen(p, groesse);
    return bild;
}

// Share of the pixels of a region that have exactly this colour.
double Anteil(const QImage& bild, const QRect& bereich, QRgb farbe) {
    int treffer = 0;
    int alle = 0;
    for (int y = bereich.top(); y <= bereich.bottom(); y += 2)
        for (int x = bereich.left(); x <= bereich.right(); x += 2) {
            ++alle;
            if ((bild.pixel(x, y) & 0xFFFFFF) == (farbe & 0xFFFFFF)) ++treffer;
        }
    return alle ? double(treffer) / alle : 0;
}

} // namespace

class TestZuschauerbild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void folgtDemFinaleUndDerAnsicht();
    void stechschussNurNachDemZehntenSchuss_data();
    void stechschussNurNachDemZehntenSchuss();
    void dreierStechenNachEinemSchuss();
    void seitenbereichFuerZeitUndScheibe();
    void schriftWaechstMitDerHoehe();
    void fensterFolgtDenMeldungen();
    void maschinenschussZeigtDieScheibeEineWeile();
};

void TestZuschauerbild::folgtDemFinaleUndDerAnsicht() {
    Zustand z;
    Finale(z, 5);
    Zuschauerbild b(z);
    b.Aktualisieren();
    QCOMPARE(b.BisSchuss(), 5);
    QCOMPARE(b.Sortierung(), 0);
    QVERIFY(!b.Grafik());
    // Order 0 after 5 shots: Anna 395+50, Markus 390+51.5, Julia 391+51 -> Anna, Julia, Markus.
    QCOMPARE(b.Ergebnis().Rangfolge[0], 0);

    z.AnsichtSortierung = 1;
    z.AnsichtGrafik = true;
    z.WettkampfDaten.Teilnehmer[3].Schuss[5].Ringe = 1090;
    b.Aktualisieren();
    QCOMPARE(b.BisSchuss(), 6);
    QCOMPARE(b.Sortierung(), 1);
    QVERIFY(b.Grafik());
    // The final alone after six shots: Thomas (the only one with a sixth shot) leads.
    QCOMPARE(b.Ergebnis().Rangfolge[0], 3);

    // The graphic is the sorted output's drawing: its red leader line is on the screen.
    const QImage bild = Zeichnen(b, QSize(1024, 768));
    QVERIFY(Anteil(bild, QRect(0, 100, 1024, 668), qRgb(255, 0, 0)) > 0.0005);
}

void TestZuschauerbild::stechschussNurNachDemZehntenSchuss_data() {
    QTest::addColumn<int>("schuesse");
    QTest::addColumn<int>("stechenMarkus"); // hundredths of S 1, 0: not fired yet
    QTest::addColumn<int>("stechenJulia");
    QTest::addColumn<bool>("faellig");
    QTest::newRow("nach 9") << 9 << 0 << 0 << false;
    QTest::newRow("nach 10 mit Gleichstand") << 10 << 0 << 0 << true;
    QTest::newRow("erst einer hat gestochen") << 10 << 1050 << 0 << true;
    QTest::newRow("Stechschuss entscheidet") << 10 << 1050 << 1010 << false;
    QTest::newRow("Stechschuss wieder gleich") << 10 << 1030 << 1030 << true;
}

void TestZuschauerbild::stechschussNurNachDemZehntenSchuss() {
    QFETCH(int, schuesse);
    QFETCH(int, stechenMarkus);
    QFETCH(int, stechenJulia);
    QFETCH(bool, faellig);
    Zustand z;
    Finale(z, schuesse);
    // Markus 390 + 10 x 10.3 = 493, Julia 391 + 10 x 10.2 = 493: tied after ten.
    z.WettkampfDaten.Teilnehmer[1].Schuss[10].Ringe = stechenMarkus;
    z.WettkampfDaten.Teilnehmer[2].Schuss[10].Ringe = stechenJulia;
    Zuschauerbild b(z);
    b.Aktualisieren();
    QCOMPARE(b.StechschussFaellig(), faellig);
    if (faellig) {
        QCOMPARE(b.Stechplaetze(), QList<int>{2});
        QCOMPARE(b.Stechende().size(), 2);
        QVERIFY(b.Stechende().contains(1) && b.Stechende().contains(2));
    }
    const QImage bild = Zeichnen(b, QSize(1920, 1080));
    // The red banner across the bottom of the standings.
    const double rot = Anteil(bild, QRect(0, 1080 - 150, 1920, 100), qRgb(200, 0, 0));
    QCOMPARE(rot > 0.5, faellig);
}

// Three tied; S 1 sets Anna apart, Markus and Julia stay tied: the notice is for place 2 and
// those two only, as the live page and the sorted output say.
void TestZuschauerbild::dreierStechenNachEinemSchuss() {
    Zustand z;
    Finale(z, 10);
    z.WettkampfDaten.Teilnehmer[0].VorkampfErgebnis = 393; // 493.0 as the other two
    z.WettkampfDaten.Teilnehmer[0].Schuss[10].Ringe = 1050;
    z.WettkampfDaten.Teilnehmer[1].Schuss[10].Ringe = 1000;
    z.WettkampfDaten.Teilnehmer[2].Schuss[10].Ringe = 1000;
    Zuschauerbild b(z);
    b.Aktualisieren();
    QVERIFY(b.StechschussFaellig());
    QCOMPARE(b.Stechplaetze(), QList<int>{2});
    QCOMPARE(b.Stechende(), (QList<int>{1, 2}));
    QStringList plaetze, stechwerte;
    for (const Tabellenzeile& zeile : Tabellenzeilen(z, b.Ergebnis(), b.Sortierung())) {
        plaetze << zeile.Platz;
        stechwerte << zeile.Stechwert;
    }
    QCOMPARE(plaetze, (QStringList{"1", "2", "", "4"}));
    // Every column of the table has its caption but the place; the gaps are "Abstand".
    QCOMPARE(b.Tabellenkoepfe(),
             (QStringList{"", "StartNr.", "Name", "Vor-Erg.", "Summe", "Abstand"}));
    QCOMPARE(stechwerte, (QStringList{"Ss1 10.5", "", "", ""}));
}

void TestZuschauerbild::seitenbereichFuerZeitUndScheibe() {
    Zustand z;
    Finale(z, 3);
    Zuschauerbild b(z);
    b.Aktualisieren();
    const QSize gross(1920, 1080);
    QVERIFY(b.Seitenbereich(gross).isEmpty());
    QCOMPARE(b.Standbereich(gross), QRect(0, 0, 1920, 1080));

    b.SetzeZeit(Zeitart::Schusszeit, QStringLiteral("45"), true);
    const QRect seite = b.Seitenbereich(gross);
    QVERIFY(seite.width() > 500 && seite.right() == 1919);
    QCOMPARE(b.Standbereich(gross).width() + seite.width(), 1920);
    QImage bild = Zeichnen(b, gross);
    // Black panel with yellow digits.
    QVERIFY(Anteil(bild, seite, qRgb(0, 0, 0)) > 0.5);
    QVERIFY(Anteil(bild, seite, qRgb(255, 255, 0)) > 0.02);

    // Timer and target share the panel; the timer ends: the target alone.
    QImage scheibe(525, 525, QImage::Format_RGB32);
    scheibe.fill(qRgb(0, 128, 0));
    b.SetzeSchuss({2, 2, scheibe});
    bild = Zeichnen(b, gross);
    QVERIFY(Anteil(bild, seite, qRgb(0, 128, 0)) > 0.2);
    QVERIFY(Anteil(bild, seite, qRgb(255, 255, 0)) > 0.01);
    b.SetzeZeit(Zeitart::Keine, {}, false);
    QVERIFY(!b.Seitenbereich(gross).isEmpty());
    bild = Zeichnen(b, gross);
    QVERIFY(Anteil(bild, b.Seitenbereich(gross), qRgb(0, 0, 0)) < 0.01);
    b.SetzeSchuss({});
    QVERIFY(b.Seitenbereich(gross).isEmpty());
}

void TestZuschauerbild::schriftWaechstMitDerHoehe() {
    // The rows of the table fill the height: the dark text of the bottom row sits lower and
    // covers more pixels on the taller screen.
    Zustand z;
    Finale(z, 4);
    Zuschauerbild b(z);
    b.Aktualisieren();
    auto schwarz = [&](QSize groesse) {
        const QImage bild = Zeichnen(b, groesse);
        int tiefste = 0;
        qint64 anzahl = 0;
        for (int y = groesse.height() / 8; y < groesse.height(); ++y)
            for (int x = 0; x < groesse.width(); ++x)
                if (qGray(bild.pixel(x, y)) < 60) {
                    ++anzahl;
                    tiefste = y;
                }
        return std::pair{tiefste * 1.0 / groesse.height(), anzahl * 1.0 / groesse.width()};
    };
    const auto [kleinTief, kleinMenge] = schwarz(QSize(1024, 768));
    const auto [grossTief, grossMenge] = schwarz(QSize(1920, 1080));
    // Same layout relative to the height, more ink per column at the larger height.
    QVERIFY2(qAbs(kleinTief - grossTief) < 0.08,
             qPrintable(QString::number(kleinTief - grossTief)));
    QVERIFY(grossMenge > kleinMenge * 1.2);
}

void TestZuschauerbild::fensterFolgtDenMeldungen() {
    Zustand z;
    Finale(z, 2);
    SkriptPlattform p;
    TFormZuschauer fenster(z);
    fenster.resize(800, 600);
    QCOMPARE(fenster.Ansicht().BisSchuss(), 2);
    QVERIFY(fenster.focusPolicy() == Qt::NoFocus);
    QVERIFY(fenster.testAttribute(Qt::WA_ShowWithoutActivating));

    const QImage vorher = fenster.Bild();
    z.WettkampfDaten.Teilnehmer[0].Schuss[2].Ringe = 1050;
    FinaleGeaendert(z, p, Aenderung::Schuss, 0, 2);
    QCOMPARE(fenster.Ansicht().BisSchuss(), 3);
    QVERIFY(fenster.Bild() != vorher);

    z.AnsichtGrafik = true;
    AenderungMelden(z, Aenderung::Ansicht);
    QVERIFY(fenster.Ansicht().Grafik());

    z.Melder->MeldeZeit(Zeitart::Vorbereitung, QStringLiteral(" 4:59"), true);
    QVERIFY(fenster.Ansicht().ZeitSichtbar());
    z.Melder->MeldeZeit(Zeitart::Keine, {}, false);
    QVERIFY(!fenster.Ansicht().ZeitSichtbar());

    // A display opened while a countdown runs shows it at once.
    z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("30"), true);
    TFormZuschauer spaeter(z);
    QVERIFY(spaeter.Ansicht().ZeitSichtbar());
}

void TestZuschauerbild::maschinenschussZeigtDieScheibeEineWeile() {
    Zustand z;
    Finale(z, 2);
    SkriptPlattform p;
    TFormZuschauer fenster(z);
    Zuschauereinstellungen e;
    e.ScheibeSekunden = 1;
    fenster.SetzeEinstellungen(e);
    QList<std::pair<int, int>> gefragt;
    fenster.SetzeScheibenquelle([&](const Zustand&, int t, int s) {
        gefragt.append({t, s});
        QImage bild(525, 525, QImage::Format_RGB32);
        bild.fill(Qt::white);
        return bild;
    });

    // A typed shot shows no target.
    FinaleGeaendert(z, p, Aenderung::Schuss, 1, 2);
    QVERIFY(!fenster.Ansicht().SchussSichtbar());
    z.WettkampfDaten.Teilnehmer[3].Schuss[2].Ringe = 1010;
    FinaleGeaendert(z, p, Aenderung::Maschinenschuss, 3, 2);
    QVERIFY(fenster.Ansicht().SchussSichtbar());
    QCOMPARE(fenster.Ansicht().Schuss().Teilnehmer, 3);
    QCOMPARE(gefragt, (QList<std::pair<int, int>>{{3, 2}}));
    QTRY_VERIFY_WITH_TIMEOUT(!fenster.Ansicht().SchussSichtbar(), 3000);

    // A new final takes a shown target away at once.
    FinaleGeaendert(z, p, Aenderung::Maschinenschuss, 3, 2);
    QVERIFY(fenster.Ansicht().SchussSichtbar());
    FinaleGeaendert(z, p, Aenderung::Finale);
    QVERIFY(!fenster.Ansicht().SchussSichtbar());
}

QTEST_MAIN(TestZuschauerbild)
#include "test_zuschauerbild.moc"
