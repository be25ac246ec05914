// The Rika SAG 2 link over a pseudo-terminal with the simulated machine: commands, the
// opening, polling, records, the unanswered opening byte.

#include "hilfen.h"
#include "rikacom.h"

#include "maschinensim/simulator.h"

#include <QTest>

using namespace tarvik;
using namespace std::chrono_literals;
using sim::Simulator;

// Drives TRikaCom against a Simulator that logs what it receives, then compares that log with what
// the component stored or emitted. Each test makes its own pair and declares the simulator first,
// so it is destroyed last and the port outlives the component. Traffic runs in the background, so
// results are awaited with QTRY macros instead of being read at once. Opening sends five settings
// commands, and tests that examine later commands wait for those five first.
class TestRikaCom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void befehle_data();
    void befehle();
    void oeffnenUndSchliessen();
    void befehlEndetMitCr();
    void geschlossenNichtsGesendet();
    void pollOhneSatz();
    void saetze();
    void oeffnungsbyteUnbeantwortet();
    void testOhneVersion();
};

void TestRikaCom::befehle_data() {
    QTest::addColumn<QString>("eigenschaft");
    QTest::addColumn<int>("wert");
    QTest::addColumn<QByteArray>("befehl"); // empty: ignored
    QTest::addColumn<int>("gespeichert");
    QTest::newRow("Serie 7") << "Serie" << 7 << QByteArray("S007") << 7;
    QTest::newRow("Serie 0") << "Serie" << 0 << QByteArray("S000") << 0;
    QTest::newRow("Serie 200") << "Serie" << 200 << QByteArray("S200") << 200;
    // One above the 200 accepted in the row before: no command goes out and the stored value stays
    // at the default 10, which an untouched open sends as S010.
    QTest::newRow("Serie 201 ignoriert") << "Serie" << 201 << QByteArray() << 10;
    // Numbers are padded with zeros to a fixed width per command: 55 becomes T0055, 7 becomes
    // S007, 3 becomes F03.
    QTest::newRow("Teiler 55") << "Teiler" << 55 << QByteArray("T0055") << 55;
    QTest::newRow("Teiler 6500") << "Teiler" << 6500 << QByteArray("T6500") << 6500;
    QTest::newRow("Teiler -1 ignoriert") << "Teiler" << -1 << QByteArray() << 0;
    QTest::newRow("Teiler 6501 ignoriert") << "Teiler" << 6501 << QByteArray() << 0;
    QTest::newRow("Teilerfaktor 3") << "Teilerfaktor" << 3 << QByteArray("F03") << 3;
    QTest::newRow("Teilerfaktor 0 ignoriert") << "Teilerfaktor" << 0 << QByteArray() << 1;
    QTest::newRow("Teilerfaktor 100 ignoriert") << "Teilerfaktor" << 100 << QByteArray() << 1;
    QTest::newRow("Schuss sz3") << "Schuss" << int(sz3) << QByteArray("U3") << int(sz3);
    QTest::newRow("Schuss ausserhalb ignoriert") << "Schuss" << 7 << QByteArray() << int(sz1);
    QTest::newRow("Zehntelwertung zwZRT")
        << "Zehntelwertung" << int(zwZRT) << QByteArray("Z3") << int(zwZRT);
    // Z0 is also what an untouched open sends, so this row shows that setting the value already
    // stored still sends a command.
    QTest::newRow("Zehntelwertung zwKZ")
        << "Zehntelwertung" << int(zwKZ) << QByteArray("Z0") << int(zwKZ);
}

