/*
 * Runs the main window: a start page with the header lines, a status bar for write errors and the
 * kind of final, and the menu that opens the other dialogs. Two kinds of final share it. While
 * m_z.Ausscheidung is set, page, title and save commands work on that object; otherwise they use
 * the classic record. File commands check the path and ask their questions before they touch the
 * loaded final, then store the new path and report the change through FinaleGeaendert. Repainting
 * reads the state afresh, so a handler only has to call update() to show new data.
 */
#include "hauptfenster.h"

#include "ausscheidungsdatei.h"
#include "dateibefehle.h"
#include "dateihilfen.h"
#include "finaldatei.h"
#include "finaldaten.h"
#include "konfiguration.h"
#include "oberflaeche.h"
#include "text1252.h"

#include "ablauf/tfinaledatei.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace tarvik {

namespace {

// Hourglass for the length of a block, also when it is left by an exception.
class WarteCursor {
public:
    explicit WarteCursor(Plattform& p) : m_p(p) { m_p.WarteCursor(true); }
    // The handlers open an inner block around the slow call, so that the normal cursor is back
    // before a message box appears.
    ~WarteCursor() { m_p.WarteCursor(false); }
    WarteCursor(const WarteCursor&) = delete;
    WarteCursor& operator=(const WarteCursor&) = delete;

private:
    Plattform& m_p;
};

// Windows and menu actions are kept in two arrays under the same position, so one command value
// finds both.
std::size_t Index(Menuebefehl befehl) {
    return static_cast<std::size_t>(befehl);
}

// The client area of the original window, and where the header label sits in it.
constexpr int kBreite = 792;
constexpr int kHoehe = 546;
constexpr int kLabelLinks = 8;
// The margins follow from the design size: 792 - 8 - 773 = 11 on the right and 546 - 493 = 53 at
// the bottom. KopfzeilenPlatzieren applies them to any other size.
constexpr int kLabelRandRechts = kBreite - 8 - 773;
constexpr int kLabelRandUnten = kHoehe - 493;

} // namespace

