// The Disag RM III link over a pseudo-terminal with the simulated machine on the other end:
// framing, init string, the lines the machine sends, the edit answer, failed sends.

#include "hilfen.h"
#include "rm3wincom.h"

#include "maschinensim/simulator.h"

#include <QTest>

using namespace tarvik;
using namespace std::chrono_literals;
using sim::Simulator;

namespace {

// Drives TRm3WinCom against a simulated machine and checks both directions of the link. To send,
// the component writes ENQ, waits for STX, sends the framed text and expects an ACK; lines it
// receives are acknowledged and handed to OnData, and shot lines also go into the edit list. A
// "WSC=-" line turns that list into an edit answer, while "WSE" asks for the init string again.
// Most tests first wait for the init string sent on opening, so their message counts start at 1.
// This constant is the text that untouched settings produce.
const QByteArray kVorgabe =
    "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;TEM;DRT=Text";

// The target window's settings.
void Formwerte(TRm3WinInitstring& e) {
    // Settings not named here keep their defaults, so KAL=22, RIB=RB and TEA=KT still appear in
    // the built string. A failing QVERIFY leaves just this helper: the test is marked as failed,
    // but its caller carries on.
    e.SetScheibentyp(stLGES);
    e.SetRingauswertung(raZR);
    e.SetTeilergrenze(QStringLiteral("0"));
    QVERIFY(e.SetScheibenschusszahl(QStringLiteral("1")));
    e.SetGesamtschusszahl(QStringLiteral("120"));
    e.SetZwischensummenschusszahl(QStringLiteral("80"));
    e.SetTeilermarkierung(false);
    e.SetScheibentext(QStringLiteral("Testtext"));
}

} // namespace

// Each test builds its own simulator and component, so no settings, edit list or message counts
// carry over from one to the next.
class TestRm3WinCom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pruefzeichen_data();
    void pruefzeichen();
    void initString_data();
    void initString();
    void scheibenschusszahlKeineZahl();
    void oeffnenSendetInitString();
    void einstellungenAendern();
    void zeilen_data();
    void zeilen();
    void schusszeilenImEditspeicher_data();
    void schusszeilenImEditspeicher();
    void editAntwort();
    void editAntwortLeer();
    void waehrendDesEditierens();
    void zeileOhneCrBegrenzt();
    void keinStx();
    void keinAck();
    void wiederholung_data();
    void wiederholung();
};

// The rows show the rule: XOR over the bytes, and a result outside 0x20 to 0x7F gets 0x20 added,
// cut to one byte. "TYP" gives 0x54 ^ 0x59 ^ 0x50 = 0x5D and stays; 0xFF + 0x20 = 0x11F becomes
// 0x1F.
void TestRm3WinCom::pruefzeichen_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("zeichen");
    QTest::newRow("TYP") << QByteArray("TYP") << 0x5D;
    // 0x41 ^ 0x4C is 0x0D, the CR that ends a frame, so an unshifted check character would look
    // like the end of the line.
    QTest::newRow("XOR 0x0D wird 0x2D") << QByteArray("AL") << 0x2D;
    QTest::newRow("XOR 0x90 wird 0xB0") << QByteArray("\xD0@") << 0xB0;
    QTest::newRow("XOR 0x00 wird 0x20") << QByteArray("AA") << 0x20;
    QTest::newRow("XOR 0x1F wird 0x3F") << QByteArray("\x1F") << 0x3F;
    QTest::newRow("XOR 0x20 bleibt") << QByteArray(" ") << 0x20;
    QTest::newRow("XOR 0x7F bleibt") << QByteArray("\x7F") << 0x7F;
    QTest::newRow("XOR 0xFF wird 0x1F") << QByteArray("\xFF") << 0x1F;
    QTest::newRow("Vorgabe-Initstring endet auf M") << kVorgabe << int('M');
    QTest::newRow("EDI=0;0 endet auf N") << QByteArray("EDI=0;0") << int('N');
}

void TestRm3WinCom::pruefzeichen() {
    QFETCH(QByteArray, text);
    QFETCH(int, zeichen);
    QCOMPARE(int(Rm3Pruefzeichen(text)), zeichen);
    // The check character covers the text alone, not the CR: "TYP" is framed as "TYP]" and CR.
    QCOMPARE(Rm3Rahmen(text), text + char(zeichen) + '\r');
}

