// The header lines dialog, the info dialog and the help window.

#include "core/aenderungen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/hauptfenster.h"
#include "core/hilfe.h"
#include "core/info.h"
#include "core/konfiguration.h"
#include "core/kopfzeilen.h"
#include "core/qtplattform.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <memory>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

namespace {

// A file that cannot be opened yields an empty array, so comparing it with the bytes of a record
// fails instead of passing unnoticed.
QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes are copied, so a snapshot taken before a dialog runs stays as it was when the record
// changes later.
QByteArray Bytes(const void* p, std::size_t n) {
    return QByteArray(static_cast<const char*>(p), qsizetype(n));
}

} // namespace

// Each test gets a fresh state, scripted platform, main window and header dialog from init().
// Tests change m_z directly, drive the dialog through Bedienen() and then check m_z, the files in
// m_dir or what m_p recorded.
class TestKerndialoge : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_haupt, so the state outlives the window that works on it, members being
    // destroyed in reverse order.
    Zustand m_z;
    SkriptPlattform m_p;
    std::unique_ptr<TForm1> m_haupt;
    // Not deleted here: it is created with m_haupt as its parent and goes when cleanup() resets
    // that window.
    TFormKopfzeilen* m_dialog = nullptr;

    // Shows the dialog modally; the test body runs inside it and must close it.
    void Bedienen(std::function<void()> schritte) {
        // The timer is queued before exec() and fires only once the dialog's own event loop runs,
        // so the steps meet an open dialog.
        QTimer::singleShot(0, this, [this, schritte] {
            // Tippen() and Taste() send to the focus widget. Without these two waits that could
            // still be null or belong to another window.
            QVERIFY(QTest::qWaitForWindowActive(m_dialog));
            QTRY_VERIFY(QApplication::focusWidget() &&
                        QApplication::focusWidget()->window() == m_dialog);
            schritte();
            // A failed check inside the steps returns from that lambda only. Closing here lets
            // exec() return in that case, and also after tests that leave the dialog open on
            // purpose.
            if (m_dialog->isVisible()) m_dialog->reject();
        });
        // Blocks until the dialog closes, so code after Bedienen() sees the final result() and the
        // state the dialog left behind.
        m_dialog->exec();
    }
    // Input goes wherever the focus is, as with a real keyboard. A test that wants another field
    // has to move the focus first.
    void Tippen(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void Taste(Qt::Key taste) { QTest::keyClick(QApplication::focusWidget(), taste); }

private Q_SLOTS:
    void init();
    void cleanup();

    void oeffnenFuelltFelder();
    void f2UebernimmtUndZeigtSofort();
    void escapeVerwirft_data();
    void escapeVerwirft();
    void tastenMitUmschaltern_data();
    void tastenMitUmschaltern();
    void neununddreissigZeichen();
    void langeZeilenBleibenGanz();
    void enterUndTab();
    void hilfeF1();
    void schliessenSchreibtDateien_data();
    void schliessenSchreibtDateien();

    void infoZeigtTitelUndPfad();

    void hilfeSeiten_data();
    void hilfeSeiten();
    void hilfeInhaltVerweistAufAlleThemen();
    void hilfeFensterUeberModalemDialog();
};

// Runs before each test function and each data row, so nothing a row writes into the state or the
// directory reaches the next one.
void TestKerndialoge::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_z = Zustand{};
    m_z.Arbeitsverzeichnis = m_dir->path();
    m_z.ArbeitsdateiPfad = m_dir->filePath(QStringLiteral("Finaldat.int"));
    m_z.KonfigdateiPfad = m_dir->filePath(QStringLiteral("Finaldat.cnf"));
    m_z.Veranstalter = QStringLiteral("SG Velmarin");
    KonfigVorgaben(m_z);
    // The fixed date comes back in the dialog's fourth line as "am 07.03.2008", which keeps the
    // expected texts independent of the day of the run.
    NeueFinaldaten(m_z, QDate(2008, 3, 7));
    // Set after KonfigVorgaben(), which fills the configuration with defaults. The dialog shows
    // this name in its title once it is open.
    TextSchreiben(m_z.Konfiguration.Finaldatei, QStringLiteral("/stand/kreis.fin"));
    // Clears what the previous test recorded, so hilfeThemen holds only the help requests of the
    // current one.
    m_p = SkriptPlattform{};
    m_haupt = std::make_unique<TForm1>(m_z, m_p);
    m_dialog = new TFormKopfzeilen(m_z, m_p, m_haupt.get());
}

