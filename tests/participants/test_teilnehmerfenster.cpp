// The participant list: lines, enabling, reordering, removing, adding through the dialog,
// import, closing; and a whole session by keyboard alone.

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/oberflaeche.h"
#include "participants/teilnehmerfenster.h"
#include "participants/teilnehmerliste.h"
#include "participants/umbruchmenue.h"
#include "screenshots/teilnehmerfotos.h"
#include "support/skriptplattform.h"
#include "teilnehmertest.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <functional>

using namespace tarvik;
using tarvik::test::SkriptPlattform;
using tarvik::test::Taste;
using tarvik::test::Tippen;

namespace {

// Copies n raw bytes, padding included, so two images are equal just when the memory is equal byte
// for byte. The copy is detached from its source, which lets a test take one before a change and
// compare it afterwards.
QByteArray Bild(const void* p, std::size_t n) {
    return QByteArray(static_cast<const char*>(p), qsizetype(n));
}

// A file that cannot be opened gives an empty array, just as an empty file does, so comparing the
// result with a record's image then fails as an ordinary mismatch.
QByteArray DateiInhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds an import file in memory: a header of 20 bytes, then 42 bytes per name, with the name in
// Latin-1 from byte 0 and a 16-bit result in host byte order at byte 40. Two names make 20 + 2 *
// 42 = 104 bytes. A name must fit in the 40 bytes in front of the result.
QByteArray ImportDatei(const QStringList& namen) {
    // The length is given explicitly because the constructor would otherwise stop at the first
    // zero byte: the text has 16 characters and the four zeros after it belong to the header.
    QByteArray roh("FinErgFileNurTln\0\0\0\0", 20);
    for (const QString& name : namen) {
        // Zero-filled first, so that the bytes between the end of the name and the result are
        // defined.
        QByteArray satz(42, '\0');
        const QByteArray n = name.toLatin1();
        std::memcpy(satz.data(), n.constData(), std::size_t(n.size()));
        const int16_t ergebnis = 380;
        std::memcpy(satz.data() + 40, &ergebnis, 2);
        roh += satz;
    }
    return roh;
}

} // namespace

// Each test drives a real window over a real record, with the platform's dialogs scripted. The
// usual course is Neu for the data, answers and file names queued in m_p, Oeffnen, then clicks or
// keys; afterwards the test compares the table, the record in m_z and often the working file.
// Queueing must come before the command, which runs through its questions before it returns.
class TestTeilnehmerfenster : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The live record the window works on. Tests change it directly to set up a case and read it
    // directly to see what a command did.
    Zustand m_z;
    // Stands in for the dialogs of the desktop: it takes its replies from the queues antworten and
    // dateinamen and records what was shown in fragen and dateiDialoge.
    SkriptPlattform m_p;
    // Declared after m_z and m_p, so it is destroyed before them; the window is built on both and
    // must not outlive them.
    std::unique_ptr<TFormTeilnehmer> m_fenster;

    QTableWidget* Liste() const { return m_fenster->listViewTln(); }
    int Zeilen() const { return Liste()->rowCount(); }
    // The cell must exist: item() returns null outside the table, so tests compare the number of
    // lines before they read any.
    QString Text(int zeile, int spalte) const { return Liste()->item(zeile, spalte)->text(); }
    // The tick is the check state of the start number cell; there is no column of its own for it.
    bool Haken(int zeile) const {
        return Liste()->item(zeile, SpalteStartNr)->checkState() == Qt::Checked;
    }

    // Starts over with n sample finalists. The window goes first because the record and the
    // platform it was built on are replaced next. Anything a test sets in m_z or queues in m_p
    // must therefore come after this call, or it is lost.
    void Neu(int n) {
        m_fenster.reset();
        m_z = Zustand{};
        test::BeispielFinale(m_z, m_dir, n);
        m_p = SkriptPlattform{};
        m_fenster = std::make_unique<TFormTeilnehmer>(m_z, m_p);
    }
    // Shows the list as the main window does, but without a modal loop.
    void Oeffnen() {
        // Activation follows show() because Taste and Tippen name no target widget: their keys are
        // meant for the window that is active at that moment.
        m_fenster->show();
        test::Aktivieren(m_fenster.get());
    }
    void Waehlen(int zeile) { Liste()->selectRow(zeile); }

    // Opens the participant dialog with `ausloeser` and runs `schritte` on it while it is
    // modal; a dialog still open afterwards is cancelled, so that a failing test never hangs.
    void MitDialog(const std::function<void()>& ausloeser,
                   const std::function<void(TFormTlnNeu&)>& schritte) {
        // Stays false if the timer never fired or if something other than the participant dialog
        // was modal, so steps that were skipped cannot pass for steps that succeeded.
        bool gelaufen = false;
        QTimer zeitgeber; // dies with this call, so that it never fires into a later test
        zeitgeber.setSingleShot(true);
        // Capturing by reference is sound here because the timer, the flag and both callbacks live
        // until this call returns, and the timer is gone after that.
        connect(&zeitgeber, &QTimer::timeout, this, [&] {
            TFormTlnNeu& dlg = m_fenster->formTlnNeu();
            gelaufen = QApplication::activeModalWidget() == &dlg;
            if (gelaufen) {
                test::Aktivieren(&dlg);
                schritte(dlg);
            }
            // Steps that end the dialog themselves leave it hidden and skip this. Otherwise the
            // rejection ends the modal loop, without which the trigger below would not return.
            if (dlg.isVisible()) dlg.reject();
        });
        // Must be started before the trigger, which blocks in the dialog's own event loop. With a
        // delay of 0 the timer fires on a pass of that loop, when the dialog is already modal.
        zeitgeber.start(0);
        ausloeser();
        // A failed check leaves only this function, not the test that called it, so the calling
        // test still runs on to its own comparisons.
        QVERIFY2(gelaufen, "der Teilnehmerdialog war nicht modal offen");
        // The list is the active window again, as the desktop would make it.
        test::Aktivieren(m_fenster.get());
    }
    // Adds a finalist through "&Neu F3" and the dialog, by keyboard.
    void NeuPerTastatur(const QString& name, const QString& ergebnis) {
        // The key reaches the list window, so that window must be active. The order of the steps
        // follows the order of the fields in the dialog, since each Return moves on to the next
        // one.
        MitDialog([] { Taste(Qt::Key_F3); },
                  [&](TFormTlnNeu&) {
                      Tippen(name);
                      Taste(Qt::Key_Return);
                      Taste(Qt::Key_Return); // target type as proposed
                      Tippen(ergebnis);
                      Taste(Qt::Key_Return); // shot count as proposed
                      // In the dialog F4 accepts the entries, while in the list the same key opens
                      // a line for editing; which one happens depends on the active window.
                      Taste(Qt::Key_F4);
                  });
    }

    // The check box of a line, clicked with the mouse.
    void HakenKlicken(int zeile) {
        // The table does not tell where it paints a check box, so the position is worked out by
        // asking the style, as the painting code does.
        QTableWidgetItem* item = Liste()->item(zeile, SpalteStartNr);
        QStyleOptionViewItem opt;
        opt.initFrom(Liste());
        // The rectangle is in viewport coordinates, which is why the click below goes to the
        // viewport and not to the table itself.
        opt.rect = Liste()->visualItemRect(item);
        // The style lays out the check box beside the text, so both features and the text must be
        // set for the rectangle to match the painted one.
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = item->text();
        const QRect kasten =
            Liste()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, Liste());
        QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, kasten.center());
    }

    // Every line shows its slot in all six columns, with the check mark from Markiert.
    void ZeilenPassen() {
        // Compared first: a mismatch returns here, before the loop pairs lines with slots that
        // hold no finalist.
        QCOMPARE(Zeilen(), TeilnehmerZaehlen(m_z.WettkampfDaten));
        for (int i = 0; i < Zeilen(); ++i) {
            for (int s = 0; s < SpaltenAnzahl; ++s)
                QCOMPARE(Text(i, s), TeilnehmerSpalten(m_z, i).at(s));
            QCOMPARE(Haken(i), m_z.WettkampfDaten.Teilnehmer[i].Markiert != 0);
            // Start numbers follow the slots without gaps, so slot 0 holds number 1 and slot 7
            // number 8, whatever was moved, removed or imported before.
            QCOMPARE(m_z.WettkampfDaten.Teilnehmer[i].StartNr, i + 1);
        }
    }