void TestRm3WinCom::initString_data() {
    QTest::addColumn<int>("fall");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("Vorgaben") << 0 << QString::fromLatin1(kVorgabe);
    QTest::newRow("Werte des Scheibenfensters")
        << 1 << "SCH=LGES;RIA=ZR;KAL=22;RIB=RB;TEA=KT;TEG=0;SSC=1;SGE=120;SZI=80;DRT=Testtext";
    QTest::newRow("ohne Scheibenaufdruck und Text, andere Tokens")
        << 2 << "SCH=USE2;RIA=KR;KAL=9MM;RIB=MI;TEA=HT;TEG=250;SSC=3;SGE=10;SZI=0;KSD;TEM";
    QTest::newRow("Luftpistole")
        << 3 << "SCH=LP;RIA=GR;KAL=58;RIB=RB;TEA=ZT;TEG=250;SSC=1;SGE=10;SZI=0;TEM;DRT=Text";
    // CR and LF become one space each, hence two between "ab" and "cd". A CR left in the text
    // would end the frame early.
    QTest::newRow("Steuerzeichen im Drucktext werden Leerzeichen")
        << 4 << "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;TEM;DRT=ab  cd";
}

// The case number selects the setters to call, since a data row cannot hold the calls themselves.
// Case 0 falls to default and leaves the settings untouched.
void TestRm3WinCom::initString() {
    QFETCH(int, fall);
    QFETCH(QString, erwartet);
    TRm3WinInitstring e;
    switch (fall) {
    case 1:
        Formwerte(e);
        break;
    case 2:
        e.SetScheibentyp(stUSE2);
        e.SetRingauswertung(raKR);
        e.SetKalibereinstellung(kl9MM);
        e.SetRingberechnung(rbMI);
        e.SetTeilerauswertung(taHT);
        QVERIFY(e.SetScheibenschusszahl(QStringLiteral("3")));
        // Turning this off adds the KSD token, and the empty text below drops DRT= altogether
        // instead of sending it without a value. TEM has its own switch and stays.
        e.SetScheibenaufdruck(false);
        e.SetScheibentext(QString());
        break;
    case 4:
        e.SetScheibentext(QStringLiteral("ab\r\ncd"));
        break;
    case 3:
        e.SetScheibentyp(stLP);
        e.SetKalibereinstellung(kl58);
        e.SetTeilerauswertung(taZT);
        break;
    default:
        break;
    }
    QCOMPARE(e.BuildInitString(), erwartet);
    // A copy must build the same string, so a setting that Assign leaves out shows up in the rows
    // that change it.
    TRm3WinInitstring kopie;
    kopie.Assign(e);
    QCOMPARE(kopie.BuildInitString(), erwartet);
}

// The setter takes whole integers only: "7a" is refused outright, not read as 7, and a refused
// value leaves the old one in place. The error text is optional, as the call with the empty string
// shows.
void TestRm3WinCom::scheibenschusszahlKeineZahl() {
    TRm3WinInitstring e;
    QVERIFY(e.SetScheibenschusszahl(QStringLiteral("7")));
    QString fehler;
    QVERIFY(!e.SetScheibenschusszahl(QStringLiteral("7a"), &fehler));
    QCOMPARE(fehler, QStringLiteral("'7a' ist kein gültiger Integerwert"));
    QVERIFY(!e.SetScheibenschusszahl(QString()));
    QCOMPARE(e.Scheibenschusszahl(), QStringLiteral("7"));
}

void TestRm3WinCom::oeffnenSendetInitString() {
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    // Einstellstring() hands out the component's own settings, so changes made here are part of
    // the string sent on opening.
    Formwerte(k.Einstellstring()); // closed: nothing is sent
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Inhalte("nachricht").size(), 1);
    QCOMPARE(
        m.Inhalte("nachricht").first(),
        QByteArray("SCH=LGES;RIA=ZR;KAL=22;RIB=RB;TEA=KT;TEG=0;SSC=1;SGE=120;SZI=80;DRT=Testtext"));
    QCOMPARE(m.Anzahl("nak"), 0); // the simulator checked the check character
    // On the wire: ENQ, then the framed text after the machine's STX.
    const QByteArray roh = m.Empfangen();
    QVERIFY(roh.startsWith('\x05'));
    // The text that the simulator unpacked is framed again and must match the last bytes on the
    // wire, which also covers the check character and CR.
    QVERIFY(roh.endsWith(Rm3Rahmen(m.Inhalte("nachricht").first())));
}

