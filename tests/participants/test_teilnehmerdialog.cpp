// The participant dialog on its own: fields on opening, storing, proposals, keys.

#include "core/finaldatei.h"
#include "participants/teilnehmerdialog.h"
#include "support/skriptplattform.h"
#include "teilnehmertest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cstring>

using namespace tarvik;
using tarvik::test::SkriptPlattform;
using tarvik::test::Taste;
using tarvik::test::Tippen;

namespace {

// The raw bytes of the whole structure, so that a comparison notices a change in any field and not
// just in those a test thinks of.
QByteArray Bild(const TWettkampfDaten& d) {
    return QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
}

// A file that cannot be opened gives an empty array, which never equals the image of the data, so
// a missing working file fails the comparison.
QByteArray DateiInhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test starts from eight finalists in slots 0 to 7, shows the dialog in one of its two modes,
// works it by keyboard or directly through its fields, and then looks at the state, the working
// file and the questions asked. A new finalist therefore lands in slot 8 with start number 9.
class TestTeilnehmerdialog : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The dialog works directly on this state and on the platform below, so both have to outlive
    // it. It is declared after them and is thus destroyed first.
    Zustand m_z;
    SkriptPlattform m_p;
    std::unique_ptr<TFormTlnNeu> m_dlg;

    // Shows the dialog (without a modal loop) as the participant list would.
    void Zeigen(TFormTlnNeu::Modus modus, int zeile = -1) {
        // The mode is set before showing, and the fields are filled from the state by then. A test
        // changes the state before this call and the fields after it. The row is the slot to edit
        // and stays -1 for a new finalist.
        m_dlg->setModus(modus, zeile);
        m_dlg->show();
        test::Aktivieren(m_dlg.get());
    }

private Q_SLOTS:
    // State, platform and dialog are made anew for each row of each test. The dialog comes last,
    // since it is built on the other two.
    void init() {
        m_z = Zustand{};
        test::BeispielFinale(m_z, m_dir, 8);
        m_p = SkriptPlattform{};
        m_dlg = std::make_unique<TFormTlnNeu>(m_z, m_p);
    }
    void cleanup() {
        m_dlg.reset();
        // The directory is shared by all tests, so a working file left behind would let a later
        // check for its existence pass without reason.
        QFile::remove(m_z.ArbeitsdateiPfad);
        // Fails the test if the dialog asked something for which no answer was queued.
        QVERIFY(!m_p.unbeantwortet);
    }

    void neuSchlaegtVorgabenVor();
    void bearbeitenFuelltFelder_data();
    void bearbeitenFuelltFelder();
    void neuMitBerechnen();
    void bearbeitenBehaeltOderBerechnetSchnitt();
    void leererNameSpeichertNurVorschlaege();
    void abbrechen_data();
    void abbrechen();
    void maximaleTeilnehmerzahl();
    void ringschnittFeldTippen();
    void ringschnittUeberAuswahl_data();
    void ringschnittUeberAuswahl();
    void nameAusserhalbDerCodeseite_data();
    void nameAusserhalbDerCodeseite();
    void enterGehtZumNaechstenFeld();
    void f4InDerAuswahlliste();
    void zahlenfelderNehmenNurZiffern();
};

