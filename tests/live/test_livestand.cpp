// The live standings as JSON and the page around them, against the ranking of a real final.

#include "seitenhilfen.h"

#include "cli/rangliste.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/livestand.h"
#include "ranking/ausscheidungsrang.h"
#include "ranking/beispielfinale.h"
#include "ranking/rangtexte.h"
#include "support/ausscheidungsbeispiel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

QJsonObject Objekt(const QByteArray& json) {
    QJsonParseError fehler;
    const QJsonObject o = QJsonDocument::fromJson(json, &fehler).object();
    if (fehler.error != QJsonParseError::NoError) qWarning("%s", qPrintable(fehler.errorString()));
    return o;
}

QStringList Namen(const QJsonArray& zeilen) {
    QStringList namen;
    for (const QJsonValue& z : zeilen)
        namen << z["Name"].toString();
    return namen;
}

} // namespace

class TestLiveStand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void wieRangliste_data();
    void wieRangliste();
    void stechenUndLetzterSchuss();
    void folgtAnsichtUndZeit();
    void seite_data();
    void seite();
    void klassischOhneSchema();
    void ausscheidungMomente_data();
    void ausscheidungMomente();
    void ausscheidungPlaetzeNachJedemSchuss();

private:
    Zustand m_z;
};

void TestLiveStand::init() {
    m_z = Zustand{};
    KonfigVorgaben(m_z);
    NeueFinaldaten(m_z);
    BeispielFinale(m_z);
}

void TestLiveStand::wieRangliste_data() {
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<int>("bisSchuss");
    QTest::newRow("Start") << 0 << 0;
    QTest::newRow("Summe nach Schuss 10") << 0 << 10;
    QTest::newRow("Summe nach Stechschuss") << 0 << 11;
    QTest::newRow("Finalergebnis nach Schuss 6") << 1 << 6;
    QTest::newRow("Differenz nach Schuss 10") << 2 << 10;
}

void TestLiveStand::wieRangliste() {
    QFETCH(int, sortierung);
    QFETCH(int, bisSchuss);
    const QJsonObject stand = Objekt(StandJson(m_z, sortierung, bisSchuss));
    const Rangliste r = Berechne(m_z, sortierung, bisSchuss);
    const QJsonObject rangliste = Objekt(cli::RanglisteAlsJson(r, sortierung, bisSchuss));
    QVERIFY(!rangliste.isEmpty());
    // Every key of tarvikfinal's JSON with the same value.
    for (auto it = rangliste.begin(); it != rangliste.end(); ++it)
        QVERIFY2(stand.value(it.key()) == it.value(), qPrintable(it.key()));

    // The rows are the window's rows, in the ranking's order.
    const QList<Tabellenzeile> tabelle = Tabellenzeilen(m_z, r, sortierung);
    const QJsonArray zeilen = stand["Zeilen"].toArray();
    QCOMPARE(zeilen.size(), tabelle.size());
    for (int platz = 0; platz < tabelle.size(); ++platz) {
        const QJsonObject z = zeilen[platz].toObject();
        QCOMPARE(z["Platz"].toString(), tabelle[platz].Platz);
        QCOMPARE(z["Name"].toString(),
                 TextLesen(m_z.WettkampfDaten.Teilnehmer[r.Rangfolge[platz]].Name));
        QCOMPARE(z["Spalte4"].toString(), tabelle[platz].Spalte4.trimmed());
        QCOMPARE(z["Abstand"].toString(), tabelle[platz].Abstand.trimmed());
        QCOMPARE(z["Stechschuss"].toBool(), tabelle[platz].Stechen);
        QCOMPARE(z["Stechwert"].toString(), tabelle[platz].Stechwert);
        // The graphic's labels show the places the rows show.
        const int slot = r.Rangfolge[platz];
        QCOMPARE(stand["Teilnehmer"].toArray().at(slot)["Platz"].toInt(),
                 PlatzAnzeigen(m_z, r, sortierung, platz).Platz);
    }
    QCOMPARE(stand["Titel"].toString(), Reihenfolgetext(sortierung, bisSchuss));
    QCOMPARE(stand["Spaltentitel"].toArray().at(3).toString(), Spaltentitel(sortierung)[3]);
}

