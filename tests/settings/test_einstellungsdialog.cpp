// The settings dialog without machines: what it shows, the rules of its controls, the
// corrections of "O&K", both files written byte for byte, the colours undone by
// "A&bbrechen", the port list and the field limits.

#include "einstellungstest.h"

#include "core/aenderungen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tarvik;
using test::EinstellungenUmfeld;

namespace {

// Selects the input field and the matching stored value for a row of grenzen, so one test body can
// cover three fields with different limits.
enum class Feld { Schriftgroesse, TimerStartwert, VorbereitungMinuten };

// Types into the field as the operator would (also characters outside ASCII).
void Setzen(QLineEdit* feld, const QString& text) {
    // Clearing comes first, so an empty text sends no key at all and leaves the field empty. The
    // "leer" rows of grenzen_data depend on that.
    feld->clear();
    // Each character goes in as a key event whose text carries the character, since a letter such
    // as "ü" needs no key code of its own that way. Unlike setText, this passes through the
    // field's normal key handling, so rules that apply while typing take effect.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// QTest stores table values as QVariant, so the enum must be a known meta type before addColumn
// and QFETCH use it. The macro specialises a Qt template and therefore has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Feld)

class TestEinstellungsdialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anzeigeUndTitel();
    // Qt Test pairs a slot ending in "_data" with the slot of the same name without the ending and
    // runs the latter once for each row. Every run builds its own EinstellungenUmfeld, so no
    // settings or files carry over between rows.
    void grenzen_data();
    void grenzen();
    void timerTon_data();
    void timerTon();
    void timerKaestchenBeimZeigen();
    void timerKaestchenKlicks();
    void druckerNachMaschine_data();
    void druckerNachMaschine();
    void farbenUndAbbrechen();
    void okSchreibtBeideDateien();
    void schreibfehlerGemeldet();
    void feldgrenzen();
    void schnittstellenliste_data();
    void schnittstellenliste();
    void getippteSchnittstelle();
    void enterUndHilfe();
};

// The record is filled before Zeigen because the controls take their values from it when the
// dialog is shown. The values differ from one another, so a control bound to the wrong member is
// noticed.
void TestEinstellungsdialog::anzeigeUndTitel() {
    EinstellungenUmfeld u;
    TextSchreiben(u.z.Konfiguration.Finaldatei, QStringLiteral("/ablage/Kreis.fin"));
    u.z.Konfiguration.Schriftgroesse = 40;
    u.z.Konfiguration.VorbereitungMinuten = 7;
    u.z.Konfiguration.Vorgaben.VorgabeSchussanzahl = 60;
    u.z.Konfiguration.Maschine.VorgabeScheibentyp = 1;
    u.z.Konfiguration.Vorgaben.AusgabeStart = 1;
    u.z.Konfiguration.Vorgaben.GrafikStart = 0;
    u.Zeigen();
    auto* d = u.dialog;
    QCOMPARE(d->windowTitle(), QStringLiteral("Einstellungen [/ablage/Kreis.fin]"));
    QCOMPARE(d->size(), QSize(519, 468));
    QCOMPARE(d->EditPrgTitel()->text(), QStringLiteral("Tarvik 1"));
    QCOMPARE(d->MaskEdit1()->text(), QStringLiteral("40"));
    QCOMPARE(d->MaskEditVbZeit()->text(), QStringLiteral("7"));
    QCOMPARE(d->MaskEditSchussVK()->text(), QStringLiteral("60"));
    QCOMPARE(d->ComboScheibe()->currentText(), QStringLiteral("Luftpistole"));
    // The two blanks before "Win" belong to the entry; the comparison is exact.
    QCOMPARE(d->ComboBoxAWM()->currentText(), QStringLiteral("Disag RMIII mit  Win-Startdiskette"));
    // Ten entries match the ten moments that TimerTon can hold in its last digit, see
    // timerTon_data.
    QCOMPARE(d->ComboBoxTimerTon()->count(), 10);
    QCOMPARE(d->ComboBoxTimerTon()->currentText(),
             QStringLiteral("die letzten 10 Sekunden jede Sekunde"));
    // The button ids equal the stored values: AusgabeStart 1 checks id 1, and GrafikStart 0 checks
    // id 0 below.
    QCOMPARE(d->RadioGroupSAF9()->checkedId(), 1);
    QCOMPARE(d->RadioGroupAnzgGrafik()->checkedId(), 0);
    // This asks the dialog for its own focus child, which works without an active window.
    // enterUndHilfe uses the application's focus widget and must activate the dialog first.
    QCOMPARE(d->focusWidget(), d->MaskEdit1());
    QCOMPARE(d->BitBtnOK()->text(), QStringLiteral("O&K"));
    QCOMPARE(d->BitBtnOK()->geometry().topLeft(), QPoint(142, 436));
    QCOMPARE(d->ButtonAbbrechen()->geometry().topLeft(), QPoint(304, 436));
    QCOMPARE(d->EditDrucktext()->toolTip(),
             QStringLiteral("Zusatztext für Scheibenaufdruck (max 10 Zeichen)"));
}

// The rows pin down the corrections of O&K: the font size is at least 8, the timer start value at
// least 10, and the minutes stay within 1 to 30. An empty field counts as too small and yields the
// lower limit, while 99 passes for the first two fields and becomes 30 for the minutes.
void TestEinstellungsdialog::grenzen_data() {
    QTest::addColumn<Feld>("feld");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<int>("erwartet");
    QTest::newRow("Schrift leer") << Feld::Schriftgroesse << "" << 8;
    QTest::newRow("Schrift 5") << Feld::Schriftgroesse << "5" << 8;
    QTest::newRow("Schrift 99") << Feld::Schriftgroesse << "99" << 99;
    // The leading blank is ignored: " 9" is read as 9, which is above the minimum of 8 and stays.
    QTest::newRow("Schrift mit Leerzeichen") << Feld::Schriftgroesse << " 9" << 9;
    QTest::newRow("Timer 5") << Feld::TimerStartwert << "5" << 10;
    QTest::newRow("Timer leer") << Feld::TimerStartwert << "" << 10;
    QTest::newRow("Timer 99") << Feld::TimerStartwert << "99" << 99;
    QTest::newRow("Minuten 0") << Feld::VorbereitungMinuten << "0" << 1;
    QTest::newRow("Minuten leer") << Feld::VorbereitungMinuten << "" << 1;
    QTest::newRow("Minuten 31") << Feld::VorbereitungMinuten << "31" << 30;
    QTest::newRow("Minuten 99") << Feld::VorbereitungMinuten << "99" << 30;
    // The upper limit itself is valid and must not be changed.
    QTest::newRow("Minuten 30") << Feld::VorbereitungMinuten << "30" << 30;
}

// Types one value, confirms, and checks the corrected number both in memory and on disk. The field
// is chosen twice by the same enum, once as a control and once as a record member, and the two
// choices must stay in step.
void TestEinstellungsdialog::grenzen() {
    QFETCH(Feld, feld);
    QFETCH(QString, eingabe);
    QFETCH(int, erwartet);
    EinstellungenUmfeld u;
    u.Zeigen();
    QLineEdit* edit = feld == Feld::Schriftgroesse   ? u.dialog->MaskEdit1()
                      : feld == Feld::TimerStartwert ? u.dialog->MaskEditTimerStartWert()
                                                     : u.dialog->MaskEditVbZeit();
    Setzen(edit, eingabe);
    u.dialog->BitBtnOK()->click();
    // A value out of range is corrected silently; it does not keep the dialog open.
    QVERIFY(!u.dialog->isVisible());
    const TKonfiguration& k = u.z.Konfiguration;
    const int gespeichert = feld == Feld::Schriftgroesse   ? k.Schriftgroesse
                            : feld == Feld::TimerStartwert ? k.TimerStartwert
                                                           : k.VorbereitungMinuten;
    QCOMPARE(gespeichert, erwartet);
    // The comparison covers the whole record, so the file must hold the corrected number and not
    // the typed one.
    QVERIFY(u.KonfigGleich());
}

// TimerTon packs two choices into one number: the last digit is the list index of the moment, and
// 10 is added for the standard signal. In the first row 3 means beep at index 3; choosing index 2
// with the standard signal gives 2 + 10 = 12.
void TestEinstellungsdialog::timerTon_data() {
    QTest::addColumn<int>("gespeichert");
    QTest::addColumn<bool>("standardZuerst");
    QTest::addColumn<int>("zeitpunkt");
    QTest::addColumn<bool>("standard");
    QTest::addColumn<int>("erwartet");
    QTest::newRow("Standardsignal alle 10 Sekunden") << 3 << false << 2 << true << 12;
    QTest::newRow("Beep kein Ton") << 13 << true << 9 << false << 9;
    QTest::newRow("Beep jede Sekunde") << 9 << false << 0 << false << 0;
    QTest::newRow("Standardsignal bleibt") << 18 << true << 8 << true << 18;
}

// Checks the split of the stored number when shown and its reassembly on O&K.
void TestEinstellungsdialog::timerTon() {
    QFETCH(int, gespeichert);
    QFETCH(bool, standardZuerst);
    QFETCH(int, zeitpunkt);
    QFETCH(bool, standard);
    QFETCH(int, erwartet);
    EinstellungenUmfeld u;
    u.z.Konfiguration.TimerTon = static_cast<int8_t>(gespeichert);
    u.Zeigen();
    auto* d = u.dialog;
    QCOMPARE(d->RadioButtonStdSignal()->isChecked(), standardZuerst);
    QCOMPARE(d->RadioButtonBeep()->isChecked(), !standardZuerst);
    // For 13 the remainder is 3, the list index; the ten was already shown by the radio button.
    QCOMPARE(d->ComboBoxTimerTon()->currentIndex(), gespeichert % 10);
    // Moment and signal are changed separately, and the stored number has to reflect both. For the
    // row "Beep kein Ton", 13 becomes index 9 without the added ten, so 9.
    d->ComboBoxTimerTon()->setCurrentIndex(zeitpunkt);
    (standard ? d->RadioButtonStdSignal() : d->RadioButtonBeep())->click();
    d->BitBtnOK()->click();
    QCOMPARE(int(u.z.Konfiguration.TimerTon), erwartet);
}

void TestEinstellungsdialog::timerKaestchenBeimZeigen() {
    // The stored values are shown as they are, even a combination the clicks would not make.
    EinstellungenUmfeld u;
    u.z.Konfiguration.TimerMitAufrufStarten = 1;
    u.z.Konfiguration.TimerStartwertAnzeigen = 0;
    u.z.Konfiguration.TimerSchussnrAnzeigen = 1;
    u.Zeigen();
    auto* d = u.dialog;
    QVERIFY(d->CheckBoxAufrufStart()->isChecked());
    QVERIFY(!d->CheckBoxAufrufAnzeige()->isChecked());
    QVERIFY(d->CheckBoxAufrufSchussnr()->isChecked());
    // The start box locks the other two as soon as the dialog is shown, yet their check marks stay
    // as loaded.
    QVERIFY(!d->CheckBoxAufrufAnzeige()->isEnabled());
    QVERIFY(!d->CheckBoxAufrufSchussnr()->isEnabled());
    // The dialog must be hidden first: showing a visible widget again does nothing, and the values
    // set next would not be loaded.
    d->hide();

    // With the start box on and the display box on, O&K stores 1, 1, 0.
    u.z.Konfiguration.TimerStartwertAnzeigen = 1;
    u.z.Konfiguration.TimerSchussnrAnzeigen = 0;
    u.Zeigen();
    QVERIFY(d->CheckBoxAufrufAnzeige()->isChecked() && !d->CheckBoxAufrufAnzeige()->isEnabled());
    d->BitBtnOK()->click();
    const TKonfiguration& k = u.z.Konfiguration;
    // The display box is disabled here but still stored as 1, so O&K must read the check mark and
    // not whether the box can be used.
    QCOMPARE(
        QList<int>({k.TimerMitAufrufStarten, k.TimerStartwertAnzeigen, k.TimerSchussnrAnzeigen}),
        QList<int>({1, 1, 0}));
}

// Walks through the rules between the three boxes click by click. Each step starts from the state
// the previous one left, so the order of the clicks matters.
void TestEinstellungsdialog::timerKaestchenKlicks() {
    EinstellungenUmfeld u;
    u.z.Konfiguration.TimerMitAufrufStarten = 0;
    u.z.Konfiguration.TimerStartwertAnzeigen = 1;
    u.z.Konfiguration.TimerSchussnrAnzeigen = 0;
    u.Zeigen();
    auto* d = u.dialog;
    QCheckBox* start = d->CheckBoxAufrufStart();
    QCheckBox* anzeige = d->CheckBoxAufrufAnzeige();
    QCheckBox* nr = d->CheckBoxAufrufSchussnr();
    // Reads the boxes afresh on each call. The order is: start checked, display checked, display
    // enabled, shot number checked, shot number enabled.
    auto zustand = [&] {
        return QList<bool>{start->isChecked(), anzeige->isChecked(), anzeige->isEnabled(),
                           nr->isChecked(), nr->isEnabled()};
    };
    QCOMPARE(zustand(), (QList<bool>{false, true, true, false, true}));
    nr->click(); // the check mark moves from the display box to the shot number box
    QCOMPARE(zustand(), (QList<bool>{false, false, true, true, true}));
    anzeige->click(); // and back
    QCOMPARE(zustand(), (QList<bool>{false, true, true, false, true}));
    // Puts the check mark on the shot number, so that the next click on the start box has to move
    // it back and not merely lock the boxes.
    nr->click();
    start->click(); // starting at once: the start value is shown, the shot number is not
    QCOMPARE(zustand(), (QList<bool>{true, true, false, false, false}));
    start->click(); // both free again, keeping their state
    QCOMPARE(zustand(), (QList<bool>{false, true, true, false, true}));
    // The two boxes exclude each other but are no radio group: both may be off at once.
    anzeige->click(); // unchecking one leaves the other as it is
    QCOMPARE(zustand(), (QList<bool>{false, false, true, false, true}));
}

// The printer controls are usable for machine type 0 and locked for types 1 and 2.
void TestEinstellungsdialog::druckerNachMaschine_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<bool>("frei");
    QTest::newRow("RM III") << 0 << true;
    QTest::newRow("Rika") << 1 << false;
    QTest::newRow("SAM") << 2 << false;
}