// The check on the scripted platform sits here so that it applies to each test without being
// repeated there.
void TestKerndialoge::cleanup() {
    QVERIFY(!m_p.unbeantwortet);
    m_haupt.reset();
}

void TestKerndialoge::oeffnenFuelltFelder() {
    // Before opening, the title is the general one. The file name appears only inside Bedienen(),
    // so it is filled in on opening, not in the constructor.
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Kopfzeilen für Ausdrucke"));
    QCOMPARE(m_dialog->size(), QSize(427, 193));
    Bedienen([this] {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Kopfzeilen [/stand/kreis.fin]"));
        // Zeile() counts from 0 while the record's fields count from 1: Zeile(0) shows Kopfzeile1
        // and Zeile(3) shows Kopfzeile4.
        QCOMPARE(m_dialog->Zeile(0)->text(), QStringLiteral("SG Velmarin"));
        QCOMPARE(m_dialog->Zeile(1)->text(), QStringLiteral("Finalschießen"));
        QCOMPARE(m_dialog->Zeile(2)->text(), QString());
        QCOMPARE(m_dialog->Zeile(3)->text(), QStringLiteral("am 07.03.2008"));
        QVERIFY(m_dialog->Zeile(0)->isReadOnly());
        // The first line is read-only, so the focus starts on the second. The other tests rely on
        // this when they type without choosing a field.
        QCOMPARE(QApplication::focusWidget(), m_dialog->Zeile(1));
        // Typing into line 1 changes nothing.
        m_dialog->Zeile(0)->setFocus();
        Tippen(QStringLiteral("xyz"));
        QCOMPARE(m_dialog->Zeile(0)->text(), QStringLiteral("SG Velmarin"));
    });
}

void TestKerndialoge::f2UebernimmtUndZeigtSofort() {
    // The spy must be connected before the dialog is confirmed, or the signal would be missed.
    QSignalSpy geaendert(m_z.Melder.get(), &Aenderungsmelder::Geaendert);
    m_haupt->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_haupt.get()));
    Bedienen([this] {
        Taste(Qt::Key_Enter); // to line 3
        Tippen(QStringLiteral("Luftpistole Jugend"));
        Taste(Qt::Key_F2);
        QVERIFY(!m_dialog->isVisible());
    });
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Enter moved the focus from Zeile(1) to Zeile(2), hence the text lands in Kopfzeile3.
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile3), QStringLiteral("Luftpistole Jugend"));
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile1), QStringLiteral("SG Velmarin"));
    // On disk at once, and the followers are told once.
    QVERIFY(Lesen(m_z.ArbeitsdateiPfad).contains("Luftpistole Jugend"));
    QCOMPARE(geaendert.size(), 1);
    // The outer constFirst() is the first emission, the inner one its first argument, the kind of
    // change.
    QCOMPARE(geaendert.constFirst().constFirst().value<Aenderung>(), Aenderung::Kopfzeilen);
    // The main window was asked to repaint; its start page shows the new line.
    QTRY_VERIFY(
        m_haupt->LabelKopfzeilen()->text().contains(QStringLiteral("\nLuftpistole Jugend\n")));
}

void TestKerndialoge::escapeVerwirft_data() {
    QTest::addColumn<bool>("knopf");
    QTest::newRow("taste esc") << false;
    QTest::newRow("knopf abbrechen") << true;
}

