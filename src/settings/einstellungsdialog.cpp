/*
 * Lets the operator edit the stored configuration and try out the ring-reading machine on a serial
 * port. The constructor builds the controls and wires them; each time the program shows the
 * dialog, FormShow loads them from m_z.Konfiguration and remembers the loaded texts and colours.
 * BitBtnOKClick carries the controls back, saves the files and reports the change, while reject
 * restores the two colours, which are written as soon as they are picked. Machine test and search
 * both go through Pruefen, which runs the work on a second thread and keeps the window alive with
 * a nested event loop. While that loop runs, m_pruefungLaeuft blocks OK, cancel and a second
 * probe.
 */
#include "einstellungsdialog.h"

#include "briefkasten.h"
#include "maschinensuche.h"
#include "serial/port.h"

#include "core/aenderungen.h"
#include "core/konfiguration.h"
#include "core/oberflaeche.h"
#include "core/text1252.h"
#include "participants/schrift.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

namespace tarvik {

namespace {

using namespace std::chrono_literals;

// How often a cancelled probe is told again to stop: a stop that came just before the port
// was opened is forgotten by the open.
constexpr auto kNachhaken = 20ms;

// A masked field of `stellen` digits with blanks.
QLineEdit* ZiffernFeld(int stellen, QWidget* eltern) {
    // Blanks and an empty field pass the validator, and so does any number of the right length.
    // The permitted range is applied only when OK reads the text through MaskenZahl.
    auto* feld = new QLineEdit(eltern);
    feld->setMaxLength(stellen);
    feld->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,%1}").arg(stellen)), feld));
    return feld;
}

// Port names as typed: a full device path loses its "/dev/" (the port layer adds it again),
// and the name never grows beyond what the settings field holds, except a longer stored name,
// which may only be shortened.
class PortValidator : public QValidator {
public:
    using QValidator::QValidator;
    // PortlisteFuellen raises this when the stored name is longer than the settings field,
    // otherwise such a name could not be edited at all.
    int maximum = TFormEinstellungenTimer::kPortMax;

