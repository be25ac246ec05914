// The live standings as JSON and the page around them, against the ranking of a real final.

#include "seitenhilfen.h"

#include "cli/rangliste.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "live/livestand.h"
#include "ranking/beispielfinale.h"
#include "ranking/rangtexte.h"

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

QTEST_GUILESS_MAIN(TestLiveStand)
#include "test_livestand.moc"
