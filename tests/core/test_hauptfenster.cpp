// The main window: menu, start page, file commands and the commands that open other windows.

#include "core/aenderungen.h"
#include "core/dateibefehle.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/hauptfenster.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

namespace {

// Copies the raw memory of the structure, so the result also serves as a snapshot: taken before a
// command, it shows afterwards whether a single byte changed. The same bytes are what a final file
// is expected to hold.
QByteArray Bytes(const TWettkampfDaten& d) {
    return QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
}

// A file that cannot be opened gives an empty array, which fails the comparison with any real
// content.
QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window for a menu command that records how it was opened and closes itself at once.
class Probefenster : public QDialog {
public:
    using QDialog::QDialog;
    // Counts the show events, so 0 proves that a command never opened the window.
    int geoeffnet = 0;
    // Taken anew at each opening. It starts as true, so it means something only together with a
    // count above 0.
    bool elternSichtbar = true;
    // Stands for what the operator does in the open window; it runs before the window closes and
    // may be left empty.
    std::function<void()> beimOeffnen;

protected:
    // The visibility of the parent is read at the moment of showing, because the main window may
    // be back by the time the command returns. Closing waits for the event loop: an accept() right
    // here would hide the dialog while it is still being shown.
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        ++geoeffnet;
        elternSichtbar = parentWidget() && parentWidget()->isVisible();
        if (beimOeffnen) beimOeffnen();
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

// The text must match exactly, ampersand included. The search covers all nested children and gives
// null without a match; callers use the result at once, so a renamed menu item must be renamed in
// the tests too.
QAction* AktionMitText(QWidget& fenster, const QString& text) {
    for (QAction* a : fenster.findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

// Each test gets its own temporary folder, state, scripted platform and main window from init(). A
// test puts its data straight into m_z, queues answers in m_p, runs a command and then checks
// state, files and what m_p recorded.
class TestHauptfenster : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The form is built on this object, and tests change it behind the form's back. It is declared
    // before the form, so the form is destroyed first.
    Zustand m_z;
    // Answers and file names must be queued before the command that asks for them. Questions,
    // dialogs, sounds and help calls are recorded here in the order they come.
    SkriptPlattform m_p;
    std::unique_ptr<TForm1> m_form;

    // QTemporaryDir gives forward slashes, while the program keeps paths with the platform's
    // separators. Expected paths have to be built this way to compare equal.
    QString Pfad(const QString& name) const {
        return QDir::toNativeSeparators(m_dir->filePath(name));
    }
    QString Finaldatei() const { return TextLesen(m_z.Konfiguration.Finaldatei); }
    // Both files hold what memory holds: a crash now loses nothing, and the settings name the
    // final the working file holds.
    void DateienWieSpeicher() {
        // A failing comparison leaves only this helper, not the calling test, but the test still
        // counts as failed.
        QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), Bytes(m_z.WettkampfDaten));
        // The whole settings file is compared with the first 800 bytes of the structure, so a file
        // of any other length fails as well.
        QCOMPARE(Lesen(m_z.KonfigdateiPfad),
                 QByteArray(reinterpret_cast<const char*>(&m_z.Konfiguration), 800));
    }
    // Fills slots 0 to n - 1 with start numbers 1 to n, in memory only. Later slots keep their
    // content, so it is meant for a fresh final.
    void FinaleMitTeilnehmern(int n) {
        for (int i = 0; i < n; ++i) {
            TextSchreiben(m_z.WettkampfDaten.Teilnehmer[i].Name,
                          QStringLiteral("Schütze %1").arg(i + 1));
            m_z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
        }
        // The names are written directly into the slots, so the count has to be set by hand.
        m_z.TeilnehmerAnzahl = n;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void menue_data();
    void menue();
    void befehleOhneFensterGesperrt();
    void startseite();
    void startseiteWaechstMitFenster();

    void neu_data();
    void neu();
    void oeffnenAbgebrochen_data();
    void oeffnenAbgebrochen();
    void oeffnenFalscheKennung();
    void oeffnenGut();
    void oeffnenPfadPasstNicht();
    void oeffnenKurzeDatei_data();
    void oeffnenKurzeDatei();
    void schreibfehlerEinmalUndInStatusleiste();
    void speichernOhneNameScheitertBisNameDa();
    void speichernUnterVorschlag_data();
    void speichernUnterVorschlag();
    void speichernUnterDialogUndErgebnis();
    void speichernUnterFehlerBehaeltNamen();
    void pfadPasstInFinaldatei_data();
    void pfadPasstInFinaldatei();
    void pfadVerbinden_data();
    void pfadVerbinden();

    void ergebnisseOhneTeilnehmer();
    void ergebnisseBlendetHauptfensterAus_data();
    void ergebnisseBlendetHauptfensterAus();
    void einstellungenSetztTitelUndFarben();
    void hilfeUndFensterbefehle();
};

// The form comes last, since it is built on the state and the platform. Both are assigned anew but
// stay the same objects, and cleanup() has already removed the form that used them.
void TestHauptfenster::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_z = Zustand{};
    m_z.Arbeitsverzeichnis = QDir::toNativeSeparators(m_dir->path());
    m_z.ArbeitsdateiPfad = Pfad(QStringLiteral("Finaldat.int"));
    m_z.KonfigdateiPfad = Pfad(QStringLiteral("Finaldat.cnf"));
    // Settings and final start from the program's own defaults; in them the final has no file name
    // yet.
    KonfigVorgaben(m_z);
    NeueFinaldaten(m_z);
    m_p = SkriptPlattform{};
    m_form = std::make_unique<TForm1>(m_z, m_p);
}

// Runs after every test, also a failed one. A question nobody prepared an answer for fails the
// test here, even if all its own checks passed.
void TestHauptfenster::cleanup() {
    QVERIFY2(!m_p.unbeantwortet, "eine Frage kam ohne vorbereitete Antwort");
    // Each wait cursor must have been taken back, also on the paths where reading or writing
    // failed.
    QCOMPARE(m_p.warteCursorTiefe, 0);
    m_form.reset();
}

// An empty menu name means that the item hangs in the bar itself. Texts carry their ampersands,
// because the access keys are checked with them.
void TestHauptfenster::menue_data() {
    QTest::addColumn<QString>("menue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hinweis");
    QTest::addColumn<QKeySequence>("kuerzel");
    const QString datei = QStringLiteral("&Datei");
    const QString leer;
    QTest::newRow("neu") << datei << "&Neu"
                         << "Neues Finale" << QKeySequence();
    QTest::newRow("oeffnen") << datei << QStringLiteral("Ö&ffnen")
                             << QStringLiteral("Finaldatei öffnen") << QKeySequence();
    QTest::newRow("speichern") << datei << "&Speichern" << leer << QKeySequence();
    QTest::newRow("speichern unter") << datei << "Speichern &unter..."
                                     << "Finaldatei speichern unter..." << QKeySequence();
    QTest::newRow("beenden") << datei << "Programm b&eenden"
                             << "Programm beenden" << QKeySequence();
    QTest::newRow("kopfzeilen") << leer << "Kopfzeilen" << leer << QKeySequence();
    QTest::newRow("teilnehmer") << leer << "Teilnehmer" << leer << QKeySequence();
    // The "F4" in the text is only wording; the key works through the shortcut, so both are
    // checked.
    QTest::newRow("ergebnisse") << leer << "&Ergebnisse F4"
                                << "Final-Ergebnisse" << QKeySequence(Qt::Key_F4);
    QTest::newRow("ausgabe") << leer << "&Ausgabe" << leer << QKeySequence();
    QTest::newRow("einstellungen") << leer << "&Einstellungen" << leer << QKeySequence();
    QTest::newRow("hilfe") << "Hilfe"
                           << "&Hilfe" << leer << QKeySequence(Qt::Key_F1);
    QTest::newRow("info") << "Hilfe"
                          << "&Info" << QStringLiteral("über dieses Programm") << QKeySequence();
}

void TestHauptfenster::menue() {
    QFETCH(QString, menue);
    QFETCH(QString, text);
    QFETCH(QString, hinweis);
    QFETCH(QKeySequence, kuerzel);
    // Where the item hangs: in a drop-down menu of the bar, or in the bar itself.
    QList<QAction*> punkte;
    // Only items at the stated place are collected, so an item with the right text in the wrong
    // menu is not found.
    for (QAction* oben : m_form->menuBar()->actions()) {
        if (menue.isEmpty() && !oben->menu()) punkte << oben;
        if (!menue.isEmpty() && oben->menu() && oben->text() == menue)
            punkte << oben->menu()->actions();
    }
    QAction* gefunden = nullptr;
    for (QAction* a : punkte)
        if (a->text() == text) gefunden = a;
    // Stops the test before the checks below would use a null pointer.
    QVERIFY2(gefunden, qPrintable(text));
    QCOMPARE(gefunden->statusTip(), hinweis);
    QCOMPARE(gefunden->shortcut(), kuerzel);

    // The order of the bar and of the menus.
    QStringList bar;
    for (QAction* a : m_form->menuBar()->actions())
        bar << a->text();
    // Checked again with each row, as it does not depend on the row's data.
    QCOMPARE(bar, QStringList({"&Datei", "Kopfzeilen", "Teilnehmer", "&Ergebnisse F4", "&Ausgabe",
                               "&Einstellungen", "Hilfe"}));
    QStringList dateimenue;
    // The first entry of the bar is the file menu. A separator is written as "-", so that its
    // place counts in the comparison too.
    for (QAction* a : m_form->menuBar()->actions().constFirst()->menu()->actions())
        dateimenue << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(dateimenue, QStringList({"&Neu", QStringLiteral("Ö&ffnen"), "&Speichern",
                                      "Speichern &unter...", "-", "Programm b&eenden"}));
}

void TestHauptfenster::befehleOhneFensterGesperrt() {
    // These commands open a window that is handed in with SetzeFenster(). Until then they are
    // disabled, so they cannot be triggered without one.
    const Menuebefehl alle[] = {Menuebefehl::Kopfzeilen,    Menuebefehl::Teilnehmer,
                                Menuebefehl::Ergebnisse,    Menuebefehl::Ausgabe,
                                Menuebefehl::Einstellungen, Menuebefehl::Info};
    for (Menuebefehl b : alle)
        QVERIFY(!m_form->Aktion(b)->isEnabled());
    // The file commands and the help need no other window.
    QVERIFY(AktionMitText(*m_form, QStringLiteral("&Neu"))->isEnabled());
    QVERIFY(AktionMitText(*m_form, QStringLiteral("&Hilfe"))->isEnabled());

    // The form is the parent and deletes the window in cleanup(), so the test does not free it.
    auto* fenster = new Probefenster(m_form.get());
    m_form->SetzeFenster(Menuebefehl::Teilnehmer, fenster);
    QVERIFY(m_form->Aktion(Menuebefehl::Teilnehmer)->isEnabled());
    m_form->Aktion(Menuebefehl::Teilnehmer)->trigger();
    QCOMPARE(fenster->geoeffnet, 1);
    // Setting one window must not unlock the commands of the others.
    QVERIFY(!m_form->Aktion(Menuebefehl::Ausgabe)->isEnabled());
}

// The values are changed after the form was built and nobody asks for a refresh, so showing the
// window has to bring them in.
void TestHauptfenster::startseite() {
    TextSchreiben(m_z.WettkampfDaten.Kopfzeile1, QStringLiteral("SV Velmarin"));
    // The tags must appear letter by letter. A label that guesses the format would take this line
    // for rich text and swallow them.
    TextSchreiben(m_z.WettkampfDaten.Kopfzeile3, QStringLiteral("<b>Luftpistole</b>"));
    // Colours are stored with red in the lowest byte and blue in the third: 0x00FF0000 becomes
    // QColor(0, 0, 255). Reading them as Qt's RGB order would swap the two.
    m_z.Konfiguration.Hintergrundfarbe = 0x00FF0000; // blue
    m_z.Konfiguration.Schriftfarbe = 0x000000FF;     // red
    m_z.Konfiguration.Schriftgroesse = 40;
    m_form->show();
    // The picture is taken only once the window is on the screen, after its first layout and
    // painting.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QImage bild = m_form->grab().toImage();

    QLabel* label = m_form->LabelKopfzeilen();
    // This line is read from the state, because the fresh final filled it and the test did not.
    const QString datum = TextLesen(m_z.WettkampfDaten.Kopfzeile4);
    QCOMPARE(label->text(),
             QStringLiteral("SV Velmarin\n\nFinalschießen\n<b>Luftpistole</b>\n") + datum);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->font().pointSize(), 40);
    // QFont gives the name that was asked for, not the substitute that is drawn, so this holds
    // without the font being installed.
    QCOMPARE(label->font().family(), QStringLiteral("Switzerland"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The colours reach the screen: the corner of the start page is blue, some text is red.
    const QPoint ecke = label->mapTo(m_form.get(), QPoint(2, 2));
    QCOMPARE(bild.pixelColor(ecke), QColor(0, 0, 255));
    // One pixel of pure red is enough. The edges of letters are blended with the blue, but at 40
    // points the strokes have a full core.
    bool rot = false;
    for (int y = 0; y < bild.height() && !rot; ++y)
        for (int x = 0; x < bild.width() && !rot; ++x)
            rot = bild.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(rot);

    // Without a file name the brackets stay, with nothing between them.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik []"));
    auto* status = m_form->statusBar()->findChild<QLabel*>();
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("...eine Software für den Schießsport von Velmarin"));

    // A font size from a damaged file is held within the settings' limits.
    m_z.Konfiguration.Schriftgroesse = -5;
    // Changing the state alone does not reach the label at once, so the refresh is called here.
    // The -5 is raised to 8, the smallest size.
    m_form->StartseiteAktualisieren();
    QCOMPARE(label->font().pointSize(), 8);
}

void TestHauptfenster::startseiteWaechstMitFenster() {
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QLabel* label = m_form->LabelKopfzeilen();
    // At the start the label begins 8 pixels from the left and ends at 781, which leaves 11 of the
    // 792 on the right.
    QCOMPARE(m_form->centralWidget()->width(), 792);
    QCOMPARE(label->geometry(), QRect(8, 0, 773, 493));
    m_form->resize(m_form->width() + 200, m_form->height() + 100);
    // The margins stay and the label takes the whole growth: 773 + 200 = 973 and 493 + 100 = 593.
    // The check is repeated for a while, because a resize may arrive only through the event loop.
    QTRY_COMPARE(label->geometry(), QRect(8, 0, 973, 593));
}

void TestHauptfenster::neu_data() {
    QTest::addColumn<Knopf>("antwort");
    QTest::newRow("ok") << KnopfOk;
    QTest::newRow("abbrechen") << KnopfAbbrechen;
}

void TestHauptfenster::neu() {
    QFETCH(Knopf, antwort);
    FinaleMitTeilnehmern(3);
    TextSchreiben(m_z.Konfiguration.Finaldatei, QStringLiteral("/alt/finale.fin"));
    // The name was written past the form, so the title has to be brought up to date by hand.
    m_form->TitelSetzen();
    const QByteArray vorher = Bytes(m_z.WettkampfDaten);
    // Queued before the command, which asks its question while it runs.
    m_p.antworten << antwort;
    m_form->Neu1Click();

    QCOMPARE(m_p.fragen.size(), 1);
    const auto& frage = m_p.fragen.constFirst();
    // The comparison is exact, down to the four spaces at the end of the text.
    QCOMPARE(frage.text, QStringLiteral("Achtung!\nMit dem Anlegen einer neuen Datei\n"
                                        "werden die derzeitigen Finaldaten überschrieben.    "));
    QCOMPARE(frage.titel, QStringLiteral("Neues Finale"));
    QCOMPARE(frage.symbol, Symbol::Information);
    QCOMPARE(frage.knoepfe, Knoepfe(KnopfOk | KnopfAbbrechen));
    // After OK the old name is gone too: the new final gets a default name in the working folder,
    // so that saving cannot overwrite the old file.
    if (antwort == KnopfOk) {
        const QString name = Pfad(QStringLiteral("Finale.fin"));
        QCOMPARE(Finaldatei(), name);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik [%1]").arg(name));
        QCOMPARE(m_z.TeilnehmerAnzahl, 0);
        // The count and the slots are separate data, so both must be empty.
        QVERIFY(!SlotBenutzt(m_z.WettkampfDaten.Teilnehmer[0]));
        DateienWieSpeicher();
    } else {
        // After cancelling not one byte of the final differs, and the old file stays in the title.
        QCOMPARE(Bytes(m_z.WettkampfDaten), vorher);
        QCOMPARE(m_z.TeilnehmerAnzahl, 3);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik [/alt/finale.fin]"));
    }
}

void TestHauptfenster::oeffnenAbgebrochen_data() {
    QTest::addColumn<bool>("dialogAbgebrochen");
    QTest::newRow("dateidialog") << true;
    QTest::newRow("rueckfrage") << false;
}

void TestHauptfenster::oeffnenAbgebrochen() {
    QFETCH(bool, dialogAbgebrochen);
    FinaleMitTeilnehmern(2);
    // A second state gives a valid final file with other content, without touching the one under
    // test.
    Zustand anderes;
    KonfigVorgaben(anderes);
    NeueFinaldaten(anderes);
    QVERIFY(FinaldateiSchreiben(anderes, Pfad(QStringLiteral("anders.fin"))));
    const QByteArray vorher = Bytes(m_z.WettkampfDaten);
    if (dialogAbgebrochen) {
        // An empty name is how the dialog reports that it was cancelled. No answer is queued here,
        // so a question asked all the same would be caught in cleanup().
        m_p.dateinamen << QString();
    } else {
        m_p.dateinamen << Pfad(QStringLiteral("anders.fin"));
        m_p.antworten << KnopfAbbrechen;
    }
    m_form->Oeffnen1Click();
    QCOMPARE(Bytes(m_z.WettkampfDaten), vorher);
    QCOMPARE(Finaldatei(), QString());
    // The wait cursor belongs to the reading itself, which must not have begun in either case.
    QCOMPARE(m_p.warteCursorAnzahl, 0);
    const DateiDialog& dialog = m_p.dateiDialoge.constFirst();
    // Both kinds of final, the classic files among them.
    QCOMPARE(dialog.filter,
             QStringLiteral("Finale (*.fin;*.tfinale)|*.fin;*.tfinale|Finale klassisch "
                            "(*.fin)|*.fin|Finale ISSF (*.tfinale)|*.tfinale"));
    QCOMPARE(dialog.dateiname, QString());
    // As long as the final has no file, the dialog starts in the working folder.
    QCOMPARE(dialog.verzeichnis, m_z.Arbeitsverzeichnis);
    // The question about overwriting comes only after a file was chosen, so there is no text to
    // check when the dialog was cancelled.
    if (!dialogAbgebrochen) {
        QCOMPARE(m_p.letzterText(),
                 QStringLiteral("Achtung!\nMit dem Öffnen einer Finaldatei\n"
                                "werden die derzeitigen Finaldaten überschrieben.    "));
        QCOMPARE(m_p.fragen.constLast().titel, QStringLiteral("Finaldatei öffnen"));
        QCOMPARE(m_p.fragen.constLast().symbol, Symbol::Information);
    }
}

void TestHauptfenster::oeffnenFalscheKennung() {
    FinaleMitTeilnehmern(4);
    const QString alt = Pfad(QStringLiteral("finale.fin"));
    TextSchreiben(m_z.Konfiguration.Finaldatei, alt);
    m_form->TitelSetzen();
    // The file on disk and the final in memory start out equal, which gives the save at the end
    // something to be measured against.
    QVERIFY(FinaldateiSchreiben(m_z, alt));
    const QByteArray vorher = Bytes(m_z.WettkampfDaten);
    // The file has the full 6484 bytes, so it is refused for its magic and not for its length.
    QByteArray falsch(6484, '\0');
    std::memcpy(falsch.data(), "FINALERGFILE V0204", 18);
    // Foreign data behind the magic: a reader that copied the file over the final before checking
    // it would show up in the byte comparison.
    std::memcpy(falsch.data() + 484 + 4, "Fremder", 7);
    {
        // The block closes the file, so its bytes are on disk before the command reads them.
        QFile f(Pfad(QStringLiteral("alt.fin")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(falsch);
    }
    m_p.dateinamen << Pfad(QStringLiteral("alt.fin"));
    m_p.antworten << KnopfOk;
    m_form->Oeffnen1Click();

    QCOMPARE(m_p.letzterText(), QStringLiteral("Fehler beim Einlesen der Datei"));
    QCOMPARE(m_p.fragen.constLast().titel, QStringLiteral("Fehler"));
    QCOMPARE(m_p.fragen.constLast().symbol, Symbol::Fehler);
    // The final in memory is still the one of the old name, so that saving it again keeps
    // that file whole instead of emptying it.
    QCOMPARE(m_z.TeilnehmerAnzahl, 4);
    QCOMPARE(Bytes(m_z.WettkampfDaten), vorher);
    QCOMPARE(Finaldatei(), alt);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik [%1]").arg(alt));
    // Reading was really tried: the refusal comes from the file's content and not from an earlier
    // check.
    QCOMPARE(m_p.warteCursorAnzahl, 1);
    m_form->Speichern1Click();
    QCOMPARE(Lesen(alt), vorher);
}

void TestHauptfenster::oeffnenGut() {
    Zustand anderes;
    KonfigVorgaben(anderes);
    NeueFinaldaten(anderes);
    // No start number and no count are set in the other state, so the count of 1 afterwards must
    // come from reading the name.
    TextSchreiben(anderes.WettkampfDaten.Teilnehmer[0].Name, QStringLiteral("Gelesen"));
    TextSchreiben(anderes.WettkampfDaten.Kopfzeile3, QStringLiteral("Kreismeisterschaft"));
    const QString pfad = Pfad(QStringLiteral("gut.fin"));
    QVERIFY(FinaldateiSchreiben(anderes, pfad));
    m_p.dateinamen << m_dir->filePath(QStringLiteral("gut.fin")); // as the dialog gives it
    m_p.antworten << KnopfOk;
    m_form->Oeffnen1Click();
    // Only the question about overwriting was asked; a good file is opened without a message.
    QCOMPARE(m_p.fragen.size(), 1);
    QCOMPARE(m_z.TeilnehmerAnzahl, 1);
    // The dialog gave the path with forward slashes, and the settings keep it with the platform's
    // separators.
    QCOMPARE(Finaldatei(), pfad);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik [%1]").arg(pfad));
    // The window is not shown in this test, so no painting brings the new lines in.
    m_form->StartseiteAktualisieren();
    QVERIFY(m_form->LabelKopfzeilen()->text().contains(QStringLiteral("Kreismeisterschaft")));
    DateienWieSpeicher();
}

void TestHauptfenster::oeffnenKurzeDatei_data() {
    QTest::addColumn<Knopf>("antwort");
    QTest::newRow("trotzdem oeffnen") << KnopfJa;
    QTest::newRow("nicht oeffnen") << KnopfNein;
}

void TestHauptfenster::oeffnenKurzeDatei() {
    // Right magic, two finalists whole, the other six cut off.
    QFETCH(Knopf, antwort);
    Zustand anderes;
    KonfigVorgaben(anderes);
    NeueFinaldaten(anderes);
    for (int i = 0; i < 8; ++i)
        TextSchreiben(anderes.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("K%1").arg(i));
    const QString pfad = Pfad(QStringLiteral("kurz.fin"));
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 1084 bytes hold the 484 bytes before the finalists and two finalists of 300 bytes each.
        f.write(Bytes(anderes.WettkampfDaten).left(1084));
    }
    // Memory holds eight finalists too, so a count of 2 afterwards can come neither from the old
    // final nor from the names written before the cut.
    FinaleMitTeilnehmern(8);
    const QByteArray vorher = Bytes(m_z.WettkampfDaten);
    m_p.dateinamen << pfad;
    // The answers are used in this order: first the question about overwriting, then the one about
    // the incomplete file.
    m_p.antworten << KnopfOk << antwort;
    m_form->Oeffnen1Click();

    QCOMPARE(m_p.fragen.size(), 2);
    const auto& frage = m_p.fragen.constLast();
    QCOMPARE(
        frage.text,
        QStringLiteral("Die Datei ist unvollständig (1084 von 6484 Bytes).\nTrotzdem öffnen?"));
    QCOMPARE(frage.knoepfe, Knoepfe(KnopfJa | KnopfNein));
    // No is the default, so a hasty Enter does not replace a whole final with a part of one.
    QCOMPARE(frage.standard, KnopfNein);
    QCOMPARE(frage.symbol, Symbol::Frage);
    // After Yes the part that was read is a full final of its own: it has the name, the count of
    // 2, and both files on disk follow it.
    if (antwort == KnopfJa) {
        QCOMPARE(m_z.TeilnehmerAnzahl, 2);
        QCOMPARE(Finaldatei(), pfad);
        DateienWieSpeicher();
    } else {
        QCOMPARE(Bytes(m_z.WettkampfDaten), vorher);
        QCOMPARE(Finaldatei(), QString());
    }
}

void TestHauptfenster::schreibfehlerEinmalUndInStatusleiste() {
    // Found by its object name, since the status bar holds another label as well.
    auto* fehlerzeile = m_form->findChild<QLabel*>(QStringLiteral("LabelSchreibfehler"));
    QVERIFY(fehlerzeile);
    m_form->show();
    // A child of a hidden window is never visible, so the form has to be shown first for this
    // check to mean anything.
    QVERIFY(!fehlerzeile->isVisible());
    // The working file's folder is gone (a stick pulled out).
    const QString ordner = m_dir->filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkdir(ordner));
    // Only the working file moves to a folder that is then removed; the settings file stays where
    // it can be written.
    m_z.ArbeitsdateiPfad = QDir(ordner).filePath(QStringLiteral("Finaldat.int"));
    QVERIFY(QDir().rmdir(ordner));
    FinaleMitTeilnehmern(1);
    for (int schuss = 0; schuss < 3; ++schuss) {
        m_z.WettkampfDaten.Teilnehmer[0].Schuss[schuss].Ringe = 1000;
        m_p.antworten << KnopfOk;
        // Every change reports its failure in the return value, also when the operator is not told
        // again.
        QVERIFY(!FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, schuss));
    }
    // Told once for the streak, naming file and reason.
    QCOMPARE(m_p.fragen.size(), 1);
    QCOMPARE(m_p.fragen.constFirst().titel, QStringLiteral("Fehler"));
    QVERIFY(m_p.letzterText().contains(m_z.ArbeitsdateiPfad));
    QVERIFY(m_p.letzterText().contains(QStringLiteral("Datei oder Ordner nicht gefunden")));
    // Three answers were queued in case each shot asks, but only one message came. The rest must
    // not answer a later question.
    m_p.antworten.clear();
    QVERIFY(fehlerzeile->isVisible());
    QVERIFY(fehlerzeile->text().contains(QStringLiteral("Finaldat.int")));