private Q_SLOTS:
    // Runs before every test function and again for every data row. Tests that need another number
    // of finalists call Neu once more, which discards this window.
    void init() { Neu(8); }
    // The temporary folder is shared by all tests of the class, so the working file is removed
    // here; otherwise a later test could find the file of an earlier one.
    void cleanup() {
        m_fenster.reset();
        QFile::remove(m_z.ArbeitsdateiPfad);
        QVERIFY(!m_p.unbeantwortet);
    }

    void oeffnenBautZeilenAuf();
    void menueUndHinweise();
    void schalterBeimOeffnen_data();
    void schalterBeimOeffnen();
    void auswahlSchaltetPfeile();
    void verschieben();
    void entfernen_data();
    void entfernen();
    void entfernenDesEinzigen();
    void zwanzigTeilnehmer();
    void bearbeitenUndDoppelklick();
    void hakenUeberlebtWiederoeffnen();
    void importieren_data();
    void importieren();
    void importFehler();
    void schliessen_data();
    void schliessen();
    void druckenUndTimerErstMitHandler();
    void tastaturAllein();
    void jedeAenderungSofortInDerDatei();
    void bildschirmfotos();
};

void TestTeilnehmerfenster::oeffnenBautZeilenAuf() {
    // Set to something other than 0, so that the check further down shows that opening the window
    // resets it.
    m_z.AktTeilnehmer = 5;
    // The average is held in hundredths: 975 has to appear in the line as 9.75, padded on the
    // left.
    m_z.WettkampfDaten.Teilnehmer[3].VorkampfSchnitt = 975;
    Oeffnen();
    QCOMPARE(m_fenster->windowTitle(),
             QStringLiteral("Teilnehmer [%1]").arg(m_dir.filePath(QStringLiteral("Finale.fin"))));
    // 563 x 326, or as wide as the menu needs for one line.
    const UmbruchMenue* menue = m_fenster->findChild<UmbruchMenue*>();
    QVERIFY(menue);
    // The width is also the upper limit: a menu that needs 600 pixels opens the window at 600 and
    // lets it grow no wider, though it can still shrink to 390.
    const int breite = std::max(563, menue->sizeHint().width());
    QCOMPARE(m_fenster->size(), QSize(breite, 326));
    QCOMPARE(m_fenster->minimumSize(), QSize(390, 200));
    QCOMPARE(m_fenster->maximumSize(), QSize(breite, 450));
    // At the opening width the menu must need exactly the height of its first line; the lines it
    // would wrap into exist already but stay hidden.
    QCOMPARE(menue->heightForWidth(menue->width()), menue->zeilen().constFirst()->height());
    for (qsizetype i = 1; i < menue->zeilen().size(); ++i)
        QVERIFY(!menue->zeilen().at(i)->isVisibleTo(m_fenster.get()));
    QVERIFY(
        menue->zeilen().constFirst()->actions().contains(m_fenster->findChild<QAction*>("Hilfe1")));
    const QStringList koepfe{QStringLiteral("S-Nr."),   QStringLiteral("Name"),
                             QStringLiteral("V-Erg."),  QStringLiteral("Schuss"),
                             QStringLiteral("Schnitt"), QStringLiteral("Scheibentyp")};
    for (int s = 0; s < SpaltenAnzahl; ++s)
        QCOMPARE(Liste()->horizontalHeaderItem(s)->text(), koepfe.at(s));
    QCOMPARE(Liste()->columnWidth(SpalteStartNr), 40);
    QCOMPARE(Liste()->columnWidth(SpalteName), 180);
    QCOMPARE(Liste()->columnWidth(SpalteScheibentyp), 75);
    QVERIFY(!Liste()->horizontalHeader()->sectionsClickable());
    QVERIFY(Liste()->showGrid());
    QCOMPARE(Text(3, SpalteSchnitt), QStringLiteral("  9.75"));
    QCOMPARE(Text(3, SpalteErgebnis), QStringLiteral("  387"));
    ZeilenPassen();
    QCOMPARE(m_z.AktTeilnehmer, 0);
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 0);
    QVERIFY(Liste()->hasFocus());

    // The record changed behind the window's back: showing it again shows the record.
    m_fenster->hide();
    TeilnehmerEntfernen(m_z, 0);
    Oeffnen();
    ZeilenPassen();
}