// Some setters send at once and others only store. Their order matters here, because the first
// sending setter carries along what the silent ones changed before it.
void TestRm3WinCom::einstellungenAendern() {
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    QCOMPARE(m.Inhalte("nachricht").last(), kVorgabe);

    k.Einstellstring().SetScheibenaufdruck(true);  // sends nothing
    k.Einstellstring().SetTeilermarkierung(false); // sends nothing
    k.Einstellstring().SetScheibentext(QString()); // sends nothing
    k.Einstellstring().SetScheibenaufdruck(false); // sends
    k.Einstellstring().SetScheibentyp(stLP);       // sends
    // One string from opening plus two from the sending setters.
    QTRY_COMPARE(m.Anzahl("nachricht"), 3);
    const QList<QByteArray> n = m.Inhalte("nachricht");
    // TEM and DRT are gone and KSD is there, so this one message holds the three changes. Had a
    // silent setter sent something, its string without KSD would stand in this place.
    QCOMPARE(n[1],
             QByteArray("SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;KSD"));
    QCOMPARE(n[2], QByteArray("SCH=LP;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;KSD"));

    // Changed while closed: goes with the next open.
    k.SetConnected(false);
    k.Einstellstring().SetKalibereinstellung(kl45);
    // Gives a wrongly sent string time to arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(m.Anzahl("nachricht"), 3);
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 4);
    QVERIFY(m.Inhalte("nachricht").last().contains("KAL=45"));
}

void TestRm3WinCom::zeilen_data() {
    QTest::addColumn<QByteArray>("zeile");
    QTest::addColumn<int>("initStrings"); // init strings the machine has received in the end
    QTest::newRow("STA") << QByteArray("STA") << 1;
    QTest::newRow("WSE sendet den Initstring noch einmal") << QByteArray("WSE") << 2;
    QTest::newRow("WSEXYZ beginnt mit WSE") << QByteArray("WSEXYZ") << 2;
    // Only "WSC=" followed by a minus starts editing; this line is delivered like any other, and
    // Editing() stays false.
    QTest::newRow("WSC= ohne Minus") << QByteArray("WSC=1") << 1;
    // 0xFC is ü in Windows-1252. The expected text comes from Text1252, so the byte must be
    // decoded with that code page and not as UTF-8.
    QTest::newRow("Zeile mit Umlaut") << QByteArray("TXT=Sch\xFC"
                                                    "tze")
                                      << 1;
    // An empty text still counts as a line: it is acknowledged and raises OnData once.
    QTest::newRow("leere Zeile") << QByteArray("") << 1;
}

void TestRm3WinCom::zeilen() {
    QFETCH(QByteArray, zeile);
    QFETCH(int, initStrings);
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    m.TextSenden(zeile);
    QTRY_COMPARE(e.daten.size(), 1);
    QCOMPARE(e.daten.first(), Text1252(zeile)); // the check character is gone
    QTRY_COMPARE(m.Anzahl("abgeholt"), 1);      // acknowledged
    QTRY_COMPARE(m.Anzahl("nachricht"), initStrings);
    // QTRY_COMPARE stops as soon as the count is right; the pause lets one init string too many
    // show up.
    QTest::qWait(50);
    QCOMPARE(m.Anzahl("nachricht"), initStrings);
    QVERIFY(m.Inhalte("nachricht").last().startsWith("SCH=LG10"));
    if (initStrings > 1) {
        // The send that follows must not swallow the ACK: the machine would repeat the line.
        QTest::qWait(700);
        QCOMPARE(e.daten.size(), 1);
    }
    QVERIFY(e.fehler.isEmpty());
    QVERIFY(!k.Editing());
}