TForm1::TForm1(Zustand& z, Plattform& p, QWidget* eltern) : QMainWindow(eltern), m_z(z), m_p(p) {
    setObjectName(QStringLiteral("Form1"));

    auto* flaeche = new QWidget(this);
    flaeche->setAutoFillBackground(true);
    // The label has no layout manager. Resize events of this area and of the status bar reach
    // eventFilter, which places the label anew.
    flaeche->installEventFilter(this);
    setCentralWidget(flaeche);

    m_labelKopfzeilen = new QLabel(flaeche);
    m_labelKopfzeilen->setObjectName(QStringLiteral("LabelKopfzeilen"));
    // Header lines are typed by users, so characters such as "<" have to appear as they are and
    // not be read as markup.
    m_labelKopfzeilen->setTextFormat(Qt::PlainText);
    m_labelKopfzeilen->setAlignment(Qt::AlignCenter);
    m_labelKopfzeilen->setWordWrap(true);
    m_labelKopfzeilen->setAutoFillBackground(true);
    m_labelKopfzeilen->setGeometry(kLabelLinks, 0, 773, 493);

    m_statustext = new QLabel(QStringLiteral("...eine Software für den Schießsport von Velmarin"));
    m_statustext->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_statustext, 1);
    // While the files cannot be written, the status bar says so instead.
    m_schreibfehler = new QLabel;
    m_schreibfehler->setObjectName(QStringLiteral("LabelSchreibfehler"));
    m_schreibfehler->setTextFormat(Qt::PlainText);
    m_schreibfehler->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    statusBar()->addWidget(m_schreibfehler, 1);
    // Which kind of final is loaded, at the right.
    m_finalart = new QLabel;
    m_finalart->setObjectName(QStringLiteral("LabelFinalart"));
    m_finalart->setTextFormat(Qt::PlainText);
    // A permanent widget stays visible while a menu's status tip covers the two labels on the
    // left.
    statusBar()->addPermanentWidget(m_finalart);
    // The signal reports only later changes, so the present state is shown once by hand. Melder
    // has to exist before this window is built.
    SchreibfehlerZeigen(m_z.Melder->Schreibfehler());
    connect(m_z.Melder.get(), &Aenderungsmelder::SchreibfehlerGeaendert, this,
            &TForm1::SchreibfehlerZeigen);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->installEventFilter(this);

    auto aktion = [this](QMenu* menue, const QString& text, const QString& hinweis,
                         void (TForm1::*handler)(), QKeySequence kuerzel = {}) {
        // Without a menu the action sits directly on the menu bar and fires with one click.
        QAction* a = menue ? menue->addAction(text) : menuBar()->addAction(text);
        a->setStatusTip(hinweis);
        a->setShortcut(kuerzel);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    aktion(datei, QStringLiteral("&Neu"), QStringLiteral("Neues Finale"), &TForm1::Neu1Click);
    aktion(datei, QStringLiteral("Ö&ffnen"), QStringLiteral("Finaldatei öffnen"),
           &TForm1::Oeffnen1Click);
    aktion(datei, QStringLiteral("&Speichern"), QString(), &TForm1::Speichern1Click);
    aktion(datei, QStringLiteral("Speichern &unter..."),
           QStringLiteral("Finaldatei speichern unter..."), &TForm1::Speichernunter1Click);
    datei->addSeparator();
    aktion(datei, QStringLiteral("Programm b&eenden"), QStringLiteral("Programm beenden"),
           &TForm1::Programmbeenden1Click);
    // Only actions that open a window handed in later are kept here. The file commands and the
    // help entry need none and stay enabled from the start.
    m_aktionen[Index(Menuebefehl::Kopfzeilen)] =
        aktion(nullptr, QStringLiteral("Kopfzeilen"), QString(), &TForm1::Kopfzeilen1Click);
    m_aktionen[Index(Menuebefehl::Teilnehmer)] =
        aktion(nullptr, QStringLiteral("Teilnehmer"), QString(), &TForm1::Teilnehmer1Click);
    // A disabled action ignores its shortcut too, so F4 does nothing until the results window has
    // been set.
    m_aktionen[Index(Menuebefehl::Ergebnisse)] =
        aktion(nullptr, QStringLiteral("&Ergebnisse F4"), QStringLiteral("Final-Ergebnisse"),
               &TForm1::Ergebnisse1Click, QKeySequence(Qt::Key_F4));
    m_aktionen[Index(Menuebefehl::Ausgabe)] =
        aktion(nullptr, QStringLiteral("&Ausgabe"), QString(), &TForm1::Ausgabe1Click);
    m_aktionen[Index(Menuebefehl::Einstellungen)] =
        aktion(nullptr, QStringLiteral("&Einstellungen"), QString(), &TForm1::Einstellungen1Click);
    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
    aktion(hilfe, QStringLiteral("&Hilfe"), QString(), &TForm1::Hilfe1Click,
           QKeySequence(Qt::Key_F1));
    hilfe->addSeparator();
    m_aktionen[Index(Menuebefehl::Info)] =
        aktion(hilfe, QStringLiteral("&Info"), QStringLiteral("über dieses Programm"),
               &TForm1::Info1Click);
    // Until its window is handed in, a command cannot do anything.
    for (QAction* a : m_aktionen)
        a->setEnabled(false);

    TitelSetzen();
    StartseiteAktualisieren();
    // The menu bar takes its height from the window, so it is added to keep 546 pixels for the
    // page and the status bar together.
    resize(kBreite, kHoehe + menuBar()->sizeHint().height());
    if (const QScreen* bildschirm = screen()) {
        QRect rahmen = frameGeometry();
        // The available geometry leaves out task bars and docks, so the window is centred in the
        // space that can be used.
        rahmen.moveCenter(bildschirm->availableGeometry().center());
        move(rahmen.topLeft());
    }
}

