/*
 * Builds and runs the target window of a shooting final: it draws the hits, moves a cursor over
 * finalists and shots, and takes shots from one of three scoring machines. A received text passes
 * through DatenVerarbeiten to SchussSpeichern, which changes the state, writes the journal and the
 * working file and acknowledges the record. The state object, shared by reference, holds either
 * the classic final, with its cursor in AktTeilnehmer and AktSchuss, or an elimination final,
 * whose cursor is m_afStelle; most handlers branch on that first. Drawing goes onto
 * m_bitmapScheibe, so ScheibeWaehlen has to run before the hits are painted.
 */
#include "scheibenfenster.h"

#include "scheibenbild.h"

#include "results/ausscheidungsraster.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "core/oberflaeche.h"
#include "core/dateihilfen.h"
#include "core/tastenvorschau.h"
#include "core/text1252.h"
#include "machines/rikacom.h"
#include "machines/rm3wincom.h"
#include "machines/samcom.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace tarvik {

namespace {

constexpr int HilfeThema = 22;
constexpr int FlaecheBreite = 792;
constexpr int FlaecheHoehe = 567;
const QColor Silber{192, 192, 192};
const QColor Tooltipgelb{255, 255, 225};

// Paints the window's working bitmap and nothing else.
class Scheibenanzeige : public QWidget {
public:
    // Keeps a reference to the image and no copy. The window can therefore assign a new picture to
    // the same QImage and only has to call update(); the image object itself must stay at its
    // address as long as this widget can paint.
    Scheibenanzeige(const QImage& bild, QWidget* eltern) : QWidget(eltern), m_bild(bild) {
        setObjectName(QStringLiteral("BitmapScheibe"));
        setGeometry(3, 40, ScheibenGroesse, ScheibenGroesse);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_bild);
    }

private:
    const QImage& m_bild;
};

QFrame* Panel(QWidget* eltern, const char* name, int x, int y, int b, int h) {
    auto* panel = new QFrame(eltern);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(x, y, b, h);
    return panel;
}

QPushButton* NeuerKnopf(QWidget* eltern, const char* name, const QString& text, int x, int y, int b,
                        int h) {
    auto* knopf = new QPushButton(text, eltern);
    knopf->setObjectName(QLatin1String(name));
    knopf->setGeometry(x, y, b, h);
    // Tab reaches the button but a mouse click leaves the focus where it was, so clicking through
    // finalists does not take the keyboard away from the control in use.
    knopf->setFocusPolicy(Qt::TabFocus);
    // Enter is no shortcut of this window.
    knopf->setAutoDefault(false);
    return knopf;
}

// The size is in pixels, not points, so the text keeps its proportion to the panels, whose
// geometry is also fixed in pixels. A point size would grow or shrink with the screen's DPI.
QFont Schrift(const QString& name, int pixel, bool fett) {
    QFont schrift(name);
    schrift.setPixelSize(pixel);
    schrift.setBold(fett);
    return schrift;
}

// Three palette roles are set because the widgets given to it draw their background from different
// ones, a label from Window and a combo box from Base or Button. A child widget paints its Window
// colour only with autoFillBackground on.
void Gelb(QWidget* w) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, Tooltipgelb);
    palette.setColor(QPalette::Window, Tooltipgelb);
    palette.setColor(QPalette::Button, Tooltipgelb);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace

