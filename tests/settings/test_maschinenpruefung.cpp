// "Maschinentest" and "Maschine suchen" from the settings dialog against simulated machines on
// pseudo-terminals: the messages, the search order, taking over, a port that cannot be
// opened, and "Abbrechen" in the progress dialog while the window keeps working.

#include "einstellungstest.h"

#include "maschinensim/simulator.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace tarvik;
using test::EinstellungenUmfeld;

Q_DECLARE_METATYPE(sim::Typ)

namespace {

// The name the operator types for a simulator: its device without "/dev/".
QString Name(const sim::Simulator& s) {
    return s.Pfad().mid(5);
}

void PortTippen(TFormEinstellungenTimer* d, const QString& port) {
    QLineEdit* e = d->ComboBoxComNr()->lineEdit();
    e->selectAll();
    QTest::keyClicks(e, port);
    QCOMPARE(d->ComboBoxComNr()->currentText(), port);
}

} // namespace

class TestMaschinenpruefung : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void maschinentest_data();
    void maschinentest();
    void sucheFindetDieErste();
    void sucheRikaOhneVersion();
    void sucheOhneSchnittstellen();
    void schnittstelleFehlt();
    void abbrechen();
};

void TestMaschinenpruefung::maschinentest_data() {
    QTest::addColumn<sim::Typ>("maschine");
    QTest::addColumn<int>("auswahl");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("gefunden");
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<int>("stumm"); // sessions the machine does not answer
    QTest::newRow("Rika gefunden")
        << sim::Typ::Rika << 1 << QByteArray("201") << true
        << "Auswertmaschine Rika SAG Version V2.01\nan %1 gefunden!" << 0;
    // Just switched on, it answers only the second probe: that one counts.
    QTest::newRow("Rika antwortet erst beim zweiten Mal")
        << sim::Typ::Rika << 1 << QByteArray("201") << true
        << "Auswertmaschine Rika SAG Version V2.01\nan %1 gefunden!" << 1;
    QTest::newRow("Rika antwortet gar nicht")
        << sim::Typ::Rika << 1 << QByteArray("201") << false
        << "Auswertmaschine Rika SAG \nan %1 nicht gefunden!" << 2;
    QTest::newRow("Rika ohne Version") << sim::Typ::Rika << 1 << QByteArray() << false
                                       << "Auswertmaschine Rika SAG \nan %1 nicht gefunden!" << 0;
    QTest::newRow("SAM gefunden") << sim::Typ::Sam << 2 << QByteArray() << true
                                  << "Auswertmaschine SAM 4000\nan %1 gefunden!" << 0;
    QTest::newRow("RM III gefunden") << sim::Typ::Rm3 << 0 << QByteArray() << true
                                     << "Auswertmaschine Disag Modell RM III\nan %1 gefunden!" << 0;
    QTest::newRow("SAM gesucht, Rika da") << sim::Typ::Rika << 2 << QByteArray("201") << false
                                          << "Auswertmaschine SAM 4000\nan %1 nicht gefunden!" << 0;
}

void TestMaschinenpruefung::maschinentest() {
    QFETCH(sim::Typ, maschine);
    QFETCH(int, auswahl);
    QFETCH(QByteArray, version);
    QFETCH(bool, gefunden);
    QFETCH(QString, meldung);
    QFETCH(int, stumm);
    sim::Simulator s(maschine);
    if (maschine == sim::Typ::Rika) s.SetVersion(version);
    s.SetStummeSitzungen(stumm);
    EinstellungenUmfeld u({QStringLiteral("ttyS0")});
    u.Zeigen();
    auto* d = u.dialog;
    d->ComboBoxAWM()->setCurrentIndex(auswahl);
    PortTippen(d, Name(s));
    u.p.antworten.enqueue(KnopfOk);
    d->ButtonReset()->click();
    QCOMPARE(u.p.fragen.size(), 1);
    QCOMPARE(u.p.fragen[0].text, meldung.arg(Name(s)));
    QCOMPARE(u.p.fragen[0].titel, gefunden ? QStringLiteral("Info") : QStringLiteral("Fehler"));
    QCOMPARE(u.p.fragen[0].symbol, gefunden ? Symbol::Information : Symbol::Fehler);
    QVERIFY(d->Fortschritt() == nullptr);
    // The test changes no setting and no selection.
    QCOMPARE(d->ComboBoxAWM()->currentIndex(), auswahl);
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), 0);
    QVERIFY(u.Datei(QStringLiteral("Finaldat.cnf")).isEmpty());
    // The Rika is asked twice.
    if (maschine == sim::Typ::Rika && auswahl == 1) QCOMPARE(s.Empfangen().count('\xD3'), 2);
}

