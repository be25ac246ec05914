// What the audience display and the live page show of an elimination final while a stretch is
// under way, with a deduction, and with smaller fields.

#include "ranking/ausscheidungsanzeige.h"
#include "support/ausscheidungsbeispiel.h"

#include <QTest>

using namespace tarvik;

namespace {

QString Zeile(const AnzeigeZeile& z) {
    return QStringLiteral("%1 %2 [%3] %4 %5")
        .arg(z.Platz)
        .arg(z.Name, z.Schuesse.join(QLatin1Char(',')), z.SummeText, z.Abstand)
        .trimmed();
}

} // namespace

class TestAusscheidungsanzeige : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void abschnittUnterwegs();
    void abzugUndKleineFelder();
};

void TestAusscheidungsanzeige::abschnittUnterwegs() {
    // Two shots of the second series are in for everyone, a third for Hanna: the standings stay
    // after shot 7, the series shows what has come in.
    Ausscheidungsfinale f = test::AusscheidungsBeispiel(7);
    f.Teilnehmer[7].Schuesse[7].Ringe = 1090;
    AusscheidungsAnzeige a = BerechneAusscheidungsAnzeige(f);
    QCOMPARE(a.NachSchuss, 7);
    QCOMPARE(a.Abschnitt, QStringLiteral("2. Serie"));
    QCOMPARE(a.SchussTitel, (QStringList{"6", "7", "8", "9", "10"}));
    QCOMPARE(Zeile(a.Zeilen[0]), QStringLiteral("1 Hanna Iser [10.7,10.7,10.9,,] 74.9 +4.9"));
    QCOMPARE(Zeile(a.Zeilen[1]), QStringLiteral("2 Gerd Hahn [10.6,10.6,,,] 74.2 +4.2"));
    // A fixed shot number shows that shot only, whatever came after it.
    a = BerechneAusscheidungsAnzeige(f, 5);
    QCOMPARE(a.Abschnitt, QStringLiteral("1. Serie"));
    QCOMPARE(Zeile(a.Zeilen[0]),
             QStringLiteral("1 Hanna Iser [10.7,10.7,10.7,10.7,10.7] 53.5 +3.5"));

    // Single shots: the next shot of those who fired it already, the eliminated without it.
    f = test::AusscheidungsBeispiel(12);
    f.Teilnehmer[7].Schuesse[12].Ringe = 1000;
    a = BerechneAusscheidungsAnzeige(f);
    QCOMPARE(a.NachSchuss, 12);
    QCOMPARE(a.Abschnitt, QStringLiteral("Schuss 13"));
    QCOMPARE(a.Zeilen[0].Schuesse, QStringList{"10.0"});
    QCOMPARE(a.Zeilen[1].Schuesse, QStringList{""});
    QCOMPARE(a.Zeilen[7].AusgeschiedenNach, 12);
    QCOMPARE(a.Zeilen[7].Schuesse, QStringList{""});
    // The elimination of the last complete shot with the shoot-off that decided it.
    QCOMPARE(a.Ausscheidung, QStringLiteral("Platz 8: Anna Berger ausgeschieden"));
    QCOMPARE(a.Zeilen[7].Stechschuesse, QStringList{"9.5"});
}

void TestAusscheidungsanzeige::abzugUndKleineFelder() {
    // Two rings off Hanna's first shot: 51.5, level with David on a shared 4th place.
    Ausscheidungsfinale f = test::AusscheidungsBeispiel(5);
    f.Teilnehmer[7].Abzuege.push_back({1, 200, QStringLiteral("zu spät")});
    AusscheidungsAnzeige a = BerechneAusscheidungsAnzeige(f);
    QCOMPARE(Zeile(a.Zeilen[0]),
             QStringLiteral("1 Gerd Hahn [10.6,10.6,10.6,10.6,10.6] 53.0 +3.0"));
    QCOMPARE(Zeile(a.Zeilen[3]),
             QStringLiteral("4 David Ernst [10.3,10.3,10.3,10.3,10.3] 51.5 +1.5"));
    QCOMPARE(Zeile(a.Zeilen[4]),
             QStringLiteral("4 Hanna Iser [10.7,10.7,10.7,10.7,10.7] 51.5 +1.5"));

    // Six finalists: the first elimination comes after 16, so after 14 nobody is out yet and
    // the two lowest are on the elimination place.
    f = test::AusscheidungsBeispiel(14, false);
    f.Teilnehmer.erase(f.Teilnehmer.begin() + 2, f.Teilnehmer.begin() + 4);
    for (AFTeilnehmer& t : f.Teilnehmer)
        for (int s = 13; s <= 14; ++s)
            if (t.Wert(s) < 0)
                t.Schuesse[size_t(s - 1)].Ringe = t.Wert(12) + (t.Name == "Bernd Christ" ? 10 : 0);
    a = BerechneAusscheidungsAnzeige(f);
    QCOMPARE(a.NachSchuss, 14);
    QCOMPARE(a.Ausscheidung, QString());
    QCOMPARE(a.Zeilen.size(), 6);
    for (const AnzeigeZeile& z : a.Zeilen)
        QCOMPARE(z.AusgeschiedenNach, 0);
    QCOMPARE(a.Zeilen[5].Name, QStringLiteral("Anna Berger"));
    QVERIFY(a.Zeilen[5].Gefaehrdet);
    QVERIFY(!a.Zeilen[4].Gefaehrdet);
}

QTEST_GUILESS_MAIN(TestAusscheidungsanzeige)
#include "test_ausscheidungsanzeige.moc"