void TestEinstellungsdialog::druckerNachMaschine() {
    QFETCH(int, typ);
    QFETCH(bool, frei);
    EinstellungenUmfeld u;
    u.z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(typ);
    u.z.Konfiguration.Maschine.ScheibendruckerEin = 1;
    TextSchreiben(u.z.Konfiguration.Maschine.Drucktext, QStringLiteral("Kreis"));
    u.Zeigen();
    auto* d = u.dialog;
    // Covers the group box and three controls, so that the label and the inputs are known to
    // follow the group.
    auto steuerung = [&] {
        return QList<bool>{d->GroupBoxDrucker()->isEnabled(),
                           d->CheckBoxDruckerEinAus()->isEnabled(),
                           d->LabelDrucktext()->isEnabled(), d->EditDrucktext()->isEnabled()};
    };
    // The list holds four copies of the same value, since all four controls must agree.
    QCOMPARE(steuerung(), QList<bool>(4, frei));
    // Choosing another machine switches them at once.
    d->ComboBoxAWM()->setCurrentIndex(typ == 0 ? 2 : 0);
    // Type 0 switches to entry 2 and types 1 and 2 switch to entry 0, so in every row the change
    // crosses between usable and locked and the expected state is inverted.
    QCOMPARE(steuerung(), QList<bool>(4, !frei));
    // The list index equals the stored machine type, so this restores the row's machine before
    // saving.
    d->ComboBoxAWM()->setCurrentIndex(typ);
    d->BitBtnOK()->click();
    // Disabled or not, their values are written as they were.
    QCOMPARE(int(u.z.Konfiguration.Maschine.ScheibendruckerEin), 1);
    QCOMPARE(TextLesen(u.z.Konfiguration.Maschine.Drucktext), QStringLiteral("Kreis"));
    QCOMPARE(int(u.z.Konfiguration.Maschine.MaschinenTyp), typ);
    QVERIFY(u.KonfigGleich());
}