void TestTeilnehmerfenster::menueUndHinweise() {
    struct Punkt {
        QAction* aktion;
        const char* text;
        QKeySequence taste;
    };
    // An empty key sequence means that the action has no shortcut, even if its text names a key.
    // \"Ende\" is such a case: Escape is a separate way out that treats the number of finalists
    // differently, as schliessen() shows.
    const Punkt punkte[] = {
        {m_fenster->ende1(), "&Ende ESC", {}},
        {m_fenster->importieren1(), "&Importieren", {}},
        {m_fenster->neu1(), "&Neu F3", QKeySequence(Qt::Key_F3)},
        {m_fenster->bearbeiten1(), "&Bearbeiten F4", QKeySequence(Qt::Key_F4)},
        {m_fenster->entfernen1(), "Ent&fernen", {}},
        {m_fenster->drucken1(), "&Drucken", QKeySequence(Qt::Key_F8)},
        {m_fenster->timerVorbereitungszeit1(), "Timer Vorbereitungszeit F10",
         QKeySequence(Qt::Key_F10)},
        {m_fenster->hilfe1(), "&Hilfe F1", QKeySequence(Qt::Key_F1)},
    };
    for (const Punkt& p : punkte) {
        QCOMPARE(p.aktion->text(), QString::fromUtf8(p.text));
        QCOMPARE(p.aktion->shortcut(), p.taste);
    }
    QCOMPARE(m_fenster->ende1()->statusTip(), QStringLiteral("Dialog beenden"));
    QCOMPARE(m_fenster->drucken1()->statusTip(), QStringLiteral("Startnummern drucken"));
    QCOMPARE(m_fenster->upButton()->toolTip(),
             QStringLiteral("markierten Finalteilnehmer nach oben verschieben"));
    QCOMPARE(m_fenster->downButton()->toolTip(),
             QStringLiteral("markierten Finalteilnehmer nach unten verschieben"));
    // A hint shows in the status bar, which is otherwise empty.
    Oeffnen();
    QCOMPARE(m_fenster->statusBar()->currentMessage(), QString());
    // Sends the hint directly, so the test does not depend on where the mouse pointer is.
    m_fenster->drucken1()->showStatusText(m_fenster.get());
    QCOMPARE(m_fenster->statusBar()->currentMessage(), QStringLiteral("Startnummern drucken"));
    Taste(Qt::Key_F1);
    QCOMPARE(m_p.hilfeThemen, QList<int>{17});
}

void TestTeilnehmerfenster::schalterBeimOeffnen_data() {
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<bool>("bearbeiten");
    QTest::addColumn<bool>("neu");
    QTest::addColumn<bool>("hoch");
    QTest::addColumn<bool>("runter");
    QTest::addRow("leer") << 0 << false << true << false << false;
    QTest::addRow("einer") << 1 << true << true << false << false;
    QTest::addRow("zwei") << 2 << true << true << false << true;
    QTest::addRow("zwanzig") << 20 << true << false << false << true;
}

void TestTeilnehmerfenster::schalterBeimOeffnen() {
    QFETCH(int, anzahl);
    QFETCH(bool, bearbeiten);
    QFETCH(bool, neu);
    QFETCH(bool, hoch);
    QFETCH(bool, runter);
    Neu(anzahl);
    Oeffnen();
    QCOMPARE(Zeilen(), anzahl);
    QCOMPARE(m_fenster->bearbeiten1()->isEnabled(), bearbeiten);
    QCOMPARE(m_fenster->entfernen1()->isEnabled(), bearbeiten);
    QCOMPARE(m_fenster->neu1()->isEnabled(), neu);
    QCOMPARE(m_fenster->upButton()->isEnabled(), hoch);
    QCOMPARE(m_fenster->downButton()->isEnabled(), runter);
    // With no lines there is nothing to select, which the window reports as -1.
    QCOMPARE(m_fenster->ausgewaehlteZeile(), anzahl > 0 ? 0 : -1);
}

