// The command panel as the range officer uses it: Enter gives the next command, "Start" starts
// the shot timer with the stretch's time (or the one typed), "Stopp" halts it, the command
// reaches the followers of the final, and a speaker program is started without waiting.

#include "timers/kommandofenster.h"
#include "timers/timerfenster.h"
#include "timers/vbtimerfenster.h"

#include "core/konfiguration.h"
#include "support/ausscheidungsbeispiel.h"
#include "support/skriptplattform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace std::chrono_literals;

class TestKommandofenster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mitDerTastaturDurchDieErsteSerie();
    void sprichtMitEinemProgrammOhneZuWarten();
    void klassischesFinaleOhneKommandos();
};

void TestKommandofenster::mitDerTastaturDurchDieErsteSerie() {
    QTemporaryDir dir;
    Zustand z;
    KonfigVorgaben(z);
    z.KonfigdateiPfad = dir.filePath(QStringLiteral("Finaldat.cnf"));
    test::SkriptPlattform p;
    z.Ausscheidung = test::AusscheidungsBeispiel(0);
    Millisekunden jetzt{100000};
    TFormTimer timer(z, p);
    timer.SetzeUhr([&jetzt] { return jetzt; });
    TFormVbTimer vb(z, p);
    vb.SetzeUhr([&jetzt] { return jetzt; });
    TFormKommandos k(z);
    k.SetzeTimer(&timer, &vb);
    QSignalSpy gemeldet(z.Melder.get(), &Aenderungsmelder::Geaendert);
    k.Oeffnen(nullptr);
    QApplication::setActiveWindow(&k);
    QVERIFY(!k.isModal());
    QCOMPARE(k.StandText()->text(), QStringLiteral("1. Wettkampfserie (Schuss 1-5), 250 s"));
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Vorbereitungs- und Probezeit – Start"));
    QCOMPARE(k.Sekunden()->value(), 250);

    QTest::keyClick(&k, Qt::Key_Return);
    QVERIFY(vb.isVisible());
    QVERIFY(vb.Uhrwerk().Laeuft());
    QCOMPARE(vb.Label1()->text(), QStringLiteral(" 5:00"));
    QCOMPARE(z.Melder->AktuellesKommando(), QStringLiteral("Vorbereitungs- und Probezeit – Start"));
    QCOMPARE(gemeldet.constLast().at(0).value<Aenderung>(), Aenderung::Kommando);
    QApplication::setActiveWindow(&k);
    QTest::keyClick(&k, Qt::Key_Return); // Stopp
    QVERIFY(!vb.Uhrwerk().Laeuft());
    QTest::keyClick(&k, Qt::Key_Return);
    QCOMPARE(k.AktuellesText()->text(), QStringLiteral("Für die erste Wettkampfserie – Laden"));
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Start"));

    // The operator gives the series 240 s instead of 250 before "Start".
    k.Sekunden()->setValue(240);
    QTest::keyClick(&k, Qt::Key_Return);
    QVERIFY(timer.isVisible());
    QVERIFY(timer.Uhrwerk().Laeuft());
    QCOMPARE(timer.Label1()->text(), QStringLiteral("240"));
    QCOMPARE(z.Melder->AktuelleZeit(), QStringLiteral("240"));
    // A stored shot of the series leaves the typed time and the next command as they are.
    z.Ausscheidung = test::AusscheidungsBeispiel(2);
    AenderungMelden(z, Aenderung::Schuss, 0, 1);
    QCOMPARE(k.Sekunden()->value(), 240);
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Stopp"));
    QApplication::setActiveWindow(&k);
    QTest::keyClick(&k, Qt::Key_Return);
    QVERIFY(!timer.Uhrwerk().Laeuft());
    QVERIFY(!k.Ansagen()->isEnabled());
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Warten auf die Ergebnisse …"));

    // The series is in: the second series with its own 250 s.
    z.Ausscheidung = test::AusscheidungsBeispiel(5);
    AenderungMelden(z, Aenderung::Schuss, 7, 4);
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Für die zweite Wettkampfserie – Laden"));
    QCOMPARE(k.Sekunden()->value(), 250);
    // Ctrl+Backspace takes back a command given too early.
    QApplication::setActiveWindow(&k);
    QTest::keyClick(&k, Qt::Key_Return);
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Start"));
    QTest::keyClick(&k, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Für die zweite Wettkampfserie – Laden"));

    // Another final: the commands begin again and the last one is taken off the displays.
    z.Ausscheidung = test::AusscheidungsBeispiel(10);
    AenderungMelden(z, Aenderung::Finale);
    QCOMPARE(k.NaechstesText()->text(), QStringLiteral("Für den nächsten Wettkampfschuss – Laden"));
    QTRY_COMPARE(z.Melder->AktuellesKommando(), QString());
    timer.close();
    vb.close();
}

void TestKommandofenster::sprichtMitEinemProgrammOhneZuWarten() {
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("gesagt.txt"));
    const QString programm = dir.filePath(QStringLiteral("sprecher"));
    QFile f(programm);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(ziel).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Zustand z;
    KonfigVorgaben(z);
    z.Ausscheidung = test::AusscheidungsBeispiel(12, false);
    TFormKommandos k(z);
    QVERIFY(!k.Sprechen()->isVisibleTo(&k));
    k.SetzeSprecher(programm);
    QVERIFY(k.Sprechen()->isVisibleTo(&k));
    QVERIFY(!k.Sprechen()->isChecked()); // off until the operator wants it
    k.AnsagenClick();
    QCOMPARE(k.Gesprochen(), QString());
    k.Sprechen()->setChecked(true);
    k.ZurueckClick();
    k.AnsagenClick();
    const QString erwartet = QStringLiteral("Es gibt Ergebnisgleichheit zwischen Anna Berger und "
                                            "Bernd Christ, Für den Stechschuss, Laden");
    QCOMPARE(k.Gesprochen(), erwartet);
    QTRY_VERIFY(QFileInfo(ziel).size() > 0);
    QFile gesagt(ziel);
    QVERIFY(gesagt.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(gesagt.readAll()), QStringLiteral("-v|de|") + erwartet + '|');

    // A speaker that is not there is no error.
    k.SetzeSprecher(dir.filePath(QStringLiteral("fehlt")));
    k.Sprechen()->setChecked(true);
    k.AnsagenClick();
    QCOMPARE(z.Melder->AktuellesKommando(), QStringLiteral("Start"));
}

void TestKommandofenster::klassischesFinaleOhneKommandos() {
    Zustand z;
    KonfigVorgaben(z);
    TFormKommandos k(z);
    QVERIFY(!k.Ansagen()->isEnabled());
    k.AnsagenClick();
    QCOMPARE(z.Melder->AktuellesKommando(), QString());
}

QTEST_MAIN(TestKommandofenster)
#include "test_kommandofenster.moc"