void TestTeilnehmerdialog::neuSchlaegtVorgabenVor() {
    // Values that differ from those of an untouched dialog, so the fields can only show them if
    // they were read from the configuration.
    m_z.Konfiguration.Maschine.VorgabeScheibentyp = 1;
    m_z.Konfiguration.Vorgaben.VorgabeSchussanzahl = 60;
    m_z.Konfiguration.Vorgaben.AutoSchnitt = 0;
    // What an earlier showing left behind is cleared.
    m_dlg->editRingschnitt()->setText(QStringLiteral("1.23"));
    Zeigen(TFormTlnNeu::Modus::Neu);
    QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Teilnehmer Neu"));
    QCOMPARE(m_dlg->editName()->text(), QString());
    QVERIFY(m_dlg->editName()->hasFocus());
    QCOMPARE(m_dlg->comboBoxScheibentyp()->count(), 2);
    QCOMPARE(m_dlg->comboBoxScheibentyp()->itemText(1), QStringLiteral("Luftpistole"));
    QCOMPARE(m_dlg->comboBoxScheibentyp()->currentIndex(), 1);
    QVERIFY(m_dlg->comboBoxScheibentyp()->isEnabled());
    QCOMPARE(m_dlg->maskEditVErg()->text(), QString());
    QCOMPARE(m_dlg->maskEditSa()->text(), QStringLiteral("60"));
    QCOMPARE(m_dlg->editRingschnitt()->text(), QString());
    QVERIFY(!m_dlg->checkBoxBerechnen()->isChecked());
    // 211 x 313, or wider where a title would be cut: the title bar holds it in bold type
    // beside the icon and three buttons, both titles, whichever is shown.
    QCOMPARE(m_dlg->height(), 313);
    // The bold width of each title plus 100 pixels for icon and buttons has to fit, which is why
    // only the height is a fixed number here.
    QFont fett = QApplication::font();
    fett.setBold(true);
    for (const char* titel : {"Teilnehmer Neu", "Teilnehmer bearbeiten"})
        QVERIFY2(QFontMetrics(fett).horizontalAdvance(QLatin1String(titel)) + 100 <= m_dlg->width(),
                 titel);

    // A proposal out of range from a foreign settings file is not trusted.
    m_dlg->hide();
    // The list has two entries, so type 9 falls back to index 0. An AutoSchnitt of 3 still counts
    // as switched on.
    m_z.Konfiguration.Maschine.VorgabeScheibentyp = 9;
    m_z.Konfiguration.Vorgaben.AutoSchnitt = 3;
    Zeigen(TFormTlnNeu::Modus::Neu);
    QCOMPARE(m_dlg->comboBoxScheibentyp()->currentIndex(), 0);
    QVERIFY(m_dlg->checkBoxBerechnen()->isChecked());
}

// The target type can be chosen only while the finalist has no shot, and a shot is a slot with
// more than 0 rings. So 1000 in the first slot locks the type, as does a lone shoot-off shot in
// slot 14, while -10 leaves it open.
void TestTeilnehmerdialog::bearbeitenFuelltFelder_data() {
    QTest::addColumn<int>("schussSlot"); // -1: no shot
    QTest::addColumn<int>("ringe");
    QTest::addColumn<bool>("typWaehlbar");
    QTest::addRow("ohne Schuss") << -1 << 0 << true;
    QTest::addRow("Schuss E 1") << 0 << 1000 << false;
    QTest::addRow("nur Stechschuss S 5") << 14 << 930 << false;
    QTest::addRow("negativer Wert ist kein Schuss") << 5 << -10 << true;
}

void TestTeilnehmerdialog::bearbeitenFuelltFelder() {
    QFETCH(int, schussSlot);
    QFETCH(int, ringe);
    QFETCH(bool, typWaehlbar);
    auto& t = m_z.WettkampfDaten.Teilnehmer[3];
    // The sample gives every finalist three shots; they are cleared so that only the slot of this
    // row decides.
    std::memset(t.Schuss, 0, sizeof t.Schuss);
    if (schussSlot >= 0) t.Schuss[schussSlot].Ringe = ringe;
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 3);
    QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Teilnehmer bearbeiten"));
    QCOMPARE(m_dlg->editName()->text(), QStringLiteral("Schütze D"));
    // The sample values for index 3: type 3 % 2 = 1, result 390 - 3 = 387, and the average 38700 /
    // 40, cut to 967 and shown as 9.67.
    QCOMPARE(m_dlg->comboBoxScheibentyp()->currentIndex(), 1);
    QCOMPARE(m_dlg->comboBoxScheibentyp()->isEnabled(), typWaehlbar);
    QCOMPARE(m_dlg->maskEditVErg()->text(), QStringLiteral("387"));
    QCOMPARE(m_dlg->maskEditSa()->text(), QStringLiteral("40"));
    QCOMPARE(m_dlg->editRingschnitt()->text(), QStringLiteral("9.67"));
}