void TestMaschinenpruefung::sucheFindetDieErste() {
    // A SAM at the first port and an RM III at the second: the SAM is found, and nothing
    // after it is probed.
    sim::Simulator sam(sim::Typ::Sam), rm3(sim::Typ::Rm3);
    EinstellungenUmfeld u({sam.Pfad(), rm3.Pfad()});
    u.Zeigen();
    auto* d = u.dialog;
    d->ComboBoxComNr()->setCurrentIndex(1);
    u.p.antworten.enqueue(KnopfJa);
    d->ButtonMaschinensuche()->click();
    QCOMPARE(u.p.fragen.size(), 1);
    QCOMPARE(u.p.fragen[0].text,
             QStringLiteral("Auswertmaschine SAM 4000\nan %1 gefunden!\n\nÜbernehmen ?")
                 .arg(sam.Pfad()));
    QCOMPARE(u.p.fragen[0].titel, QStringLiteral("Info Maschinensuche"));
    QCOMPARE(u.p.fragen[0].symbol, Symbol::Keins);
    QCOMPARE(u.p.fragen[0].knoepfe, KnopfJa | KnopfNein);
    QVERIFY(rm3.Empfangen().isEmpty());
    QCOMPARE(u.p.warteCursorAnzahl, 1);
    QCOMPARE(u.p.warteCursorTiefe, 0);
    // Taking over: the type at once, the port by selection.
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), 2);
    QCOMPARE(d->ComboBoxAWM()->currentIndex(), 2);
    QCOMPARE(d->ComboBoxComNr()->currentIndex(), 0);
    QVERIFY(!d->GroupBoxDrucker()->isEnabled());
    // Cancelling keeps the type; the port stays the old one.
    d->ButtonAbbrechen()->click();
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), 2);
    QCOMPARE(TextLesen(u.z.Konfiguration.Maschine.ComPort), QStringLiteral("COM1"));

    // Answered with No, nothing changes.
    u.z.Konfiguration.Maschine.MaschinenTyp = 0;
    u.Zeigen();
    u.p.antworten.enqueue(KnopfNein);
    d->ButtonMaschinensuche()->click();
    QCOMPARE(u.p.fragen.size(), 2);
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), 0);
    QCOMPARE(d->ComboBoxAWM()->currentIndex(), 0);
}

void TestMaschinenpruefung::sucheRikaOhneVersion() {
    // Every sweep asks all three types: three times RM III, Rika, SAM at the one port.
    sim::Simulator rika(sim::Typ::Rika);
    rika.SetVersion(QByteArray());
    EinstellungenUmfeld u({rika.Pfad()});
    // No stored port beside it: the default "COM1" would join the list and the search would
    // probe this computer's real first serial port (busy while another test uses it).
    u.z.Konfiguration.Maschine.ComPort[0] = '\0';
    u.Zeigen();
    u.p.antworten.enqueue(KnopfOk);
    u.dialog->ButtonMaschinensuche()->click();
    QVERIFY2(u.p.ausnahmen.isEmpty(), qPrintable(u.p.ausnahmen.join(QLatin1Char('|'))));
    QCOMPARE(u.p.fragen.size(), 1);
    QCOMPARE(u.p.fragen[0].text, QStringLiteral("Keine Maschine gefunden !"));
    QCOMPARE(u.p.fragen[0].titel, QStringLiteral("Info Maschinensuche"));
    QCOMPARE(u.p.fragen[0].symbol, Symbol::Fehler);
    QCOMPARE(rika.Empfangen().count('\xD3'), 3);
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), 0);
}

void TestMaschinenpruefung::sucheOhneSchnittstellen() {
    EinstellungenUmfeld u(QStringList{});
    u.z.Konfiguration.Maschine.ComPort[0] = '\0';
    u.Zeigen();
    QCOMPARE(u.dialog->ComboBoxComNr()->count(), 0);
    u.p.antworten.enqueue(KnopfOk);
    u.dialog->ButtonMaschinensuche()->click();
    QCOMPARE(u.p.letzterText(), QStringLiteral("Keine Maschine gefunden !"));
    QCOMPARE(u.p.warteCursorTiefe, 0);
}