void TestLiveStand::stechenUndLetzterSchuss() {
    auto marken = [](const QJsonObject& stand, const char* schluessel) {
        QStringList m;
        for (const QJsonValue& z : stand["Zeilen"].toArray())
            m << (z[QLatin1String(schluessel)].isBool()
                      ? QString::number(z[QLatin1String(schluessel)].toBool())
                      : z[QLatin1String(schluessel)].toString());
        return m;
    };
    // After shot 10 both ties are announced and marked.
    const QJsonObject zehn = Objekt(StandJson(m_z, srtSumme, 10));
    QCOMPARE(zehn["Stechschuss"].toString(), QStringLiteral("Stechschuss um Platz 2 + 6"));
    QCOMPARE(marken(zehn, "Stechschuss"), QStringList({"0", "1", "1", "0", "0", "1", "1", "0"}));
    QCOMPARE(marken(zehn, "Stechwert"), QStringList(8, QString()));

    // The shoot-off shot decided both: no announcement, no marks, the deciding shot instead.
    const QJsonObject stand = Objekt(StandJson(m_z, srtSumme, 11));
    QCOMPARE(Namen(stand["Zeilen"].toArray()),
             QStringList({"Anna Berger", "Markus Weiß", "Thomas Müller", "Julia Schäfer",
                          "Stefan Wagner", "Sabine Hoffmann", "Claudia Köhler", "Peter Schröder"}));
    QCOMPARE(stand["Stechschuss"].toString(), QString());
    QCOMPARE(marken(stand, "Stechschuss"), QStringList(8, QStringLiteral("0")));
    QCOMPARE(marken(stand, "Platz"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(marken(stand, "Stechwert"),
             QStringList({"", "Ss1 10.4", "Ss1 10.1", "", "", "Ss1 10.6", "Ss1 9.8", ""}));

    // One of a tie has fired, the other not yet: that tie is still open and shared.
    Zustand halb = m_z;
    halb.WettkampfDaten.Teilnehmer[6].Schuss[10].Ringe = 0; // Claudia's S 1
    const QJsonObject offen = Objekt(StandJson(halb, srtSumme, 11));
    QCOMPARE(offen["Stechschuss"].toString(), QStringLiteral("Stechschuss um Platz 6"));
    QCOMPARE(marken(offen, "Stechschuss"), QStringList({"0", "0", "0", "0", "0", "1", "1", "0"}));
    QCOMPARE(marken(offen, "Platz"), QStringList({"1", "2", "3", "4", "5", "6", "", "8"}));
    QCOMPARE(offen["Teilnehmer"].toArray().at(6)["Platz"].toInt(), 6);
    QCOMPARE(offen["Teilnehmer"].toArray().at(4)["Platz"].toInt(), 6);

    const QJsonArray teilnehmer = stand["Teilnehmer"].toArray();
    QCOMPARE(teilnehmer.size(), 8);
    QCOMPARE(teilnehmer[0]["Name"].toString(), QStringLiteral("Anna Berger"));
    QCOMPARE(teilnehmer[0]["LetzterSchuss"].toString(), QStringLiteral("E 10"));
    QCOMPARE(teilnehmer[0]["LetzteRinge"].toString(), QStringLiteral("9.6"));
    QCOMPARE(teilnehmer[1]["LetzterSchuss"].toString(), QStringLiteral("S 1"));
    QCOMPARE(teilnehmer[1]["LetzteRinge"].toString(), QStringLiteral("10.1"));
    QCOMPARE(stand["Kopfzeilen"].toArray().at(2).toString(),
             QStringLiteral("Kreismeisterschaft Luftgewehr"));

    // Without any shot: no last shot, no shoot-off line.
    for (TTeilnehmerSatz& t : m_z.WettkampfDaten.Teilnehmer)
        for (TSchuss& s : t.Schuss)
            s.Ringe = 0;
    m_z.AnsichtSortierung = srtFinalergebnis;
    const QJsonObject leer = Objekt(LiveStandJson(m_z));
    QCOMPARE(leer["BisSchuss"].toInt(), 0);
    QCOMPARE(leer["Stechschuss"].toString(), QString());
    QCOMPARE(leer["Teilnehmer"].toArray().at(3)["LetzterSchuss"].toString(), QString());
}

void TestLiveStand::folgtAnsichtUndZeit() {
    // The order the sorted output last used, after the last shot fired (the shoot-off shot).
    m_z.AnsichtSortierung = srtDifferenz;
    m_z.AnsichtGrafik = true;
    m_z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral(" 37 "), true);
    const QJsonObject stand = Objekt(LiveStandJson(m_z));
    QCOMPARE(stand["Sortierung"].toInt(), 2);
    QCOMPARE(stand["BisSchuss"].toInt(), 11);
    QCOMPARE(stand["Grafik"].toBool(), true);
    QCOMPARE(stand["Zeit"].toObject(),
             QJsonObject({{"Art", "Schusszeit"}, {"Text", "37"}, {"Laeuft", true}}));
    QCOMPARE(Objekt(ZeitJson(Zeitart::Keine, QString(), true)),
             QJsonObject({{"Art", ""}, {"Text", ""}, {"Laeuft", false}}));
}

void TestLiveStand::seite_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Umlaute") << QStringLiteral("Jürgen Weiß");
    QTest::newRow("Skriptende im Namen") << QStringLiteral("</script><img src=x onerror=alert(1)>");
    QTest::newRow("Kommentar im Namen") << QStringLiteral("<!--<script>");
    QTest::newRow("Marke im Namen") << QStringLiteral("/*LIVE*/ /*STAND*/");
}