    // The stick is back: the next change is written, and the bar says nothing more.
    QVERIFY(QDir().mkdir(ordner));
    // The whole final is written with each change, so this one write also brings the three lost
    // shots to the file, as the comparison below proves.
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 3));
    QVERIFY(!fehlerzeile->isVisible());
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), Bytes(m_z.WettkampfDaten));
    // A new streak is told again.
    QVERIFY(QDir().rmdir(ordner) || QDir(ordner).removeRecursively());
    m_p.antworten << KnopfOk;
    // The success in between ended the first streak, so the count of messages goes from 1 to 2.
    QVERIFY(!FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 4));
    QCOMPARE(m_p.fragen.size(), 2);
}

void TestHauptfenster::oeffnenPfadPasstNicht() {
    // A name the settings field cannot hold would make "Speichern" write somewhere else.
    const QString pfad = Pfad(QStringLiteral("Финал.fin"));
    Zustand anderes;
    KonfigVorgaben(anderes);
    NeueFinaldaten(anderes);
    // The file itself is valid and can be read, so only its name is left as a reason to refuse it.
    QVERIFY(FinaldateiSchreiben(anderes, pfad));
    FinaleMitTeilnehmern(2);
    const QByteArray vorher = Bytes(m_z.WettkampfDaten);
    m_p.dateinamen << pfad;
    // No answer is queued: the refusal has to come before the question about overwriting, and the
    // one message is the error.
    m_form->Oeffnen1Click();
    QCOMPARE(m_p.fragen.size(), 1);
    QCOMPARE(m_p.fragen.constFirst().titel, QStringLiteral("Fehler"));
    QVERIFY(m_p.letzterText().contains(pfad));
    QCOMPARE(Bytes(m_z.WettkampfDaten), vorher);
    QCOMPARE(Finaldatei(), QString());
}