// Goes through the whole dialog by keyboard: Enter leads from name to target type, result and shot
// count, and F4 closes and stores.
void TestTeilnehmerdialog::neuMitBerechnen() {
    m_z.Konfiguration.Maschine.VorgabeScheibentyp = 0;
    Zeigen(TFormTlnNeu::Modus::Neu);
    Tippen(QStringLiteral("Neuer Schütze"));
    Taste(Qt::Key_Return);
    Taste(Qt::Key_Down); // target type: air pistol
    Taste(Qt::Key_Return);
    Tippen(QStringLiteral("390"));
    Taste(Qt::Key_Return);
    Tippen(QStringLiteral("40"));
    // Set directly, so the focus stays in the shot count and F4 has to store from the middle of
    // the form.
    m_dlg->checkBoxBerechnen()->setChecked(true);
    Taste(Qt::Key_F4);

    QVERIFY(!m_dlg->isVisible());
    // The result names the slot written, so the caller can find the finalist. An empty value means
    // that nobody was stored.
    QCOMPARE(m_dlg->gespeicherterSlot(), std::optional<int>(8));
    const auto& t = m_z.WettkampfDaten.Teilnehmer[8];
    QCOMPARE(TextLesen(t.Name), QStringLiteral("Neuer Schütze"));
    QCOMPARE(t.StartNr, 9);
    QCOMPARE(t.Scheibentyp, int8_t(1));
    QCOMPARE(t.VorkampfErgebnis, 390);
    QCOMPARE(t.VorkampfSchuss, 40);
    // 390 * 100 / 40 = 975. The average is kept in hundredths and shown as 9.75.
    QCOMPARE(t.VorkampfSchnitt, 975);
    QCOMPARE(t.Markiert, int8_t(1));
    QCOMPARE(m_dlg->editRingschnitt()->text(), QStringLiteral("9.75"));
    // The choices are the proposals for the next one.
    QCOMPARE(m_z.Konfiguration.Maschine.VorgabeScheibentyp, int8_t(1));
    QCOMPARE(m_z.Konfiguration.Vorgaben.AutoSchnitt, int8_t(1));
    QCOMPARE(m_z.Konfiguration.Vorgaben.VorgabeSchussanzahl, 40);
    // Closing wrote the working file.
    QCOMPARE(DateiInhalt(m_z.ArbeitsdateiPfad), Bild(m_z.WettkampfDaten));
}

void TestTeilnehmerdialog::bearbeitenBehaeltOderBerechnetSchnitt() {
    auto& t = m_z.WettkampfDaten.Teilnehmer[2];
    // The sample result for this slot is 388 of 40 shots, which would give 970. The one hundredth
    // of difference shows whether the average was silently computed again.
    t.VorkampfSchnitt = 971; // imported or typed, not result/shots
    const auto schuesse = QByteArray(reinterpret_cast<const char*>(t.Schuss), sizeof t.Schuss);
    // The sample has this finalist marked. Cleared here, the mark shows that editing keeps it,
    // whereas a new finalist is stored with 1.
    t.Markiert = 0;
    m_z.Konfiguration.Vorgaben.AutoSchnitt = 0;

    // Only the name changes: the average the operator does not touch stays.
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 2);
    m_dlg->editName()->setText(QStringLiteral("Anders"));
    // The OK button has to store in the same way as F4, which the other steps use.
    QTest::mouseClick(m_dlg->buttonOK(), Qt::LeftButton);
    QCOMPARE(m_dlg->gespeicherterSlot(), std::optional<int>(2));
    QCOMPARE(TextLesen(t.Name), QStringLiteral("Anders"));
    QCOMPARE(t.VorkampfSchnitt, 971);
    QCOMPARE(t.StartNr, 3);
    QCOMPARE(t.Markiert, int8_t(0));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(t.Schuss), sizeof t.Schuss), schuesse);

    // Emptied by the operator it is 0.
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 2);
    m_dlg->editRingschnitt()->setFocus();
    // One press for each character of 9.71.
    for (int i = 0; i < 4; ++i)
        Taste(Qt::Key_Backspace);
    QCOMPARE(m_dlg->editRingschnitt()->text(), QString());
    Taste(Qt::Key_F4);
    QCOMPARE(t.VorkampfSchnitt, 0);

    // With "bei Beenden berechnen" it is computed anew from result and shot count.
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 2);
    // 400 * 100 / 40 = 1000; the shot count of 40 comes from the untouched field.
    m_dlg->maskEditVErg()->setText(QStringLiteral("400"));
    m_dlg->checkBoxBerechnen()->setChecked(true);
    Taste(Qt::Key_F4);
    QCOMPARE(t.VorkampfErgebnis, 400);
    QCOMPARE(t.VorkampfSchnitt, 1000);
    QCOMPARE(m_z.Konfiguration.Vorgaben.AutoSchnitt, int8_t(1));
}