// Passing null takes the command away again and greys out its entry. The window is only stored
// here; replacing an entry deletes nothing.
void TForm1::SetzeFenster(Menuebefehl befehl, QDialog* fenster) {
    m_fenster[Index(befehl)] = fenster;
    m_aktionen[Index(befehl)]->setEnabled(fenster != nullptr);
}

QDialog* TForm1::Fenster(Menuebefehl befehl) const {
    return m_fenster[Index(befehl)];
}

QAction* TForm1::Aktion(Menuebefehl befehl) const {
    return m_aktionen[Index(befehl)];
}

void TForm1::TitelSetzen() {
    const QString titel = FensterTitel(m_z, QStringLiteral("Tarvik"));
    // Only an elimination final adds its kind to the title. The label in the status bar names the
    // kind in both cases.
    setWindowTitle(m_z.Ausscheidung ? titel + QStringLiteral(" – ") + GeladeneFinalart(m_z)
                                    : titel);
    m_finalart->setText(GeladeneFinalart(m_z));
}

// Rebuilds colours, font, title and text from the current state on each paint. Code that changes
// the settings or the final needs no reference to the label.
void TForm1::StartseiteAktualisieren() {
    const auto& k = m_z.Konfiguration;
    QPalette farben = centralWidget()->palette();
    farben.setColor(QPalette::Window, FarbeAusWert(k.Hintergrundfarbe));
    farben.setColor(QPalette::WindowText, FarbeAusWert(k.Schriftfarbe));
    // The setters do nothing when the value is the same, so a paint does not cause the next.
    centralWidget()->setPalette(farben);
    m_labelKopfzeilen->setPalette(farben);

    QFont schrift(QStringLiteral("Switzerland"));
    // The settings keep the size within 8..99; a file may hold anything.
    schrift.setPointSize(std::clamp<int>(k.Schriftgroesse, 8, 99));
    m_labelKopfzeilen->setFont(schrift);

    TitelSetzen();
    if (m_z.Ausscheidung) {
        const auto& k = m_z.Ausscheidung->Kopfzeilen;
        // All four values go into one arg() call, which replaces them in a single pass. A header
        // line that itself contains "%2" is therefore left alone; chained calls would fill it in.
        m_labelKopfzeilen->setText(QStringLiteral("%1\n\n%2\n%3\n%4").arg(k[0], k[1], k[2], k[3]));
        return;
    }
    const auto& d = m_z.WettkampfDaten;
    m_labelKopfzeilen->setText(QStringLiteral("%1\n\n%2\n%3\n%4")
                                   .arg(TextLesen(d.Kopfzeile1), TextLesen(d.Kopfzeile2),
                                        TextLesen(d.Kopfzeile3), TextLesen(d.Kopfzeile4)));
}

void TForm1::paintEvent(QPaintEvent* ereignis) {
    StartseiteAktualisieren();
    QMainWindow::paintEvent(ereignis);
}

// The event is passed on after the label has been placed, so the widgets still handle their own
// resize.
bool TForm1::eventFilter(QObject* objekt, QEvent* ereignis) {
    if ((objekt == centralWidget() || objekt == statusBar()) && ereignis->type() == QEvent::Resize)
        KopfzeilenPlatzieren();
    return QMainWindow::eventFilter(objekt, ereignis);
}

void TForm1::KopfzeilenPlatzieren() {
    // The label keeps its margins to the client area (which takes in the status bar) as the
    // window grows or shrinks.
    const QWidget* flaeche = centralWidget();
    // The design height of 546 includes the status bar, so a visible one is added back. At that
    // height the label gets 546 - 53 = 493, the value it was created with.
    const int hoehe = flaeche->height() + (statusBar()->isHidden() ? 0 : statusBar()->height());
    m_labelKopfzeilen->setGeometry(kLabelLinks, 0,
                                   std::max(0, flaeche->width() - kLabelLinks - kLabelRandRechts),
                                   std::max(0, hoehe - kLabelRandUnten));
}

