// The elimination final's printouts written to a real PDF and read back as text: every shot,
// the series sums, places, eliminations, shoot-off values, deductions and medals.

#include "participants/druckziel.h"
#include "printing/ausscheidungsdruck.h"
#include "ranking/ausscheidungsrang.h"

#include "ablauf/tfinaledatei.h"
#include "core/desktop.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

using namespace tarvik;

namespace {

AFSchuss Schuss(int32_t ringe) {
    AFSchuss s;
    s.Ringe = ringe;
    return s;
}

// Eight finalists, finalist i (0-based) shooting 9.i on every shot; Anna and Bernd level and
// lowest after 12 (a shoot-off: Anna 10.1 9.7, Bernd 10.1 10.0); a two-ring deduction for Gustav
// on shot 1 that still leaves him ahead of Frida at 22.
Ausscheidungsfinale Beispiel() {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LG10"));
    f.Kopfzeilen = {QStringLiteral("SV Tell 1880"), QStringLiteral("Vereinsmeisterschaft"), {}, {}};
    const char* namen[] = {"Anna Berger", "Bernd Lange", "Clara Weiß", "Dora Nagel",
                           "Emil Roth",   "Frida Stein", "Gustav Ernst", "Hanna Koch"};
    for (int i = 0; i < 8; ++i) {
        AFTeilnehmer t;
        t.StartNr = 11 + i;
        t.Name = QString::fromUtf8(namen[i]);
        t.Verein = QStringLiteral("Verein %1").arg(i + 1);
        t.Vorkampf = 62000 + 10 * i;
        f.Teilnehmer.push_back(t);
    }
    f.Ausrichten();
    for (int i = 0; i < 8; ++i)
        for (int s = 0; s < 24; ++s)
            f.Teilnehmer[static_cast<size_t>(i)].Schuesse[static_cast<size_t>(s)].Ringe =
                900 + (i < 2 ? 0 : 10 * i);
    f.Teilnehmer[0].Stechschuesse[12] = {Schuss(1010), Schuss(970)};
    f.Teilnehmer[1].Stechschuesse[12] = {Schuss(1010), Schuss(1000)};
    f.Teilnehmer[6].Abzuege.push_back({1, 200, QStringLiteral("verspätet")});
    return f;
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Drucken(const QTemporaryDir& dir, const QString& name,
                const std::function<void(Druckziel&)>& druck) {
    const QString pfad = dir.filePath(name);
    QPdfWriter schreiber(pfad);
    schreiber.setResolution(600);
    schreiber.setPageSize(QPageSize(QPageSize::A4));
    schreiber.setPageMargins(QMarginsF(0, 0, 0, 0));
    Geraeteziel ziel(schreiber);
    druck(ziel);
    ziel.Abschliessen();
    return PdfText(pfad);
}

// The lines of the text that hold a name, in order.
QStringList Reihenfolge(const QString& text, const QStringList& namen) {
    QStringList r;
    for (const QString& zeile : text.split(u'\n'))
        for (const QString& n : namen)
            if (zeile.contains(n)) r << n;
    return r;
}

} // namespace

class TestAusscheidungsdruck : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_namen;

private Q_SLOTS:
    void initTestCase() {
        SchriftenErsetzen();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) fehlt");
        for (const AFTeilnehmer& t : Beispiel().Teilnehmer) m_namen << t.Name;
    }

    void ergebnislisteAmEnde() {
        const Ausscheidungsfinale f = Beispiel();
        const QString text = Drucken(m_dir, QStringLiteral("liste.pdf"), [&](Druckziel& z) {
            DruckeAusscheidungsliste(z, f, 24);
        });
        QVERIFY2(text.contains(QStringLiteral("Ergebnisliste")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Luftgewehr 10 m – Endstand")));
        // Place order: the two best first, then in the order they went out.
        QCOMPARE(Reihenfolge(text, m_namen),
                 (QStringList{"Hanna Koch", "Gustav Ernst", "Frida Stein", "Emil Roth",
                              "Dora Nagel", "Clara Weiß", "Bernd Lange", "Anna Berger"}));
        QVERIFY(text.contains(QStringLiteral("Gold")));
        QVERIFY(text.contains(QStringLiteral("Silber")));
        QVERIFY(text.contains(QStringLiteral("Bronze")));
        QVERIFY(text.contains(QStringLiteral("ausgeschieden nach Schuss 12")));
        QVERIFY(text.contains(QStringLiteral("ausgeschieden nach Schuss 22")));
        QVERIFY(text.contains(QStringLiteral("Stechen nach 12: 10.1 9.7")));
        QVERIFY(text.contains(QStringLiteral("Abzug 2.0 bei Schuss 1 (verspätet)")));
        // Hanna: 24 shots of 9.7 = 232.8, series sums 48.5; Anna out after 12 with 108.0.
        const QString hanna = text.split(u'\n').filter(QStringLiteral("Hanna Koch")).value(0);
        QCOMPARE(hanna.count(QStringLiteral("9.7")), 24);
        QCOMPARE(hanna.count(QStringLiteral("48.5")), 2);
        QVERIFY(hanna.contains(QStringLiteral("232.8")));
        const QString anna = text.split(u'\n').filter(QStringLiteral("Anna Berger")).value(0);
        QCOMPARE(anna.count(QStringLiteral("9.0")), 12); // no shot after the elimination
        QVERIFY(anna.contains(QStringLiteral("108.0")));
        // Gustav: 24 x 9.6 = 230.4 less 2.0.
        QVERIFY(text.split(u'\n').filter(QStringLiteral("Gustav Ernst")).value(0).contains(
            QStringLiteral("228.4")));
    }

    void ergebnislisteMitOffenemStechen() {
        Ausscheidungsfinale f = Beispiel();
        f.Teilnehmer[0].Stechschuesse[12].pop_back();
        f.Teilnehmer[1].Stechschuesse[12].pop_back();
        const QString text = Drucken(m_dir, QStringLiteral("offen.pdf"), [&](Druckziel& z) {
            DruckeAusscheidungsliste(z, f, 12);
        });
        QVERIFY(text.contains(QStringLiteral("Stand nach Schuss 12 (Stechen offen)")));
        QCOMPARE(text.count(QStringLiteral("im Stechen")), 2);
        QVERIFY(!text.contains(QStringLiteral("ausgeschieden")));
    }

    void grafikUndStartliste() {
        const Ausscheidungsfinale f = Beispiel();
        const QString text = Drucken(m_dir, QStringLiteral("alle.pdf"), [&](Druckziel& z) {
            DruckeStartliste(z, f);
            DruckeAusscheidungsgrafik(z, f, 24);
        });
        // Start list in start order with club and qualification.
        QCOMPARE(Reihenfolge(text.section(QStringLiteral("Platzgrafik"), 0, 0), m_namen), m_namen);
        QVERIFY(text.contains(QStringLiteral("620.0")));
        QVERIFY(text.contains(QStringLiteral("Verein 8")));
        // The graphic marks each elimination with its place and ends with the medal places.
        const QString grafik = text.section(QStringLiteral("Platzgrafik"), 1);
        for (int platz = 3; platz <= 8; ++platz)
            QVERIFY2(grafik.contains(QStringLiteral("Platz %1").arg(platz)), qPrintable(grafik));
        QVERIFY(grafik.contains(QStringLiteral("1. Hanna Koch")));
        QVERIFY(grafik.contains(QStringLiteral("2. Gustav Ernst")));
    }

    // tarvikfinal drucke reads a .tfinale like a .fin: the list after a chosen shot, and a
    // shot beyond the course refused.
    void kommandozeile() {
        const QString datei = m_dir.filePath(QStringLiteral("finale.tfinale"));
        QString fehler;
        QVERIFY2(TFinaleSchreiben(datei, Beispiel(), &fehler), qPrintable(fehler));
        const QString pdf = m_dir.filePath(QStringLiteral("cli.pdf"));
        QProcess p;
        p.start(QStringLiteral(TARVIKFINAL), {"drucke", datei, "--art", "tabelle", "--nach-schuss",
                                              "14", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Stand nach Schuss 14")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ausgeschieden nach Schuss 14")));
        QVERIFY(!text.contains(QStringLiteral("ausgeschieden nach Schuss 16")));
        p.start(QStringLiteral(TARVIKFINAL), {"drucke", datei, "--art", "grafik", "--nach-schuss",
                                              "25", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("0 bis 24")));
    }
};

QTEST_MAIN(TestAusscheidungsdruck)
#include "test_ausscheidungsdruck.moc"