void TestHauptfenster::speichernOhneNameScheitertBisNameDa() {
    // A fresh final has no file name, and saving does not ask for one but reports an error.
    m_form->Speichern1Click();
    QCOMPARE(m_p.letzterText(), QStringLiteral("Fehler beim Schreiben der Datei"));
    QCOMPARE(m_p.fragen.constLast().titel, QStringLiteral("Fehler"));
    QCOMPARE(m_p.fragen.constLast().symbol, Symbol::Fehler);
    QCOMPARE(m_p.warteCursorAnzahl, 1);

    m_p.antworten << KnopfOk;
    // A new final brings its default name, which is all that saving was lacking.
    m_form->Neu1Click();
    FinaleMitTeilnehmern(2);
    // The earlier messages are dropped, so that the check after saving sees only new ones. A
    // successful save says nothing.
    m_p.fragen.clear();
    m_form->Speichern1Click();
    QVERIFY(m_p.fragen.isEmpty());
    QCOMPARE(Lesen(Pfad(QStringLiteral("Finale.fin"))), Bytes(m_z.WettkampfDaten));
}

void TestHauptfenster::speichernUnterVorschlag_data() {
    QTest::addColumn<QString>("finaldatei");
    QTest::addColumn<QChar>("trenner");
    QTest::addColumn<QString>("verzeichnis");
    QTest::addColumn<QString>("dateiname");
    // The separator is handed in, so the rules for both systems are tested on whichever one the
    // tests run on.
    const QChar win('\\');
    const QChar unix('/');
    QTest::newRow("windows ordner und name")
        << "C:\\Finale\\Kreis\\final1.fin" << win << "C:\\Finale\\Kreis"
        << "final1.fin";
    QTest::newRow("windows ohne trenner") << "final1.fin" << win << ""
                                          << "final1.fin";
    // The folder usually loses its last separator, but a root must keep it: "C:" alone would mean
    // the current folder of that drive.
    QTest::newRow("windows laufwerkswurzel") << "C:\\final1.fin" << win << "C:\\"
                                             << "final1.fin";
    QTest::newRow("unix ordner und name")
        << "/home/stand/Finale/f.fin" << unix << "/home/stand/Finale"
        << "f.fin";
    QTest::newRow("unix wurzel") << "/f.fin" << unix << "/"
                                 << "f.fin";
    // A backslash is an ordinary character here, so nothing is split and the whole text is the
    // name.
    QTest::newRow("unix mit windows pfad") << "C:\\Finale\\f.fin" << unix << ""
                                           << "C:\\Finale\\f.fin";
    QTest::newRow("leer") << "" << unix << ""
                          << "";
    // Nothing follows the last separator, so the name is empty and the folder is still proposed.
    QTest::newRow("endet mit trenner") << "/home/stand/" << unix << "/home/stand"
                                       << "";
}