void TestTeilnehmerfenster::auswahlSchaltetPfeile() {
    Oeffnen();
    Waehlen(7);
    QVERIFY(m_fenster->upButton()->isEnabled());
    QVERIFY(!m_fenster->downButton()->isEnabled());
    Waehlen(4);
    QVERIFY(m_fenster->upButton()->isEnabled());
    QVERIFY(m_fenster->downButton()->isEnabled());
    Liste()->clearSelection();
    QVERIFY(!m_fenster->upButton()->isEnabled());
    QVERIFY(!m_fenster->downButton()->isEnabled());
}

void TestTeilnehmerfenster::verschieben() {
    Oeffnen();
    // A copy, not a reference, because the move overwrites slot 2 with the finalist from slot 3.
    const TTeilnehmerSatz c = m_z.WettkampfDaten.Teilnehmer[2];
    Waehlen(3);
    QTest::mouseClick(m_fenster->upButton(), Qt::LeftButton);
    // The finalist formerly in line 2 has start number 4 and took his shots and target type along.
    const TTeilnehmerSatz& jetzt = m_z.WettkampfDaten.Teilnehmer[3];
    QCOMPARE(TextLesen(jetzt.Name), QStringLiteral("Schütze C"));
    QCOMPARE(jetzt.StartNr, 4);
    QCOMPARE(jetzt.Scheibentyp, c.Scheibentyp);
    QCOMPARE(Bild(jetzt.Schuss, sizeof jetzt.Schuss), Bild(c.Schuss, sizeof c.Schuss));
    QCOMPARE(Text(3, SpalteName), QStringLiteral("Schütze C"));
    QCOMPARE(Text(3, SpalteStartNr), QStringLiteral("4"));
    QCOMPARE(Text(2, SpalteName), QStringLiteral("Schütze D"));
    ZeilenPassen();
    // The selection stays with the finalist who was moved, not with the line number, so that
    // repeated clicks carry the same person on.
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 2);

    QTest::mouseClick(m_fenster->downButton(), Qt::LeftButton);
    QTest::mouseClick(m_fenster->downButton(), Qt::LeftButton);
    QCOMPARE(Text(4, SpalteName), QStringLiteral("Schütze D"));
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 4);
    ZeilenPassen();

    // At either end the button is off and the order stays.
    const QByteArray vorher = Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten);
    Waehlen(0);
    QVERIFY(!m_fenster->upButton()->isEnabled());
    QTest::mouseClick(m_fenster->upButton(), Qt::LeftButton);
    Waehlen(7);
    QVERIFY(!m_fenster->downButton()->isEnabled());
    QTest::mouseClick(m_fenster->downButton(), Qt::LeftButton);
    QCOMPARE(Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten), vorher);
    QCOMPARE(m_z.TeilnehmerAnzahl, 8);
}

void TestTeilnehmerfenster::entfernen_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<QString>("namen");
    QTest::addColumn<int>("auswahl");
    QTest::addRow("am Anfang") << 0 << QStringLiteral("BC") << 0;
    QTest::addRow("in der Mitte") << 1 << QStringLiteral("AC") << 0;
    QTest::addRow("am Ende") << 2 << QStringLiteral("AB") << 1;
}