void TForm1::SchreibfehlerZeigen(const QString& text) {
    // One line in the bar; the whole text, one file per line, as its tooltip.
    m_schreibfehler->setText(text.section(QLatin1Char('\n'), 0, 0) +
                             (text.contains(QLatin1Char('\n')) ? QStringLiteral(" …") : QString()));
    m_schreibfehler->setToolTip(text);
    // The error and the normal text exclude each other: an empty text brings the normal one back.
    m_schreibfehler->setVisible(!text.isEmpty());
    m_statustext->setVisible(text.isEmpty());
}

// The path goes into a fixed field of 256 bytes, so callers first make sure that it fits or pass
// an empty one.
void TForm1::FinaldateiSetzen(const QString& pfad) {
    TextSchreiben(m_z.Konfiguration.Finaldatei, pfad);
    TitelSetzen();
}

// Called before a file is read or written under the new name, so that the settings can hold the
// name once the work is done. It shows the message itself; callers just return on false.
bool TForm1::PfadPruefen(const QString& pfad) {
    if (PasstInFinaldatei(pfad)) return true;
    m_p.Meldung(
        this,
        QStringLiteral(
            "Der Dateipfad ist zu lang oder enthält Zeichen, die Tarvik nicht speichern kann:\n%1")
            .arg(pfad),
        QStringLiteral("Fehler"), Symbol::Fehler);
    return false;
}

void TForm1::Neu1Click() {
    // The classic final first: it is what "Neu" made before there was a choice.
    const int art =
        m_p.Auswahl(this, QStringLiteral("Welches Finale soll angelegt werden?"),
                    QStringLiteral("Neues Finale"),
                    {FinalartText(FinalArt::Klassisch), FinalartText(FinalArt::Ausscheidung)}, 0);
    // A negative choice means the dialog was cancelled. Otherwise the number is the position in
    // the list above: 0 classic, 1 elimination.
    if (art < 0) return;
    if (art == 1) {
        NeuAusscheidung();
        update();
        return;
    }
    const Knopf antwort = m_p.Frage(
        this,
        QStringLiteral("Achtung!\nMit dem Anlegen einer neuen Datei\n"
                       "werden die derzeitigen Finaldaten überschrieben.    "),
        QStringLiteral("Neues Finale"), Symbol::Information, KnopfOk | KnopfAbbrechen, KnopfOk);
    if (antwort == KnopfOk) {
        // The elimination final has to go first: as long as it is set, the page and "Speichern"
        // would keep using it instead of the new record.
        AusscheidungEntladen(m_z);
        NeueFinaldaten(m_z);
        const QString pfad = PfadVerbinden(m_z.Arbeitsverzeichnis, QStringLiteral("Finale.fin"));
        // A start directory whose path the field cannot hold gives no name rather than a
        // wrong one; "Speichern" then asks for "Speichern unter...".
        FinaldateiSetzen(PasstInFinaldatei(pfad) ? pfad : QString());
        // Reported last, when the data and the file name already belong together.
        FinaleGeaendert(m_z, m_p, Aenderung::Finale);
    }
    update();
}