void TestHauptfenster::speichernUnterVorschlag() {
    QFETCH(QString, finaldatei);
    QFETCH(QChar, trenner);
    QFETCH(QString, verzeichnis);
    QFETCH(QString, dateiname);
    const DateiVorschlag v = DateinameVorschlag(finaldatei, trenner);
    QCOMPARE(v.verzeichnis, verzeichnis);
    QCOMPARE(v.dateiname, dateiname);
}

void TestHauptfenster::speichernUnterDialogUndErgebnis() {
    const QString alt = Pfad(QStringLiteral("alt.fin"));
    // Only the name is set, the old file does not exist. The proposal comes from the text alone.
    TextSchreiben(m_z.Konfiguration.Finaldatei, alt);
    FinaleMitTeilnehmern(3);
    const QString neu = Pfad(QStringLiteral("neu.fin"));
    m_p.dateinamen << m_dir->filePath(QStringLiteral("neu.fin"));
    m_form->Speichernunter1Click();

    const DateiDialog& d = m_p.dateiDialoge.constFirst();
    QCOMPARE(d.dateiname, QStringLiteral("alt.fin"));
    QCOMPARE(d.verzeichnis, m_z.Arbeitsverzeichnis);
    QCOMPARE(d.filter, QStringLiteral("Finale(*.fin)|*.fin|Alle (*.*)|*.*"));
    QCOMPARE(d.standardEndung, QStringLiteral("fin"));
    // The file dialog itself asks before it replaces a file, so the command must not ask a second
    // time.
    QVERIFY(d.ueberschreibenFragen);
    QVERIFY(m_p.fragen.isEmpty());
    QCOMPARE(m_p.warteCursorAnzahl, 1);
    QCOMPARE(Lesen(neu), Bytes(m_z.WettkampfDaten));
    // The new file becomes the current one, so the next plain save goes there and not to the old
    // file.
    QCOMPARE(Finaldatei(), neu);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik [%1]").arg(neu));
    DateienWieSpeicher();

    // Cancelled: nothing written, nothing changed.
    m_p.dateinamen << QString();
    m_form->Speichernunter1Click();
    QCOMPARE(Finaldatei(), neu);
    // Still the one wait cursor of the first save, so after cancelling no writing was begun.
    QCOMPARE(m_p.warteCursorAnzahl, 1);
}