void TestTeilnehmerfenster::entfernen() {
    QFETCH(int, zeile);
    QFETCH(QString, namen);
    QFETCH(int, auswahl);
    Neu(3);
    Oeffnen();
    Waehlen(zeile);
    // Asked first, No as the default: answered No, nothing goes.
    m_p.antworten.enqueue(KnopfNein);
    m_fenster->entfernen1()->trigger();
    QCOMPARE(Zeilen(), 3);
    QCOMPARE(m_p.fragen.size(), 1);
    // Taken as a copy because the second removal adds another question to the same list, which may
    // move its elements in memory.
    const test::GezeigteFrage frage = m_p.fragen.constFirst();
    QCOMPARE(
        frage.text,
        QStringLiteral("Schütze %1 mit allen Ergebnissen entfernen?").arg(QChar(u'A' + zeile)));
    QCOMPARE(frage.knoepfe, Knoepfe(KnopfJa | KnopfNein));
    QCOMPARE(frage.standard, KnopfNein);
    QCOMPARE(frage.symbol, Symbol::Frage);
    QCOMPARE(m_z.TeilnehmerAnzahl, 3);
    m_p.antworten.enqueue(KnopfJa);
    m_fenster->entfernen1()->trigger();
    QCOMPARE(Zeilen(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(Text(i, SpalteName), QStringLiteral("Schütze ") + namen.at(i));
        QCOMPARE(Text(i, SpalteStartNr), QString::number(i + 1));
        // The shots went with their finalists.
        QCOMPARE(m_z.WettkampfDaten.Teilnehmer[i].Schuss[0].Ringe,
                 1000 + 10 * (namen.at(i).unicode() - u'A'));
    }
    ZeilenPassen();
    // The others close up, so the last slot used before is now free, and its first 300 bytes must
    // be zero, with no trace of the finalist who stood there.
    TTeilnehmerSatz leer{};
    QCOMPARE(Bild(&m_z.WettkampfDaten.Teilnehmer[2], 300), Bild(&leer, 300));
    QCOMPARE(m_fenster->ausgewaehlteZeile(), auswahl);
    QCOMPARE(m_z.TeilnehmerAnzahl, 2);
    QVERIFY(m_fenster->neu1()->isEnabled());
    QCOMPARE(m_fenster->upButton()->isEnabled(), auswahl == 1);
    QCOMPARE(m_fenster->downButton()->isEnabled(), auswahl == 0);
}

void TestTeilnehmerfenster::entfernenDesEinzigen() {
    Neu(1);
    Oeffnen();
    m_p.antworten.enqueue(KnopfJa);
    m_fenster->entfernen1()->trigger();
    QCOMPARE(Zeilen(), 0);
    QCOMPARE(m_z.TeilnehmerAnzahl, 0);
    QVERIFY(!m_fenster->bearbeiten1()->isEnabled());
    QVERIFY(!m_fenster->entfernen1()->isEnabled());
    QVERIFY(!m_fenster->upButton()->isEnabled());
    QVERIFY(!m_fenster->downButton()->isEnabled());
    QVERIFY(m_fenster->neu1()->isEnabled());
    // Nothing selected: the commands for a line do nothing.
    m_fenster->entfernen1()->setEnabled(true);
    // A disabled action ignores trigger(), so it was switched on by hand just before; only then
    // does the call reach the command with no line selected.
    m_fenster->entfernen1()->trigger();
    QCOMPARE(TeilnehmerZaehlen(m_z.WettkampfDaten), 0);
}

void TestTeilnehmerfenster::zwanzigTeilnehmer() {
    Neu(20);
    Oeffnen();
    QVERIFY(!m_fenster->neu1()->isEnabled());
    Waehlen(19);
    m_p.antworten.enqueue(KnopfJa);
    m_fenster->entfernen1()->trigger();
    QVERIFY(m_fenster->neu1()->isEnabled());
    QCOMPARE(m_z.TeilnehmerAnzahl, 19);

    NeuPerTastatur(QStringLiteral("Zwanzigster"), QStringLiteral("377"));
    QCOMPARE(Zeilen(), 20);
    QCOMPARE(m_z.TeilnehmerAnzahl, 20);
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 19);
    QCOMPARE(Text(19, SpalteName), QStringLiteral("Zwanzigster"));
    QVERIFY(Haken(19));
    ZeilenPassen();
    // "&Neu F3" stays on; the dialog refuses the 21st.
    QVERIFY(m_fenster->neu1()->isEnabled());
    const QByteArray vorher = Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten);
    NeuPerTastatur(QStringLiteral("Einundzwanzigster"), QStringLiteral("300"));
    QCOMPARE(m_p.letzterText(), QStringLiteral("Maximale Teilnehmeranzahl überschritten!"));
    QCOMPARE(Zeilen(), 20);
    QCOMPARE(m_z.TeilnehmerAnzahl, 20);
    QCOMPARE(Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten), vorher);
}

void TestTeilnehmerfenster::bearbeitenUndDoppelklick() {
    Oeffnen();
    // Double click on line 5 edits its finalist.
    const QRect zeile5 = Liste()->visualItemRect(Liste()->item(5, SpalteName));
    // QTest's double click for widgets is the second click alone.
    MitDialog(
        [&] {
            // The single click supplies the first half of the double click and selects the line on
            // the way.
            QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, zeile5.center());
            QTest::mouseDClick(Liste()->viewport(), Qt::LeftButton, {}, zeile5.center());
        },
        [](TFormTlnNeu& dlg) {
            QCOMPARE(dlg.modus(), TFormTlnNeu::Modus::Bearbeiten);
            QCOMPARE(dlg.editName()->text(), QStringLiteral("Schütze F"));
            dlg.editName()->setText(QStringLiteral("Fischer"));
            dlg.maskEditVErg()->setText(QStringLiteral("395"));
            Taste(Qt::Key_F4);
        });
    QCOMPARE(Text(5, SpalteName), QStringLiteral("Fischer"));
    QCOMPARE(Text(5, SpalteErgebnis), QStringLiteral("  395"));
    QCOMPARE(Text(5, SpalteSchnitt),
             QStringLiteral("  9.88")); // 395/40 with "bei Beenden berechnen"
    ZeilenPassen();
    QCOMPARE(m_z.TeilnehmerAnzahl, 8);

    // "&Bearbeiten F4" on the selected line; cancelled, nothing changes.
    Waehlen(2);
    MitDialog([] { Taste(Qt::Key_F4); },
              [](TFormTlnNeu& dlg) {
                  QCOMPARE(dlg.editName()->text(), QStringLiteral("Schütze C"));
                  dlg.editName()->setText(QStringLiteral("Nein"));
                  Taste(Qt::Key_Escape);
              });
    QCOMPARE(Text(2, SpalteName), QStringLiteral("Schütze C"));
    // Escape closes the list too when the list is active, so this makes sure that the key ended
    // the dialog alone.
    QVERIFY(m_fenster->isVisible());
}

void TestTeilnehmerfenster::hakenUeberlebtWiederoeffnen() {
    Oeffnen();
    QVERIFY(!Haken(0));
    HakenKlicken(0);
    QVERIFY(Haken(0));
    QCOMPARE(m_z.WettkampfDaten.Teilnehmer[0].Markiert, int8_t(1));
    // The space bar ticks the selected line as well, also when its name was clicked.
    QVERIFY(Haken(1));
    const QRect name1 = Liste()->visualItemRect(Liste()->item(1, SpalteName));
    QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, name1.center());
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 1);
    QTest::keyClick(Liste(), Qt::Key_Space);
    QVERIFY(!Haken(1));
    QCOMPARE(m_z.WettkampfDaten.Teilnehmer[1].Markiert, int8_t(0));
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 1);
    Taste(Qt::Key_Escape);
    QVERIFY(!m_fenster->isVisible());

    // After a restart (the working file read anew) and reopening the ticks are there.
    Zustand neu;
    // Reading into a fresh Zustand shows what is really on disk, independent of the record still
    // held in m_z.
    QVERIFY(FinaldateiLesen(neu, m_z.ArbeitsdateiPfad));
    QCOMPARE(neu.WettkampfDaten.Teilnehmer[0].Markiert, int8_t(1));
    QCOMPARE(neu.WettkampfDaten.Teilnehmer[1].Markiert, int8_t(0));
    Oeffnen();
    QVERIFY(Haken(0));
    QVERIFY(!Haken(1));
}