// An empty name means that there is no finalist to store, yet the dialog closes normally. The shot
// count and the setting for the average are still kept as proposals, and the working file is
// written.
void TestTeilnehmerdialog::leererNameSpeichertNurVorschlaege() {
    const QByteArray vorher = Bild(m_z.WettkampfDaten);
    Zeigen(TFormTlnNeu::Modus::Neu);
    m_dlg->maskEditSa()->setText(QStringLiteral("60"));
    m_dlg->checkBoxBerechnen()->setChecked(false);
    Taste(Qt::Key_F4);
    QVERIFY(!m_dlg->isVisible());
    QVERIFY(!m_dlg->gespeicherterSlot());
    // The images are compared from byte 484 on; what lies before that may differ.
    QCOMPARE(Bild(m_z.WettkampfDaten).mid(484), vorher.mid(484));
    QCOMPARE(m_z.Konfiguration.Vorgaben.VorgabeSchussanzahl, 60);
    QCOMPARE(m_z.Konfiguration.Vorgaben.AutoSchnitt, int8_t(0));
    QVERIFY(QFile::exists(m_z.ArbeitsdateiPfad));

    // In edit mode an emptied name keeps the finalist as he was.
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 0);
    m_dlg->editName()->clear();
    Taste(Qt::Key_F4);
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Teilnehmer[0].Name), QStringLiteral("Schütze A"));
}

void TestTeilnehmerdialog::abbrechen_data() {
    QTest::addColumn<bool>("mitEscape");
    QTest::addRow("Escape") << true;
    QTest::addRow("Abbrechen-Knopf") << false;
}

// Cancelling drops the finalist's changes and the proposals alike, in contrast to closing with an
// empty name. The fields are changed first, so that there is something to drop.
void TestTeilnehmerdialog::abbrechen() {
    QFETCH(bool, mitEscape);
    const QByteArray vorher = Bild(m_z.WettkampfDaten);
    // The configuration is compared as raw bytes too, so a proposal stored by mistake shows up
    // whichever field it is in.
    const auto konfig =
        QByteArray(reinterpret_cast<const char*>(&m_z.Konfiguration), sizeof m_z.Konfiguration);
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 1);
    Tippen(QStringLiteral("Geändert"));
    m_dlg->maskEditSa()->setText(QStringLiteral("99"));
    m_dlg->comboBoxScheibentyp()->setCurrentIndex(0);
    if (mitEscape) {
        // Escape is pressed in the selection list, so the key has to close the dialog from there
        // and not just from a text field.
        m_dlg->comboBoxScheibentyp()->setFocus();
        Taste(Qt::Key_Escape);
    } else {
        QTest::mouseClick(m_dlg->buttonAbbrechen(), Qt::LeftButton);
    }
    QVERIFY(!m_dlg->isVisible());
    QVERIFY(!m_dlg->gespeicherterSlot());
    QCOMPARE(Bild(m_z.WettkampfDaten), vorher);
    QCOMPARE(
        QByteArray(reinterpret_cast<const char*>(&m_z.Konfiguration), sizeof m_z.Konfiguration),
        konfig);
    // The working file is written on closing even when nothing was stored.
    QVERIFY(QFile::exists(m_z.ArbeitsdateiPfad));
}