void TestKerndialoge::escapeVerwirft() {
    QFETCH(bool, knopf);
    // The whole record is compared as raw bytes, so a change to a field other than the edited one
    // would show as well.
    const QByteArray vorher = Bytes(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten);
    Bedienen([this, knopf] {
        Taste(Qt::Key_Enter);
        Tippen(QStringLiteral("anders"));
        if (knopf) {
            // The button is found by its caption and clicked directly, so this route does not
            // depend on where the focus is.
            for (QPushButton* b : m_dialog->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("A&bbrechen ESC")) b->click();
        } else {
            Taste(Qt::Key_Escape);
        }
        QVERIFY(!m_dialog->isVisible());
    });
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(Bytes(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten), vorher);
}

// F2, Esc and F1 of the dialog go without modifiers; with them the dialog stays as it is.
void TestKerndialoge::tastenMitUmschaltern_data() {
    QTest::addColumn<int>("taste");
    QTest::addColumn<Qt::KeyboardModifiers>("mod");
    // The explicit conversion matters: QFETCH needs the exact column type, and a bare
    // Qt::ShiftModifier is a single enum value, not the flags type.
    QTest::newRow("Umschalt+F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Strg+F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Umschalt+Esc") << int(Qt::Key_Escape)
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Umschalt+F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestKerndialoge::tastenMitUmschaltern() {
    QFETCH(int, taste);
    QFETCH(Qt::KeyboardModifiers, mod);
    Bedienen([this, taste, mod] {
        // Changed text is entered first, so a dialog that wrongly accepted the key would leave
        // "anders" in Kopfzeile2.
        Tippen(QStringLiteral("anders"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(taste), mod);
        QVERIFY(m_dialog->isVisible());
    });
    // Rejected comes from the closing reject() in Bedienen(), since the key itself must leave the
    // dialog open.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_p.hilfeThemen.isEmpty());
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile2), QStringLiteral("Finalschießen"));
}

void TestKerndialoge::neununddreissigZeichen() {
    Bedienen([this] {
        // The field opens with "Finalschießen" in it; emptied first, it shows exactly how many
        // typed characters fit. Of 45 typed, 39 stay and 6 are dropped.
        m_dialog->Zeile(1)->clear();
        Tippen(QString(45, QLatin1Char('x')));
        QCOMPARE(m_dialog->Zeile(1)->text(), QString(39, QLatin1Char('x')));
        Taste(Qt::Key_F2);
    });
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile2), QString(39, QLatin1Char('x')));
}

void TestKerndialoge::langeZeilenBleibenGanz() {
    // Other programs write up to 59 characters into a header line; the dialog must not cut
    // them just by being opened and confirmed.
    const QString lang1 = QString(59, QLatin1Char('V'));
    // 14 characters of date and blank plus 40 make 54: over the usual limit of 39, but within the
    // 59 a record line may carry.
    const QString lang4 = QStringLiteral("am 07.03.2008 ") + QString(40, QLatin1Char('d'));
    TextSchreiben(m_z.WettkampfDaten.Kopfzeile1, lang1);
    TextSchreiben(m_z.WettkampfDaten.Kopfzeile4, lang4);
    Bedienen([this, lang4] {
        QCOMPARE(m_dialog->Zeile(3)->text(), lang4);
        // The organiser line is read from its start.
        QCOMPARE(m_dialog->Zeile(0)->cursorPosition(), 0);
        m_dialog->Zeile(3)->setFocus();
        // Moves the cursor to the end without selecting, so the typing would append. With a
        // selection it would replace text and prove nothing about the limit.
        m_dialog->Zeile(3)->end(false);
        Tippen(QStringLiteral("zz")); // it cannot grow
        QCOMPARE(m_dialog->Zeile(3)->text(), lang4);
        Taste(Qt::Key_F2);
    });
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile1), lang1);
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile4), lang4);
    // Reopened with a short line, the limit is 39 again.
    Bedienen([this] {
        // This opening still loads the 54 characters. The short text is stored by F2, and only the
        // opening after it can show the limit set anew.
        m_dialog->Zeile(3)->setText(QStringLiteral("kurz"));
        Taste(Qt::Key_F2);
    });
    Bedienen([this] { QCOMPARE(m_dialog->Zeile(3)->maxLength(), 39); });
}