// A shot line is split at its semicolons, and missing fields do not discard it. The status becomes
// 'U' if the machine marked the shot with G, otherwise 'V'; editAntwort shows that 'U' shots are
// not offered for editing.
void TestRm3WinCom::schusszeilenImEditspeicher_data() {
    QTest::addColumn<QByteArray>("zeile");
    QTest::addColumn<int>("schussnr");
    QTest::addColumn<QString>("ringwert");
    QTest::addColumn<QChar>("status");
    QTest::newRow("Schuss") << QByteArray("SCH=3;10.4;58.0;237.50;58;N") << 3 << "10.4"
                            << QChar('V');
    QTest::newRow("von der Maschine mit G markiert")
        << QByteArray("SCH=4;9.8;1.0;0.0;1;G") << 4 << "9.8" << QChar('U');
    // Without a semicolon the rest of the line is the shot number and the ring value stays empty.
    QTest::newRow("ohne Semikolon") << QByteArray("SCH=12") << 12 << "" << QChar('V');
    QTest::newRow("ein Semikolon") << QByteArray("SCH=5;10.1") << 5 << "10.1" << QChar('V');
    // The entry is kept although its number cannot be read; the row expects 10 in that case.
    QTest::newRow("Schussnummer keine Zahl")
        << QByteArray("SCH=x;7.0;") << 10 << "7.0" << QChar('V');
}

void TestRm3WinCom::schusszeilenImEditspeicher() {
    QFETCH(QByteArray, zeile);
    QFETCH(int, schussnr);
    QFETCH(QString, ringwert);
    QFETCH(QChar, status);
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    m.TextSenden(zeile);
    QTRY_COMPARE(e.daten.size(), 1);
    QCOMPARE(e.daten.first(), QString::fromLatin1(zeile));
    // Read after OnData has arrived, as the entry must be in the list by then.
    const QList<TEditEntry> liste = k.EditListe();
    QCOMPARE(liste.size(), 1);
    QCOMPARE(liste[0].Schussnr, schussnr);
    QCOMPARE(liste[0].Ringwert, ringwert);
    QCOMPARE(liste[0].Status, status);

    // STA empties the list and is delivered as "STA".
    m.TextSenden("STA");
    QTRY_COMPARE(e.daten.size(), 2);
    QCOMPARE(e.daten.last(), QStringLiteral("STA"));
    QVERIFY(k.EditListe().isEmpty());
}

void TestRm3WinCom::editAntwort() {
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    test::Ereignisse e(k);
    QList<int> gesehen;
    // The ring value is passed by reference: the handler changes it in place, and leaving it alone
    // keeps the machine's value.
    connect(&k, &TRm3WinCom::OnEdit, this, [&](TRm3WinCom* sender, int nr, QString& ring) {
        QCOMPARE(sender, &k);
        gesehen << nr;
        if (nr == 1) ring = QStringLiteral("10.5");
    });
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    m.TextSenden("SCH=1;10.4;58.0;237.50;58;N");
    m.TextSenden("SCH=2;9.8;120.0;10.00;120;G");
    m.TextSenden("WSC=-1");
    // The init string plus three answer messages: a header with the shot count, then one line per
    // shot.
    QTRY_COMPARE(m.Anzahl("nachricht"), 4);
    QCOMPARE(m.Inhalte("nachricht").mid(1),
             (QList<QByteArray>{"EDI=2;2", "S=1;10.5;10.5;U", "S=2;9.8;9.8;U"}));
    // Shot 2 came marked with G and is already settled, so the handler is asked about shot 1 only.
    // It still appears in the answer with its own value.
    QCOMPARE(gesehen, QList<int>{1});
    QCOMPARE(e.daten.last(), QStringLiteral("WSC=-1"));
    QVERIFY(!k.Editing());

    // Every shot has been seen now: the next request asks nobody.
    m.TextSenden("WSC=-2");
    // Three more messages, 4 + 3 = 7. The 10.5 from the first round was stored in the list, so it
    // is repeated without asking the handler.
    QTRY_COMPARE(m.Anzahl("nachricht"), 7);
    QCOMPARE(gesehen, QList<int>{1});
    QCOMPARE(m.Inhalte("nachricht").mid(4),
             (QList<QByteArray>{"EDI=2;2", "S=1;10.5;10.5;U", "S=2;9.8;9.8;U"}));
    QVERIFY(e.fehler.isEmpty());
}