void TestTeilnehmerdialog::maximaleTeilnehmerzahl() {
    // Fills all 20 slots, so there is no room for the new finalist.
    test::BeispielFinale(m_z, m_dir, 20);
    const QByteArray vorher = Bild(m_z.WettkampfDaten);
    Zeigen(TFormTlnNeu::Modus::Neu);
    Tippen(QStringLiteral("Einundzwanzig"));
    m_dlg->maskEditSa()->setText(QStringLiteral("60"));
    Taste(Qt::Key_F4);
    QVERIFY(!m_dlg->isVisible());
    // The message appears once and the dialog closes all the same. No answer is queued for it,
    // because a mere notice needs none.
    QCOMPARE(m_p.fragen.size(), 1);
    QCOMPARE(m_p.fragen.at(0).text, QStringLiteral("Maximale Teilnehmeranzahl überschritten!"));
    QCOMPARE(m_p.fragen.at(0).titel, QStringLiteral("Meldung"));
    QCOMPARE(m_p.fragen.at(0).symbol, Symbol::Information);
    QVERIFY(!m_dlg->gespeicherterSlot());
    QCOMPARE(Bild(m_z.WettkampfDaten), vorher);
    // The 60 typed above is not kept: with the final full, the proposals stay as they were as
    // well.
    QCOMPARE(m_z.Konfiguration.Vorgaben.VorgabeSchussanzahl, 40);
}

void TestTeilnehmerdialog::ringschnittFeldTippen() {
    Zeigen(TFormTlnNeu::Modus::Neu);
    RingschnittEdit* feld = m_dlg->editRingschnitt();
    feld->setFocus();
    // The comma is turned into a point while typing, so the text always has the form in which it
    // is shown.
    Tippen(QStringLiteral("9,75"));
    QCOMPARE(feld->text(), QStringLiteral("9.75"));
    Tippen(QStringLiteral("8"));
    // With two decimals in place, a further digit replaces the last one: 9.75 and then 8 gives
    // 9.78.
    QCOMPARE(feld->text(), QStringLiteral("9.78"));
    QCOMPARE(feld->cursorPosition(), 4);

    // Nothing but the dialog's key handling edits the field.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    // Paste, Delete and the letter must change nothing. Home does move the caret, which is why it
    // stands at 0 afterwards.
    QTest::keyClick(feld, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(feld, Qt::Key_Home);
    QTest::keyClick(feld, Qt::Key_Delete);
    Tippen(QStringLiteral("x"));
    QCOMPARE(feld->text(), QStringLiteral("9.78"));
    // The cursor keys move the caret; a character still goes to the end.
    QCOMPARE(feld->cursorPosition(), 0);
    // One step right puts the caret behind the 9, and Backspace removes the character before the
    // caret, not the last one of the text.
    QTest::keyClick(feld, Qt::Key_Right);
    Taste(Qt::Key_Backspace);
    QCOMPARE(feld->text(), QStringLiteral(".78"));

    m_dlg->editName()->setText(QStringLiteral("X"));
    // With the box checked, closing would compute the average from result and shot count and
    // overwrite the typed one.
    m_dlg->checkBoxBerechnen()->setChecked(false);
    feld->setText(QString());
    // The point comes from the comma, and the final 8 replaces the 5, so 9.78 is stored as 978.
    Tippen(QStringLiteral("9,758"));
    Taste(Qt::Key_F4);
    QCOMPARE(m_z.WettkampfDaten.Teilnehmer[8].VorkampfSchnitt, 978);
}

// Typing over the selected average starts a new value instead of changing the last digit of the
// old one. 10,1 becomes 10.1 and is stored as 1010; Backspace empties the field, which stores 0; a
// refused letter must not remove the selected text.
void TestTeilnehmerdialog::ringschnittUeberAuswahl_data() {
    QTest::addColumn<int>("gespeichert");
    QTest::addColumn<QString>("getippt"); // "<" is Backspace
    QTest::addColumn<int>("nachher");
    QTest::newRow("9.80 über 9.75") << 975 << "9.80" << 980;
    QTest::newRow("9.80 über 10.12") << 1012 << "9.80" << 980;
    QTest::newRow("10,1 über 9.75") << 975 << "10,1" << 1010;
    QTest::newRow("Rücktaste leert") << 975 << "<" << 0;
    QTest::newRow("Buchstabe ändert nichts") << 975 << "x" << 975;
}

// In edit mode the operator reaches the stored average with Enter, which selects it all.
void TestTeilnehmerdialog::ringschnittUeberAuswahl() {
    QFETCH(int, gespeichert);
    QFETCH(QString, getippt);
    QFETCH(int, nachher);
    // Set before the dialog is shown, since the field takes its text from the state at that time.
    m_z.WettkampfDaten.Teilnehmer[2].VorkampfSchnitt = gespeichert;
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 2);
    m_dlg->checkBoxBerechnen()->setChecked(false);
    m_dlg->maskEditSa()->setFocus();
    Taste(Qt::Key_Return);
    RingschnittEdit* feld = m_dlg->editRingschnitt();
    QCOMPARE(QApplication::focusWidget(), feld);
    // Without the full selection, the first digit typed would be applied to the old text, and the
    // rows above would store other values.
    QCOMPARE(feld->selectedText(), feld->text());
    // Each key is sent on its own, so that only the first one meets the selection.
    for (const QChar c : getippt) {
        if (c == u'<')
            Taste(Qt::Key_Backspace);
        else
            Tippen(QString(c));
    }
    Taste(Qt::Key_F4);
    QCOMPARE(m_z.WettkampfDaten.Teilnehmer[2].VorkampfSchnitt, nachher);
}