void TestKerndialoge::enterUndTab() {
    Bedienen([this] {
        QStringList weg;
        // Seven steps from EditZeile2 make one full round, four fields and three buttons, and end
        // where they began. Unlike Tab, Enter does stop at the read-only first line.
        for (int i = 0; i < 7; ++i) {
            Taste(Qt::Key_Return);
            QWidget* w = QApplication::focusWidget();
            auto* b = qobject_cast<QPushButton*>(w);
            // Buttons are recorded by caption and fields by object name, so one list shows the
            // whole path.
            weg << (b ? b->text() : w->objectName());
        }
        QCOMPARE(weg, QStringList({"EditZeile3", "EditZeile4", "O&K F2", "&Hilfe F1",
                                   "A&bbrechen ESC", "EditZeile1", "EditZeile2"}));
        QVERIFY(m_dialog->isVisible()); // Enter on a button does not press it
        // Tab passes line 1 by.
        m_dialog->Zeile(3)->setFocus();
        QStringList tab;
        // The Tab round has six stops. Starting on EditZeile4, five presses visit the other five,
        // and EditZeile1 is not among them.
        for (int i = 0; i < 5; ++i) {
            Taste(Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            auto* b = qobject_cast<QPushButton*>(w);
            tab << (b ? b->text() : w->objectName());
        }
        QCOMPARE(tab, QStringList(
                          {"O&K F2", "&Hilfe F1", "A&bbrechen ESC", "EditZeile2", "EditZeile3"}));
    });
    // Enter also passed over the help button, so an empty list confirms that it was not pressed.
    QVERIFY(m_p.hilfeThemen.isEmpty());
}

void TestKerndialoge::hilfeF1() {
    Bedienen([this] {
        Taste(Qt::Key_F1);
        for (QPushButton* b : m_dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Hilfe F1")) b->click();
        QVERIFY(m_dialog->isVisible());
    });
    // One entry from the F1 key and one from the button; 10 is the topic of the header lines page.
    QCOMPARE(m_p.hilfeThemen, QList<int>({10, 10}));
}

void TestKerndialoge::schliessenSchreibtDateien_data() {
    QTest::addColumn<int>("weg");
    QTest::newRow("f2") << 0;
    QTest::newRow("esc") << 1;
    QTest::newRow("schliessfeld") << 2;
}

void TestKerndialoge::schliessenSchreibtDateien() {
    QFETCH(int, weg);
    // Changed in memory only, so the configuration file can match below only if closing the dialog
    // wrote it.
    m_z.Konfiguration.Schriftgroesse = 44;
    Bedienen([this, weg] {
        switch (weg) {
        case 0:
            Taste(Qt::Key_F2);
            break;
        case 1:
            Taste(Qt::Key_Escape);
            break;
        default:
            // Stands for the window's close box, which must save both files just as F2 and Esc do.
            m_dialog->close();
            break;
        }
    });
    // The files hold the plain bytes of the records. If one were missing, Lesen() would return
    // nothing and the comparison would fail.
    QCOMPARE(Lesen(m_z.KonfigdateiPfad), Bytes(&m_z.Konfiguration, sizeof m_z.Konfiguration));
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), Bytes(&m_z.WettkampfDaten, sizeof m_z.WettkampfDaten));
}