// The answer decides about the present finalists: Yes replaces them, No puts the imported ones
// behind them, Cancel changes nothing.
void TestTeilnehmerfenster::importieren_data() {
    QTest::addColumn<Knopf>("antwort");
    QTest::addColumn<QStringList>("namen");
    QTest::addRow("Ja ersetzt") << KnopfJa
                                << QStringList{QStringLiteral("Imp1"), QStringLiteral("Imp2")};
    QTest::addRow("Nein fuegt an")
        << KnopfNein
        << QStringList{QStringLiteral("Schütze A"), QStringLiteral("Schütze B"),
                       QStringLiteral("Schütze C"), QStringLiteral("Imp1"), QStringLiteral("Imp2")};
    QTest::addRow("Abbrechen laesst alles")
        << KnopfAbbrechen
        << QStringList{QStringLiteral("Schütze A"), QStringLiteral("Schütze B"),
                       QStringLiteral("Schütze C")};
}

void TestTeilnehmerfenster::importieren() {
    QFETCH(Knopf, antwort);
    QFETCH(QStringList, namen);
    Neu(3);
    const QString pfad = m_dir.filePath(QStringLiteral("liste.ftn"));
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ImportDatei({QStringLiteral("Imp1"), QStringLiteral("Imp2")}));
    }
    Oeffnen();
    // Selection and current finalist are both moved away from 0, so that the checks for 0 at the
    // end show a reset, which takes place even after Cancel.
    Waehlen(2);
    m_z.AktTeilnehmer = 2;
    m_p.dateinamen.enqueue(pfad);
    m_p.antworten.enqueue(antwort);
    m_fenster->importieren1()->trigger();

    QCOMPARE(m_p.dateiDialoge.size(), 1);
    QCOMPARE(m_p.dateiDialoge.at(0).filter, QStringLiteral("Final-Teilnehmerdatei (*.ftn)|*.ftn"));
    QCOMPARE(m_p.dateiDialoge.at(0).dateiname, QString());
    QCOMPARE(m_p.fragen.size(), 1);
    QCOMPARE(m_p.fragen.at(0).titel, QStringLiteral("Abrage"));
    // The wait cursor is set once and given back, whatever the answer was; a depth above 0 would
    // mean that it stayed on.
    QCOMPARE(m_p.warteCursorAnzahl, 1);
    QCOMPARE(m_p.warteCursorTiefe, 0);
    QCOMPARE(Zeilen(), namen.size());
    for (int i = 0; i < namen.size(); ++i)
        QCOMPARE(Text(i, SpalteName), namen.at(i));
    ZeilenPassen();
    QCOMPARE(m_z.TeilnehmerAnzahl, namen.size());
    QCOMPARE(m_z.AktTeilnehmer, 0);
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 0);
    QVERIFY(m_fenster->neu1()->isEnabled());
    QVERIFY(m_fenster->downButton()->isEnabled());
    QVERIFY(Liste()->hasFocus());
}

void TestTeilnehmerfenster::importFehler() {
    Oeffnen();
    const QByteArray vorher = Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten);
    // Cancelled file dialog: no question, nothing read.
    m_fenster->importieren1()->trigger();
    QCOMPARE(m_p.fragen.size(), 0);
    // A file that is no participant file, answered "replace": the finalists stay.
    const QString pfad = m_dir.filePath(QStringLiteral("falsch.ftn"));
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is as long as a valid header, 20 bytes, but its text differs, so it must be
        // turned down for its content and not for its length.
        f.write("FINALERGFILE V0401\0\0", 20);
    }
    m_p.dateinamen.enqueue(pfad);
    m_p.antworten.enqueue(KnopfJa);
    m_fenster->importieren1()->trigger();
    // The platform records messages as well as questions: entry 0 asks about replacing, entry 1
    // reports the error.
    QCOMPARE(m_p.fragen.size(), 2);
    QCOMPARE(m_p.fragen.at(1).text, QStringLiteral("Fehler beim Einlesen der Datei"));
    QCOMPARE(m_p.fragen.at(1).titel, QStringLiteral("Fehler"));
    QCOMPARE(m_p.fragen.at(1).symbol, Symbol::Fehler);
    QCOMPARE(Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten), vorher);
    QCOMPARE(Zeilen(), 8);
}

// The count starts at 7 although there are eight lines. Only \"Ende\" counts again and arrives at
// 8; Escape and the close box leave the 7 as it is.
void TestTeilnehmerfenster::schliessen_data() {
    QTest::addColumn<int>("weg");
    QTest::addColumn<int>("anzahl");
    QTest::addRow("Ende zaehlt neu") << 0 << 8;
    QTest::addRow("Escape zaehlt nicht") << 1 << 7;
    QTest::addRow("Schliessfeld zaehlt nicht") << 2 << 7;
}