// An answer of 0 means that none is queued, because no question is expected.
void TestTeilnehmerdialog::nameAusserhalbDerCodeseite_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fremd"); // empty: no question
    QTest::addColumn<int>("antwort");
    QTest::addColumn<QString>("gespeichert"); // empty: stays in the dialog
    QTest::newRow("Umlaute gehen") << "Jörg Weiß"
                                   << "" << 0 << "Jörg Weiß";
    // A question mark typed by the operator is an ordinary character. It must not be taken for one
    // that stands in for a character that cannot be stored.
    QTest::newRow("Fragezeichen geht") << "Wer?"
                                       << "" << 0 << "Wer?";
    QTest::newRow("Ł ja") << "Łukasz Nowak"
                          << "Ł" << int(KnopfJa) << "?ukasz Nowak";
    QTest::newRow("Ł nein") << "Łukasz Nowak"
                            << "Ł" << int(KnopfNein) << "";
    // The question lists each foreign character once, in order of appearance, so the second ł is
    // not repeated. In the stored name every one of them becomes a question mark.
    QTest::newRow("zwei fremde") << "Ōta Łłł"
                                 << "ŌŁł" << int(KnopfJa) << "?ta ???";
}

void TestTeilnehmerdialog::nameAusserhalbDerCodeseite() {
    QFETCH(QString, name);
    QFETCH(QString, fremd);
    QFETCH(int, antwort);
    QFETCH(QString, gespeichert);
    Zeigen(TFormTlnNeu::Modus::Neu);
    Tippen(name);
    // Queued before F4, because the question is asked while that key is being handled.
    if (antwort) m_p.antworten.enqueue(Knopf(antwort));
    Taste(Qt::Key_F4);
    if (fremd.isEmpty()) {
        QVERIFY(m_p.fragen.isEmpty());
    } else {
        QCOMPARE(m_p.fragen.size(), 1);
        const test::GezeigteFrage frage = m_p.fragen.constFirst();
        QCOMPARE(frage.text,
                 QStringLiteral("Der Name enthält Zeichen, die die Datei nicht speichern kann: "
                                "%1\nSie werden als \"?\" gespeichert. Trotzdem speichern?")
                     .arg(fremd));
        // The default is No, so a hasty Enter does not store a damaged name.
        QCOMPARE(frage.standard, KnopfNein);
        QCOMPARE(frage.symbol, Symbol::Warnung);
    }
    if (gespeichert.isEmpty()) {
        // Back in the name field to correct it; nothing stored.
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(QApplication::focusWidget(), m_dlg->editName());
        QCOMPARE(m_z.WettkampfDaten.Teilnehmer[8].Name[0], '\0');
        // Closes the dialog that the answer No left open.
        m_dlg->reject();
    } else {
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(TextLesen(m_z.WettkampfDaten.Teilnehmer[8].Name), gespeichert);
    }
}