// Colours take effect in the record as soon as they are picked, while the other inputs wait for
// O&K. Cancelling therefore has to put the old colours back, and this test checks that together
// with the untouched files.
void TestEinstellungsdialog::farbenUndAbbrechen() {
    EinstellungenUmfeld u;
    u.Zeigen();
    auto* d = u.dialog;
    const int32_t alt = u.z.Konfiguration.Hintergrundfarbe;
    QCOMPARE(d->Shape1()->Farbe(), FarbeAusWert(alt));

    // Other buttons than the left one ask nothing.
    QTest::mouseClick(d->Shape1(), Qt::RightButton);
    QVERIFY(u.p.fragen.isEmpty() && !u.p.unbeantwortet);

    // A cancelled colour dialog changes nothing.
    u.p.farben.enqueue(std::nullopt);
    QTest::mouseClick(d->Shape2(), Qt::LeftButton);
    // The empty queue proves that the click did ask for a colour. Without this, the unchanged
    // value below could also come from a click that did nothing.
    QVERIFY(u.p.farben.isEmpty());
    QCOMPARE(u.z.Konfiguration.Schriftfarbe, 0x00FFFF);

    // The scripted platform hands out queued answers, so the colour has to be queued before the
    // click that asks for it.
    u.p.farben.enqueue(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(d->Shape1(), Qt::LeftButton);
    // The value keeps red in the lowest byte and blue in the highest of the three: red 12, green
    // 34 and blue 56 become 0x563412. In the same way pure red is 0x0000FF below.
    QCOMPARE(u.z.Konfiguration.Hintergrundfarbe, 0x563412); // at once, before O&K
    QCOMPARE(d->Shape1()->Farbe(), QColor(0x12, 0x34, 0x56));
    u.p.farben.enqueue(QColor(Qt::red));
    QTest::mouseClick(d->Shape2(), Qt::LeftButton);
    QCOMPARE(u.z.Konfiguration.Schriftfarbe, 0x0000FF);
    // Changed in the control only; after cancelling, the record must still hold the default size
    // of 32.
    d->MaskEdit1()->setText(QStringLiteral("50"));

    d->ButtonAbbrechen()->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(u.z.Konfiguration.Hintergrundfarbe, alt);
    QCOMPARE(u.z.Konfiguration.Schriftfarbe, 0x00FFFF);
    QCOMPARE(int(u.z.Konfiguration.Schriftgroesse), 32);
    // Datei also returns an empty array when the file cannot be opened, so this holds if the file
    // was never created.
    QVERIFY(u.Datei(QStringLiteral("Finaldat.cnf")).isEmpty());
    QVERIFY(u.Datei(QStringLiteral("Finaldat.int")).isEmpty());

    // Escape is the same as "A&bbrechen".
    u.Zeigen();
    // A second showing must remember the colours anew, so that Escape also has something to undo.
    u.p.farben.enqueue(QColor(Qt::blue));
    QTest::mouseClick(d->Shape1(), Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(u.z.Konfiguration.Hintergrundfarbe, alt);
}

// Changes nearly every kind of control, confirms once, and compares the whole record with an
// expected copy, then with both files. A member that O&K changes by accident shows up as well,
// because nothing outside the list of expected changes may differ.
void TestEinstellungsdialog::okSchreibtBeideDateien() {
    EinstellungenUmfeld u;
    // Reserved bytes of a file read earlier are kept.
    u.z.Konfiguration.reserviert5[3] = 0x5A;
    u.Zeigen();
    auto* d = u.dialog;
    Setzen(d->EditPrgTitel(), QStringLiteral("Kreisfinale Süd"));
    Setzen(d->MaskEdit1(), QStringLiteral("24"));
    d->CheckBoxDialogaufruf()->click();
    d->ComboScheibe()->setCurrentIndex(1);
    Setzen(d->MaskEditSchussVK(), QStringLiteral("60"));
    d->CheckBoxAutoSchnittBerechnen()->click();
    d->ComboBoxComNr()->setCurrentIndex(1);
    d->CheckBoxDruckerEinAus()->click();
    Setzen(d->EditDrucktext(), QStringLiteral("KM 2026"));
    Setzen(d->MaskEditVbZeit(), QStringLiteral("5"));
    // This one click changes two members: checking the shot number unchecks the start value
    // display, hence the pair 1 and 0 in the expected record.
    d->CheckBoxAufrufSchussnr()->click();
    Setzen(d->MaskEditTimerStartWert(), QStringLiteral("50"));
    d->ComboBoxTimerTon()->setCurrentIndex(4);
    d->RadioGroupSAF9()->button(0)->click();
    d->RadioGroupAnzgGrafik()->button(1)->click();
    // Copied before O&K, so the expected record starts with everything that was there, including
    // the reserved byte set above.
    TKonfiguration vorher = u.z.Konfiguration;
    QList<Aenderung> gemeldet;
    // Connected after the edits, so the list holds just what is reported from O&K onwards.
    QObject::connect(u.z.Melder.get(), &Aenderungsmelder::Geaendert,
                     [&](Aenderung art, int, int) { gemeldet << art; });
    d->BitBtnOK()->click();
    QVERIFY(!d->isVisible());
    // The live page and the audience display hear of it once.
    QCOMPARE(gemeldet, QList{Aenderung::Einstellungen});

    TKonfiguration erwartet = vorher;
    TextSchreiben(erwartet.Programmtitel, QStringLiteral("Kreisfinale Süd"));
    erwartet.Schriftgroesse = 24;
    erwartet.DialogAusblenden = 1;
    erwartet.Maschine.VorgabeScheibentyp = 1;
    erwartet.Vorgaben.VorgabeSchussanzahl = 60;
    erwartet.Vorgaben.AutoSchnitt = 0;
    TextSchreiben(erwartet.Maschine.ComPort, QStringLiteral("ttyS1"));
    // The environment offers ttyS0 and ttyS1 by default, so the second entry is index 1; name and
    // index are stored together.
    erwartet.Maschine.ComPortIndex = 1;
    erwartet.Maschine.ScheibendruckerEin = 0;
    TextSchreiben(erwartet.Maschine.Drucktext, QStringLiteral("KM 2026"));
    erwartet.VorbereitungMinuten = 5;
    erwartet.TimerSchussnrAnzeigen = 1;
    erwartet.TimerStartwertAnzeigen = 0;
    erwartet.TimerStartwert = 50;
    // Index 4 without the added ten, as the beep is the selected signal here.
    erwartet.TimerTon = 4;
    erwartet.Vorgaben.AusgabeStart = 0;
    erwartet.Vorgaben.GrafikStart = 1;
    // A comparison byte for byte also covers the reserved areas, which a comparison of single
    // members would miss.
    QVERIFY(std::memcmp(&erwartet, &u.z.Konfiguration, sizeof erwartet) == 0);
    QVERIFY(u.KonfigGleich());
    QVERIFY(u.FinaleGleich());
    // The working file carries the new machine and defaults blocks.
    QVERIFY(std::memcmp(u.z.WettkampfDaten.MaschineKopie, &erwartet.Maschine,
                        sizeof erwartet.Maschine) == 0);
    QVERIFY(std::memcmp(u.z.WettkampfDaten.VorgabenKopie, &erwartet.Vorgaben,
                        sizeof erwartet.Vorgaben) == 0);
    QVERIFY(u.p.fragen.isEmpty());
}

void TestEinstellungsdialog::schreibfehlerGemeldet() {
    EinstellungenUmfeld u;
    // A folder where the settings file should be: it cannot be written.
    QVERIFY(QDir(u.dir.path()).mkdir(QStringLiteral("Finaldat.cnf")));
    // The answer for the error message must be queued before O&K, since the message is raised
    // during the click.
    u.p.antworten.enqueue(KnopfOk);
    u.Zeigen();
    u.dialog->BitBtnOK()->click();
    // Exactly one message: the failure concerns the settings file alone, and the working file
    // gives no second one.
    QCOMPARE(u.p.fragen.size(), 1);
    QCOMPARE(u.p.fragen[0].titel, QStringLiteral("Fehler"));
    QVERIFY(u.p.fragen[0].text.contains(QStringLiteral("Finaldat.cnf")));
    QVERIFY(u.FinaleGleich()); // the working file is still written
}

void TestEinstellungsdialog::feldgrenzen() {
    EinstellungenUmfeld u;
    u.Zeigen();
    auto* d = u.dialog;
    // Typing stops at the limit: of 60 characters 49 stay, which leaves byte 49 of the title for
    // the closing NUL. The print text likewise keeps 25 of 30 and has its NUL at index 25.
    Setzen(d->EditPrgTitel(), QString(60, QLatin1Char('T')));
    Setzen(d->EditDrucktext(), QString(30, QLatin1Char('D')));
    QCOMPARE(d->EditPrgTitel()->text().size(), 49);
    QCOMPARE(d->EditDrucktext()->text().size(), 25);
    d->BitBtnOK()->click();
    // A reference to the live record, so the checks at the end of the test see the values of the
    // second O&K too.
    const TKonfiguration& k = u.z.Konfiguration;
    QCOMPARE(TextLesen(k.Programmtitel), QString(49, QLatin1Char('T')));
    QCOMPARE(k.Programmtitel[49], '\0');
    QCOMPARE(TextLesen(k.Maschine.Drucktext), QString(25, QLatin1Char('D')));
    QCOMPARE(k.Maschine.Drucktext[25], '\0');

    // A stored text that fills its field without a NUL is shown whole and kept byte for byte
    // while it is not edited; it can only become shorter.
    std::memset(u.z.Konfiguration.Maschine.Drucktext, 'x', sizeof k.Maschine.Drucktext);
    // Copies nine characters without a closing NUL, one more than can be typed into the port
    // field.
    std::memcpy(u.z.Konfiguration.Maschine.ComPort, "ttyUSB123", 9);
    u.z.Konfiguration.Vorgaben.VorgabeSchussanzahl = 1200;
    u.Zeigen();
    QCOMPARE(d->MaskEditSchussVK()->text(), QStringLiteral("1200"));
    // All 26 bytes are shown, one more than the typing limit of 25, so loading must not cut the
    // text to that limit.
    QCOMPARE(d->EditDrucktext()->text(), QString(26, QLatin1Char('x')));
    QCOMPARE(d->ComboBoxComNr()->currentText(), QStringLiteral("ttyUSB123"));
    d->EditDrucktext()->setFocus();
    d->EditDrucktext()->end(false);
    // At 26 characters the field is already over its limit, so the key adds nothing and the text
    // stays unedited.
    QTest::keyClick(d->EditDrucktext(), Qt::Key_Y);
    QCOMPARE(d->EditDrucktext()->text().size(), 26);
    d->BitBtnOK()->click();
    // The length is given explicitly because the array has no NUL to end at; the same goes for the
    // port below.
    QCOMPARE(QByteArray(k.Maschine.Drucktext, 26), QByteArray(26, 'x'));
    QCOMPARE(QByteArray(k.Maschine.ComPort, 9), QByteArrayLiteral("ttyUSB123"));
    QCOMPARE(k.Vorgaben.VorgabeSchussanzahl, 1200);
}

// Each row gives the system's ports, the stored name and index, then the expected list and
// selection. A stored name takes precedence over the stored index, and a name the system does not
// list gets an entry of its own.
void TestEinstellungsdialog::schnittstellenliste_data() {
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("gespeichert");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("liste");
    QTest::addColumn<int>("auswahl");
    const QStringList zwei{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    // The stored index 0 points to ttyS0, but the name ttyUSB0 decides, so entry 1 is selected.
    QTest::newRow("gelistet") << zwei << "ttyUSB0" << 0 << zwei << 1;
    // The unknown name is appended after the two system ports and so becomes entry 2.
    QTest::newRow("Windows-Name nicht gelistet")
        << zwei << "COM3" << 0 << (zwei + QStringList{"COM3"}) << 2;
    QTest::newRow("Simulator") << zwei << "pts/4" << 1 << (zwei + QStringList{"pts/4"}) << 2;
    // COM1 denotes the same port as ttyS0. It replaces that entry in its place instead of being
    // appended, so the port is not listed twice and the stored spelling survives.
    QTest::newRow("Windows-Name eines gelisteten Geräts")
        << zwei << "COM1" << 1 << QStringList{"COM1", "ttyUSB0"} << 0;
    QTest::newRow("keine Schnittstellen")
        << QStringList{} << "COM1" << 0 << QStringList{"COM1"} << 0;
    // Without a name the index is all there is, so index 1 selects ttyUSB0.
    QTest::newRow("ohne Namen nach Index") << zwei << "" << 1 << zwei << 1;
}

void TestEinstellungsdialog::schnittstellenliste() {
    QFETCH(QStringList, system);
    QFETCH(QString, gespeichert);
    QFETCH(int, index);
    QFETCH(QStringList, liste);
    QFETCH(int, auswahl);
    EinstellungenUmfeld u(system);
    TextSchreiben(u.z.Konfiguration.Maschine.ComPort, gespeichert);
    u.z.Konfiguration.Maschine.ComPortIndex = static_cast<int8_t>(index);
    u.Zeigen();
    QComboBox* c = u.dialog->ComboBoxComNr();
    QStringList gezeigt;
    for (int i = 0; i < c->count(); ++i)
        gezeigt << c->itemText(i);
    QCOMPARE(gezeigt, liste);
    QCOMPARE(c->currentIndex(), auswahl);
    // O&K without a change keeps the port.
    u.dialog->BitBtnOK()->click();
    // In the row without a name, O&K fills in the name of the selected entry, ttyUSB0.
    QCOMPARE(TextLesen(u.z.Konfiguration.Maschine.ComPort), liste.value(auswahl));
    // The index is brought into line with the list shown: COM3 stored with index 0 comes back with
    // index 2.
    QCOMPARE(int(u.z.Konfiguration.Maschine.ComPortIndex), auswahl);
}

void TestEinstellungsdialog::getippteSchnittstelle() {
    EinstellungenUmfeld u;
    u.Zeigen();
    QComboBox* c = u.dialog->ComboBoxComNr();
    QVERIFY(c->isEditable());
    // Selecting everything lets the first key replace the old text instead of adding to it.
    c->lineEdit()->selectAll();
    // A pasted device path loses its "/dev/"; the name stays within eight characters.
    QTest::keyClicks(c->lineEdit(), QStringLiteral("/dev/pts/17"));
    // The eleven characters typed exceed the limit of eight, so the prefix has to go before the
    // limit cuts the name; "pts/17" arrives complete.
    QCOMPARE(c->currentText(), QStringLiteral("pts/17"));
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), QStringLiteral("ttyUSB1234"));
    QCOMPARE(c->currentText(), QStringLiteral("ttyUSB12"));
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), QStringLiteral("COM3"));
    u.dialog->BitBtnOK()->click();
    QCOMPARE(TextLesen(u.z.Konfiguration.Maschine.ComPort), QStringLiteral("COM3"));
    // Two ports are listed at 0 and 1, so the typed name gets the next index, 2, which is also its
    // place when the dialog is shown again.
    QCOMPARE(int(u.z.Konfiguration.Maschine.ComPortIndex), 2);
    // Shown again, the typed port is an entry of its own.
    u.Zeigen();
    QCOMPARE(c->currentText(), QStringLiteral("COM3"));
    QCOMPARE(c->currentIndex(), 2);
}