void TestKerndialoge::infoZeigtTitelUndPfad() {
    m_z.Arbeitsverzeichnis = QStringLiteral("/home/stand/Finale");
    TFormInfo info(m_z, m_haupt.get());
    QCOMPARE(info.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(info.size(), QSize(392, 253));
    QStringList texte;
    for (QLabel* l : info.findChildren<QLabel*>())
        texte << l->text();
    QVERIFY(texte.contains(QStringLiteral("Produktname: Tarvik.exe ")));
    QVERIFY(texte.contains(QStringLiteral("Version 04.03")));

    // A title changed in the settings shows at the next opening.
    TextSchreiben(m_z.Konfiguration.Programmtitel, QStringLiteral("Bezirksfinale"));
    // Queued before exec() for the same reason as in Bedienen(): the click has to happen while the
    // dialog is running.
    QTimer::singleShot(0, &info, [&info] {
        for (QPushButton* b : info.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) {
                QVERIFY(b->isDefault());
                b->click();
            }
    });
    QCOMPARE(info.exec(), int(QDialog::Accepted));
    QCOMPARE(info.LabelProgrammtitel()->text(), QStringLiteral("Programmtitel: Bezirksfinale"));
    QString pfad = info.LabelProgrammpfad()->text();
    // Zero-width spaces in the label are invisible to the reader. Removing them leaves the path as
    // it is seen, including the three trailing blanks.
    pfad.remove(QChar(0x200B));
    QCOMPARE(pfad, QStringLiteral("Programmpfad: /home/stand/Finale   "));
}

void TestKerndialoge::hilfeSeiten_data() {
    QTest::addColumn<int>("thema");
    QTest::addColumn<QString>("ueberschrift");
    QTest::addColumn<QStringList>("tasten");
    QTest::newRow("inhalt") << 0 << "Tarvik – Hilfe"
                            << QStringList{"F1", "Veranstalter.txt", "Finaldat.int"};
    // An unknown number must fall back to the contents page. The heading proves that, so no
    // further words are asked for.
    QTest::newRow("unbekannt gibt inhalt") << 99 << "Tarvik – Hilfe" << QStringList{};
    QTest::newRow("10 kopfzeilen")
        << 10 << "Kopfzeilen für Ausdrucke" << QStringList{"F2", "Esc", "39 Zeichen"};
    QTest::newRow("17 teilnehmer")
        << 17 << "Teilnehmerliste" << QStringList{"F3", "F4", "F8", "F10"};
    QTest::newRow("20 einstellungen")
        << 20 << "Einstellungen" << QStringList{"OK", "Abbrechen", "Maschinentest"};
    QTest::newRow("21 ergebnisse")
        << 21 << "Final-Ergebnisse" << QStringList{"F5", "F6", "Umschalt+F9", "F10"};
    QTest::newRow("22 scheibe") << 22 << "Scheibe" << QStringList{"F11", "F12", "Entf", "Strg+F9"};
    QTest::newRow("23 timer") << 23 << "Timer Schusszeit" << QStringList{"F7", "F8", "Esc"};
    QTest::newRow("24 sortiert") << 24 << "Sortierte Ausgabe"
                                 << QStringList{"F10", "F2", "Schuss 12", "bis Schuss 15",
                                                "dieselben Plätze"};
    QTest::newRow("25 vorbereitung")
        << 25 << "Timer Vorbereitungszeit" << QStringList{"F7", "F8", "1 bis 30"};
    QTest::newRow("27 ausgabe") << 27 << "Ergebnisausgabe" << QStringList{"Drucken", "Abbrechen"};
}

void TestKerndialoge::hilfeSeiten() {
    QFETCH(int, thema);
    QFETCH(QString, ueberschrift);
    QFETCH(QStringList, tasten);
    HilfeFenster hilfe;
    hilfe.ThemaLaden(thema);
    const QTextDocument* seite = hilfe.Browser()->document();
    const QString text = seite->toPlainText();
    // The heading has to begin the text or a line. The same word in the middle of a sentence does
    // not count.
    QVERIFY2(text.startsWith(ueberschrift) || text.contains(QStringLiteral("\n") + ueberschrift),
             qPrintable(text.left(80)));
    for (const QString& t : tasten)
        QVERIFY2(text.contains(t), qPrintable(t));
    // A few real sentences, not a stub.
    QVERIFY(text.count(QLatin1Char('.')) >= 4);
    // Every link leads to a page of the help.
    const QString html = seite->toHtml();
    const QRegularExpression verweis(QStringLiteral("href=\"([^\"]+)\""));
    for (auto it = verweis.globalMatch(html); it.hasNext();) {
        // Links are resolved against the page they stand on: "thema10.html" on
        // qrc:/hilfe/inhalt.html becomes qrc:/hilfe/thema10.html. Its path with a colon in front,
        // ":/hilfe/thema10.html", is the form QFile understands.
        const QUrl ziel = hilfe.Browser()->source().resolved(QUrl(it.next().captured(1)));
        QVERIFY2(QFile::exists(QLatin1Char(':') + ziel.path()), qPrintable(ziel.toString()));
    }
}

void TestKerndialoge::hilfeInhaltVerweistAufAlleThemen() {
    HilfeFenster hilfe;
    hilfe.ThemaLaden(0);
    const QString html = hilfe.Browser()->document()->toHtml();
    // The list comes from the help itself, so a topic added there fails here until it has both a
    // page and a link from the contents.
    for (int thema : HilfeThemen()) {
        QVERIFY2(html.contains(QStringLiteral("thema%1.html").arg(thema)),
                 qPrintable(QString::number(thema)));
        QVERIFY(QFile::exists(QStringLiteral(":/hilfe/thema%1.html").arg(thema)));
    }
    // Topic 0 has its own file name; the other topics follow the pattern with their number.
    QCOMPARE(HilfeSeite(0), QUrl(QStringLiteral("qrc:/hilfe/inhalt.html")));
    QCOMPARE(HilfeSeite(24), QUrl(QStringLiteral("qrc:/hilfe/thema24.html")));
}

void TestKerndialoge::hilfeFensterUeberModalemDialog() {
    // The real platform with the help window as start-up hands it in: F1 in a modal dialog
    // opens the page of its topic, which can be read and closed while the dialog stays open.
    QtPlattform qt;
    HilfeFenster hilfe(m_haupt.get());
    // The callback holds the local help window by reference, so it may be called only while this
    // function runs. The dialog is closed before the function ends.
    qt.SetzeHilfeAnzeige([&hilfe](QWidget* aufrufer, int thema) { hilfe.Zeigen(aufrufer, thema); });
    auto* dialog = new TFormKopfzeilen(m_z, qt, m_haupt.get());
    QUrl gezeigt;
    bool dialogOffen = false;
    QTimer::singleShot(0, dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Queued before F1 is sent, because the key click returns only after the help has been
        // closed again. The timer fires meanwhile, reads the page and presses Esc.
        QTimer::singleShot(0, &hilfe, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&hilfe));
            gezeigt = hilfe.Browser()->source();
            QTest::keyClick(&hilfe, Qt::Key_Escape);
        });
        QTest::keyClick(dialog->Zeile(1), Qt::Key_F1);
        // Reached after the help has closed. It must be noted before reject(), which would hide
        // the dialog and make the answer false.
        dialogOffen = dialog->isVisible() && !hilfe.isVisible();
        dialog->reject();
    });
    dialog->exec();
    // Checked after exec() rather than in the timers. If the help never opened, gezeigt is still
    // an empty URL and the comparison fails.
    QCOMPARE(gezeigt, QUrl(QStringLiteral("qrc:/hilfe/thema10.html")));
    QVERIFY(dialogOffen);
}

// This variant creates a QApplication, which the widgets, focus handling and modal loops of these
// tests need.
QTEST_MAIN(TestKerndialoge)
#include "test_kerndialoge.moc"