void TestLiveStand::seite() {
    QFETCH(QString, name);
    TextSchreiben(m_z.WettkampfDaten.Teilnehmer[2].Name, name);
    for (bool live : {true, false}) {
        const QByteArray seite = SeiteHtml(LiveStandJson(m_z), live);
        QVERIFY(seite.startsWith("<!DOCTYPE html>"));
        QVERIFY(seite.contains(live ? "var live = true;" : "var live = false;"));
        // The name is data, never markup.
        QCOMPARE(seite.count("</script>"), 2);
        QCOMPARE(seite.count("<script"), 2);
        const QJsonObject stand = StandAusSeite(seite);
        QCOMPARE(stand["Teilnehmer"].toArray().at(2)["Name"].toString(),
                 TextLesen(m_z.WettkampfDaten.Teilnehmer[2].Name));
        // Self-contained: nothing is fetched from elsewhere (the SVG namespace is only a name).
        QByteArray ohneNamensraum = SeiteHtml("{}", live);
        ohneNamensraum.replace("\"http://www.w3.org/2000/svg\"", "");
        QVERIFY(!ohneNamensraum.contains("http:"));
        QVERIFY(!ohneNamensraum.contains("https:"));
        QVERIFY(
            !QString::fromUtf8(ohneNamensraum)
                 .contains(QRegularExpression(QStringLiteral("(src|href)\\s*=|url\\(|@import"))));
    }
}

void TestLiveStand::klassischOhneSchema() {
    // The classic final's standings keep their keys, in their order, and get no schema.
    const QByteArray json = LiveStandJson(m_z);
    QCOMPARE(json, StandJson(m_z, m_z.AnsichtSortierung, SchussStand(m_z)));
    QStringList schluessel;
    static const QRegularExpression oben(QStringLiteral("^  \"([A-Za-z]+)\":"),
                                         QRegularExpression::MultilineOption);
    for (auto it = oben.globalMatch(QString::fromUtf8(json)); it.hasNext();)
        schluessel << it.next().captured(1);
    QCOMPARE(schluessel.join(QLatin1Char(' ')),
             QStringLiteral("Sortierung BisSchuss AnzahlStechPlaetze PlatzNachSchuss Rangfolge "
                            "StechPlatz ImStechen Anzeigewerte Kopfzeilen Titel Grafik "
                            "Spaltentitel Zeilen Stechschuss Teilnehmer Zeit"));
    QVERIFY(!json.contains("\"Schema\""));
    QVERIFY(!json.contains("\"Kommando\""));
}

void TestLiveStand::ausscheidungMomente_data() {
    QTest::addColumn<int>("bisSchuss");
    QTest::addColumn<bool>("stechen");
    QTest::addColumn<QString>("plaetze");  // StartNr:Platz[:AusgeschiedenNach] in place order
    QTest::addColumn<QString>("schuesse"); // the first row's shots of the shown stretch
    QTest::addColumn<QString>("ausscheidung");
    QTest::addColumn<QString>("stechenText");
    QTest::addColumn<QString>("podest");

    QTest::newRow("vor dem ersten Schuss")
        << 0 << false << "11:1 12:1 13:1 14:1 15:1 16:1 17:1 18:1"
        << ",,,,"
        << ""
        << ""
        << "";
    QTest::newRow("nach der ersten Serie")
        << 5 << false << "18:1 17:2 16:3 15:4 14:5 13:6 11:7 12:7"
        << "10.7,10.7,10.7,10.7,10.7"
        << ""
        << ""
        << "";
    QTest::newRow("Stechen nach 12 offen")
        << 12 << false << "18:1 17:2 16:3 15:4 14:5 13:6 11:7 12:7"
        << "10.7"
        << ""
        << "Stechen um Platz 8: Anna Berger und Bernd Christ"
        << "";
    QTest::newRow("Stechen nach 12 entschieden")
        << 12 << true << "18:1 17:2 16:3 15:4 14:5 13:6 12:7 11:8:12"
        << "10.7"
        << "Platz 8: Anna Berger ausgeschieden"
        << ""
        << "";
    QTest::newRow("nach 22") << 22 << true
                             << "18:1 17:2 16:3:22 15:4:20 14:5:18 13:6:16 12:7:14 11:8:12"
                             << "10.7"
                             << "Platz 3: Felix Graf ausgeschieden"
                             << ""
                             << "";
    QTest::newRow("Podest") << 24 << true
                            << "18:1 17:2 16:3:22 15:4:20 14:5:18 13:6:16 12:7:14 11:8:12"
                            << "10.7"
                            << ""
                            << ""
                            << "1:18 2:17 3:16";
}