    // Both arguments are in and out: the text is changed in place while the operator types or
    // pastes. Pasting "/dev/ttyUSB0" with the cursor at 12 leaves "ttyUSB0" with the cursor at 7.
    // The length is measured after the prefix is gone, so a full path is not refused for its five
    // extra characters. An empty name is acceptable.
    State validate(QString& eingabe, int& stelle) const override {
        static const QString dev = QStringLiteral("/dev/");
        if (eingabe.startsWith(dev)) {
            eingabe.remove(0, dev.size());
            // A cursor that stood inside the removed prefix would become negative, so it stops at
            // 0.
            stelle = std::max(0, stelle - int(dev.size()));
        }
        return eingabe.size() > maximum ? Invalid : Acceptable;
    }
};

// Writes a text field unless it still holds what was loaded: a stored text longer than the
// field's width stays byte for byte as long as the operator does not change it.
template <std::size_t N>
void TextUebernehmen(char (&feld)[N], const QString& text, const QString& geladen) {
    // Both conditions are needed. The text may be unchanged while the field holds something else:
    // the title is loaded from the application name and not from this field, and then the field
    // has to be written.
    if (text == geladen && TextLesen(feld) == geladen) return;
    TextSchreiben(feld, text);
}

// The entry of a port name: the same name, else the same name in other case ("com3").
int PortIndex(const QStringList& ports, const QString& name) {
    // The exact name is looked for first, so that an entry differing only in case and standing
    // earlier in the list does not win over it. Returns -1 when neither search finds the name.
    const int gleich = int(ports.indexOf(name));
    if (gleich >= 0) return gleich;
    for (int i = 0; i < ports.size(); ++i)
        if (ports[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Narrows to the 8-bit fields of the configuration by saturating instead of wrapping: 200 becomes
// 127, and -1 for "no selection" stays -1.
int8_t Klein(int wert) {
    return static_cast<int8_t>(std::clamp(wert, -128, 127));
}

// The labels sit at fixed positions without a layout, so the size has to be fitted to the text by
// hand. The label belongs to its parent; the pointer is returned so that callers can set a buddy
// or disable it.
QLabel* Beschriftung(const QString& text, QWidget* eltern, int x, int y) {
    auto* l = new QLabel(text, eltern);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

// What the worker of a probe and the dialog share.
struct TFormEinstellungenTimer::Pruefung {
    // Atomic because the GUI thread sets it while the worker is running. The search receives its
    // address and can end between two probes; the single test is stopped through the ports alone.
    std::atomic<bool> abbruch{false};
    // Called on the worker before each probe; shows type and port in the progress dialog.
    std::function<void(int typ, const QString& port)> probe;
};

// A clickable colour swatch. It only shows a colour and emits Geklickt; choosing and storing the
// colour is up to the dialog.
FarbFeld::FarbFeld(QWidget* eltern) : QWidget(eltern) {
    setCursor(Qt::PointingHandCursor);
}

void FarbFeld::SetzeFarbe(const QColor& farbe) {
    m_farbe = farbe;
    update();
}

// The one pixel wide pen is centred on the outline, so the rectangle is pulled in by half a pixel
// on each side. Without that, half of the line would fall outside the widget and be cut off.
void FarbFeld::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(QPen(Qt::black, 1));
    maler.setBrush(m_farbe);
    maler.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// Counts as a click only if the left button is released inside the swatch, so the operator can
// still back out by dragging away before letting go.
void FarbFeld::mouseReleaseEvent(QMouseEvent* ereignis) {
    if (ereignis->button() == Qt::LeftButton && rect().contains(ereignis->position().toPoint()))
        Q_EMIT Geklickt();
}

// The position in this list is the machine type: FormShow selects the entry by MaschinenTyp and OK
// stores the index again. Reordering the entries would change the meaning of files already saved.
const QStringList& TFormEinstellungenTimer::MaschinenNamen() {
    static const QStringList namen{QStringLiteral("Disag RMIII mit  Win-Startdiskette"),
                                   QStringLiteral("Rika SAG2, V2.01"), QStringLiteral("SAM 4000")};
    return namen;
}

// The position is stored in TimerTon, with 10 added for the audio signal. The list therefore has
// room for exactly these ten entries: an eleventh with "Beep" would be stored as 10, which already
// means the first entry with the audio signal.
const QStringList& TFormEinstellungenTimer::TonZeitpunkte() {
    static const QStringList namen{
        QStringLiteral("jede Sekunde"),
        QStringLiteral("alle vollen 5 Sekunden"),
        QStringLiteral("alle vollen 10 Sekunden"),
        QStringLiteral("die letzten 10 Sekunden jede Sekunde"),
        QStringLiteral("die letzten 5 Sekunden jede Sekunde"),
        QStringLiteral("die letzen 3 Sekunden jede Sekunde"),
        QStringLiteral("alle vollen 10 Sek. + die letzten 5 Sek."),
        QStringLiteral("alle vollen 10 Sek. + die letzten 3 Sek."),
        QStringLiteral("bei 0 Sekunden"),
        QStringLiteral("kein Ton"),
    };
    return namen;
}

// Builds the controls without values; those come from FormShow. With these window flags the title
// bar has no close button, so the operator leaves through OK, "Abbrechen" or Escape. Every control
// has a Qt parent that deletes it, and the three machine objects are members that live as long as
// the dialog. The port source starts as the system's list and can be replaced before showing.
TFormEinstellungenTimer::TFormEinstellungenTimer(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_z(z), m_p(p),
      m_schnittstellen(&SystemSchnittstellen), m_rm3WinCom1(this), m_rikaCom1(this),
      m_samCom1(this) {
    setObjectName(QStringLiteral("FormEinstellungenTimer"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setFont(FensterSchrift());
    // All geometry below is absolute within this size or within the enclosing group box. A control
    // that grows needs its neighbours moved by hand.
    setFixedSize(519, 468);

    // Left column.
    auto* gTitel = new QGroupBox(QStringLiteral("Programmtitel"), this);
    gTitel->setGeometry(5, 5, 253, 46);
    m_editPrgTitel = new QLineEdit(gTitel);
    m_editPrgTitel->setObjectName(QStringLiteral("EditPrgTitel"));
    m_editPrgTitel->setGeometry(8, 19, 237, 21);
    m_editPrgTitel->setMaxLength(kTitelMax);

    auto* gStart = new QGroupBox(QStringLiteral("Startseite"), this);
    gStart->setGeometry(5, 56, 253, 88);
    m_shape1 = new FarbFeld(gStart);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setGeometry(8, 20, 34, 22);
    Beschriftung(QStringLiteral("Hintergrundfarbe"), gStart, 48, 24);
    m_shape2 = new FarbFeld(gStart);
    m_shape2->setObjectName(QStringLiteral("Shape2"));
    m_shape2->setGeometry(140, 20, 34, 22);
    Beschriftung(QStringLiteral("Schriftfarbe"), gStart, 180, 24);
    m_maskEdit1 = ZiffernFeld(2, gStart);
    m_maskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    m_maskEdit1->setGeometry(8, 54, 34, 21);
    m_maskEdit1->setToolTip(QStringLiteral("Schriftgrösse für Text auf Startseite = Kopfzeilen"));
    Beschriftung(QStringLiteral("Schriftgröße in Pixel (8-99)"), gStart, 48, 57)
        ->setBuddy(m_maskEdit1);

    auto* gDialog = new QGroupBox(QStringLiteral("Bei Dialogaufruf"), this);
    gDialog->setGeometry(5, 149, 253, 34);
    m_checkBoxDialogaufruf = new QCheckBox(QStringLiteral("vorheriger Dialog unsichtbar"), gDialog);
    m_checkBoxDialogaufruf->setObjectName(QStringLiteral("CheckBoxDialogaufruf"));
    m_checkBoxDialogaufruf->setGeometry(8, 16, 237, 16);

    auto* gVorgabe = new QGroupBox(QStringLiteral("Vorgabe für Teilnehmer Neu"), this);
    gVorgabe->setGeometry(5, 187, 253, 88);
    Beschriftung(QStringLiteral("Scheibentyp"), gVorgabe, 8, 21);
    m_comboScheibe = new QComboBox(gVorgabe);
    m_comboScheibe->setObjectName(QStringLiteral("ComboScheibe"));
    m_comboScheibe->setGeometry(140, 17, 105, 21);
    m_comboScheibe->setToolTip(QStringLiteral("Vorgabe Scheibentyp bei 'Teilnehmer Neu'"));
    Beschriftung(QStringLiteral("Schussanzahl Vorkampf"), gVorgabe, 8, 45);
    m_maskEditSchussVK = ZiffernFeld(3, gVorgabe);
    m_maskEditSchussVK->setObjectName(QStringLiteral("MaskEditSchussVK"));
    m_maskEditSchussVK->setGeometry(140, 41, 40, 21);
    m_maskEditSchussVK->setToolTip(
        QStringLiteral("Vorgabe Schussanzahl Vorkampf für 'Teilnehmer Neu' "));
    m_checkBoxAutoSchnitt =
        new QCheckBox(QStringLiteral("Ringschnitt auto&matisch berechnen"), gVorgabe);
    m_checkBoxAutoSchnitt->setObjectName(QStringLiteral("CheckBoxAutoSchnittBerechnen"));
    m_checkBoxAutoSchnitt->setGeometry(8, 67, 237, 17);
    m_checkBoxAutoSchnitt->setToolTip(
        QStringLiteral("Vorgabe automatische Ringschnittberechnung bei 'Teilnehmer Neu'"));

    auto* gMaschine = new QGroupBox(QStringLiteral("Ringlesemaschine"), this);
    gMaschine->setGeometry(5, 280, 253, 150);
    Beschriftung(QStringLiteral("Typ"), gMaschine, 8, 21);
    m_comboBoxAWM = new QComboBox(gMaschine);
    m_comboBoxAWM->setObjectName(QStringLiteral("ComboBoxAWM"));
    m_comboBoxAWM->setGeometry(40, 17, 207, 21);
    m_comboBoxAWM->addItems(MaschinenNamen());
    m_comboBoxAWM->setToolTip(QStringLiteral("verwendete Ringlesemaschine wählen"));
    Beschriftung(QStringLiteral("Schnittstelle"), gMaschine, 8, 47);
    m_comboBoxComNr = new QComboBox(gMaschine);
    m_comboBoxComNr->setObjectName(QStringLiteral("ComboBoxComNr"));
    m_comboBoxComNr->setGeometry(70, 43, 100, 21);
    m_comboBoxComNr->setEditable(true);
    // A typed port does not become an entry of the list. The machine test uses the typed text, but
    // the search goes through the entries and so does not try it.
    m_comboBoxComNr->setInsertPolicy(QComboBox::NoInsert);
    // Kept as a member because PortlisteFuellen adjusts its maximum on each load.
    m_portPruefer = new PortValidator(m_comboBoxComNr);
    m_comboBoxComNr->setValidator(m_portPruefer);
    m_comboBoxComNr->setToolTip(
        QStringLiteral("Schnittstelle der Ringlesemaschine wählen oder eintippen"));
    // The printer group lies over the lower part of the machine group.
    m_groupBoxDrucker = new QGroupBox(QStringLiteral("Scheibendrucker"), gMaschine);
    m_groupBoxDrucker->setObjectName(QStringLiteral("GroupBoxDrucker"));
    m_groupBoxDrucker->setGeometry(7, 73, 146, 70);
    m_checkBoxDruckerEinAus = new QCheckBox(QStringLiteral("&Drucker Ein"), m_groupBoxDrucker);
    m_checkBoxDruckerEinAus->setObjectName(QStringLiteral("CheckBoxDruckerEinAus"));
    m_checkBoxDruckerEinAus->setGeometry(8, 20, 130, 17);
    m_checkBoxDruckerEinAus->setToolTip(
        QStringLiteral("Drucker der Auswertmaschine Ein/Ausschalten"));
    m_labelDrucktext = Beschriftung(QStringLiteral("Zusatztext"), m_groupBoxDrucker, 8, 45);
    m_editDrucktext = new QLineEdit(m_groupBoxDrucker);
    m_editDrucktext->setObjectName(QStringLiteral("EditDrucktext"));
    m_editDrucktext->setGeometry(66, 41, 72, 21);
    m_editDrucktext->setMaxLength(kDrucktextMax);
    m_editDrucktext->setToolTip(QStringLiteral("Zusatztext für Scheibenaufdruck (max 10 Zeichen)"));
    m_labelDrucktext->setBuddy(m_editDrucktext);
    m_buttonReset = new QPushButton(QStringLiteral("Maschinentest"), gMaschine);
    m_buttonReset->setObjectName(QStringLiteral("ButtonReset"));
    m_buttonReset->setGeometry(158, 84, 89, 25);
    m_buttonMaschinensuche = new QPushButton(QStringLiteral("Maschine suchen"), gMaschine);
    m_buttonMaschinensuche->setObjectName(QStringLiteral("ButtonMaschinensuche"));
    m_buttonMaschinensuche->setGeometry(158, 114, 89, 25);

    // Right column.
    auto* gVb = new QGroupBox(QStringLiteral("Timer Vorbereitungszeit"), this);
    gVb->setGeometry(264, 5, 250, 46);
    m_maskEditVbZeit = ZiffernFeld(2, gVb);
    m_maskEditVbZeit->setObjectName(QStringLiteral("MaskEditVbZeit"));
    m_maskEditVbZeit->setGeometry(8, 19, 34, 21);
    m_maskEditVbZeit->setToolTip(QStringLiteral("Startwert der Vorbereitungszeit"));
    Beschriftung(QStringLiteral("Minuten (1-30)"), gVb, 48, 22)->setBuddy(m_maskEditVbZeit);

    auto* gTimer = new QGroupBox(QStringLiteral("Timer Schusszeit"), this);
    gTimer->setGeometry(263, 56, 251, 166);
    m_checkBoxAufrufStart = new QCheckBox(QStringLiteral("mit Aufruf starten"), gTimer);
    m_checkBoxAufrufStart->setObjectName(QStringLiteral("CheckBoxAufrufStart"));
    m_checkBoxAufrufStart->setGeometry(8, 18, 237, 17);
    m_checkBoxAufrufAnzeige =
        new QCheckBox(QStringLiteral("bei Aufruf Startwert anzeigen"), gTimer);
    m_checkBoxAufrufAnzeige->setObjectName(QStringLiteral("CheckBoxAufrufAnzeige"));
    m_checkBoxAufrufAnzeige->setGeometry(8, 36, 237, 17);
    m_checkBoxAufrufSchussnr =
        new QCheckBox(QStringLiteral("bei Aufruf nächste Schussnummer anzeigen"), gTimer);
    m_checkBoxAufrufSchussnr->setObjectName(QStringLiteral("CheckBoxAufrufSchussnr"));
    m_checkBoxAufrufSchussnr->setGeometry(8, 54, 237, 17);
    m_maskEditTimerStartWert = ZiffernFeld(2, gTimer);
    m_maskEditTimerStartWert->setObjectName(QStringLiteral("MaskEditTimerStartWert"));
    m_maskEditTimerStartWert->setGeometry(8, 74, 34, 21);
    m_maskEditTimerStartWert->setToolTip(QStringLiteral("Startwert der Sekundenanzeige"));
    Beschriftung(QStringLiteral("Startwert in Sekunden (10-99)"), gTimer, 48, 77)
        ->setBuddy(m_maskEditTimerStartWert);
    Beschriftung(QStringLiteral("Ton"), gTimer, 8, 100);
    m_comboBoxTimerTon = new QComboBox(gTimer);
    m_comboBoxTimerTon->setObjectName(QStringLiteral("ComboBoxTimerTon"));
    m_comboBoxTimerTon->setGeometry(8, 115, 237, 21);
    m_comboBoxTimerTon->addItems(TonZeitpunkte());
    m_comboBoxTimerTon->setMaxVisibleItems(10);
    m_comboBoxTimerTon->setToolTip(QStringLiteral("Einstellung des Ton- Zeitpunkts"));
    m_radioButtonBeep = new QRadioButton(QStringLiteral("Beep"), gTimer);
    m_radioButtonBeep->setObjectName(QStringLiteral("RadioButtonBeep"));
    m_radioButtonBeep->setGeometry(8, 143, 70, 17);
    m_radioButtonBeep->setToolTip(QStringLiteral("Standard-Beep"));
    m_radioButtonStdSignal = new QRadioButton(QStringLiteral("Audio-Standardsignal"), gTimer);
    m_radioButtonStdSignal->setObjectName(QStringLiteral("RadioButtonStdSignal"));
    m_radioButtonStdSignal->setGeometry(90, 143, 155, 17);
    m_radioButtonStdSignal->setToolTip(
        QStringLiteral("unter Windows-Systemsteuerung gewähltes Audio-Standardsignal"));

    // Builds a box of radio buttons whose ids are their positions, 0 upwards. These ids are the
    // values stored in the configuration, so the order of the texts is part of the file format.
    // With three entries the buttons stand at 20, 44 and 68 within the height of 98.
    auto radioGruppe = [this](const QString& titel, const QString& name, int top,
                              const QStringList& wahl, const QString& hinweis) {
        auto* g = new QGroupBox(titel, this);
        g->setObjectName(name);
        g->setGeometry(263, top, 251, 98);
        g->setToolTip(hinweis);
        auto* gruppe = new QButtonGroup(g);
        for (int i = 0; i < wahl.size(); ++i) {
            auto* r = new QRadioButton(wahl[i], g);
            r->setGeometry(8, 20 + i * 24, 237, 17);
            gruppe->addButton(r, i);
        }
        return gruppe;
    };
    m_radioGroupSAF9 = radioGruppe(
        QStringLiteral("Anzeige sortierte Ausgabe"), QStringLiteral("RadioGroupSAF9"), 227,
        {QStringLiteral("&zuletzt gewählte Ausgabe"), QStringLiteral("immer zuerst &Tabelle"),
         QStringLiteral("immer zuerst &Grafik")},
        QStringLiteral("Reaktion bei  Aufruf 'Sortierte Ausgabe' (F9) einstellen"));
    m_radioGroupAnzgGrafik = radioGruppe(QStringLiteral("Erstaufruf Grafikausgabe"),
                                         QStringLiteral("RadioGroupAnzgGrafik"), 330,
                                         {QStringLiteral("sofort alle &Ränge anzeigen"),
                                          QStringLiteral("vorerst nur &ersten Rang anzeigen"),
                                          QStringLiteral("vorerst nur &letzten Rang anzeigen")},
                                         QStringLiteral("Art der Grafikanzeige einstellen"));

    m_bitBtnOK = new QPushButton(QStringLiteral("O&K"), this);
    m_bitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    m_bitBtnOK->setGeometry(142, 436, 75, 25);
    m_buttonHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    m_buttonHilfe->setObjectName(QStringLiteral("ButtonHilfe"));
    m_buttonHilfe->setGeometry(224, 436, 75, 25);
    m_buttonAbbrechen = new QPushButton(QStringLiteral("A&bbrechen"), this);
    m_buttonAbbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    m_buttonAbbrechen->setGeometry(304, 436, 75, 25);

    // This has to come after the last button has been created, because it reaches only the buttons
    // that exist now. In a dialog Qt makes push buttons auto-default unless told otherwise.
    const auto knoepfe = findChildren<QPushButton*>();
    for (QPushButton* b : knoepfe) {
        // Enter moves on to the next control; it never presses a button.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Tab order: the left column from the top, then the right one, then the buttons.
    const QList<QWidget*> reihenfolge{m_editPrgTitel,
                                      m_maskEdit1,
                                      m_checkBoxDialogaufruf,
                                      m_comboScheibe,
                                      m_maskEditSchussVK,
                                      m_checkBoxAutoSchnitt,
                                      m_comboBoxAWM,
                                      m_comboBoxComNr,
                                      m_checkBoxDruckerEinAus,
                                      m_editDrucktext,
                                      m_buttonReset,
                                      m_buttonMaschinensuche,
                                      m_maskEditVbZeit,
                                      m_checkBoxAufrufStart,
                                      m_checkBoxAufrufAnzeige,
                                      m_checkBoxAufrufSchussnr,
                                      m_maskEditTimerStartWert,
                                      m_comboBoxTimerTon,
                                      m_radioButtonBeep,
                                      m_radioButtonStdSignal,
                                      m_radioGroupSAF9->button(0),
                                      m_radioGroupAnzgGrafik->button(0),
                                      m_bitBtnOK,
                                      m_buttonHilfe,
                                      m_buttonAbbrechen};
    // The chain is linked pair by pair from the front, since each call places its second widget
    // behind its first. Each radio group takes part with its first button only; the arrow keys
    // move between the buttons of a group.
    for (int i = 1; i < reihenfolge.size(); ++i)
        setTabOrder(reihenfolge[i - 1], reihenfolge[i]);

    connect(m_bitBtnOK, &QPushButton::clicked, this, &TFormEinstellungenTimer::BitBtnOKClick);
    connect(m_buttonAbbrechen, &QPushButton::clicked, this,
            &TFormEinstellungenTimer::ButtonAbbrechenClick);
    connect(m_buttonHilfe, &QPushButton::clicked, this, [this] { m_p.Hilfe(this, 20); });
    connect(m_buttonReset, &QPushButton::clicked, this, &TFormEinstellungenTimer::ButtonResetClick);
    connect(m_buttonMaschinensuche, &QPushButton::clicked, this,
            &TFormEinstellungenTimer::ButtonMaschinensucheClick);
    // This signal also comes when the program changes the index, so a machine found by the search
    // updates the printer controls without a further call.
    connect(m_comboBoxAWM, &QComboBox::currentIndexChanged, this,
            &TFormEinstellungenTimer::ComboBoxAWMChange);
    // clicked, not toggled: only the operator's clicks follow the rules.
    connect(m_checkBoxAufrufStart, &QCheckBox::clicked, this,
            &TFormEinstellungenTimer::CheckBoxAufrufStartClick);
    connect(m_checkBoxAufrufAnzeige, &QCheckBox::clicked, this,
            &TFormEinstellungenTimer::CheckBoxAufrufAnzeigeClick);
    connect(m_checkBoxAufrufSchussnr, &QCheckBox::clicked, this,
            &TFormEinstellungenTimer::CheckBoxAufrufSchussnrClick);
    connect(m_shape1, &FarbFeld::Geklickt, this, &TFormEinstellungenTimer::Shape1MouseUp);
    connect(m_shape2, &FarbFeld::Geklickt, this, &TFormEinstellungenTimer::Shape2MouseUp);

    // The dialog sees Enter and F1 before the control that has the focus.
    const auto kinder = findChildren<QWidget*>();
    // The search is recursive and so includes inner widgets such as the edit line of the port
    // list. It has to stay at the end: a control created later would see Enter and F1 itself.
    for (QWidget* w : kinder)
        w->installEventFilter(this);
}

TFormEinstellungenTimer::~TFormEinstellungenTimer() = default;

// Takes effect the next time the list is filled, that is when the dialog is next shown. An empty
// function is allowed and gives a list without system ports.
void TFormEinstellungenTimer::SetzeSchnittstellenQuelle(std::function<QStringList()> quelle) {
    m_schnittstellen = std::move(quelle);
}

void TFormEinstellungenTimer::showEvent(QShowEvent* ereignis) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading then would throw away what the operator has typed. FormShow runs before
    // the base class so that the controls are filled when the window appears.
    if (!ereignis->spontaneous()) FormShow();
    QDialog::showEvent(ereignis);
}

// Loads everything anew from the configuration, so input from an earlier, cancelled showing does
// not survive. Values that no list entry or radio button stands for leave that control without a
// selection, and OK then keeps the stored value.
void TFormEinstellungenTimer::FormShow() {
    const TKonfiguration& k = m_z.Konfiguration;
    setWindowTitle(FensterTitel(m_z, QStringLiteral("Einstellungen")));

    m_geladenerTitel = QCoreApplication::applicationName();
    // The limit is set before the text, because QLineEdit cuts a text to the limit in force. It is
    // computed on each load, so a long title raises it only as long as that title is in use.
    m_editPrgTitel->setMaxLength(std::max<int>(kTitelMax, int(m_geladenerTitel.size())));
    m_editPrgTitel->setText(m_geladenerTitel);
    m_editPrgTitel->setCursorPosition(0);

    // Both colours are remembered here because the swatches write into the configuration at once;
    // reject needs them to go back.
    m_alteHintergrundfarbe = k.Hintergrundfarbe;
    m_alteSchriftfarbe = k.Schriftfarbe;
    m_shape1->SetzeFarbe(FarbeAusWert(k.Hintergrundfarbe));
    m_shape2->SetzeFarbe(FarbeAusWert(k.Schriftfarbe));
    m_maskEdit1->setText(QString::asprintf("%d", k.Schriftgroesse));
    m_checkBoxDialogaufruf->setChecked(k.DialogAusblenden != 0);

    PortlisteFuellen();
    m_comboBoxAWM->setCurrentIndex(
        k.Maschine.MaschinenTyp < m_comboBoxAWM->count() ? k.Maschine.MaschinenTyp : -1);
    // Only the value 1 counts as switched on, unlike the flags around it, where anything but 0
    // does.
    m_checkBoxDruckerEinAus->setChecked(k.Maschine.ScheibendruckerEin == 1);
    m_geladenerDrucktext = TextLesen(k.Maschine.Drucktext);
    m_editDrucktext->setMaxLength(std::max<int>(kDrucktextMax, int(m_geladenerDrucktext.size())));
    m_editDrucktext->setText(m_geladenerDrucktext);
    m_editDrucktext->setCursorPosition(0);
    // Called explicitly because setting the same index again sends no change signal, and the
    // printer controls would then keep the state they had before.
    Druckersteuerung();

    // A number from the file wider than the mask is shown whole rather than cut.
    const QString schuesse = QString::number(k.Vorgaben.VorgabeSchussanzahl);
    m_maskEditSchussVK->setMaxLength(std::max<int>(3, int(schuesse.size())));
    m_maskEditSchussVK->setText(schuesse);
    m_checkBoxAutoSchnitt->setChecked(k.Vorgaben.AutoSchnitt > 0);
    // The target names belong to the state and may have changed since the last showing, so the
    // list is filled again each time.
    m_comboScheibe->clear();
    m_comboScheibe->addItems(m_z.ScheibentypNamen);
    m_comboScheibe->setCurrentIndex(k.Maschine.VorgabeScheibentyp < m_comboScheibe->count()
                                        ? k.Maschine.VorgabeScheibentyp
                                        : -1);
    m_maskEditVbZeit->setText(QString::asprintf("%d", k.VorbereitungMinuten));

    m_checkBoxAufrufStart->setChecked(k.TimerMitAufrufStarten != 0);
    m_checkBoxAufrufAnzeige->setChecked(k.TimerStartwertAnzeigen != 0);
    m_checkBoxAufrufSchussnr->setChecked(k.TimerSchussnrAnzeigen != 0);
    // Repeats the lock of CheckBoxAufrufStartClick. Setting a check box from the program sends no
    // clicked signal, so the handler does not do it here.
    const bool frei = k.TimerMitAufrufStarten <= 0;
    m_checkBoxAufrufAnzeige->setEnabled(frei);
    m_checkBoxAufrufSchussnr->setEnabled(frei);

    // TimerTon holds two choices in one number: 3 is the beep with entry 3, 13 is the audio signal
    // with the same entry 3. A value such as 25 gives entry 15, which does not exist, and leaves
    // the list without a selection.
    const bool standard = k.TimerTon >= 10;
    (standard ? m_radioButtonStdSignal : m_radioButtonBeep)->setChecked(true);
    const int zeitpunkt = standard ? k.TimerTon - 10 : k.TimerTon;
    m_comboBoxTimerTon->setCurrentIndex(
        zeitpunkt >= 0 && zeitpunkt < m_comboBoxTimerTon->count() ? zeitpunkt : -1);
    m_maskEditTimerStartWert->setText(QString::number(k.TimerStartwert));

    for (auto [gruppe, wert] : {std::pair{m_radioGroupSAF9, int(k.Vorgaben.AusgabeStart)},
                                std::pair{m_radioGroupAnzgGrafik, int(k.Vorgaben.GrafikStart)}}) {
        // A stored value without a button must not leave the choice of an earlier showing
        // standing, because OK would save it. An exclusive group refuses to uncheck its checked
        // button, hence the group is made non-exclusive for that one step.
        if (QAbstractButton* knopf = gruppe->button(wert)) {
            knopf->setChecked(true);
        } else if (QAbstractButton* an = gruppe->checkedButton()) {
            gruppe->setExclusive(false);
            an->setChecked(false);
            gruppe->setExclusive(true);
        }
    }
    m_maskEdit1->setFocus();
}

// Fills the port list and picks the entry to show. The stored name comes first; only when it is
// empty do the stored index and then the text shown before get their turn. The validator's limit
// is raised along with it so that a long stored name stays editable.
void TFormEinstellungenTimer::PortlisteFuellen() {
    const TMaschine& m = m_z.Konfiguration.Maschine;
    // Must be read before the list is cleared further down, which also empties the edit line.
    const QString vorher = m_comboBoxComNr->currentText();
    m_geladenerPort = TextLesen(m.ComPort);
    m_systemPorts = m_schnittstellen ? m_schnittstellen() : QStringList{};
    m_systemPorts.removeAll(QString());
    // The stored port stays a choice, also when the system does not list it (a port given by
    // hand, an adapter not plugged in, a pseudo-terminal). Where it names a listed device by
    // another name ("COM1" for ttyS0), it takes that entry's place, so that no port is
    // listed, and probed, twice.
    int index = m_geladenerPort.isEmpty() ? -1 : PortIndex(m_systemPorts, m_geladenerPort);
    if (index < 0 && !m_geladenerPort.isEmpty()) {
        // Names are compared by the device they resolve to, and the search ends at the first hit.
        // The listed entry is then renamed to the stored spelling, so TextUebernehmen finds the
        // text unchanged on OK.
        const QString geraet = serial::Port::resolveName(m_geladenerPort);
        for (int i = 0; i < m_systemPorts.size() && index < 0; ++i)
            if (serial::Port::resolveName(m_systemPorts[i]) == geraet) {
                m_systemPorts[i] = m_geladenerPort;
                index = i;
            }
    }
    // From here on the two lists may differ: the stored port is appended to the displayed one
    // only. m_systemPorts stays without it because BitBtnOKClick uses its size as the index of an
    // unlisted port.
    QStringList ports = m_systemPorts;
    if (index < 0 && !m_geladenerPort.isEmpty()) {
        ports << m_geladenerPort;
        index = int(ports.size()) - 1;
    }
    static_cast<PortValidator*>(m_portPruefer)->maximum =
        std::max<int>(kPortMax, int(m_geladenerPort.size()));
    m_comboBoxComNr->clear();
    m_comboBoxComNr->addItems(ports);
    // Reached with a negative index only if no name is stored, since a stored name has been found
    // or appended by now. With three ports listed and a stored index of 1, the second port is
    // shown; an index beyond the list is ignored.
    if (index < 0 && m.ComPortIndex >= 0 && m.ComPortIndex < ports.size()) index = m.ComPortIndex;
    if (index < 0) index = int(ports.indexOf(vorher));
    m_comboBoxComNr->setCurrentIndex(index);
    // Puts back a text the operator had typed that is no entry of the new list.
    if (index < 0) m_comboBoxComNr->setEditText(vorher);
}

// The printer belongs to the RM III. No selection (-1) passes the comparison too and is treated as
// that type, in the same way as in ButtonResetClick. Disabled controls keep their contents, and OK
// still stores them.
void TFormEinstellungenTimer::Druckersteuerung() {
    const bool rm3 = m_comboBoxAWM->currentIndex() <= kTypRm3;
    for (QWidget* w : std::initializer_list<QWidget*>{m_groupBoxDrucker, m_checkBoxDruckerEinAus,
                                                      m_labelDrucktext, m_editDrucktext})
        w->setEnabled(rm3);
}

void TFormEinstellungenTimer::ComboBoxAWMChange() {
    Druckersteuerung();
}

// Starting the timer with the call forces the start value to be shown and excludes the shot
// number, so both boxes are set and locked. Unticking only unlocks them: the start value stays
// ticked until the operator changes it.
void TFormEinstellungenTimer::CheckBoxAufrufStartClick() {
    if (m_checkBoxAufrufStart->isChecked()) {
        m_checkBoxAufrufSchussnr->setChecked(false);
        m_checkBoxAufrufSchussnr->setEnabled(false);
        m_checkBoxAufrufAnzeige->setChecked(true);
        m_checkBoxAufrufAnzeige->setEnabled(false);
    } else {
        m_checkBoxAufrufSchussnr->setEnabled(true);
        m_checkBoxAufrufAnzeige->setEnabled(true);
    }
}

// Together with the next handler this keeps the two displays from being ticked at the same time,
// while both may be off. The setChecked call sends no clicked signal, so the handlers do not set
// each other off.
void TFormEinstellungenTimer::CheckBoxAufrufAnzeigeClick() {
    m_checkBoxAufrufSchussnr->setChecked(false);
}

void TFormEinstellungenTimer::CheckBoxAufrufSchussnrClick() {
    m_checkBoxAufrufAnzeige->setChecked(false);
}

// Only schedules a repaint, so it has to follow a change of the configuration within the same
// event. Without a parent window it does nothing.
void TFormEinstellungenTimer::StartseiteNeuZeichnen() {
    if (QWidget* hauptfenster = parentWidget()) hauptfenster->update();
}

// The chosen colour goes straight into the configuration so that it can be judged in the window
// behind the dialog. If the colour dialog returns nothing, swatch and configuration stay as they
// are.
void TFormEinstellungenTimer::Shape1MouseUp() {
    if (const auto farbe = m_p.FarbeWaehlen(this, m_shape1->Farbe())) {
        m_shape1->SetzeFarbe(*farbe);
        m_z.Konfiguration.Hintergrundfarbe = WertAusFarbe(*farbe);
        StartseiteNeuZeichnen();
    }
}

// The same for the text colour, with reject undoing it through m_alteSchriftfarbe.
void TFormEinstellungenTimer::Shape2MouseUp() {
    if (const auto farbe = m_p.FarbeWaehlen(this, m_shape2->Farbe())) {
        m_shape2->SetzeFarbe(*farbe);
        m_z.Konfiguration.Schriftfarbe = WertAusFarbe(*farbe);
        StartseiteNeuZeichnen();
    }
}

// Takes over all controls in one go; nothing is refused, numbers are read with their limits
// instead. The order at the end matters: the configuration is complete before it is saved, and the
// change is reported before the dialog closes.
void TFormEinstellungenTimer::BitBtnOKClick() {
    if (m_pruefungLaeuft) return;
    TKonfiguration& k = m_z.Konfiguration;
    TextUebernehmen(k.Programmtitel, m_editPrgTitel->text(), m_geladenerTitel);
    k.Schriftgroesse = Klein(MaskenZahl(m_maskEdit1->text(), 8, 99));
    k.DialogAusblenden = m_checkBoxDialogaufruf->isChecked() ? 1 : 0;

    // Blanks around a typed name are dropped before it is compared with the loaded one, stored or
    // looked up.
    const QString port = m_comboBoxComNr->currentText().trimmed();
    TextUebernehmen(k.Maschine.ComPort, port, m_geladenerPort);
    // The index the port will have when the list is built again: a port the system does not
    // list comes after the listed ones.
    int portIndex = m_comboBoxComNr->currentIndex();
    // The index is worked out from the text, since the selected entry need not follow what was
    // typed. With COM1 and COM3 listed by the system, "com3" gives 1 and "COM7" gives 2, the place
    // where PortlisteFuellen will append it. An empty text keeps the current index.
    if (!port.isEmpty()) {
        portIndex = PortIndex(m_systemPorts, port);
        if (portIndex < 0) portIndex = int(m_systemPorts.size());
    }
    k.Maschine.ComPortIndex = Klein(portIndex);
    // A list without a selection (a stored value out of range) keeps the stored value.
    if (m_comboBoxAWM->currentIndex() >= 0)
        k.Maschine.MaschinenTyp = Klein(m_comboBoxAWM->currentIndex());
    k.Maschine.ScheibendruckerEin = m_checkBoxDruckerEinAus->isChecked() ? 1 : 0;
    TextUebernehmen(k.Maschine.Drucktext, m_editDrucktext->text(), m_geladenerDrucktext);
    // Passed without limits and without Klein, because a stored number may be wider than the three
    // digits of the mask and has to come through whole.
    k.Vorgaben.VorgabeSchussanzahl = MaskenZahl(m_maskEditSchussVK->text(), INT_MIN, INT_MAX);
    k.Vorgaben.AutoSchnitt = m_checkBoxAutoSchnitt->isChecked() ? 1 : 0;
    if (m_comboScheibe->currentIndex() >= 0)
        k.Maschine.VorgabeScheibentyp = Klein(m_comboScheibe->currentIndex());
    k.VorbereitungMinuten = Klein(MaskenZahl(m_maskEditVbZeit->text(), 1, 30));
    k.TimerMitAufrufStarten = m_checkBoxAufrufStart->isChecked() ? 1 : 0;
    k.TimerStartwertAnzeigen = m_checkBoxAufrufAnzeige->isChecked() ? 1 : 0;
    k.TimerSchussnrAnzeigen = m_checkBoxAufrufSchussnr->isChecked() ? 1 : 0;
    // The reverse of the split in FormShow: entry 3 with the audio signal is stored as 13. Without
    // a selected entry the whole value stays, including its choice of beep or signal.
    if (m_comboBoxTimerTon->currentIndex() >= 0)
        k.TimerTon = Klein(m_comboBoxTimerTon->currentIndex() +
                           (m_radioButtonStdSignal->isChecked() ? 10 : 0));
    // No upper limit is given here; the field itself takes two characters and so ends at 99.
    k.TimerStartwert = MaskenZahl(m_maskEditTimerStartWert->text(), 10, INT_MAX);
    // checkedId is -1 when no button is checked, which is how FormShow leaves a group whose stored
    // value has no button.
    if (m_radioGroupSAF9->checkedId() >= 0)
        k.Vorgaben.AusgabeStart = Klein(m_radioGroupSAF9->checkedId());
    if (m_radioGroupAnzgGrafik->checkedId() >= 0)
        k.Vorgaben.GrafikStart = Klein(m_radioGroupAnzgGrafik->checkedId());

    StartseiteNeuZeichnen();
    // Both files (the working file carries copies of the machine and defaults blocks), and
    // the followers are told once.
    DateienSichern(m_z, m_p);
    AenderungMelden(m_z, Aenderung::Einstellungen);
    // Does not pass through reject, so the colours chosen in this showing remain.
    accept();
}

// Goes through the override below, so the button and Escape share one way out.
void TFormEinstellungenTimer::ButtonAbbrechenClick() {
    reject();
}

void TFormEinstellungenTimer::reject() {
    // During a probe Pruefen is still on the stack below this call, with a worker that uses the
    // ports of this dialog. Closing has to wait until it has returned.
    if (m_pruefungLaeuft) return;
    // Escape and "A&bbrechen" alike: only the colours were taken over at once.
    m_z.Konfiguration.Hintergrundfarbe = m_alteHintergrundfarbe;
    m_z.Konfiguration.Schriftfarbe = m_alteSchriftfarbe;
    StartseiteNeuZeichnen();
    QDialog::reject();
}

// Runs arbeit on a worker thread and returns when it has ended. The result is true only if the
// work finished without an exception and was not cancelled; an exception has already been shown to
// the operator, so callers simply return on false. Everything the worker uses by reference lives
// in this function or in its caller, which is why the thread is joined before any way out.
bool TFormEinstellungenTimer::Pruefen(const QString& titel, int schritte,
                                      const std::function<void(Pruefung&)>& arbeit) {
    Pruefung pruefung;
    QProgressDialog fortschritt(this);
    fortschritt.setObjectName(QStringLiteral("Fortschritt"));
    fortschritt.setWindowTitle(titel);
    fortschritt.setLabelText(titel);
    fortschritt.setCancelButtonText(QStringLiteral("Abbrechen"));
    // A range from 0 to 0 would make Qt show an endless busy bar, and a search over an empty port
    // list asks for 0 steps.
    fortschritt.setRange(0, std::max(1, schritte));
    fortschritt.setValue(0);
    fortschritt.setWindowModality(Qt::WindowModal);
    // With the automatic closing and resetting left on, the dialog would vanish on reaching the
    // maximum even though the worker might still be busy.
    fortschritt.setAutoClose(false);
    fortschritt.setAutoReset(false);
    fortschritt.setMinimumDuration(0);
    fortschritt.setMinimumWidth(320);

    // The progress dialog stays up after "Abbrechen" until the worker has ended, so that
    // nothing else can start meanwhile.
    disconnect(&fortschritt, &QProgressDialog::canceled, &fortschritt, &QProgressDialog::cancel);

    QEventLoop schleife;
    // A stop that came between two probes is forgotten by the next open: say it again until
    // the worker has noticed.
    QTimer nachhaken;
    nachhaken.setInterval(kNachhaken);
    // All three machines are told, since this thread does not track which of them the worker is
    // using at the moment.
    auto stoppen = [this] {
        for (TCustomComPort* k :
             std::initializer_list<TCustomComPort*>{&m_rm3WinCom1, &m_rikaCom1, &m_samCom1})
            k->Schnittstelle().requestStop();
    };
    connect(&nachhaken, &QTimer::timeout, &fortschritt, stoppen);
    // Runs on the GUI thread. The flag is set before the ports are stopped: the other way round,
    // the worker could come out of the stopped probe, find the flag still clear and begin the next
    // one. Further clicks while stopping have no effect.
    connect(&fortschritt, &QProgressDialog::canceled, &fortschritt, [&] {
        if (pruefung.abbruch) return;
        pruefung.abbruch = true;
        fortschritt.setLabelText(QStringLiteral("Wird abgebrochen …"));
        stoppen();
        nachhaken.start();
    });

    // The worker's news reach this thread through a mailbox: progress before each probe, and
    // its end.
    enum : int { kBriefProbe = 1, kBriefEnde = 2 };
    // The end letter is checked first because it has to get through after a cancel as well; the
    // loop below would not finish otherwise. Progress letters are dropped after a cancel so that
    // they do not overwrite the label.
    Briefkasten briefkasten([&](const Brief& brief) {
        if (brief.art == kBriefEnde) {
            schleife.quit();
            return;
        }
        if (pruefung.abbruch) return;
        fortschritt.setLabelText(QString::fromUtf8(brief.text));
        // The letter carries the number of the probe that is starting, counted from 1, so one less
        // are done. In a search of 18 steps the first probe shows 0 and the last one 17.
        fortschritt.setValue(std::min(brief.wert - 1, fortschritt.maximum()));
    });
    int schritt = 0; // worker only
    // Called on the worker, so it touches no widget and only posts text and number. The counter
    // needs no lock because the GUI thread sees just the copy in the letter.
    pruefung.probe = [&briefkasten, &schritt](int typ, const QString& port) {
        const QString text = QStringLiteral("Prüfe %1 an %2 …").arg(MaschinenTypName(typ), port);
        briefkasten.Einwerfen({kBriefProbe, text.toUtf8(), ++schritt});
    };

    QString portFehler;
    // Set before the nested loop begins to deliver clicks. From here until the reset below, OK,
    // cancel, test and search return at once.
    m_pruefungLaeuft = true;
    m_fortschritt = &fortschritt;
    fortschritt.show();
    std::thread arbeiter([&] {
        try {
            arbeit(pruefung);
        } catch (const std::exception& e) {
            // Nothing may leave the worker; a serial::PortError, or whatever else failed.
            portFehler = QString::fromUtf8(e.what());
        }
        // Posted outside the try block so that it is sent after a caught exception too. It is the
        // worker's last act, which keeps the join below short.
        briefkasten.Einwerfen({kBriefEnde, {}, 0});
    });
    schleife.exec();
    // Only after the join may portFehler and the caller's results be read, as the worker writes
    // them without a lock. It also has to come before the local objects the worker refers to are
    // destroyed.
    arbeiter.join();
    nachhaken.stop();
    // The progress dialog is a local object, so the member must not keep pointing to it after the
    // return.
    m_fortschritt = nullptr;
    m_pruefungLaeuft = false;
    fortschritt.hide();

    // An error is reported even if the operator had cancelled by then.
    if (!portFehler.isEmpty()) {
        m_p.Ausnahme(this, portFehler);
        return false;
    }
    return !pruefung.abbruch;
}

// Tests the type and port as they stand in the controls, so a choice can be tried before it is
// saved.
void TFormEinstellungenTimer::ButtonResetClick() {
    if (m_pruefungLaeuft) return;
    // Without a selected type the RM III is tested. Entries beyond the last known type have no
    // test, and the click then has no effect.
    const int typ = std::max<int>(kTypRm3, m_comboBoxAWM->currentIndex());
    if (typ > kTypSam) return;
    const QString port = m_comboBoxComNr->currentText().trimmed();
    const MaschinenTests k{m_rm3WinCom1, m_rikaCom1, m_samCom1};
    TestErgebnis e;
    // The controls were read beforehand because the worker must not touch widgets. It fills e,
    // which is read only after Pruefen has joined the thread.
    const bool fertig = Pruefen(QStringLiteral("Maschinentest"), 1, [&](Pruefung& pruefung) {
        pruefung.probe(typ, port);
        e = MaschineTesten(k, typ, port);
    });
    if (!fertig) return;
    m_p.Meldung(this, e.meldung, e.gefunden ? QStringLiteral("Info") : QStringLiteral("Fehler"),
                e.gefunden ? Symbol::Information : Symbol::Fehler);
}

// Searches the entries of the port list and offers the machine it finds. Cancelling or an error
// ends it quietly, as Pruefen has already dealt with the operator.
void TFormEinstellungenTimer::ButtonMaschinensucheClick() {
    if (m_pruefungLaeuft) return;
    QStringList ports;
    for (int i = 0; i < m_comboBoxComNr->count(); ++i)
        ports << m_comboBoxComNr->itemText(i);
    // One sweep for each machine entry with a text; every sweep tries all three types.
    int durchgaenge = 0;
    for (int i = 0; i < m_comboBoxAWM->count(); ++i)
        if (!m_comboBoxAWM->itemText(i).isEmpty()) ++durchgaenge;

    const MaschinenTests k{m_rm3WinCom1, m_rikaCom1, m_samCom1};
    SuchErgebnis e;
    m_p.WarteCursor(true);
    // The number of steps is sweeps times ports times three types: three machine entries and four
    // ports give 36. The wait cursor is switched off right after the call, before any return, so
    // it does not stay on after a cancel.
    const bool fertig =
        Pruefen(QStringLiteral("Maschine suchen"), durchgaenge * int(ports.size()) * 3,
                [&](Pruefung& pruefung) {
                    e = MaschineSuchen(k, ports, pruefung.probe, durchgaenge, &pruefung.abbruch);
                });
    m_p.WarteCursor(false);
    if (!fertig) return;

    const QString titel = QStringLiteral("Info Maschinensuche");
    if (!e.gefunden) {
        m_p.Meldung(this, e.meldung, titel, Symbol::Fehler);
        return;
    }
    // Yes is the preset answer; any other answer leaves the selected type and port as they were.
    if (m_p.Frage(this, e.meldung, titel, Symbol::Keins, KnopfJa | KnopfNein, KnopfJa) != KnopfJa)
        return;
    m_z.Konfiguration.Maschine.MaschinenTyp = Klein(e.typ);
    m_comboBoxAWM->setCurrentIndex(e.typ);
    // The index fits the list directly because ports was copied from its entries in the same
    // order, and the list is not refilled in between.
    m_comboBoxComNr->setCurrentIndex(e.portIndex);
}

// Sees the keys of all child widgets before they do, and is also called by keyPressEvent for the
// dialog itself. Returning true swallows the key. Enter therefore moves the focus on even from a
// button, and a button is pressed with the space bar or its shortcut.
bool TFormEinstellungenTimer::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::KeyPress) {
        auto* taste = static_cast<QKeyEvent*>(ereignis);
        // The Enter key of the number pad carries the keypad modifier; without removing it, that
        // key would not count as plain Enter. Combinations with Shift, Ctrl or Alt are passed on
        // unchanged.
        const auto mods = taste->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            switch (taste->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // An open drop-down list takes its Enter itself.
                if (auto* w = qobject_cast<QWidget*>(objekt); w && w->window() != this) break;
                focusNextChild();
                return true;
            case Qt::Key_F1:
                m_p.Hilfe(this, 20);
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

// The dialog is not among its own children, so the filter is not installed on it. Keys that arrive
// here get the same treatment first; the rest, such as Escape, go to QDialog, which calls reject.
void TFormEinstellungenTimer::keyPressEvent(QKeyEvent* ereignis) {
    if (eventFilter(this, ereignis)) return;
    QDialog::keyPressEvent(ereignis);
}

} // namespace tarvik