void TestHauptfenster::speichernUnterFehlerBehaeltNamen() {
    TextSchreiben(m_z.Konfiguration.Finaldatei, QStringLiteral("ohne-trenner.fin"));
    m_form->TitelSetzen();
    // The folder "fehlt" does not exist, so the file cannot be created.
    m_p.dateinamen << Pfad(QStringLiteral("fehlt/neu.fin"));
    m_form->Speichernunter1Click();
    QCOMPARE(m_p.dateiDialoge.constFirst().dateiname, QStringLiteral("ohne-trenner.fin"));
    // A name without a separator gives an empty folder; the working folder does not step in here.
    QCOMPARE(m_p.dateiDialoge.constFirst().verzeichnis, QString());
    QCOMPARE(m_p.letzterText(), QStringLiteral("Fehler beim Schreiben der Datei"));
    // The name changes only after a successful write. Otherwise a later save would go to a file
    // that was never made.
    QCOMPARE(Finaldatei(), QStringLiteral("ohne-trenner.fin"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarvik [ohne-trenner.fin]"));
}

void TestHauptfenster::pfadPasstInFinaldatei_data() {
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<bool>("passt");
    QTest::newRow("umlaute") << QStringLiteral("/home/Schütze/Übung.fin") << true;
    // 255 characters are the most the field takes, and one more must be refused rather than cut
    // off, as a cut name would point to another file.
    QTest::newRow("255 zeichen") << QString(255, QLatin1Char('a')) << true;
    QTest::newRow("256 zeichen") << QString(256, QLatin1Char('a')) << false;
    QTest::newRow("kyrillisch") << QStringLiteral("/home/Финал.fin") << false;
    // A question mark commonly stands in for characters a code page lacks. One that really belongs
    // to the name must still be accepted, so looking for "?" after the conversion is not enough.
    QTest::newRow("fragezeichen selbst") << QStringLiteral("/home/wer?.fin") << true;
}

void TestHauptfenster::pfadPasstInFinaldatei() {
    QFETCH(QString, pfad);
    QFETCH(bool, passt);
    QCOMPARE(PasstInFinaldatei(pfad), passt);
}

void TestHauptfenster::pfadVerbinden_data() {
    QTest::addColumn<QString>("ordner");
    QTest::addColumn<QChar>("trenner");
    QTest::addColumn<QString>("pfad");
    QTest::newRow("unix") << "/home/stand" << QChar('/') << "/home/stand/Finaldat.int";
    // A root already ends with the separator, and it must not be doubled.
    QTest::newRow("unix wurzel") << "/" << QChar('/') << "/Finaldat.int";
    QTest::newRow("windows") << "C:\\Tarvik" << QChar('\\') << "C:\\Tarvik\\Finaldat.int";
    QTest::newRow("windows laufwerk") << "D:\\" << QChar('\\') << "D:\\Finaldat.int";
}

void TestHauptfenster::pfadVerbinden() {
    QFETCH(QString, ordner);
    QFETCH(QChar, trenner);
    QFETCH(QString, pfad);
    QCOMPARE(PfadVerbinden(ordner, QStringLiteral("Finaldat.int"), trenner), pfad);
}

void TestHauptfenster::ergebnisseOhneTeilnehmer() {
    auto* raster = new Probefenster(m_form.get());
    m_form->SetzeFenster(Menuebefehl::Ergebnisse, raster);
    m_form->Aktion(Menuebefehl::Ergebnisse)->trigger();
    // The window is set and the command enabled, but without finalists it stops before opening the
    // window.
    QCOMPARE(raster->geoeffnet, 0);
    QCOMPARE(m_p.klaenge, QList<Klang>{Klang::Standard});
    QCOMPARE(m_p.letzterText(),
             QStringLiteral("Ergebniseingabe nicht möglich,\nda keine Teilnehmer vorhanden sind!"));
    QCOMPARE(m_p.fragen.constLast().titel, QStringLiteral("Info"));
    QCOMPARE(m_p.fragen.constLast().symbol, Symbol::Information);
}

void TestHauptfenster::ergebnisseBlendetHauptfensterAus_data() {
    QTest::addColumn<int>("ausblenden");
    QTest::newRow("dialog ausblenden") << 1;
    QTest::newRow("sichtbar lassen") << 0;
}

void TestHauptfenster::ergebnisseBlendetHauptfensterAus() {
    QFETCH(int, ausblenden);
    // The field is a one byte number, not a bool, hence the cast from the row's int.
    m_z.Konfiguration.DialogAusblenden = static_cast<int8_t>(ausblenden);
    // One finalist is needed, or the command would refuse as in ergebnisseOhneTeilnehmer().
    FinaleMitTeilnehmern(1);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    auto* raster = new Probefenster(m_form.get());
    m_form->SetzeFenster(Menuebefehl::Ergebnisse, raster);
    m_form->Ergebnisse1Click();
    QCOMPARE(raster->geoeffnet, 1);
    // The probe noted this while it was opening. The main window is hidden only during the dialog
    // and only with the setting at 1.
    QCOMPARE(raster->elternSichtbar, ausblenden == 0);
    // In both cases the main window is back once the command returns.
    QVERIFY(m_form->isVisible());
    QVERIFY(m_p.klaenge.isEmpty());
}

void TestHauptfenster::einstellungenSetztTitelUndFarben() {
    auto* einstellungen = new Probefenster(m_form.get());
    // Changes the settings while the window is open, as the operator would, so the command can
    // pick them up only after the window has closed.
    einstellungen->beimOeffnen = [this] {
        TextSchreiben(m_z.Konfiguration.Programmtitel, QStringLiteral("Finale Bezirk"));
        // Red is the lowest byte, so this is the dark red QColor(0x80, 0, 0) expected below.
        m_z.Konfiguration.Hintergrundfarbe = 0x00000080;
    };
    m_form->SetzeFenster(Menuebefehl::Einstellungen, einstellungen);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->Einstellungen1Click();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Finale Bezirk"));
    // The repaint after the dialog shows the new colour.
    QTRY_COMPARE(m_form->LabelKopfzeilen()->palette().color(QPalette::Window), QColor(0x80, 0, 0));
}

void TestHauptfenster::hilfeUndFensterbefehle() {
    m_form->show();
    // Shortcuts work only in the active window, so being visible is not enough before the key is
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::keyClick(m_form.get(), Qt::Key_F1);
    // F1 goes to the platform's help with topic 0 and opens no window of the form.
    QCOMPARE(m_p.hilfeThemen, QList<int>{0});

    auto* kopfzeilen = new Probefenster(m_form.get());
    auto* info = new Probefenster(m_form.get());
    m_form->SetzeFenster(Menuebefehl::Kopfzeilen, kopfzeilen);
    m_form->SetzeFenster(Menuebefehl::Info, info);
    m_form->Aktion(Menuebefehl::Kopfzeilen)->trigger();
    m_form->Aktion(Menuebefehl::Info)->trigger();
    QCOMPARE(kopfzeilen->geoeffnet, 1);
    QCOMPARE(info->geoeffnet, 1);

    AktionMitText(*m_form, QStringLiteral("Programm b&eenden"))->trigger();
    // The command closes the window, but the object lives on until cleanup() and can still be
    // asked.
    QVERIFY(!m_form->isVisible());
}

QTEST_MAIN(TestHauptfenster)
#include "test_hauptfenster.moc"