// Return and the keypad's Enter move the focus to the next control and must not trigger O&K, which
// is why the dialog has to stay visible after each key.
void TestEinstellungsdialog::enterUndHilfe() {
    EinstellungenUmfeld u;
    u.Zeigen();
    // QApplication::focusWidget is set only while a window of the application is active, so the
    // checks below need the activation and the wait after it.
    QApplication::setActiveWindow(u.dialog);
    QVERIFY(QTest::qWaitForWindowActive(u.dialog));
    auto* d = u.dialog;
    d->MaskEdit1()->setFocus();
    QTest::keyClick(d->MaskEdit1(), Qt::Key_Return);
    QVERIFY(d->isVisible());
    QCOMPARE(QApplication::focusWidget(), d->CheckBoxDialogaufruf());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(d->isVisible());
    QCOMPARE(QApplication::focusWidget(), d->ComboScheibe());
    // F1 goes to whichever control has the focus, here the target list, and opens the same topic
    // as the help button. Both calls are recorded, hence 20 twice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    d->ButtonHilfe()->click();
    QCOMPARE(u.p.hilfeThemen, (QList<int>{20, 20}));
}

// Supplies a main function with a QApplication, which must exist before any widget is created. The
// moc output is included after it because the test class is defined in this source and not in a
// header.
QTEST_MAIN(TestEinstellungsdialog)
#include "test_einstellungsdialog.moc"