void TestTeilnehmerdialog::enterGehtZumNaechstenFeld() {
    Zeigen(TFormTlnNeu::Modus::Neu);
    // The expected tab order, buttons included. The loop checks the focus before each Enter, and
    // the Enter on the last widget has to lead back to the name.
    const QList<QWidget*> folge{m_dlg->editName(),          m_dlg->comboBoxScheibentyp(),
                                m_dlg->maskEditVErg(),      m_dlg->maskEditSa(),
                                m_dlg->editRingschnitt(),   m_dlg->buttonBerechnen1(),
                                m_dlg->checkBoxBerechnen(), m_dlg->buttonOK(),
                                m_dlg->buttonAbbrechen()};
    for (QWidget* w : folge) {
        QCOMPARE(QApplication::focusWidget(), w);
        Taste(Qt::Key_Return);
    }
    // Enter on a button moves on as well; it never presses it.
    QVERIFY(m_dlg->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_dlg->editName());

    // A finalist who has shot: the locked target type is passed over.
    m_dlg->hide();
    // The first sample finalist has shots, so his target type is disabled and cannot take the
    // focus.
    Zeigen(TFormTlnNeu::Modus::Bearbeiten, 0);
    // The Enter key of the number pad has to act like Return.
    Taste(Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), m_dlg->maskEditVErg());
    // Entering the field selects its content, so that typing replaces it.
    Tippen(QStringLiteral("377"));
    // Without the selection, the digits would have been added to the stored 390.
    QCOMPARE(m_dlg->maskEditVErg()->text(), QStringLiteral("377"));
    m_dlg->reject();
}

// A combo box in Qt opens its list on F4 by itself. The dialog has to take the key first, or the
// finalist would not be stored while the focus is there.
void TestTeilnehmerdialog::f4InDerAuswahlliste() {
    Zeigen(TFormTlnNeu::Modus::Neu);
    Tippen(QStringLiteral("Z"));
    m_dlg->comboBoxScheibentyp()->setFocus();
    Taste(Qt::Key_F4);
    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(m_dlg->gespeicherterSlot(), std::optional<int>(8));
}

void TestTeilnehmerdialog::zahlenfelderNehmenNurZiffern() {
    Zeigen(TFormTlnNeu::Modus::Neu);
    m_dlg->maskEditVErg()->setFocus();
    // Letters and the minus sign are dropped and the digits run on until the field holds five:
    // 12345.
    Tippen(QStringLiteral("12a3-45678"));
    QCOMPARE(m_dlg->maskEditVErg()->text(), QStringLiteral("12345"));
    m_dlg->maskEditSa()->setFocus();
    // Selects the proposed shot count, so that typing replaces it.
    m_dlg->maskEditSa()->selectAll();
    // Four digits fit, so 0099 remains, which is stored as 99; the leading zeros have no meaning
    // of their own.
    Tippen(QStringLiteral("0099999"));
    QCOMPARE(m_dlg->maskEditSa()->text(), QStringLiteral("0099"));
    m_dlg->editName()->setText(QString(45, u'x'));
    // The name field cuts at 39 characters, even for text set by code, and the stored name below
    // has to come back at that full length.
    QCOMPARE(m_dlg->editName()->text().size(), 39);
    m_dlg->checkBoxBerechnen()->setChecked(true);
    Taste(Qt::Key_F4);
    const auto& t = m_z.WettkampfDaten.Teilnehmer[8];
    QCOMPARE(t.VorkampfErgebnis, 12345);
    QCOMPARE(t.VorkampfSchuss, 99);
    // 1234500 / 99 is about 12469.7. Cutting off the fraction would give 12469, so this value
    // tells rounding from truncation.
    QCOMPARE(t.VorkampfSchnitt, 12470); // 124.697 shows as 124.70, and what is shown is stored
    QCOMPARE(TextLesen(t.Name).size(), 39);
}

// Supplies the main function with the application object that the widgets need. The include after
// it brings in the meta-object code, which a Q_OBJECT class defined in a source file requires.
QTEST_MAIN(TestTeilnehmerdialog)
#include "test_teilnehmerdialog.moc"