void TestLiveStand::ausscheidungMomente() {
    QFETCH(int, bisSchuss);
    QFETCH(bool, stechen);
    QFETCH(QString, plaetze);
    QFETCH(QString, schuesse);
    QFETCH(QString, ausscheidung);
    QFETCH(QString, stechenText);
    QFETCH(QString, podest);

    m_z.Ausscheidung = AusscheidungsBeispiel(bisSchuss, stechen);
    m_z.Melder->MeldeKommando(QStringLiteral("Start"));
    const QJsonObject s = Objekt(LiveStandJson(m_z));
    QCOMPARE(s["Schema"].toInt(), kAusscheidungsSchema);
    QCOMPARE(s["Art"].toString(), QStringLiteral("ISSF"));
    QCOMPARE(s["NachSchuss"].toInt(), bisSchuss);
    QCOMPARE(s["Kommando"].toString(), QStringLiteral("Start"));
    QCOMPARE(s["Ausscheidung"].toString(), ausscheidung);
    QCOMPARE(s["Stechen"].toString(), stechenText);
    QCOMPARE(s["Beendet"].toBool(), bisSchuss == 24);

    QStringList p;
    for (const QJsonValue& e : s["Plaetze"].toArray()) {
        QString t = QStringLiteral("%1:%2").arg(e["StartNr"].toInt()).arg(e["Platz"].toInt());
        if (!e["AusgeschiedenNach"].isNull())
            t += QStringLiteral(":%1").arg(e["AusgeschiedenNach"].toInt());
        p << t;
    }
    QCOMPARE(p.join(QLatin1Char(' ')), plaetze);
    const QJsonArray zeilen = s["Zeilen"].toArray();
    QCOMPARE(zeilen.size(), 8);
    QStringList erste;
    for (const QJsonValue& v : zeilen[0]["Schuesse"].toArray())
        erste << v.toString();
    QCOMPARE(erste.join(QLatin1Char(',')), schuesse);
    QStringList medaillen;
    for (const QJsonValue& e : s["Podest"].toArray())
        medaillen << QStringLiteral("%1:%2").arg(e["Platz"].toInt()).arg(e["StartNr"].toInt());
    QCOMPARE(medaillen.join(QLatin1Char(' ')), podest);
    // An open shoot-off marks its finalists and shows the gap to the elimination place.
    if (!stechenText.isEmpty()) {
        QVERIFY(zeilen[6]["ImStechen"].toBool() && zeilen[7]["ImStechen"].toBool());
        QCOMPARE(zeilen[7]["Abstand"].toString(), QStringLiteral("-2.4"));
        QCOMPARE(zeilen[0]["Abstand"].toString(), QStringLiteral("+8.4"));
    }
    // Every shot of every finalist, null where none counts yet.
    const QJsonObject annaObjekt = s["Teilnehmer"].toArray()[0].toObject();
    const QJsonArray anna = annaObjekt["Schuesse"].toArray();
    QCOMPARE(anna.size(), 24);
    QCOMPARE(anna[0].isNull(), bisSchuss == 0);
    if (bisSchuss >= 12) {
        QCOMPARE(anna[11].toDouble(), 10.0);
        QVERIFY(anna[12].isNull()); // out after 12
        QCOMPARE(annaObjekt["Stechschuesse"].toObject()["12"].toArray().size(), stechen ? 1 : 0);
    }
    // The page carries the same standings.
    QCOMPARE(StandAusSeite(SeiteHtml(LiveStandJson(m_z), true)), s);
}

void TestLiveStand::ausscheidungPlaetzeNachJedemSchuss() {
    // The page's places after every shot are the ranking's, the tie after 12 included.
    const Ausscheidungsfinale f = AusscheidungsBeispiel(24);
    m_z.Ausscheidung = f;
    for (int k = 0; k <= 24; ++k) {
        const QJsonArray plaetze = Objekt(AusscheidungsStandJson(m_z, k))["Plaetze"].toArray();
        const AusscheidungsStand st = BerechneAusscheidung(f, k);
        QCOMPARE(plaetze.size(), int(st.Plaetze.size()));
        for (int i = 0; i < plaetze.size(); ++i) {
            const AusscheidungsPlatz& p = st.Plaetze[size_t(i)];
            QCOMPARE(plaetze[i]["StartNr"].toInt(), f.Teilnehmer[size_t(p.Teilnehmer)].StartNr);
            QCOMPARE(plaetze[i]["Platz"].toInt(), p.Platz);
            QCOMPARE(plaetze[i]["AusgeschiedenNach"].toInt(), p.AusgeschiedenNach);
            QCOMPARE(plaetze[i]["Summe"].toDouble(), p.Summe / 100.0);
        }
    }
}

QTEST_GUILESS_MAIN(TestLiveStand)
#include "test_livestand.moc"