void TestRikaCom::befehle() {
    QFETCH(QString, eigenschaft);
    QFETCH(int, wert);
    QFETCH(QByteArray, befehl);
    QFETCH(int, gespeichert);
    Simulator m(sim::Typ::Rika);
    TRikaCom k;
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    // Must come before the setter: mid(5) below drops exactly these five, and last() needs a list
    // that is not empty.
    QTRY_COMPARE(m.Anzahl("befehl"), 5); // the settings of the open
    TRikaConfig& c = k.Einstellungen();
    // Stays -1 if a row's property name matches no branch, so the comparison then fails. The
    // getter is read straight after the setter because storing does not wait for the machine.
    int jetzt = -1;
    if (eigenschaft == QLatin1String("Serie")) c.SetSerie(wert), jetzt = c.Serie();
    if (eigenschaft == QLatin1String("Teiler")) c.SetTeiler(wert), jetzt = c.Teiler();
    if (eigenschaft == QLatin1String("Teilerfaktor"))
        c.SetTeilerfaktor(wert), jetzt = c.Teilerfaktor();
    if (eigenschaft == QLatin1String("Schuss")) c.SetSchuss(RikaSchuss(wert)), jetzt = c.Schuss();
    if (eigenschaft == QLatin1String("Zehntelwertung"))
        c.SetZehntelwertung(RikaZehntelwertung(wert)), jetzt = c.Zehntelwertung();
    QCOMPARE(jetzt, gespeichert);
    // A marker after it: whatever came before it went out first.
    c.SetTeilerfaktor(42);
    QTRY_COMPARE(m.Inhalte("befehl").last(), QByteArray("F42"));
    QList<QByteArray> danach = m.Inhalte("befehl").mid(5);
    QList<QByteArray> erwartet;
    // For an ignored value the list is F42 alone, which proves that nothing was sent without
    // waiting out a timeout.
    if (!befehl.isEmpty()) erwartet << befehl;
    erwartet << "F42";
    QCOMPARE(danach, erwartet);
}

void TestRikaCom::oeffnenUndSchliessen() {
    Simulator m(sim::Typ::Rika);
    TRikaCom k;
    // The target window's settings, made while closed.
    k.Einstellungen().SetSchuss(sz1);
    k.Einstellungen().SetSerie(1);
    k.Einstellungen().SetZehntelwertung(zwZR);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    // The expected bytes hold 0x16 six times, once after each of the five commands and once more,
    // so by then the whole sequence has arrived.
    QTRY_VERIFY(m.Polls() >= 6);
    // The literal is split before F01 because F is a hex digit and would be read as part of the
    // \x1B escape. Only the start is compared, since polling goes on.
    const QByteArray erwartet = "\xD3"
                                "\x1BS001\r\x16"
                                "\x1BT0000\r\x16"
                                "\x1B"
                                "F01\r\x16"
                                "\x1BU1\r\x16"
                                "\x1BZ1\r\x16"
                                "\x16";
    QVERIFY2(m.Empfangen().startsWith(erwartet), m.Empfangen().toHex(' ').constData());
    k.SetConnected(false);
    QTRY_VERIFY(m.Empfangen().endsWith('\xD0'));
    QCOMPARE(m.Anzahl("schliessen"), 1);
}

void TestRikaCom::befehlEndetMitCr() {
    Simulator m(sim::Typ::Rika);
    TRikaCom k;
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("befehl"), 5);
    k.SendString("X12\r");
    k.SendString("Y3");
    // Y3 was sent second, so once it has arrived X12 can be checked without another wait.
    QTRY_VERIFY(m.Empfangen().contains("\x1BY3\r\x16"));
    QVERIFY(m.Empfangen().contains("\x1BX12\r\x16")); // no second CR
}

void TestRikaCom::geschlossenNichtsGesendet() {
    Simulator m(sim::Typ::Rika);
    TRikaCom k;
    k.SetPort(m.Pfad());
    k.Einstellungen().SetTeiler(12);
    // Sent while closed, this text is dropped, not queued: X1 is missing from the exact list after
    // the open, while the setting made beside it appears there as T0012.
    k.SendString("X1");
    QTest::qWait(50);
    QVERIFY(m.Empfangen().isEmpty());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("befehl"), 5);
    QCOMPARE(m.Inhalte("befehl"), (QList<QByteArray>{"S010", "T0012", "F01", "U1", "Z0"}));
}

void TestRikaCom::pollOhneSatz() {
    Simulator m(sim::Typ::Rika); // answers a poll without record with 0x00
    TRikaCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_VERIFY(m.Polls() >= 3);
    const int anfang = m.Polls();
    QElapsedTimer uhr;
    uhr.start();
    QTest::qWait(500);
    // The bound uses the time really elapsed, so a late wake-up does not fail the test: 500 ms
    // allows 11 polls, 550 ms allows 12.
    const int polls = m.Polls() - anfang;
    // Polled on and on, but never faster than every 50 ms.
    QVERIFY2(polls >= 1 && polls <= uhr.elapsed() / 50 + 1, qPrintable(QString::number(polls)));
    QVERIFY(e.daten.isEmpty());
    QVERIFY(e.fehler.isEmpty());
}