// The machine gets an answer even with no shots and no handler; otherwise its request would stay
// open.
void TestRm3WinCom::editAntwortLeer() {
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k; // no OnEdit handler
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    m.TextSenden("WSC=-");
    QTRY_COMPARE(m.Anzahl("nachricht"), 2);
    QCOMPARE(m.Inhalte("nachricht").last(), QByteArray("EDI=0;0"));
    // Checks the raw frame as well: 'N' is the check character of "EDI=0;0", followed by CR.
    QVERIFY(m.Empfangen().endsWith("EDI=0;0N\r"));
    QTest::qWait(50);
    QCOMPARE(m.Anzahl("nachricht"), 2);
}

void TestRm3WinCom::waehrendDesEditierens() {
    // The receive path runs on the port's thread, the edit answer on the main thread: as long
    // as this thread does not process events, the component stays in the edit state.
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    // A shot line is acknowledged from this thread, once it was delivered.
    m.TextSenden("SCH=1;10.4;58.0;237.50;58;N");
    // This wait must process events, as the shot's ACK comes from this thread. In the loop below
    // that ACK would not be sent.
    QTRY_COMPARE(m.Anzahl("abgeholt"), 1);
    m.TextSenden("WSC=-1");
    m.TextSenden("WSE");
    m.TextSenden("STA");
    QElapsedTimer uhr;
    uhr.start();
    // Plain sleeping instead of qWait, since qWait would process events and let the edit answer
    // finish. The four pickups are the shot, WSC, WSE and STA.
    while (m.Anzahl("abgeholt") < 4 && uhr.elapsed() < 10000)
        std::this_thread::sleep_for(5ms);
    QCOMPARE(m.Anzahl("abgeholt"), 4);
    QVERIFY(k.Editing());
    QCOMPARE(k.EditListe().size(), 1); // STA kept it
    // Now the answer is built; WSE queued no init string before it.
    QTRY_COMPARE(m.Anzahl("nachricht"), 3);
    QCOMPARE(m.Inhalte("nachricht").mid(1), (QList<QByteArray>{"EDI=1;1", "S=1;10.4;10.4;U"}));
    QTest::qWait(50);
    // The WSE received during editing is not made up for afterwards.
    QCOMPARE(m.Anzahl("nachricht"), 3);
    QVERIFY(!k.Editing());
}

void TestRm3WinCom::zeileOhneCrBegrenzt() {
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    // 4 KiB without CR are dropped; the line starts again with the next byte.
    m.RohSenden(QByteArray(TRm3WinCom::kZeileMax, 'x'));
    m.RohSenden(Rm3Rahmen("STA"));
    QTRY_COMPARE(e.daten.size(), 1);
    // Had the buffer been kept, the x bytes would stand in front of "STA" in the delivered line.
    QCOMPARE(e.daten.first(), QStringLiteral("STA"));
}

void TestRm3WinCom::keinStx() {
    Simulator m(sim::Typ::Rm3);
    // The simulator leaves ENQ unanswered, so the send fails before any text goes out.
    m.SetStxAntworten(false);
    TRm3WinCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE_WITH_TIMEOUT(e.fehler.size(), 1, 10000);
    QCOMPARE(e.fehler.first(), int(kFehlerKeineAntwort));
    QVERIFY2(e.fehlerMs.first() >= 1900, "ten ENQ attempts take 2 s");
    // Each attempt is a single ENQ byte, 0x05, so counting that byte counts the attempts: ten,
    // about 200 ms apart.
    QCOMPARE(int(m.Empfangen().count('\x05')), TRm3WinCom::kEnqVersuche);
    QVERIFY(k.Connected()); // the error does not close the port
    QVERIFY(!k.Busy());
    // Still listening: a line from the machine arrives.
    m.RohSenden(Rm3Rahmen("STA"));
    QTRY_COMPARE(e.daten.size(), 1);
    QCOMPARE(e.fehler.size(), 1);
}