void TestMaschinenpruefung::schnittstelleFehlt() {
    // A port that cannot be opened ends the search with the port's own report: no later port
    // is probed, no message of the search, nothing changes.
    sim::Simulator sam(sim::Typ::Sam);
    EinstellungenUmfeld u({QStringLiteral("tarvik-fehlt"), sam.Pfad()});
    u.Zeigen();
    u.dialog->ButtonMaschinensuche()->click();
    QCOMPARE(u.p.ausnahmen.size(), 1);
    QVERIFY(u.p.ausnahmen[0].contains(QStringLiteral("tarvik-fehlt")));
    QVERIFY(u.p.fragen.isEmpty());
    QVERIFY(sam.Empfangen().isEmpty());
    QCOMPARE(u.p.warteCursorTiefe, 0);
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), 0);

    // The same for the test.
    PortTippen(u.dialog, QStringLiteral("fehlt"));
    u.dialog->ButtonReset()->click();
    QCOMPARE(u.p.ausnahmen.size(), 2);
    QVERIFY(u.p.fragen.isEmpty());
}

void TestMaschinenpruefung::abbrechen() {
    // Three silent machines: a whole search would take three sweeps of some two seconds per
    // port. "Abbrechen" during the first RM III probe ends it there, while the event loop
    // kept running all along.
    sim::Simulator a(sim::Typ::Rm3), b(sim::Typ::Rm3), c(sim::Typ::Rm3);
    for (sim::Simulator* s : {&a, &b, &c})
        s->SetStumm(true);
    EinstellungenUmfeld u({a.Pfad(), b.Pfad(), c.Pfad()});
    u.Zeigen();
    auto* d = u.dialog;

    int takte = 0;
    QTimer takt;
    connect(&takt, &QTimer::timeout, &takt, [&] { ++takte; });
    takt.start(10);
    QString beschriftung;
    bool sichtbar = false;
    QElapsedTimer seitKlick;
    // Well into the first probe, press "Abbrechen" in the progress dialog.
    QTimer druecken;
    connect(&druecken, &QTimer::timeout, &druecken, [&] {
        QProgressDialog* f = d->Fortschritt();
        if (!f || a.Empfangen().isEmpty() || takte < 5) return;
        druecken.stop();
        sichtbar = f->isVisible();
        beschriftung = f->labelText();
        QPushButton* abbrechen = f->findChild<QPushButton*>();
        QVERIFY(abbrechen);
        QCOMPARE(abbrechen->text(), QStringLiteral("Abbrechen"));
        seitKlick.start();
        abbrechen->click();
    });
    druecken.start(5);
    d->ButtonMaschinensuche()->click();
    qInfo("search ended %lld ms after \"Abbrechen\", %d ticks of the event loop during the search",
          seitKlick.elapsed(), takte);

    QVERIFY(sichtbar);
    QCOMPARE(beschriftung, QStringLiteral("Prüfe Disag RM III an %1 …").arg(a.Pfad()));
    // Nothing after the cancelled probe: no other type, no other port, no message.
    QVERIFY(b.Empfangen().isEmpty());
    QVERIFY(c.Empfangen().isEmpty());
    QVERIFY(u.p.fragen.isEmpty());
    QVERIFY(u.p.ausnahmen.isEmpty());
    QCOMPARE(u.p.warteCursorTiefe, 0);
    QVERIFY(d->Fortschritt() == nullptr);
    QVERIFY(!d->Rm3WinCom1().Connected());
    // The dialog works on as before.
    QVERIFY(d->isVisible());
    u.p.antworten.enqueue(KnopfOk);
    d->ComboBoxAWM()->setCurrentIndex(2);
    sim::Simulator sam(sim::Typ::Sam);
    PortTippen(d, Name(sam));
    d->ButtonReset()->click();
    QCOMPARE(u.p.letzterText(),
             QStringLiteral("Auswertmaschine SAM 4000\nan %1 gefunden!").arg(Name(sam)));
}

QTEST_MAIN(TestMaschinenpruefung)
#include "test_maschinenpruefung.moc"