void TForm1::NeuAusscheidung() {
    QStringList namen;
    const QList<Disziplin> disziplinen = Disziplinen();
    for (const Disziplin& d : disziplinen)
        namen << d.Bezeichnung;
    const int wahl = m_p.Auswahl(this, QStringLiteral("Disziplin:"),
                                 FinalartText(FinalArt::Ausscheidung), namen, 0);
    // The choice is used as an index into disziplinen, so the upper bound is checked as well; it
    // also covers an empty list.
    if (wahl < 0 || wahl >= disziplinen.size()) return;
    // The final lives in its own file from the first moment.
    DateiDialog dialog;
    dialog.titel = QStringLiteral("Neues Finale ISSF speichern unter");
    dialog.filter = QStringLiteral("Finale ISSF (*.tfinale)|*.tfinale");
    dialog.standardEndung = QStringLiteral("tfinale");
    dialog.ueberschreibenFragen = true;
    dialog.verzeichnis = m_z.Arbeitsverzeichnis;
    dialog.dateiname = QStringLiteral("Finale.tfinale");
    QString pfad = m_p.DateiSpeichern(this, dialog);
    if (pfad.isEmpty()) return;
    pfad = QDir::toNativeSeparators(pfad);
    // The ending is added before the length check, because the lengthened path is the one that
    // gets stored.
    if (!IstTFinaleName(pfad)) pfad += QStringLiteral(".tfinale");
    if (!PfadPruefen(pfad)) return;

    Ausscheidungsfinale f = NeuesAusscheidungsfinale(disziplinen[wahl].Schluessel);
    const QDate heute = QDate::currentDate();
    // The same four lines that a classic final starts with: organiser, title, an empty line and
    // the date. Day 5 of month 3 is padded to "05.03.".
    f.Kopfzeilen = {m_z.Veranstalter, QStringLiteral("Finalschießen"), QString(),
                    QStringLiteral("am ") + QString::asprintf("%02d.%02d.%d", heute.day(),
                                                              heute.month(), heute.year())};
    QString fehler;
    // Result and error text are declared outside the block so that they outlive the hourglass.
    bool angelegt = false;
    {
        WarteCursor warten(m_p);
        angelegt = AusscheidungNeu(m_z, pfad, f, &fehler);
    }
    if (!angelegt) {
        m_p.Meldung(this, QStringLiteral("Fehler beim Schreiben der Datei\n") + fehler,
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    // Reached only after the file has been created, so a failed attempt leaves the old file name
    // in the settings.
    FinaldateiSetzen(pfad);
    FinaleGeaendert(m_z, m_p, Aenderung::Finale);
}

void TForm1::Oeffnen1Click() {
    DateiDialog dialog;
    dialog.filter = QStringLiteral("Finale (*.fin;*.tfinale)|*.fin;*.tfinale|Finale klassisch "
                                   "(*.fin)|*.fin|Finale ISSF (*.tfinale)|*.tfinale");
    dialog.verzeichnis = m_z.Arbeitsverzeichnis;
    QString pfad = m_p.DateiOeffnen(this, dialog);
    if (pfad.isEmpty()) return;
    // Qt dialogs use forward slashes; the path is stored and shown in the form of the system.
    pfad = QDir::toNativeSeparators(pfad);
    if (!PfadPruefen(pfad)) return;
    const Knopf antwort =
        m_p.Frage(this,
                  QStringLiteral("Achtung!\nMit dem Öffnen einer Finaldatei\n"
                                 "werden die derzeitigen Finaldaten überschrieben.    "),
                  QStringLiteral("Finaldatei öffnen"), Symbol::Information,
                  KnopfOk | KnopfAbbrechen, KnopfOk);
    if (antwort != KnopfOk) return;
    // The name alone decides which reader is used. The contents are checked afterwards by that
    // reader.
    if (IstTFinaleName(pfad)) {
        QString fehler;
        bool geladen = false;
        {
            WarteCursor warten(m_p);
            geladen = AusscheidungLaden(m_z, pfad, &fehler);
        }
        if (!geladen) {
            m_p.Meldung(this, QStringLiteral("Fehler beim Einlesen der Datei\n") + fehler,
                        QStringLiteral("Fehler"), Symbol::Fehler);
            return;
        }
        FinaldateiSetzen(pfad);
        FinaleGeaendert(m_z, m_p, Aenderung::Finale);
        update();
        return;
    }
    // A file that cannot be read leaves the final as it was: an empty final under the old
    // name would let "Speichern" overwrite that file with nothing.
    QByteArray roh;
    bool gelesen = false;
    {
        WarteCursor warten(m_p);
        // Reads at most one record's length and tests the magic while the bytes are still in a
        // local buffer, so a wrong file has changed nothing yet.
        gelesen =
            DateiAnfangLesen(pfad, sizeof(TWettkampfDaten), roh) && KennungPasst(roh, FinalKennung);
    }
    if (!gelesen) {
        m_p.Meldung(this, QStringLiteral("Fehler beim Einlesen der Datei"),
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    // A file cut short (older tools write such files) would replace the finalists it lacks
    // with empty slots.
    if (roh.size() < qsizetype(sizeof(TWettkampfDaten)) &&
        m_p.Frage(this,
                  QStringLiteral("Die Datei ist unvollständig (%1 von %2 Bytes).\nTrotzdem öffnen?")
                      .arg(roh.size())
                      .arg(sizeof(TWettkampfDaten)),
                  QStringLiteral("Abfrage"), Symbol::Frage, KnopfJa | KnopfNein,
                  KnopfNein) != KnopfJa)
        return;
    {
        WarteCursor warten(m_p);
        AusscheidungEntladen(m_z);
        // Starting from an empty final matters for a short file: FinaleAusBytes fills only the
        // bytes it has, and the rest would otherwise show finalists of the previous final. The
        // magic has been checked above, so its result is not tested again.
        NeueFinaldaten(m_z);
        FinaleAusBytes(m_z, roh);
        FinaldateiSetzen(pfad);
    }
    // Outside the hourglass: a failed write asks for attention.
    FinaleGeaendert(m_z, m_p, Aenderung::Finale);
    update();
}

void TForm1::Speichern1Click() {
    if (m_z.Ausscheidung) {
        // Its file holds every change already; this only makes sure of it.
        QString grund;
        bool gesichert = false;
        {
            WarteCursor warten(m_p);
            gesichert = AusscheidungSichern(m_z, &grund);
        }
        if (!gesichert)
            m_p.Meldung(this, QStringLiteral("Fehler beim Schreiben der Datei\n") + grund,
                        QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    bool geschrieben = false;
    {
        WarteCursor warten(m_p);
        // The classic final is written to the path in the settings, whichever command put it
        // there.
        geschrieben = FinaldateiSchreiben(m_z, TextLesen(m_z.Konfiguration.Finaldatei));
    }
    if (!geschrieben)
        m_p.Meldung(this, QStringLiteral("Fehler beim Schreiben der Datei"),
                    QStringLiteral("Fehler"), Symbol::Fehler);
}

void TForm1::SpeichernunterAusscheidung() {
    // The proposal starts from the file of the loaded final, not from the working directory as for
    // a new one.
    const DateiVorschlag vorschlag = DateinameVorschlag(m_z.AusscheidungsPfad);
    DateiDialog dialog;
    dialog.filter = QStringLiteral("Finale ISSF (*.tfinale)|*.tfinale|Alle (*.*)|*.*");
    dialog.standardEndung = QStringLiteral("tfinale");
    dialog.ueberschreibenFragen = true;
    dialog.verzeichnis = vorschlag.verzeichnis;
    dialog.dateiname = vorschlag.dateiname;
    QString pfad = m_p.DateiSpeichern(this, dialog);
    if (pfad.isEmpty()) return;
    pfad = QDir::toNativeSeparators(pfad);
    // Start-up knows the kind of final by the name: under another name the classic
    // "Speichern" would later overwrite this file.
    if (!IstTFinaleName(pfad)) pfad += QStringLiteral(".tfinale");
    if (!PfadPruefen(pfad)) return;
    QString fehler;
    bool kopiert = false;
    {
        WarteCursor warten(m_p);
        kopiert = AusscheidungKopieren(m_z, pfad, &fehler);
    }
    if (!kopiert) {
        m_p.Meldung(this, QStringLiteral("Fehler beim Schreiben der Datei\n") + fehler,
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    // The copy is the loaded final from now on, in the settings too.
    FinaldateiSetzen(pfad);
    FinaleGeaendert(m_z, m_p, Aenderung::Finale);
}

// The kind of the loaded final decides the format; saving under another name does not convert one
// kind into the other.
void TForm1::Speichernunter1Click() {
    if (m_z.Ausscheidung) {
        SpeichernunterAusscheidung();
        return;
    }
    const DateiVorschlag vorschlag = DateinameVorschlag(TextLesen(m_z.Konfiguration.Finaldatei));
    DateiDialog dialog;
    dialog.filter = QStringLiteral("Finale(*.fin)|*.fin|Alle (*.*)|*.*");
    dialog.standardEndung = QStringLiteral("fin");
    dialog.ueberschreibenFragen = true;
    dialog.verzeichnis = vorschlag.verzeichnis;
    dialog.dateiname = vorschlag.dateiname;
    QString pfad = m_p.DateiSpeichern(this, dialog);
    if (pfad.isEmpty()) return;
    pfad = QDir::toNativeSeparators(pfad);
    if (!PfadPruefen(pfad)) return;
    // That name means an elimination final: start-up would try to open it as one.
    if (IstTFinaleName(pfad)) {
        m_p.Meldung(this,
                    QStringLiteral("Ein klassisches Finale wird als .fin-Datei gespeichert, "
                                   "nicht als .tfinale:\n%1")
                        .arg(pfad),
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return;
    }
    bool geschrieben = false;
    {
        WarteCursor warten(m_p);
        geschrieben = FinaldateiSchreiben(m_z, pfad);
    }
    if (geschrieben) {
        // The name changes only after a successful write. After a failure "Speichern" still goes
        // to the previous file.
        FinaldateiSetzen(pfad);
        // The working file's final now goes by this name, in the settings too.
        FinaleGeaendert(m_z, m_p, Aenderung::Finale);
    } else {
        m_p.Meldung(this, QStringLiteral("Fehler beim Schreiben der Datei"),
                    QStringLiteral("Fehler"), Symbol::Fehler);
    }
}

// close() sends a close event instead of ending the process directly, so the window can still
// react to it.
void TForm1::Programmbeenden1Click() {
    close();
}

void TForm1::Kopfzeilen1Click() {
    // exec() blocks until the dialog is closed, so the update() after it already sees the edited
    // header lines.
    if (QDialog* fenster = Fenster(Menuebefehl::Kopfzeilen)) fenster->exec();
    update();
}

void TForm1::Teilnehmer1Click() {
    if (QDialog* fenster = Fenster(Menuebefehl::Teilnehmer)) fenster->exec();
    update();
}

void TForm1::Ergebnisse1Click() {
    QDialog* fenster = Fenster(Menuebefehl::Ergebnisse);
    if (!fenster) return;
    // The count comes from whichever final is loaded. With no finalists the results window is not
    // opened at all.
    if ((m_z.Ausscheidung ? m_z.Ausscheidung->Anzahl() : m_z.TeilnehmerAnzahl) <= 0) {
        // The system's default beep ("Standard-Signalton"), then the notice.
        m_p.Spielen(Klang::Standard);
        m_p.Meldung(
            this,
            QStringLiteral("Ergebniseingabe nicht möglich,\nda keine Teilnehmer vorhanden sind!"),
            QStringLiteral("Info"), Symbol::Information);
        return;
    }
    // The setting hides this window while results are entered. A window that was not visible
    // before is left alone, so it does not pop up afterwards.
    const bool ausblenden = m_z.Konfiguration.DialogAusblenden != 0 && isVisible();
    if (ausblenden) hide();
    fenster->exec();
    // Shown again only if it is still hidden, because it may have been brought back while the
    // dialog ran.
    if (ausblenden && isHidden()) show();
    update();
}

void TForm1::Ausgabe1Click() {
    if (QDialog* fenster = Fenster(Menuebefehl::Ausgabe)) fenster->exec();
}

void TForm1::Einstellungen1Click() {
    if (QDialog* fenster = Fenster(Menuebefehl::Einstellungen)) fenster->exec();
    // The settings dialog can change the program title, so the application name is taken over
    // again after it closes. This happens even when no window was set, and then just repeats the
    // stored title.
    QCoreApplication::setApplicationName(TextLesen(m_z.Konfiguration.Programmtitel));
    update();
}

void TForm1::Hilfe1Click() {
    m_p.Hilfe(this, 0);
}

void TForm1::Info1Click() {
    if (QDialog* fenster = Fenster(Menuebefehl::Info)) fenster->exec();
}

} // namespace tarvik