// Here STX does come and the text goes out, but it is not acknowledged. The component repeats it
// up to kSendungen times and then reports the same error code as for a missing STX.
void TestRm3WinCom::keinAck() {
    Simulator m(sim::Typ::Rm3);
    m.SetAckAntworten(false);
    TRm3WinCom k;
    test::Ereignisse e(k);
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE_WITH_TIMEOUT(e.fehler.size(), 1, 10000);
    QCOMPARE(e.fehler.first(), int(kFehlerKeineAntwort));
    QCOMPARE(m.Anzahl("nachricht"), TRm3WinCom::kSendungen); // five transmissions
    // Five transmissions wait 300 ms each for the ACK, 1500 ms in total; 50 ms are allowed for
    // timer tolerance.
    QVERIFY(e.fehlerMs.first() >= 5 * 300 - 50);
}

// The machine sends a line again when the program's ACK is lost: the shot reaches OnData once,
// the repeats are told as OnWiederholung and acknowledged.
void TestRm3WinCom::wiederholung_data() {
    QTest::addColumn<int>("verloren");  // ACKs lost on the wire
    QTest::addColumn<int>("spaeterMs"); // the same line again this much later (0: not sent again)
    QTest::addColumn<int>("daten");
    QTest::addColumn<int>("wiederholungen");
    QTest::newRow("ein ACK verloren") << 1 << 0 << 1 << 1;
    // Three lost ACKs make the machine send four times: one OnData and three repeats.
    QTest::newRow("drei ACKs verloren") << 3 << 0 << 1 << 3;
    // This row and the next enclose the time window: an identical line is still a repeat after 4 s
    // and a new shot after 6 s.
    QTest::newRow("gleiche Zeile nach 4 s") << 0 << 4000 << 1 << 1;
    QTest::newRow("gleiche Zeile nach 6 s ist ein neuer Schuss") << 0 << 6000 << 2 << 0;
}

void TestRm3WinCom::wiederholung() {
    QFETCH(int, verloren);
    QFETCH(int, spaeterMs);
    QFETCH(int, daten);
    QFETCH(int, wiederholungen);
    Simulator m(sim::Typ::Rm3);
    TRm3WinCom k;
    // Shifts the component's clock so that the test need not wait for seconds. The lambda shares
    // ownership, so the value lives as long as the clock, and it is atomic because the clock may
    // be read on the port's thread.
    auto versatz = std::make_shared<std::atomic<int>>(0);
    k.SetUhr([versatz] { return TRm3WinCom::Uhr::now() + std::chrono::milliseconds(*versatz); });
    test::Ereignisse e(k);
    QStringList wiederholt;
    QObject::connect(&k, &TRm3WinCom::OnWiederholung, &k,
                     [&](TRm3WinCom*, const QString& d) { wiederholt << d; });
    k.SetPort(m.Pfad());
    k.SetConnected(true);
    QTRY_COMPARE(m.Anzahl("nachricht"), 1);
    // The init exchange must be finished before ACKs are dropped, so that the losses hit the shot
    // line.
    QTRY_VERIFY(!k.Busy());
    m.SetAckVerlieren(verloren);
    const sim::Schuss schuss{104, 120, -35, ' '};
    m.Schiessen(schuss);
    QTRY_COMPARE(m.Anzahl("abgeholt"), 1);
    if (spaeterMs > 0) {
        *versatz = spaeterMs;
        // The same number and shot give the very same line, which is what the component has to
        // recognise.
        m.TextSenden(sim::Rm3Schusszeile(1, schuss));
        QTRY_COMPARE(m.Anzahl("abgeholt"), 2);
    }
    // Waits for the sum first, then checks how it splits, so a line reported through the wrong
    // signal fails at once instead of running into the timeout.
    QTRY_COMPARE(e.daten.size() + wiederholt.size(), daten + wiederholungen);
    QTest::qWait(50);
    QCOMPARE(e.daten.size(), daten);
    QCOMPARE(wiederholt.size(), wiederholungen);
    const QString zeile = QString::fromLatin1(sim::Rm3Schusszeile(1, schuss));
    for (const QString& d : e.daten)
        QCOMPARE(d, zeile);
    for (const QString& d : wiederholt)
        QCOMPARE(d, zeile);
    // Repeats do not enter the edit list. After 6 s the same line is stored twice, even with the
    // same shot number.
    QCOMPARE(k.EditListe().size(), daten);
    QVERIFY(e.fehler.isEmpty());
}

QTEST_GUILESS_MAIN(TestRm3WinCom)
#include "test_rm3wincom.moc"