void TestRikaCom::saetze() {
    Simulator m(sim::Typ::Rika);
    TRikaCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    m.Schiessen({104, 120, -35, '?'});
    m.Schiessen({98, -250, 400, ' '});
    // An all-zero shot is still a record and must arrive as 000, not be taken for an empty answer.
    m.Schiessen({0, 0, 0, ' '});
    QTRY_COMPARE(e.daten.size(), 3);
    const QString s = e.daten[0];
    const QByteArray gesendet = sim::RikaSatz(1, {104, 120, -35, '?'});
    QCOMPARE(s.size(), gesendet.size()); // CR became ";", nothing else changed
    QCOMPARE(s, QString::fromLatin1(QByteArray(gesendet).replace('\r', ';')));
    // Indexes count from 0 and the character positions noted below from 1, so s[36] is character
    // 37.
    QCOMPARE(s[16], QLatin1Char(';'));
    QCOMPARE(s.mid(32, 3), QStringLiteral("104"));           // characters 33 to 35
    QCOMPARE(s[36], QLatin1Char('?'));                       // character 37
    QCOMPARE(s.mid(42, 6).trimmed(), QStringLiteral("123")); // 43 to 48
    QCOMPARE(s.mid(49, 6).trimmed(), QStringLiteral("36"));  // 50 to 55
    QCOMPARE(e.daten[1].mid(32, 3), QStringLiteral("098"));
    QCOMPARE(e.daten[2].mid(32, 3), QStringLiteral("000"));
    QTRY_COMPARE(m.Anzahl("abgeholt"), 3); // each taken with 0x0C, none sent twice
    QCOMPARE(m.Anzahl("gesendet"), 3);
}

void TestRikaCom::oeffnungsbyteUnbeantwortet() {
    Simulator m(sim::Typ::Rika);
    // With an empty version the simulator leaves the opening byte unanswered but still answers
    // polls.
    m.SetVersion(QByteArray());
    TRikaCom k;
    // Shortened so that the error arrives well within the default five seconds of QTRY_COMPARE.
    k.SetAntwortGrenze(300ms);
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(e.fehler.size(), 1);
    QCOMPARE(e.fehler.first(), int(kFehlerKeineAntwort));
    QVERIFY(e.fehlerMs.first() >= 300);
    // The worker goes on polling, and the error comes once per open.
    const int polls = m.Polls();
    QTRY_VERIFY(m.Polls() >= polls + 3);
    // Longer than the 300 ms limit, so a second error from the same open would show up here.
    QTest::qWait(400);
    QCOMPARE(e.fehler.size(), 1);
    k.SetConnected(false);
    // A new open starts a new wait, so the total rises from 1 to 2.
    k.SetConnected(true);
    QTRY_COMPARE(e.fehler.size(), 2);
    QTest::qWait(400);
    QCOMPARE(e.fehler.size(), 2);
}

void TestRikaCom::testOhneVersion() {
    Simulator m(sim::Typ::Rika);
    TRikaCom k;
    k.SetPort(m.Pfad());
    QString text = QStringLiteral("alt");
    QVERIFY(k.Test(text));
    QCOMPARE(text, QStringLiteral("201"));
    m.SetVersion(QByteArray());
    // The result only says that the poll was answered. The old text is cleared, so a caller that
    // needs a version must check the text too.
    QVERIFY(k.Test(text)); // answered the poll but sent no version
    QCOMPARE(text, QString());
    // 0x01 counts as a valid poll answer just as 0x00 does, while 0x07 makes the probe fail.
    m.SetSynAntwort(0x01);
    QVERIFY(k.Test(text));
    m.SetSynAntwort(0x07);
    QVERIFY(!k.Test(text));
    QCOMPARE(m.Anzahl("befehl"), 0); // Test sends no settings
}

QTEST_GUILESS_MAIN(TestRikaCom)
#include "test_rikacom.moc"