// Order matters here: the layout must exist before MenueAufbauen hangs the menu bar into it, the
// widgets before the signals are connected, and the actions before BefehleFreigeben sets their
// state. No port is opened yet; that happens when the window is shown.
TFormScheibe::TFormScheibe(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern), m_z(z), m_p(p), m_journal(p), m_rm3(std::make_unique<TRm3WinCom>()),
      m_rika(std::make_unique<TRikaCom>()), m_sam(std::make_unique<TSamCom>()),
      m_warten([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }) {
    setObjectName(QStringLiteral("FormScheibe"));
    setWindowTitle(QStringLiteral("Scheibe"));
    // CustomizeWindowHint switches off the default title bar buttons, so just the hints listed
    // here appear.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_journal.SetEltern(this);

    // A first picture for finalist 0, so that the display widget created below has an image to
    // refer to. FormShow replaces it with the one for the real cursor.
    m_bitmapScheibe = tarvik::ScheibeWaehlen(z, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The dialog takes its size from its contents, which are the fixed 792 by 567 area plus the
    // menu bar. A change of those constants resizes the window with it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    MenueAufbauen();

    m_flaeche = new QWidget(this);
    m_flaeche->setObjectName(QStringLiteral("Flaeche"));
    m_flaeche->setFixedSize(FlaecheBreite, FlaecheHoehe);
    QPalette silber = m_flaeche->palette();
    silber.setColor(QPalette::Window, Silber);
    m_flaeche->setPalette(silber);
    m_flaeche->setAutoFillBackground(true);
    layout->addWidget(m_flaeche);

    m_comboTln = new QComboBox(m_flaeche);
    m_comboTln->setObjectName(QStringLiteral("ComboBoxTln"));
    m_comboTln->setGeometry(3, 2, 525, 36);
    m_comboTln->setMaxVisibleItems(12);
    m_comboTln->setFont(Schrift(QStringLiteral("Switzerland"), 24, true));
    Gelb(m_comboTln);
    m_scheibe = new Scheibenanzeige(m_bitmapScheibe, m_flaeche);

    QFrame* panel2 = Panel(m_flaeche, "Panel2", 538, 0, 250, 169);
    auto* schussNr = new QLabel(QStringLiteral(" Schuss Nr: "), panel2);
    schussNr->setObjectName(QStringLiteral("StaticText1"));
    schussNr->setGeometry(5, 5, 180, 35);
    schussNr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    schussNr->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    schussNr->setFont(Schrift(QStringLiteral("Switzerland"), 24, true));
    QPalette hell = schussNr->palette();
    hell.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    schussNr->setPalette(hell);
    m_comboSchuss = new QComboBox(panel2);
    m_comboSchuss->setObjectName(QStringLiteral("ComboBoxSchuss"));
    m_comboSchuss->setGeometry(189, 5, 56, 35);
    m_comboSchuss->setMaxVisibleItems(10);
    m_comboSchuss->setFont(Schrift(QStringLiteral("SwitzerlandCondLight"), 24, true));
    Gelb(m_comboSchuss);
    // The items run from 1 while AktSchuss counts from 0, so row and cursor are the same number:
    // shot 5 is row 4 and AktSchuss 4. For an elimination final AFListenFuellen replaces these
    // items.
    for (int s = 1; s <= SchussAnzahl; ++s)
        m_comboSchuss->addItem(QString::number(s));
    m_ringe = new QLabel(panel2);
    m_ringe->setObjectName(QStringLiteral("StaticTextRinge"));
    m_ringe->setGeometry(5, 48, 240, 113);
    m_ringe->setAlignment(Qt::AlignCenter);
    m_ringe->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_ringe->setTextFormat(Qt::PlainText);
    m_ringe->setFont(Schrift(QStringLiteral("Switzerland"), 93, true));
    Gelb(m_ringe);

    QFrame* panel3 = Panel(m_flaeche, "Panel3", 538, 176, 250, 97);
    m_vorherigerTln = NeuerKnopf(panel3, "BitBtnVorherigerTln",
                                 QStringLiteral("&Vorheriger Schütze F11"), 5, 4, 240, 28);
    m_naechsterTln = NeuerKnopf(panel3, "BitBtnNaechsterTln",
                                QStringLiteral("&Nächster Schütze F12"), 5, 34, 240, 28);
    m_schussZ = NeuerKnopf(panel3, "SchussZ", QStringLiteral("V&orheriger Schuss"), 5, 64, 117, 28);
    m_schussV = NeuerKnopf(panel3, "SchussV", QStringLiteral("N&ächster Schuss"), 128, 64, 117, 28);

    QFrame* panel4 = Panel(m_flaeche, "Panel4", 538, 280, 250, 41);
    m_loeschen = NeuerKnopf(panel4, "ButtonLoeschen",
                            QStringLiteral("Schuss löschen mit Taste Del"), 5, 5, 240, 31);

    QFrame* panel1 = Panel(m_flaeche, "Panel1", 538, 328, 250, 233);
    m_awmStatus = new QLabel(panel1);
    m_awmStatus->setObjectName(QStringLiteral("LabelAWMStatus"));
    m_awmStatus->setGeometry(5, 5, 240, 73);
    m_awmStatus->setAlignment(Qt::AlignCenter);
    m_awmStatus->setWordWrap(true);
    m_awmStatus->setTextFormat(Qt::PlainText);
    m_awmStatus->setFont(Schrift(QStringLiteral("MS Sans Serif"), 13, false));
    m_reset = NeuerKnopf(panel1, "BitBtnReset", QStringLiteral("&Reset"), 5, 84, 240, 30);
    m_reset->setToolTip(QStringLiteral("Reset der RMIII"));
    // Notices that need no answer: a replaced machine shot, a shot without a finalist.
    m_meldung = new QLabel(panel1);
    m_meldung->setObjectName(QStringLiteral("LabelMeldung"));
    m_meldung->setGeometry(5, 120, 240, 108);
    m_meldung->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_meldung->setWordWrap(true);
    m_meldung->setTextFormat(Qt::PlainText);
    QPalette rot = m_meldung->palette();
    rot.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_meldung->setPalette(rot);

    // The components' design-time settings.
    TRm3WinInitstring& e = m_rm3->Einstellstring();
    e.SetScheibentyp(stLGES);
    e.SetRingauswertung(raZR);
    e.SetTeilergrenze(QStringLiteral("0"));
    e.SetScheibenschusszahl(QStringLiteral("1"));
    e.SetGesamtschusszahl(QStringLiteral("120"));
    e.SetZwischensummenschusszahl(QStringLiteral("80"));
    e.SetTeilermarkierung(false);
    e.SetScheibentext(QStringLiteral("Testtext"));
    m_rika->Einstellungen().SetSerie(1);
    m_rika->Einstellungen().SetZehntelwertung(zwZR);

    connect(m_rm3.get(), &TCustomComPort::OnData, this, &TFormScheibe::Rm3WinCom1Data);
    connect(m_rika.get(), &TCustomComPort::OnData, this, &TFormScheibe::RikaCom1Data);
    connect(m_sam.get(), &TCustomComPort::OnData, this, &TFormScheibe::SamCom1Data);
    connect(m_rm3.get(), &TCustomComPort::OnError, this, &TFormScheibe::Rm3WinCom1Error);
    connect(m_rika.get(), &TCustomComPort::OnError, this, &TFormScheibe::RikaCom1Error);
    connect(m_sam.get(), &TCustomComPort::OnError, this, &TFormScheibe::SamCom1Error);
    connect(m_rm3.get(), &TRm3WinCom::OnWiederholung, this, &TFormScheibe::Rm3WinCom1Wiederholung);
    // With this set, a component waits for Quittieren after handing on a record, so the machine is
    // told of its arrival only once the handling code has decided. MaschineQuittiert then hears of
    // the acknowledgement and forgets the open record.
    for (TCustomComPort* k :
         std::array<TCustomComPort*, 3>{m_rm3.get(), m_rika.get(), m_sam.get()}) {
        k->SetQuittungAbwarten(true);
        connect(k, &TCustomComPort::OnQuittiert, this, &TFormScheibe::MaschineQuittiert);
    }
    // The one way by which classic machine shots reach the working file. Its result says whether
    // the file took the state; the acknowledgement and the journal's checkpoint depend on it, so a
    // replacement must not report true without having saved.
    m_sichern = [this](const Speicherung& s) {
        return FinaleGeaendert(m_z, m_p, Aenderung::Maschinenschuss, s.teilnehmer, s.schuss);
    };

    connect(m_naechsterTln, &QPushButton::clicked, this, &TFormScheibe::NaechsterTlnClick);
    connect(m_vorherigerTln, &QPushButton::clicked, this, &TFormScheibe::VorherigerTlnClick);
    connect(m_schussZ, &QPushButton::clicked, this, &TFormScheibe::SchussZClick);
    connect(m_schussV, &QPushButton::clicked, this, &TFormScheibe::SchussVClick);
    connect(m_loeschen, &QPushButton::clicked, this, &TFormScheibe::LoeschenClick);
    connect(m_reset, &QPushButton::clicked, this, &TFormScheibe::ResetClick);
    connect(m_comboTln, &QComboBox::activated, this, &TFormScheibe::ComboBoxTlnChange);
    connect(m_comboSchuss, &QComboBox::activated, this, &TFormScheibe::ComboBoxSchussChange);

    // The preview hands key events to FormKeyDown, whose return value tells whether the window
    // used the key. It gets the window as parent, so no pointer to it is kept.
    new Tastenvorschau(this, [this](QKeyEvent* taste) { return FormKeyDown(taste); });
    BefehleFreigeben();
}

// Defined here because unique_ptr needs the complete component types to delete them, and these are
// known in this file through the machine headers.
TFormScheibe::~TFormScheibe() = default;

// Every action becomes a child of the window, which lets Befehl find it by name, and is also added
// to the window itself. That makes its shortcut work without a menu, when menue is null and the
// caller puts the action straight into the menu bar. An empty key sequence leaves the action
// without a shortcut.
QAction* TFormScheibe::NeuerBefehl(QMenu* menue, const QString& text, const QKeySequence& taste,
                                   const char* name) {
    auto* befehl = new QAction(text, this);
    befehl->setObjectName(QLatin1String(name));
    if (!taste.isEmpty()) befehl->setShortcut(taste);
    befehl->setShortcutContext(Qt::WindowShortcut);
    addAction(befehl);
    if (menue) menue->addAction(befehl);
    return befehl;
}

void TFormScheibe::MenueAufbauen() {
    auto* leiste = new QMenuBar(this);
    leiste->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(leiste);

    // Named with ESC but created without a shortcut: Escape is handled in FormKeyDown, which
    // closes the window just as this action does.
    QAction* ende = NeuerBefehl(nullptr, QStringLiteral("&Ende ESC"), {}, "EndeF5");
    leiste->addAction(ende);
    m_timerF6 = NeuerBefehl(nullptr, QStringLiteral("&Timer Schusszeit F6"),
                            QKeySequence(Qt::Key_F6), "TimerF6");
    leiste->addAction(m_timerF6);
    m_sortieren = leiste->addMenu(QStringLiteral("&Sortieren  F9"));
    m_sortieren->setObjectName(QStringLiteral("SortierteListeF9"));
    m_sortierung[0] =
        NeuerBefehl(m_sortieren, QStringLiteral("nach Summe Finalergebnis+&Vorergebnis "),
                    QKeySequence(Qt::Key_F9), "nachVorergebnisfinalergebnisF9");
    m_sortierung[1] = NeuerBefehl(m_sortieren, QStringLiteral("nach &Finalergebnis"),
                                  QKeySequence(Qt::CTRL | Qt::Key_F9), "nurFinalergebnisStrgF9");
    m_sortierung[2] =
        NeuerBefehl(m_sortieren, QStringLiteral("nach &Differenz zu Schnitt Vorergebnis"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F9), "nachDifferenzzuSchnittUmschF9");
    m_vbTimer = NeuerBefehl(nullptr, QStringLiteral("Timer &Vorbereitungszeit F10"),
                            QKeySequence(Qt::Key_F10), "VbTimer");
    leiste->addAction(m_vbTimer);
    QMenu* anzeige = leiste->addMenu(QStringLiteral("Schussan&zeige"));
    anzeige->setObjectName(QStringLiteral("Schussanzeige1"));
    m_aktuellerEinschuss =
        NeuerBefehl(anzeige, QStringLiteral("A&ktuellen Einschuss"), {}, "AktuellenEinschuss1");
    m_alleEinschuesse =
        NeuerBefehl(anzeige, QStringLiteral("&Alle Einschüsse"), {}, "AlleEinschsse1");
    // The two are not in an action group. Qt toggles a checkable action by itself when it is
    // clicked, so the click handlers set both marks explicitly; otherwise a click on the marked
    // entry would leave neither marked.
    m_aktuellerEinschuss->setCheckable(true);
    m_alleEinschuesse->setCheckable(true);
    // The order of a series of the elimination final; hidden for the classic final.
    m_reihenfolge = leiste->addMenu(QStringLiteral("&Reihenfolge"));
    m_reihenfolge->setObjectName(QStringLiteral("Reihenfolge1"));
    m_nachSchuetze =
        NeuerBefehl(m_reihenfolge, QStringLiteral("Serie nach Sch&ütze"), {}, "SerieNachSchuetze1");
    m_nachSchuss =
        NeuerBefehl(m_reihenfolge, QStringLiteral("Serie nach &Schuss"), {}, "SerieNachSchuss1");
    m_nachSchuetze->setCheckable(true);
    m_nachSchuss->setCheckable(true);
    m_nachSchuetze->setChecked(true);
    connect(m_nachSchuetze, &QAction::triggered, this,
            [this] { SetzeFolge(Serienfolge::NachSchuetze); });
    connect(m_nachSchuss, &QAction::triggered, this,
            [this] { SetzeFolge(Serienfolge::NachSchuss); });
    QAction* applaus = NeuerBefehl(nullptr, QStringLiteral("&Applaus"), {}, "Applaus1");
    leiste->addAction(applaus);
    QAction* hilfe =
        NeuerBefehl(nullptr, QStringLiteral("Hilfe F1"), QKeySequence(Qt::Key_F1), "HilfeF11");
    leiste->addAction(hilfe);

    connect(ende, &QAction::triggered, this, &QDialog::close);
    connect(m_timerF6, &QAction::triggered, this, &TFormScheibe::TimerF6Click);
    // The lambda copies i, so each action keeps its own number 0, 1 or 2, which is handed on as
    // the kind of sorting.
    for (int i = 0; i < 3; ++i)
        connect(m_sortierung[i], &QAction::triggered, this, [this, i] { SortierenClick(i); });
    connect(m_vbTimer, &QAction::triggered, this, &TFormScheibe::VbTimerClick);
    connect(m_aktuellerEinschuss, &QAction::triggered, this,
            &TFormScheibe::AktuellenEinschussClick);
    connect(m_alleEinschuesse, &QAction::triggered, this, &TFormScheibe::AlleEinschuesseClick);
    connect(applaus, &QAction::triggered, this, &TFormScheibe::ApplausClick);
    connect(hilfe, &QAction::triggered, this, &TFormScheibe::HilfeClick);
}

// A command is usable only while a handler is set for it. The sorting actions are disabled one by
// one as well as their menu, because their shortcuts belong to the window and would still fire
// with just the menu greyed out.
void TFormScheibe::BefehleFreigeben() {
    m_timerF6->setEnabled(static_cast<bool>(m_timerSchusszeitHandler));
    for (QAction* befehl : m_sortierung)
        befehl->setEnabled(static_cast<bool>(m_sortiertHandler));
    m_sortieren->menuAction()->setEnabled(static_cast<bool>(m_sortiertHandler));
    m_vbTimer->setEnabled(static_cast<bool>(m_timerVorbereitungHandler));
}

// An empty function is allowed and greys the command out again; the same holds for the two setters
// below.
void TFormScheibe::setTimerSchusszeitOeffnen(std::function<void()> handler) {
    m_timerSchusszeitHandler = std::move(handler);
    BefehleFreigeben();
}

void TFormScheibe::setTimerVorbereitungOeffnen(std::function<void()> handler) {
    m_timerVorbereitungHandler = std::move(handler);
    BefehleFreigeben();
}

void TFormScheibe::setSortiertAnzeigen(std::function<void(int, int)> handler) {
    m_sortiertHandler = std::move(handler);
    BefehleFreigeben();
}

QString TFormScheibe::RingeText() const {
    return m_ringe->text();
}

QString TFormScheibe::Statusmeldung() const {
    return m_meldung->text();
}

QString TFormScheibe::MaschinenText() const {
    return m_awmStatus->text();
}

// Searches all descendants by object name, so buttons inside the panels are found too. The result
// is null when no button has that name, and the window keeps ownership.
QPushButton* TFormScheibe::Schaltflaeche(const char* name) const {
    return findChild<QPushButton*>(QLatin1String(name));
}

QAction* TFormScheibe::Befehl(const char* name) const {
    return findChild<QAction*>(QLatin1String(name));
}

// ---- the machine

void TFormScheibe::Warten(int ms) {
    // The default function sleeps in the calling thread, so the window neither repaints nor reacts
    // during the wait. An empty function means no wait at all.
    if (m_warten) m_warten(ms);
}

// A PortError ends here and is only reported, so callers get no sign of failure. Whoever needs to
// know asks Connected() afterwards, as ResetClick does.
void TFormScheibe::Verbinden(TCustomComPort& komponente, bool an) {
    try {
        komponente.SetConnected(an);
    } catch (const serial::PortError& fehler) {
        // The window stays open without a machine; shots can still be typed in the grid.
        m_p.Ausnahme(this, fehler.meldung());
    }
}

// Picks the component from the configured machine type: 0 is the RM III, 1 the RIKA, 2 the SAM.
// Any other number gives null, which callers have to check. The pointer is not owned by the
// caller.
TCustomComPort* TFormScheibe::Komponente() const {
    switch (m_z.Konfiguration.Maschine.MaschinenTyp) {
    case 0:
        return m_rm3.get();
    case 1:
        return m_rika.get();
    case 2:
        return m_sam.get();
    default:
        return nullptr;
    }
}

// Closes the components that are not chosen before it opens the chosen one, since all may be set
// to the same serial port and a port can be held by just one of them. With an unknown machine type
// nothing is touched.
void TFormScheibe::MaschineVerbinden() {
    TCustomComPort* gewaehlt = Komponente();
    if (!gewaehlt) return;
    // The other two let go of the port first.
    const std::array<TCustomComPort*, 3> alle{m_rm3.get(), m_rika.get(), m_sam.get()};
    for (TCustomComPort* k : alle)
        if (k != gewaehlt) Verbinden(*k, false);
    Verbinden(*gewaehlt, true);
}

void TFormScheibe::MaschineTrennen() {
    if (TCustomComPort* k = Komponente()) Verbinden(*k, false);
}

namespace {
// The RM III follows a pistol finalist only when the settings' default target is the pistol
// too; otherwise it keeps the target type it had.
void Rm3Scheibentyp(const Zustand& z, TRm3WinCom& rm3, int i) {
    // An index outside the list counts as type 0. With an elimination final the type is taken from
    // its own list instead, whatever the classic data say.
    int typ = i >= 0 && i < MaxTeilnehmer ? z.WettkampfDaten.Teilnehmer[i].Scheibentyp : 0;
    if (z.Ausscheidung)
        typ = i >= 0 && i < z.Ausscheidung->Anzahl()
                  ? z.Ausscheidung->Teilnehmer[size_t(i)].Scheibentyp
                  : 0;
    if (typ <= 0)
        rm3.Einstellstring().SetScheibentyp(stLGES);
    else if (z.Konfiguration.Maschine.VorgabeScheibentyp == 1)
        rm3.Einstellstring().SetScheibentyp(stLP);
}
} // namespace

// Brings the settings into the component while its port is closed and opens it again only if it
// was open before. After MaschineTrennen it therefore stays closed, and the caller still needs
// MaschineVerbinden, as in FormActivate and ResetClick.
void TFormScheibe::MaschineEinrichten(int i) {
    const TMaschine& m = m_z.Konfiguration.Maschine;
    const QString port = TextLesen(m.ComPort);
    TCustomComPort* komponente = Komponente();
    if (!komponente) return;
    const bool war = komponente->Connected();
    Verbinden(*komponente, false);
    if (m.MaschinenTyp == 0) {
        Rm3Scheibentyp(m_z, *m_rm3, i);
        m_rm3->Einstellstring().SetScheibenaufdruck(m.ScheibendruckerEin != 0);
        m_rm3->Einstellstring().SetScheibentext(TextLesen(m.Drucktext));
    }
    komponente->SetPort(port);
    if (war) Verbinden(*komponente, true);
}

// Adapts the machine to the finalist at the cursor. An open connection is dropped for a moment and
// restored, so a call is not free of effect even when the target type stays the same. The RIKA
// goes back to its first series instead of getting a type; for the SAM there is nothing to do.
void TFormScheibe::ScheibentypAnMaschine(int i) {
    switch (m_z.Konfiguration.Maschine.MaschinenTyp) {
    case 0: {
        const bool war = m_rm3->Connected();
        Verbinden(*m_rm3, false);
        Rm3Scheibentyp(m_z, *m_rm3, i);
        if (war) Verbinden(*m_rm3, true);
        break;
    }
    case 1: {
        const bool war = m_rika->Connected();
        Verbinden(*m_rika, false);
        m_rika->Einstellungen().SetSchuss(sz1);
        m_rika->Einstellungen().SetSerie(1);
        if (war) Verbinden(*m_rika, true);
        break;
    }
    default:
        break;
    }
}

// ---- the display

void TFormScheibe::ListenAufCursor() {
    // The signal blockers below keep these row changes from looking like a choice by the operator.
    // A finalist beyond the list selects row -1, which shows an empty box, while the shot is
    // clamped to the valid rows.
    if (m_z.Ausscheidung) {
        AFListenAufCursor();
        return;
    }
    const QSignalBlocker a(m_comboTln);
    const QSignalBlocker b(m_comboSchuss);
    m_comboTln->setCurrentIndex(m_z.AktTeilnehmer < m_comboTln->count() ? m_z.AktTeilnehmer : -1);
    m_comboSchuss->setCurrentIndex(std::clamp(m_z.AktSchuss, 0, SchussAnzahl - 1));
}

// Replaces the whole working bitmap with a target for finalist i and updates the title. Hits
// painted before are gone afterwards, so callers follow it with EinschuesseZeichnen or AFAnzeigen.
void TFormScheibe::ScheibeWaehlen(int i) {
    if (m_z.Ausscheidung) {
        const Ausscheidungsfinale& f = *m_z.Ausscheidung;
        const int typ = i >= 0 && i < f.Anzahl() ? f.Teilnehmer[size_t(i)].Scheibentyp : 0;
        m_bitmapScheibe = ScheibeFuer(typ > 0);
        m_scheibe->update();
        setWindowTitle(
            FensterTitel(m_z, QStringLiteral("Scheibe %1").arg(ScheibentypName(m_z, typ))));
        return;
    }
    // The qualified name is needed: inside the class the plain one means this method and not the
    // free function.
    m_bitmapScheibe = tarvik::ScheibeWaehlen(m_z, i);
    m_scheibe->update();
    setWindowTitle(ScheibenTitel(m_z, i));
}

// Paints onto whatever the bitmap holds at the moment. Without a preceding ScheibeWaehlen the hits
// of the last position would stay visible among the new ones.
void TFormScheibe::EinschuesseZeichnen() {
    if (m_z.Ausscheidung) {
        AFAnzeigen();
        return;
    }
    QPainter painter(&m_bitmapScheibe);
    const Ringanzeige anzeige =
        tarvik::EinschuesseZeichnen(painter, m_z, m_z.AktTeilnehmer, m_z.AktSchuss,
                                    m_z.Konfiguration.Vorgaben.AlleEinschuesse > 0);
    m_ringe->setText(anzeige.text);
    m_loeschen->setEnabled(anzeige.loeschenFrei);
    m_scheibe->update();
}

// Moves the lists, the target and the machine to the cursor but clears the ring value and paints
// no hits. Callers finish with EinschuesseZeichnen or AFAnzeigen, otherwise the window shows an
// empty target.
void TFormScheibe::PositionAnzeigen() {
    if (m_z.Ausscheidung) {
        // Where the next machine shot goes; once all is fired the cursor stays where it was.
        const AFStelle naechste = NaechsteStelle(*m_z.Ausscheidung, m_folge);
        // Three cases: an open shot takes the cursor; with none left a valid cursor stays; with
        // neither, the first finalist's shot 1 is used, since Teilnehmer counts from 0 and Schuss
        // from 1.
        if (naechste.Gueltig() || !m_afStelle.Gueltig()) m_afStelle = naechste;
        if (!m_afStelle.Gueltig()) m_afStelle = {0, 1};
        AFListenFuellen();
        m_ringe->clear();
        ScheibeWaehlen(m_afStelle.Teilnehmer);
        ScheibentypAnMaschine(m_afStelle.Teilnehmer);
        return;
    }
    // Done before the lists and the target are set, because both are indexed with the cursor.
    CursorNormalisieren(m_z);
    ListenAufCursor();
    m_ringe->clear();
    ScheibeWaehlen(m_z.AktTeilnehmer);
    ScheibentypAnMaschine(m_z.AktTeilnehmer);
    KnoepfeAufCursor();
    m_schussV->setEnabled(true);
}

// The count is limited to the array size before it is compared. With 8 finalists and the cursor on
// index 7, 7 + 1 is not below 8, so the button for the next finalist is disabled. m_schussV is not
// touched here.
void TFormScheibe::KnoepfeAufCursor() {
    const int n = std::clamp(m_z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    m_vorherigerTln->setEnabled(m_z.AktTeilnehmer > 0);
    m_naechsterTln->setEnabled(m_z.AktTeilnehmer + 1 < n);
    m_schussZ->setEnabled(m_z.AktSchuss > 0);
}

void TFormScheibe::Melden(const QString& text) {
    m_meldung->setText(text);
}

// ---- showing and hiding

void TFormScheibe::FormShow() {
    // What the journal holds but the working file lost goes in before the cursor is placed
    // and before the machine is connected.
    SchussprotokollNachtragen();
    m_z.Konfiguration.Maschine.Hundertstel = 0;
    const bool alle = m_z.Konfiguration.Vorgaben.AlleEinschuesse > 0;
    m_alleEinschuesse->setChecked(alle);
    m_aktuellerEinschuss->setChecked(!alle);
    m_reihenfolge->menuAction()->setVisible(m_z.Ausscheidung.has_value());
    // Shoot-off shots ("St16/1") need a wider shot list than the numbers 1 to 15.
    if (auto* schussNr = findChild<QLabel*>(QStringLiteral("StaticText1"))) {
        const bool breit = m_z.Ausscheidung.has_value();
        schussNr->setGeometry(5, 5, breit ? 120 : 180, 35);
        schussNr->setText(breit ? QStringLiteral(" Schuss: ") : QStringLiteral(" Schuss Nr: "));
        m_comboSchuss->setGeometry(breit ? 129 : 189, 5, breit ? 116 : 56, 35);
    }
    // Forgets a cursor from an earlier showing. PositionAnzeigen keeps a valid position when no
    // shot is open, and that one could belong to another final.
    if (m_z.Ausscheidung) m_afStelle = {};
    {
        const QSignalBlocker sperre(m_comboTln);
        m_comboTln->clear();
        if (m_z.Ausscheidung)
            for (const AFTeilnehmer& t : m_z.Ausscheidung->Teilnehmer)
                m_comboTln->addItem(QString::asprintf("%2d ", t.StartNr) + t.Name);
        for (const TTeilnehmerSatz& t : m_z.WettkampfDaten.Teilnehmer) {
            if (m_z.Ausscheidung) break;
            const QString name = TextLesen(t.Name);
            if (!name.isEmpty()) m_comboTln->addItem(QString::asprintf("%2d ", t.StartNr) + name);
        }
    }
    // Overwrites the cursor with the position where the final goes on, so the window does not
    // reopen at the finalist last looked at.
    std::tie(m_z.AktTeilnehmer, m_z.AktSchuss) = FortsetzPosition(m_z);
    PositionAnzeigen();
    const int typ = m_z.Konfiguration.Maschine.MaschinenTyp;
    m_reset->setVisible(typ != 2);
    m_awmStatus->setText(
        QStringLiteral("Auswertmaschine:\n%1\nan %2\n")
            .arg(MaschinenName(typ), TextLesen(m_z.Konfiguration.Maschine.ComPort)));
    // Has to come after PositionAnzeigen, which cleared the ring value and loaded the fresh
    // target.
    EinschuesseZeichnen();
    m_p.WarteCursor(false);
    m_journal.SetPfad(Schussjournal::PfadZu(m_z.ArbeitsdateiPfad));
}

// Closing first makes MaschineEinrichten see a closed port and leave it closed, so the machine is
// opened exactly once, with the settings complete.
void TFormScheibe::FormActivate() {
    MaschineTrennen();
    MaschineEinrichten(m_z.AktTeilnehmer);
    MaschineVerbinden();
}

// Spontaneous events come from the window system, for example when a minimised window is restored.
// They must not reload the journal or reconnect the machine; only a show() from the program does
// that.
void TFormScheibe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    m_meldung->clear();
    FormShow();
    FormActivate();
}

// The counterpart of showEvent: it releases the port, hands the cursor over and writes the
// settings. It also runs when Ausblenden hides the window for a while, not just at closing.
void TFormScheibe::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    MaschineTrennen();
    // The grid opens where the operator stood.
    if (m_z.Ausscheidung && m_afStelle.Gueltig()) {
        m_z.AktTeilnehmer = m_afStelle.Teilnehmer;
        // Turns the elimination cursor, which counts from 1, into the state's shot index from 0:
        // shot 7 becomes 6, and a shoot-off shot at point 16 becomes 15, the index of the point it
        // belongs to.
        m_z.AktSchuss = (m_afStelle.IstStechschuss() ? m_afStelle.Punkt : m_afStelle.Schuss) - 1;
    }
    // Every shot reached the working file when it was stored; the settings (show mode) are
    // written here.
    EinstellungenGeaendert(m_z, m_p);
}