void TestTeilnehmerfenster::schliessen() {
    QFETCH(int, weg);
    QFETCH(int, anzahl);
    m_z.TeilnehmerAnzahl = 7; // out of step with the eight lines
    Oeffnen();
    Waehlen(3);
    // The move changes the record, so the window has something to save before it is closed.
    QTest::mouseClick(m_fenster->upButton(), Qt::LeftButton);
    switch (weg) {
    case 0:
        m_fenster->ende1()->trigger();
        break;
    case 1:
        // The key goes to the up button and not to the window, so Escape must also work while a
        // child has the focus.
        QTest::keyClick(m_fenster->upButton(), Qt::Key_Escape);
        break;
    case 2:
        m_fenster->close();
        break;
    }
    QVERIFY(!m_fenster->isVisible());
    QCOMPARE(m_z.TeilnehmerAnzahl, anzahl);
    // The working file is the plain image of WettkampfDaten with nothing around it, and it is up
    // to date whichever way the window was closed.
    QCOMPARE(DateiInhalt(m_z.ArbeitsdateiPfad),
             Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten));
}

void TestTeilnehmerfenster::druckenUndTimerErstMitHandler() {
    Oeffnen();
    QVERIFY(!m_fenster->drucken1()->isEnabled());
    QVERIFY(!m_fenster->timerVorbereitungszeit1()->isEnabled());
    // Without handlers both commands are off, so these keys must have no effect; the lists that
    // record calls are set up only afterwards.
    Taste(Qt::Key_F8);
    Taste(Qt::Key_F10);

    QList<int> gedruckt;
    int timer = 0;
    m_fenster->setDruckenHandler([&](QWidget* eltern) {
        QCOMPARE(eltern, m_fenster.get());
        gedruckt << m_z.AktTeilnehmer;
    });
    m_fenster->setVorbereitungsTimerHandler([&](QWidget*) { ++timer; });
    QVERIFY(m_fenster->drucken1()->isEnabled());
    QVERIFY(m_fenster->timerVorbereitungszeit1()->isEnabled());
    Waehlen(4);
    Taste(Qt::Key_F8);
    Liste()->clearSelection();
    m_fenster->drucken1()->trigger();
    Taste(Qt::Key_F10);
    QCOMPARE(gedruckt, (QList<int>{4, 0}));
    QCOMPARE(timer, 1);

    // An empty handler counts as none, so the command goes off again.
    m_fenster->setDruckenHandler({});
    QVERIFY(!m_fenster->drucken1()->isEnabled());
}

void TestTeilnehmerfenster::tastaturAllein() {
    Neu(0);
    const QString ftn = m_dir.filePath(QStringLiteral("nachmeldung.ftn"));
    {
        QFile f(ftn);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ImportDatei({QStringLiteral("Nachgemeldet")}));
    }
    Oeffnen();
    const QStringList namen{QStringLiteral("Anna Äbersold"), QStringLiteral("Bernd"),
                            QStringLiteral("Carla"),         QStringLiteral("Dieter"),
                            QStringLiteral("Eva"),           QStringLiteral("Fritz"),
                            QStringLiteral("Gerda"),         QStringLiteral("Hans")};
    // The results run from 390 down to 383. The first gives an average of 390 / 40 = 9.75 with the
    // proposed 40 shots.
    for (int i = 0; i < namen.size(); ++i)
        NeuPerTastatur(namen.at(i), QString::number(390 - i));
    QCOMPARE(Zeilen(), 8);
    QCOMPARE(Text(0, SpalteName), QStringLiteral("Anna Äbersold"));
    QCOMPARE(Text(0, SpalteSchnitt), QStringLiteral("  9.75"));
    QCOMPARE(Text(7, SpalteErgebnis), QStringLiteral("  383"));

    // Hans moves up to second place: select him with the arrow keys, Tab to the up button,
    // and press it with the space bar six times.
    Liste()->setFocus();
    QTest::keyClick(Liste(), Qt::Key_End);
    QCOMPARE(m_fenster->ausgewaehlteZeile(), 7);
    Taste(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_fenster->upButton());
    for (int i = 0; i < 6; ++i)
        Taste(Qt::Key_Space);
    QCOMPARE(Text(1, SpalteName), QStringLiteral("Hans"));
    QCOMPARE(Text(1, SpalteStartNr), QStringLiteral("2"));

    // The import by its mnemonic, appended.
    m_p.dateinamen.enqueue(ftn);
    m_p.antworten.enqueue(KnopfNein);
    Taste(Qt::Key_I, Qt::AltModifier);
    QCOMPARE(Zeilen(), 9);
    ZeilenPassen();
    Taste(Qt::Key_E, Qt::AltModifier); // "&Ende ESC"
    QVERIFY(!m_fenster->isVisible());
    QCOMPARE(m_z.TeilnehmerAnzahl, 9);

    // Restart: everything is in the working file.
    Zustand neu;
    QVERIFY(FinaldateiLesen(neu, m_z.ArbeitsdateiPfad));
    QCOMPARE(neu.TeilnehmerAnzahl, 9);
    // The whole array is compared, so the unused slots must agree as well as the nine in use.
    QCOMPARE(Bild(neu.WettkampfDaten.Teilnehmer, sizeof neu.WettkampfDaten.Teilnehmer),
             Bild(m_z.WettkampfDaten.Teilnehmer, sizeof m_z.WettkampfDaten.Teilnehmer));
    QCOMPARE(TextLesen(neu.WettkampfDaten.Teilnehmer[1].Name), QStringLiteral("Hans"));
    QCOMPARE(TextLesen(neu.WettkampfDaten.Teilnehmer[8].Name), QStringLiteral("Nachgemeldet"));
}

// The window may stay open while the program dies: each change is in the working file at once,
// and its followers hear of it.
void TestTeilnehmerfenster::jedeAenderungSofortInDerDatei() {
    Neu(4);
    QList<Aenderung> arten;
    // Connected only after Neu, which puts a new Zustand in place; a connection made earlier would
    // not belong to the record under test.
    connect(m_z.Melder.get(), &Aenderungsmelder::Geaendert, this,
            [&](Aenderung art, int, int) { arten << art; });
    const QString ftn = m_dir.filePath(QStringLiteral("dazu.ftn"));
    {
        QFile f(ftn);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ImportDatei({QStringLiteral("Importiert")}));
    }
    Oeffnen();
    // Removed once the window is open, so the first step has to write the file itself and cannot
    // profit from an earlier one.
    QFile::remove(m_z.ArbeitsdateiPfad);
    // True only if the file can be read and both the record and the number of finalists match
    // those in memory. Each call reads into a new Zustand, so nothing remains from the step
    // before.
    const auto platteGleich = [&] {
        Zustand gelesen;
        return FinaldateiLesen(gelesen, m_z.ArbeitsdateiPfad) &&
               Bild(&gelesen.WettkampfDaten, sizeof gelesen.WettkampfDaten) ==
                   Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten) &&
               gelesen.TeilnehmerAnzahl == m_z.TeilnehmerAnzahl;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> schritte = {
        {"Haken", [&] { HakenKlicken(0); }},
        {"nach unten",
         [&] {
             Waehlen(0);
             m_fenster->downButton()->click();
         }},
        {"entfernen",
         [&] {
             Waehlen(2);
             m_p.antworten.enqueue(KnopfJa);
             m_fenster->entfernen1()->trigger();
         }},
        {"neu", [&] { NeuPerTastatur(QStringLiteral("Neuer"), QStringLiteral("377")); }},
        {"bearbeiten",
         [&] {
             Waehlen(1);
             MitDialog([&] { m_fenster->bearbeiten1()->trigger(); },
                       [&](TFormTlnNeu& dlg) {
                           dlg.editName()->setText(QStringLiteral("Umbenannt"));
                           Taste(Qt::Key_F4);
                       });
         }},
        {"importieren",
         [&] {
             m_p.dateinamen.enqueue(ftn);
             m_p.antworten.enqueue(KnopfNein);
             m_fenster->importieren1()->trigger();
         }},
    };
    for (const auto& [name, schritt] : schritte) {
        const TWettkampfDaten vorher = m_z.WettkampfDaten;
        // Emptied before each step, so that a notification from the previous one cannot satisfy
        // the check.
        arten.clear();
        schritt();
        // The step must really have altered the record; otherwise a file that still matched from
        // before would prove nothing.
        QVERIFY2(std::memcmp(&vorher, &m_z.WettkampfDaten, sizeof vorher) != 0, name);
        QVERIFY2(platteGleich(), name);
        QVERIFY2(!arten.isEmpty(), name);
        // Only the last notification is compared, as a step may send several; the list was checked
        // for being empty first because constLast() needs an element. The import reports the final
        // as a whole, the other steps the participants.
        QCOMPARE(arten.constLast(),
                 std::strcmp(name, "importieren") == 0 ? Aenderung::Finale : Aenderung::Teilnehmer);
    }
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Teilnehmer[1].Name), QStringLiteral("Umbenannt"));
    QCOMPARE(m_z.TeilnehmerAnzahl, 5);
}

void TestTeilnehmerfenster::bildschirmfotos() {
    // With the variable set the pictures go to that folder and remain there; without it they go to
    // the temporary folder and vanish with it.
    const QString ordner =
        qEnvironmentVariable("TARVIK_FOTOS", m_dir.filePath(QStringLiteral("fotos")));
    // A value other than 0, so that the comparison at the end notices if taking the pictures
    // leaves another finalist current.
    const int akt = m_z.AktTeilnehmer = 3;
    const QByteArray vorher = Bild(&m_z, 0) + Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten) +
                              Bild(&m_z.Konfiguration, sizeof m_z.Konfiguration);
    BildschirmfotosTeilnehmer(m_z, m_p, ordner);
    // The sizes the windows open with (the list as wide as its menu, the dialog its titles).
    QCOMPARE(QImage(ordner + QStringLiteral("/teilnehmer.png")).size(), m_fenster->size());
    const QSize dialog = m_fenster->formTlnNeu().size();
    QCOMPARE(dialog.height(), 313);
    QCOMPARE(dialog.width(), std::max(211, TitelBreite(QStringLiteral("Teilnehmer bearbeiten"))));
    QCOMPARE(QImage(ordner + QStringLiteral("/teilnehmer_neu.png")).size(), dialog);
    QCOMPARE(QImage(ordner + QStringLiteral("/teilnehmer_bearbeiten.png")).size(), dialog);
    // The pictures are taken of the live record, yet doing so must neither write a working file
    // nor alter the finalists or the configuration.
    QVERIFY(!QFile::exists(m_z.ArbeitsdateiPfad));
    QCOMPARE(m_z.AktTeilnehmer, akt);
    QCOMPARE(Bild(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten) +
                 Bild(&m_z.Konfiguration, sizeof m_z.Konfiguration),
             vorher);
}

// The test class is defined in a .cpp file, so the code that moc generates for it has to be
// included here, below the class definition.
QTEST_MAIN(TestTeilnehmerfenster)
#include "test_teilnehmerfenster.moc"