// Returns true only if it really hid the window, and remembers that in m_ausgeblendet. With the
// setting at 0 the window stays visible and no hide or show event occurs.
bool TFormScheibe::Ausblenden() {
    if (m_z.Konfiguration.DialogAusblenden == 0 || !isVisible()) return false;
    m_ausgeblendet = true;
    // QDialog::setVisible(false) would end the exec() this window is shown with.
    QWidget::setVisible(false);
    return true;
}

// Undoes only a hiding done by Ausblenden. The show() runs showEvent, so the journal is looked at
// again, the cursor is placed anew and the machine reconnected.
void TFormScheibe::Einblenden() {
    if (!m_ausgeblendet) return;
    m_ausgeblendet = false;
    show();
}

// ---- keys and navigation

bool TFormScheibe::FormKeyDown(QKeyEvent* taste) {
    // Limited to the size of the participant array, so the F12 branch cannot move the cursor past
    // its end, whatever count the state holds.
    const int n = std::clamp(m_z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    bool benutzt = false;
    // The keys of this window go without Ctrl, Shift or Alt (Ctrl+F12 is the audience
    // display's); the number pad's Del is the same key.
    const bool ohne =
        (taste->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier;
    if (m_z.Ausscheidung && taste->key() != Qt::Key_Escape) {
        // A key with modifiers becomes 0, which matches no case. Escape is left out of this branch
        // and handled further down for both kinds of final.
        switch (ohne ? taste->key() : 0) {
        case Qt::Key_F11:
            AFTeilnehmerSchritt(-1);
            return true;
        case Qt::Key_F12:
            AFTeilnehmerSchritt(1);
            return true;
        case Qt::Key_Delete:
            AFLoeschen();
            return true;
        default:
            return false;
        }
    }
    switch (ohne ? taste->key() : 0) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F11:
        // From index 1 the step gives 0 and from index 0 it gives -1; both end at 0 with the
        // button disabled, so the first finalist cannot be passed.
        if (--m_z.AktTeilnehmer < 1) {
            m_z.AktTeilnehmer = 0;
            m_vorherigerTln->setEnabled(false);
        }
        m_naechsterTln->setEnabled(true);
        benutzt = true;
        break;
    case Qt::Key_F12:
        ++m_z.AktTeilnehmer;
        // With n = 8, the step from 5 to 6 gives 6 + 2 = 8, which is not above 8, and the button
        // stays on. The step to 7 gives 9, so the index is fixed at 7 and the button goes off.
        // Without finalists max() keeps the index at 0.
        if (m_z.AktTeilnehmer + 2 > n) {
            m_z.AktTeilnehmer = std::max(n - 1, 0);
            m_naechsterTln->setEnabled(false);
        }
        m_vorherigerTln->setEnabled(true);
        benutzt = true;
        break;
    case Qt::Key_Delete:
        LoeschenClick();
        return true;
    default:
        break;
    }
    ListenAufCursor();
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
    ScheibentypAnMaschine(m_z.AktTeilnehmer);
    return benutzt;
}

// Follows the same steps as F12: the cursor first, then the target, the hits and at last the
// machine, which must get the type of the new finalist.
void TFormScheibe::NaechsterTlnClick() {
    if (m_z.Ausscheidung) {
        AFTeilnehmerSchritt(1);
        return;
    }
    const int n = std::clamp(m_z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    ++m_z.AktTeilnehmer;
    if (m_z.AktTeilnehmer + 2 > n) {
        m_z.AktTeilnehmer = std::max(n - 1, 0);
        m_naechsterTln->setEnabled(false);
    }
    ListenAufCursor();
    m_vorherigerTln->setEnabled(true);
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
    ScheibentypAnMaschine(m_z.AktTeilnehmer);
}

void TFormScheibe::VorherigerTlnClick() {
    if (m_z.Ausscheidung) {
        AFTeilnehmerSchritt(-1);
        return;
    }
    if (--m_z.AktTeilnehmer <= 0) {
        m_z.AktTeilnehmer = 0;
        m_vorherigerTln->setEnabled(false);
    }
    ListenAufCursor();
    m_naechsterTln->setEnabled(true);
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
    ScheibentypAnMaschine(m_z.AktTeilnehmer);
}

// Only the shot changes, so the machine is not set up again; its target type depends on the
// finalist alone. The picture is still rebuilt, because the marked hit moves.
void TFormScheibe::SchussZClick() {
    if (m_z.Ausscheidung) {
        AFSchussSchritt(-1);
        return;
    }
    if (--m_z.AktSchuss < 1) {
        m_z.AktSchuss = 0;
        m_schussZ->setEnabled(false);
    }
    m_schussV->setEnabled(true);
    ListenAufCursor();
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
}

void TFormScheibe::SchussVClick() {
    if (m_z.Ausscheidung) {
        AFSchussSchritt(1);
        return;
    }
    if (++m_z.AktSchuss > SchussAnzahl - 1) {
        m_z.AktSchuss = SchussAnzahl - 1;
        m_schussV->setEnabled(false);
    }
    m_schussZ->setEnabled(true);
    ListenAufCursor();
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
}

// Connected to activated, which Qt emits for a choice by the operator and not for setCurrentIndex.
// In the elimination final the row is the finalist's index, and a step of 0 clamps and redraws
// without moving further.
void TFormScheibe::ComboBoxTlnChange(int index) {
    if (index < 0) return;
    if (m_z.Ausscheidung) {
        m_afStelle.Teilnehmer = index;
        AFTeilnehmerSchritt(0);
        return;
    }
    m_z.AktTeilnehmer = index;
    KnoepfeAufCursor();
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
    ScheibentypAnMaschine(m_z.AktTeilnehmer);
}

// The entries of m_afSchuesse carry -1 as finalist, since the list is the same for everyone. The
// current finalist is saved before the copy and put back, otherwise the cursor would lose him.
void TFormScheibe::ComboBoxSchussChange(int index) {
    if (index < 0) return;
    if (m_z.Ausscheidung) {
        if (index < int(m_afSchuesse.size())) {
            const int t = m_afStelle.Teilnehmer;
            m_afStelle = m_afSchuesse[size_t(index)];
            m_afStelle.Teilnehmer = t;
        }
        AFSchussSchritt(0);
        return;
    }
    m_z.AktSchuss = index;
    KnoepfeAufCursor();
    m_schussV->setEnabled(m_z.AktSchuss < SchussAnzahl - 1);
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
}

// Removes a shot by zeroing its slot; later shots keep their places. In both kinds of final the
// journal line is written before the file is saved.
void TFormScheibe::LoeschenClick() {
    if (m_z.Ausscheidung) {
        AFLoeschen();
        return;
    }
    const int n = std::clamp(m_z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    const int t = m_z.AktTeilnehmer;
    const int s = m_z.AktSchuss;
    if (t >= 0 && t < n && s >= 0 && s < SchussAnzahl) {
        TSchuss& slot = m_z.WettkampfDaten.Teilnehmer[t].Schuss[s];
        // A copy and not a reference: the slot is cleared next, and the journal needs the old
        // values.
        const TSchuss vorher = slot;
        slot.Ringe = 0;
        slot.X = 0;
        slot.Y = 0;
        slot.LageGueltig = 0;
        // A slot that was already empty gets no journal line and no save. One with 0 rings but a
        // stored position still counts as a shot here.
        if (vorher.Ringe != 0 || vorher.X != 0 || vorher.Y != 0 || vorher.LageGueltig != 0) {
            m_journal.Geloescht(m_z, t, s, vorher);
            FinaleGeaendert(m_z, m_p, Aenderung::Schuss, t, s);
        }
    }
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
    ScheibentypAnMaschine(m_z.AktTeilnehmer);
}

// ---- receiving

void TFormScheibe::SchussSpeichern(const Maschinenschuss& schuss, const QString& maschine,
                                   const QString& text,
                                   const std::function<void(bool)>& quittieren) {
    // Both branches take the acknowledgement as a callback and run it within this call. The
    // elimination final has its own rule for when a record counts as safe, so it is handled
    // completely apart.
    if (m_z.Ausscheidung) {
        AFSchussSpeichern(schuss, maschine, text, quittieren);
        return;
    }
    // Changes only the state in memory and reports what it did: the slot, the values before and
    // after, and whether a machine shot was replaced. The steps below work from this report and do
    // not search for the slot again.
    const Speicherung s = SchussSchreiben(m_z, schuss);
    if (s.keinStechschuss) {
        m_journal.NichtGespeichert(maschine, text, QStringLiteral("kein Stechschuss offen"));
        Melden(QStringLiteral("Schuss nicht zugeordnet: kein Stechschuss offen"));
        return;
    }
    if (!s.gespeichert) {
        m_journal.NichtGespeichert(maschine, text, QStringLiteral("kein Teilnehmer"));
        Melden(QStringLiteral("Schuss nicht gespeichert: es gibt keinen Teilnehmer."));
        // Nothing could ever store it; a machine that kept it would only send it again.
        if (quittieren) quittieren(true);
        return;
    }
    // The record is noted as open before it can be acknowledged, because MaschineQuittiert removes
    // the entry. In the other order the entry would remain, and a later real shot with the same
    // text would be taken for a repeat.
    m_offen.insert(maschine, JournalText(text));
    m_offenWiederholt = false;
    m_offenSlot = s;
    // The journal line first: one synced append, the quickest way to the disk, so the
    // machine hears back long before it would send the shot again. The working file follows.
    const bool imJournal = m_journal.Gespeichert(m_z, maschine, text, s);
    // One acknowledgement per record: with the journal line on disk it is given at once, and the
    // file's result no longer matters for it. If the journal failed, the answer waits for the file
    // and carries its result.
    if (imJournal && quittieren) quittieren(true);
    const bool gesichert = m_sichern(s);
    if (!imJournal && quittieren) quittieren(gesichert);
    if (gesichert && imJournal) m_journal.Gesichert();
    // The display follows after storing and acknowledging, so drawing cannot delay the machine's
    // answer.
    ListenAufCursor();
    KnoepfeAufCursor();
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
    // A notice is about the shot before; the next stored one ends it.
    m_meldung->clear();
    if (s.maschinenschussErsetzt) {
        const QString name = TextLesen(m_z.WettkampfDaten.Teilnehmer[s.teilnehmer].Name);
        Melden(QStringLiteral("Schuss ersetzt: %1, %2: %3 durch %4")
                   .arg(name, SchussBezeichnung(s.schuss),
                        RinganzeigeFuer(s.vorher.Ringe, false).text,
                        RinganzeigeFuer(s.nachher.Ringe, false).text));
    }
}

// Handles a record that is already stored: it adds no shot but tries again to bring the first copy
// to the disk, then acknowledges with the result. Both the comparison in DatenVerarbeiten and the
// RM III component's own detection of repeats lead here.
void TFormScheibe::WiederholungVerarbeiten(TCustomComPort* sender, const QString& maschine,
                                           const QString& text) {
    // While the disk refuses, the machine may send the record many times: one line for them
    // is enough, the others only try to bring the waiting lines to the disk.
    bool sicher = true;
    // The first repeat of a record writes a line in any case. Later ones write one only if nothing
    // waits in the journal; otherwise Nachholen retries the waiting lines, so three repeats during
    // a disk failure add one line and not three.
    if (m_journal.Ausstehend() == 0 || !m_offenWiederholt) {
        m_offenWiederholt = true;
        sicher = m_journal.Wiederholung(maschine, text);
    } else {
        sicher = m_journal.Nachholen();
    }
    // The first copy is stored in memory; it is safe once its journal line or the working
    // file reached the disk, which may only now succeed. The elimination final counts only its
    // own file (its journal lines are not replayed).
    if (m_z.Ausscheidung)
        sicher = FinaleGeaendert(m_z, m_p, Aenderung::Maschinenschuss);
    else if (!sicher)
        sicher = m_sichern(m_offenSlot);
    if (sender) sender->Quittieren(sicher);
}

// The common path for all machines: the text is read according to the machine type and sorted by
// kind. The shot branch returns early because SchussSpeichern or WiederholungVerarbeiten deals
// with the acknowledgement; the other kinds reach the one at the end.
void TFormScheibe::DatenVerarbeiten(TCustomComPort* sender, int maschinenTyp, const QString& text) {
    const QString maschine = MaschinenName(maschinenTyp);
    // Numbers are read with "." whatever the locale, so there is no separator to switch.
    const Lesung l = MaschinentextLesen(maschinenTyp, text);
    switch (l.art) {
    case Lesung::Art::Schuss:
        // The machine sends a record again only when it was never told it arrived; a second
        // real shot with the same value and position comes only after that acknowledgement,
        // which clears m_offen (MaschineQuittiert) before the mailbox hands on anything the
        // machine sent later. So identical real shots both count.
        if (m_offen.value(maschine) == JournalText(text)) {
            WiederholungVerarbeiten(sender, maschine, text);
            return;
        }
        if (l.schuss.Frage) m_p.Spielen(Klang::Frage);
        // The lambda holds a bare pointer to the component. That is enough because it is called
        // before SchussSpeichern returns and is not stored anywhere.
        SchussSpeichern(l.schuss, maschine, text, [sender](bool sicher) {
            if (sender) sender->Quittieren(sicher);
        });
        return;
    case Lesung::Art::Fehler:
        m_journal.Umwandlungsfehler(maschine, text, l.fehler);
        m_p.Ausnahme(this, l.fehler);
        break;
    case Lesung::Art::Neustart:
        m_journal.NichtGespeichert(maschine, text, QStringLiteral("Maschine neu gestartet"));
        // A restarted machine gets the full sequence: close, set up, wait, open.
        // MaschineEinrichten alone would find the port closed and leave it so.
        MaschineTrennen();
        MaschineEinrichten(m_z.AktTeilnehmer);
        Warten(100);
        MaschineVerbinden();
        break;
    case Lesung::Art::KeinSchuss:
        m_journal.NichtGespeichert(maschine, text, {});
        break;
    }
    // A text that stores no shot is taken as it is: sending it again could not change that.
    if (sender) sender->Quittieren(true);
}

void TFormScheibe::Rm3WinCom1Data(TCustomComPort* Sender, const QString& Data) {
    DatenVerarbeiten(Sender, 0, Data);
}

void TFormScheibe::RikaCom1Data(TCustomComPort* Sender, const QString& Data) {
    DatenVerarbeiten(Sender, 1, Data);
}

void TFormScheibe::SamCom1Data(TCustomComPort* Sender, const QString& Data) {
    DatenVerarbeiten(Sender, 2, Data);
}

void TFormScheibe::Rm3WinCom1Wiederholung(TRm3WinCom* Sender, const QString& Data) {
    // Within seconds of the first copy: the machine missed the ACK on the wire, or it came
    // late because the first copy was still being made safe.
    WiederholungVerarbeiten(Sender, MaschinenName(0), Data);
}

// The open entry is removed only if the acknowledged text is the one noted. An acknowledgement for
// some other record, such as one that stored no shot, leaves it in place, so a repeat of the
// stored shot is still recognised.
void TFormScheibe::MaschineQuittiert(TCustomComPort* Sender, const QString& Data) {
    const QString maschine = Sender == m_rm3.get()    ? MaschinenName(0)
                             : Sender == m_rika.get() ? MaschinenName(1)
                                                      : MaschinenName(2);
    if (m_offen.value(maschine) == JournalText(Data)) m_offen.remove(maschine);
    m_journal.Quittiert(maschine, Data);
}

// Replays journal lines that the working file does not have and sets up the recognition of repeats
// for this run. It must run before the port is opened, so that a record sent again by the machine
// meets a filled m_offen.
void TFormScheibe::SchussprotokollNachtragen() {
    if (m_z.ArbeitsdateiPfad.isEmpty()) return;
    m_journal.SetPfad(Schussjournal::PfadZu(m_z.ArbeitsdateiPfad));
    // While lines wait in memory the file is behind this run's own state, which then stays.
    if (!m_journal.Nachholen()) return;
    QByteArray inhalt;
    // The size argument is 256 shifted left by 20 bits, 268435456 bytes. If the read fails, the
    // state stays as it was and no checkpoint is written.
    if (!DateiAnfangLesen(m_journal.Pfad(), qsizetype(256) << 20, inhalt)) return;
    const Nachtrag n = JournalNachtragen(m_z, inhalt);
    // Takes over the records an earlier run stored without seeing them acknowledged. When the
    // machine sends such a record again, DatenVerarbeiten treats it as a repeat and not as a new
    // shot.
    m_offen = n.offen;
    m_offenWiederholt = false;
    // An RM III line whose ACK got lost on the wire comes again within seconds, also into the
    // next run: the component's repeat window starts from the journalled copy.
    if (!n.rm3Zeile.isEmpty() && n.rm3Zeit.isValid() && !m_rm3->Connected()) {
        // The journal has wall clock times, the component its own clock, so only the age is
        // carried over: a line written 2000 ms ago is entered as Jetzt() minus 2000 ms. A negative
        // age, after the system clock was set back, is ignored, as is one beyond the window.
        const qint64 alter = n.rm3Zeit.msecsTo(QDateTime::currentDateTime());
        if (alter >= 0 && alter <= TRm3WinCom::kWiederholungFenster.count())
            m_rm3->SetLetzteZeile(Bytes1252(n.rm3Zeile),
                                  m_rm3->Jetzt() - std::chrono::milliseconds(alter));
    }
    // Nothing was read and nothing refused, so there is neither a line to write nor a checkpoint
    // to set.
    if (!n.gelesen && n.abgelehnt.isEmpty()) return;
    bool gesichert = true;
    for (const Speicherung& s : n.uebernommen) {
        m_journal.Schreiben(QStringLiteral("NACHGETRAGEN"), QStringLiteral("-"),
                            SlotText(m_z, s.teilnehmer, s.schuss) + QStringLiteral(": ") +
                                SchussWerte(s.nachher) + QStringLiteral("; vorher ") +
                                SchussWerte(s.vorher));
    }
    for (const QString& a : n.abgelehnt)
        m_journal.Schreiben(QStringLiteral("NICHT NACHGETRAGEN"), QStringLiteral("-"), a);
    // One save covers all replayed shots and deletions, since they are in the state already; only
    // the last shot is named. If there were just deletions, an empty Speicherung is passed.
    if (!n.uebernommen.isEmpty() || n.geloescht > 0) {
        const Speicherung& letzte = n.uebernommen.isEmpty() ? Speicherung{} : n.uebernommen.last();
        gesichert = m_sichern(letzte);
    }
    // Only a checkpoint the working file really holds ends the part to replay.
    if (gesichert) m_journal.Gesichert();
    // The message appears even if the save failed, because the state in memory has changed either
    // way. Refused lines turn it into a warning, and while this window is not visible its parent
    // owns the message box.
    const QString meldung = NachtragMeldung(m_z, n);
    if (!meldung.isEmpty())
        m_p.Meldung(isVisible() ? this : parentWidget(), meldung, QStringLiteral("Meldung"),
                    n.abgelehnt.isEmpty() ? Symbol::Information : Symbol::Warnung);
}

void TFormScheibe::Rm3WinCom1Error(TCustomComPort*, int) {
    m_p.Meldung(this,
                QStringLiteral("Auswertmaschine RM III an %1 nicht gefunden !")
                    .arg(TextLesen(m_z.Konfiguration.Maschine.ComPort)),
                QStringLiteral("Fehler"), Symbol::Keins);
    MaschineTrennen();
}

// Closes the port before the message opens, so the component is no longer connected while the
// operator reads it. The SAM handler below follows the same order.
void TFormScheibe::RikaCom1Error(TCustomComPort*, int) {
    Verbinden(*m_rika, false);
    m_p.Spielen(Klang::Beep);
    m_p.Meldung(this,
                QStringLiteral("Auswertmaschine RIKA SAG 2\nan %1 nicht gefunden!")
                    .arg(TextLesen(m_z.Konfiguration.Maschine.ComPort)),
                QStringLiteral("Fehler"), Symbol::Keins);
    m_reset->setEnabled(false);
}

void TFormScheibe::SamCom1Error(TCustomComPort*, int) {
    Verbinden(*m_sam, false);
    m_p.Spielen(Klang::Beep);
    m_p.Meldung(this,
                QStringLiteral("Auswertmaschine SAM 4000\nan %1 nicht gefunden!")
                    .arg(TextLesen(m_z.Konfiguration.Maschine.ComPort)),
                QStringLiteral("Fehler"), Symbol::Keins);
    m_reset->setEnabled(false);
}

// ---- the menu

void TFormScheibe::TimerF6Click() {
    // Runs the timer between giving up the port and taking it back; the handler is expected to
    // return when its window is done, as the code after it restores this window. For the RIKA,
    // type 1, the explicit disconnect, wait and reconnect are left out.
    if (!m_timerSchusszeitHandler) return;
    const bool rika = m_z.Konfiguration.Maschine.MaschinenTyp == 1;
    if (!rika) MaschineTrennen();
    // If the setting lets the window really hide, hideEvent closes the port for any machine type
    // and showEvent opens it again in Einblenden. If not, the explicit calls around this do the
    // work for the other machines.
    Ausblenden();
    m_timerSchusszeitHandler();
    if (!rika) Warten(600);
    Einblenden();
    // Shots may have changed the state in the meantime, so the cursor is computed anew instead of
    // returning to the old one.
    std::tie(m_z.AktTeilnehmer, m_z.AktSchuss) = FortsetzPosition(m_z);
    PositionAnzeigen();
    if (!rika) {
        ScheibentypAnMaschine(m_z.AktTeilnehmer);
        MaschineVerbinden();
    }
    EinschuesseZeichnen();
}

// Works like the shot timer: the port is released, the window hidden, and everything is rebuilt
// afterwards. In the classic final the second argument is the shot number counted from 1, so
// AktSchuss 4 is passed as 5.
void TFormScheibe::SortierenClick(int sortierung) {
    if (!m_sortiertHandler) return;
    const bool rika = m_z.Konfiguration.Maschine.MaschinenTyp == 1;
    ScheibeWaehlen(m_z.AktTeilnehmer);
    if (!rika) MaschineTrennen();
    Ausblenden();
    // The elimination final is ranked after the last shot every finalist still in has fired.
    m_sortiertHandler(std::clamp(sortierung, 0, 2),
                      m_z.Ausscheidung ? LetzterVollstaendigerSchuss(*m_z.Ausscheidung)
                                       : m_z.AktSchuss + 1);
    if (!rika) Warten(600);
    Einblenden();
    std::tie(m_z.AktTeilnehmer, m_z.AktSchuss) = FortsetzPosition(m_z);
    PositionAnzeigen();
    if (!rika) MaschineVerbinden();
    EinschuesseZeichnen();
}

void TFormScheibe::VbTimerClick() {
    if (m_timerVorbereitungHandler) m_timerVorbereitungHandler();
}

// Closes the port, applies the settings again, waits and reopens. The wait lies between closing
// and opening, where it gives the device time without a connection.
void TFormScheibe::ResetClick() {
    MaschineTrennen();
    MaschineEinrichten(m_z.AktTeilnehmer);
    Warten(m_z.Konfiguration.Maschine.MaschinenTyp == 2 ? 300 : 100);
    MaschineVerbinden();
    // The acknowledgement says the machine is back; a failed opening has shown its message.
    const TCustomComPort* k = Komponente();
    if (k && k->Connected()) m_p.Spielen(Klang::Standard);
}

// Sets both marks by hand, since Qt has already toggled the clicked one. The choice is kept in the
// configuration, which is written to disk when the window is hidden.
void TFormScheibe::AktuellenEinschussClick() {
    m_aktuellerEinschuss->setChecked(true);
    m_alleEinschuesse->setChecked(false);
    m_z.Konfiguration.Vorgaben.AlleEinschuesse = 0;
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
}

void TFormScheibe::AlleEinschuesseClick() {
    m_aktuellerEinschuss->setChecked(false);
    m_alleEinschuesse->setChecked(true);
    m_z.Konfiguration.Vorgaben.AlleEinschuesse = 1;
    ScheibeWaehlen(m_z.AktTeilnehmer);
    EinschuesseZeichnen();
}

void TFormScheibe::ApplausClick() {
    m_p.WavSpielen(QStringLiteral("applaus.wav"));
}

void TFormScheibe::HilfeClick() {
    m_p.Hilfe(this, HilfeThema);
}

// ---- the elimination final

void TFormScheibe::SetzeStelle(const AFStelle& stelle) {
    // Places the cursor on a given shot and brings lists, target, hits and machine in line with
    // it. The lists come first because a shoot-off shot may need an entry of its own. Without an
    // elimination final the call has no effect.
    if (!m_z.Ausscheidung) return;
    m_afStelle = stelle;
    AFListenFuellen();
    ScheibeWaehlen(m_afStelle.Teilnehmer);
    AFAnzeigen();
    ScheibentypAnMaschine(m_afStelle.Teilnehmer);
}

// Changes which shot counts as the next one; shots already stored are not moved. While the window
// is hidden only the setting and the marks change, and FormShow uses the new order when it places
// the cursor.
void TFormScheibe::SetzeFolge(Serienfolge folge) {
    m_folge = folge;
    m_nachSchuetze->setChecked(folge == Serienfolge::NachSchuetze);
    m_nachSchuss->setChecked(folge == Serienfolge::NachSchuss);
    if (!m_z.Ausscheidung || !isVisible()) return;
    // The next shot follows the new order at once.
    PositionAnzeigen();
    AFAnzeigen();
}

// Rebuilds the shot list from the current standing, since a stored or deleted shot can create or
// settle a tie and so change the shoot-off entries. It needs an elimination final and a cursor
// that is already set.
void TFormScheibe::AFListenFuellen() {
    const Ausscheidungsfinale& f = *m_z.Ausscheidung;
    const AusscheidungsStand st = AktuellerStand(f);
    // The shots as the grid has its columns: shoot-off shots after their point, where a tie
    // needs them.
    m_afSchuesse.clear();
    for (const AFSpalte& spalte : AFSpalten(f, st))
        if (spalte.IstSchuss()) m_afSchuesse.push_back(AFStelleVon(-1, spalte));
    // The cursor may stand on a shoot-off shot that the standing no longer asks for. It gets an
    // entry at the end, so the box can still show where the operator is.
    if (m_afStelle.IstStechschuss() &&
        std::none_of(m_afSchuesse.begin(), m_afSchuesse.end(), [this](const AFStelle& e) {
            return e.Punkt == m_afStelle.Punkt && e.Stechschuss == m_afStelle.Stechschuss;
        }))
        m_afSchuesse.push_back({-1, 0, m_afStelle.Punkt, m_afStelle.Stechschuss});
    // Stechschuss counts from 0 but is shown from 1: point 16 with Stechschuss 0 reads "St16/1".
    // The blocker covers clear() and the refilling, during which the current row changes several
    // times.
    const QSignalBlocker sperre(m_comboSchuss);
    m_comboSchuss->clear();
    for (const AFStelle& e : m_afSchuesse)
        m_comboSchuss->addItem(e.IstStechschuss()
                                   ? QStringLiteral("St%1/%2").arg(e.Punkt).arg(e.Stechschuss + 1)
                                   : QString::number(e.Schuss));
    AFListenAufCursor();
}

void TFormScheibe::AFListenAufCursor() {
    const QSignalBlocker a(m_comboTln);
    const QSignalBlocker b(m_comboSchuss);
    m_comboTln->setCurrentIndex(m_afStelle.Teilnehmer < m_comboTln->count() ? m_afStelle.Teilnehmer
                                                                            : -1);
    // The finalist is left out of the comparison because the entries carry -1 there. Without a
    // match the index stays -1: the box is empty, stepping back is disabled, and stepping forward
    // leads to the first entry.
    int index = -1;
    for (size_t i = 0; i < m_afSchuesse.size(); ++i) {
        const AFStelle& e = m_afSchuesse[i];
        if (e.Schuss == m_afStelle.Schuss && e.Punkt == m_afStelle.Punkt &&
            e.Stechschuss == m_afStelle.Stechschuss)
            index = int(i);
    }
    m_comboSchuss->setCurrentIndex(index);
    const int n = m_z.Ausscheidung->Anzahl();
    m_vorherigerTln->setEnabled(m_afStelle.Teilnehmer > 0);
    m_naechsterTln->setEnabled(m_afStelle.Teilnehmer + 1 < n);
    m_schussZ->setEnabled(index > 0);
    m_schussV->setEnabled(index + 1 < int(m_afSchuesse.size()));
}

// The counterpart of EinschuesseZeichnen for the elimination final, painting onto the target that
// ScheibeWaehlen has just loaded. A cursor without a fired shot gives an empty ring value and
// disables deleting.
void TFormScheibe::AFAnzeigen() {
    const Ausscheidungsfinale& f = *m_z.Ausscheidung;
    const AFStelle& c = m_afStelle;
    const AFSchuss* aktuell = AFSchussAn(f, c);
    const bool pistole = c.Teilnehmer >= 0 && c.Teilnehmer < f.Anzahl() &&
                         f.Teilnehmer[size_t(c.Teilnehmer)].Scheibentyp > 0;
    const bool alle = m_z.Konfiguration.Vorgaben.AlleEinschuesse > 0;
    QPainter painter(&m_bitmapScheibe);
    // With all hits: the competition shots before the cursor, then the one at it on top.
    if (alle && c.Teilnehmer >= 0 && c.Teilnehmer < f.Anzahl()) {
        const AFTeilnehmer& t = f.Teilnehmer[size_t(c.Teilnehmer)];
        // The number of competition shots drawn beneath the current one: on shot 5 it is 4, so
        // indexes 0 to 3. On a shoot-off shot all competition shots are drawn, and the second
        // condition in the loop guards against a cursor beyond the list.
        const int bis = c.IstStechschuss() ? int(t.Schuesse.size()) : c.Schuss - 1;
        for (int s = 0; s < bis && s < int(t.Schuesse.size()); ++s)
            if (t.Schuesse[size_t(s)].LageGueltig && t.Schuesse[size_t(s)].Abgegeben())
                EinschussZeichnen(painter, pistole, t.Schuesse[size_t(s)].X,
                                  t.Schuesse[size_t(s)].Y, EinschussGelb);
    }
    const bool da = aktuell && aktuell->Abgegeben();
    if (da && aktuell->LageGueltig)
        EinschussZeichnen(painter, pistole, aktuell->X, aktuell->Y,
                          alle ? EinschussOrange : EinschussGelb);
    // A 0 is a shot here and shows as one.
    m_ringe->setText(
        da ? QString::asprintf("%d,%d", aktuell->Ringe / 100, (aktuell->Ringe % 100) / 10)
           : QString());
    m_loeschen->setEnabled(da);
    m_scheibe->update();
}

// Keeps the shot and changes only the finalist, limited to the list; with no finalists the index
// stays 0. A step of 0 serves to refresh the window after the index was set directly.
void TFormScheibe::AFTeilnehmerSchritt(int schritt) {
    const int n = m_z.Ausscheidung->Anzahl();
    m_afStelle.Teilnehmer = std::clamp(m_afStelle.Teilnehmer + schritt, 0, std::max(n - 1, 0));
    AFListenAufCursor();
    ScheibeWaehlen(m_afStelle.Teilnehmer);
    AFAnzeigen();
    ScheibentypAnMaschine(m_afStelle.Teilnehmer);
}

// Steps through the entries of the shot box, so after the last competition shot come the shoot-off
// entries. If no row is selected, the index -1 is clamped to 0. An empty list leaves the cursor
// unchanged.
void TFormScheibe::AFSchussSchritt(int schritt) {
    int index = m_comboSchuss->currentIndex() + schritt;
    index = std::clamp(index, 0, std::max(int(m_afSchuesse.size()) - 1, 0));
    if (index < int(m_afSchuesse.size())) {
        const int t = m_afStelle.Teilnehmer;
        m_afStelle = m_afSchuesse[size_t(index)];
        m_afStelle.Teilnehmer = t;
    }
    AFListenAufCursor();
    ScheibeWaehlen(m_afStelle.Teilnehmer);
    AFAnzeigen();
}

void TFormScheibe::AFSchussSpeichern(const Maschinenschuss& schuss, const QString& maschine,
                                     const QString& text,
                                     const std::function<void(bool)>& quittieren) {
    // The cursor and the order of the series go in together, and the result names the place really
    // used. That place can differ from the cursor, so everything below works with s.stelle.
    const AFSpeicherung s = AusscheidungsschussSpeichern(m_z, m_afStelle, m_folge, schuss, maschine,
                                                         QDateTime::currentDateTime());
    if (!s.gespeichert) {
        m_journal.NichtGespeichert(maschine, text, QStringLiteral("kein offener Schuss"));
        Melden(
            QStringLiteral("Schuss nicht gespeichert: kein Schütze hat noch einen Schuss offen."));
        // Nothing could ever store it; a machine that kept it would only send it again.
        if (quittieren) quittieren(true);
        return;
    }
    m_offen.insert(maschine, JournalText(text));
    m_offenWiederholt = false;
    // The final's file is the store of this kind: the machine is told once the shot's
    // transaction is committed there; the journal line before it is its trace. A shot that
    // could not be committed is not acknowledged, and its repeat tries again.
    const bool imJournal = AFGespeichertJournalieren(m_journal, *m_z.Ausscheidung, maschine, text, s);
    const bool gesichert = FinaleGeaendert(m_z, m_p, Aenderung::Maschinenschuss, s.stelle.Teilnehmer,
                                           AenderungsSchuss(s.stelle));
    if (quittieren) quittieren(gesichert);
    if (gesichert && imJournal) m_journal.Gesichert();
    // The cursor shows the shot just stored; the next one moves on from it.
    m_afStelle = s.stelle;
    AFListenFuellen();
    ScheibeWaehlen(m_afStelle.Teilnehmer);
    AFAnzeigen();
    // A replacement is reported with both values; any other stored shot clears the notice, so the
    // label does not keep text about an earlier one.
    if (s.maschinenschussErsetzt)
        Melden(QStringLiteral("Schuss ersetzt: %1, %2: %3 durch %4")
                   .arg(m_z.Ausscheidung->Teilnehmer[size_t(s.stelle.Teilnehmer)].Name,
                        AFStellenText(s.stelle), RinganzeigeFuer(s.vorher.Ringe, false).text,
                        RinganzeigeFuer(s.nachher.Ringe, false).text));
    else if (s.stelle.Teilnehmer >= 0)
        Melden({});
}

// Overwrites the shot at the cursor with an empty one and saves. If nothing was fired there, only
// the picture is drawn again, without a journal line or a write.
void TFormScheibe::AFLoeschen() {
    Ausscheidungsfinale& f = *m_z.Ausscheidung;
    const AFSchuss* dort = AFSchussAn(f, m_afStelle);
    if (dort && dort->Abgegeben()) {
        // Copied before the overwriting, because dort can point at the very entry that
        // SchussAnStelle replaces, and the journal still needs the old values.
        const AFSchuss vorher = *dort;
        // The empty shot is not without a trace: it carries the time of the deletion and, in
        // Ersetzt, the old ring value. Deleting a 1047 leaves 1047 there.
        AFSchuss leer;
        leer.Zeit = QDateTime::currentDateTime();
        leer.Ersetzt = vorher.Ringe;
        SchussAnStelle(f, m_afStelle, leer);
        AFGeloeschtJournalieren(m_journal, f, m_afStelle, vorher);
        FinaleGeaendert(m_z, m_p, Aenderung::Schuss, m_afStelle.Teilnehmer,
                        AenderungsSchuss(m_afStelle));
    }
    ScheibeWaehlen(m_afStelle.Teilnehmer);
    AFAnzeigen();
}

} // namespace tarvik
