/*
 * Runs the dialog that enters a new finalist or edits a stored one. setModus chooses the mode and
 * the row, FormShow fills the fields from the record or the presets, and ButtonOKClick checks the
 * input, stores it and announces the change. Each way of closing passes through done, which uses
 * m_gespeichert to see whether that announcement was already made. RingschnittEdit leaves the
 * editing of its text to RingschnittTaste, while an event filter on the controls handles Escape,
 * F4 and Enter for the whole dialog.
 */
#include "teilnehmerdialog.h"

#include "ringschnitt.h"
#include "schrift.h"
#include "teilnehmerliste.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "core/oberflaeche.h"
#include "core/text1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

// Both limits match the digits the fields accept, so a clamped value can always be shown in full.
constexpr int kErgebnisMax = 99999; // five digits
constexpr int kSchussMax = 9999;    // four digits

// A field that takes up to `stellen` digits, like a masked field with blanks.
QLineEdit* ZiffernFeld(int stellen, QWidget* eltern) {
    auto* feld = new QLineEdit(eltern);
    feld->setMaxLength(stellen);
    feld->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,%1}").arg(stellen)), feld));
    return feld;
}

} // namespace

RingschnittEdit::RingschnittEdit(QWidget* eltern) : QLineEdit(eltern) {
    // With menu, dropping, dragging and input methods off, typed text reaches the field through
    // keyPressEvent, where the rules of RingschnittTaste apply.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void RingschnittEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Moving the cursor changes no text, so the base class does it.
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Backspace:
        break;
    default: {
        const QString t = event->text();
        // Keys without a character (and control characters) are not ours: the dialog may
        // want them; they never edit the field.
        if (t.size() != 1 || t.at(0).unicode() < 32) {
            // An ignored key event goes on to the parent widgets and so reaches the dialog.
            event->ignore();
            return;
        }
    }
    }
    // Backspace skipped the check of event->text() above, so it is passed on as its own constant.
    const QChar taste =
        event->key() == Qt::Key_Backspace ? RingschnittRuecktaste : event->text().at(0);
    RingschnittFeld feld{text(), cursorPosition()};
    // Over a wholly selected text (the stored average when the dialog opens in edit mode) the
    // first key starts the field anew, as in any other field.
    if (!feld.text.isEmpty() && selectedText() == feld.text) {
        // A trial on an empty field shows whether the key is accepted at all. With "9.75"
        // selected, 8 leaves "8" and Backspace empties the field, but a letter keeps "9.75".
        const RingschnittFeld anfang = RingschnittTaste({}, taste);
        if (taste == RingschnittRuecktaste || !anfang.text.isEmpty()) feld = {};
    }
    // With "9.75" and the cursor at the end, typing 1 gives "9.71": the digit is appended and the
    // fourth character removed.
    const RingschnittFeld neu = RingschnittTaste(feld, taste);
    setText(neu.text);
    // setText moves the cursor to the end, so the position has to be set after it.
    setCursorPosition(neu.cursor);
    event->accept();
}

void RingschnittEdit::mouseReleaseEvent(QMouseEvent* event) {
    // No pasting of the selection with the middle button.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

TFormTlnNeu::TFormTlnNeu(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_z(z), m_p(p) {
    setObjectName(QStringLiteral("FormTlnNeu"));
    setWindowTitle(QStringLiteral("Teilnehmer Neu"));
    setFont(FensterSchrift());
    setFixedSize(211, 313);
    BreiteFuerTitel(*this,
                    {QStringLiteral("Teilnehmer Neu"), QStringLiteral("Teilnehmer bearbeiten")});

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(6, 4, 6, 6);
    haupt->setSpacing(3);

    auto* gName = new QGroupBox(QStringLiteral("Teilnehmer-Name"), this);
    m_editName = new QLineEdit(gName);
    m_editName->setObjectName(QStringLiteral("EditName"));
    m_editName->setMaxLength(39);
    m_editName->setToolTip(QStringLiteral("Name des Finalteilnehmers"));
    (new QVBoxLayout(gName))->addWidget(m_editName);
    haupt->addWidget(gName);

    auto* gTyp = new QGroupBox(QStringLiteral("Scheibentyp"), this);
    m_comboScheibentyp = new QComboBox(gTyp);
    m_comboScheibentyp->setObjectName(QStringLiteral("ComboBoxScheibentyp"));
    m_comboScheibentyp->setToolTip(QStringLiteral("Typ des Scheibenspiegels"));
    (new QVBoxLayout(gTyp))->addWidget(m_comboScheibentyp);
    haupt->addWidget(gTyp);

    auto* gVorkampf = new QGroupBox(QStringLiteral("Vorkampf"), this);
    auto* raster = new QGridLayout(gVorkampf);
    m_maskVErg = ZiffernFeld(5, gVorkampf);
    m_maskVErg->setObjectName(QStringLiteral("MaskEditVErg"));
    m_maskVErg->setToolTip(QStringLiteral("Ringergebnis aus Vorkampf"));
    m_maskSa = ZiffernFeld(4, gVorkampf);
    m_maskSa->setObjectName(QStringLiteral("MaskEditSa"));
    m_maskSa->setToolTip(QStringLiteral("Schussanzahl Vorkampf"));
    raster->addWidget(new QLabel(QStringLiteral("Ergebnis"), gVorkampf), 0, 0);
    raster->addWidget(m_maskVErg, 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("Schuss-Anzahl"), gVorkampf), 1, 0);
    raster->addWidget(m_maskSa, 1, 1);
    raster->setColumnStretch(1, 1);
    haupt->addWidget(gVorkampf);

    auto* gSchnitt = new QGroupBox(QStringLiteral("Ringschnitt Vorkampf (1 Schuss)"), this);
    auto* schnittLayout = new QGridLayout(gSchnitt);
    m_editRingschnitt = new RingschnittEdit(gSchnitt);
    m_editRingschnitt->setObjectName(QStringLiteral("EditRingschnitt"));
    m_buttonBerechnen = new QPushButton(QStringLiteral("Be&rechnen"), gSchnitt);
    m_buttonBerechnen->setObjectName(QStringLiteral("ButtonBerechnen1"));
    m_buttonBerechnen->setToolTip(QStringLiteral("Ringschnitt=Ergebnis/Schussanzahl"));
    m_checkBerechnen = new QCheckBox(QStringLiteral("bei B&eenden berechnen"), gSchnitt);
    m_checkBerechnen->setObjectName(QStringLiteral("CheckBoxBerechnen"));
    m_checkBerechnen->setToolTip(QStringLiteral("Ringschnitt bei Beenden mit OK berechnen"));
    schnittLayout->addWidget(m_editRingschnitt, 0, 0);
    schnittLayout->addWidget(m_buttonBerechnen, 0, 1);
    schnittLayout->addWidget(m_checkBerechnen, 1, 0, 1, 2);
    haupt->addWidget(gSchnitt);

    haupt->addStretch(1);
    auto* knoepfe = new QHBoxLayout;
    m_buttonOK = new QPushButton(QStringLiteral("O&K F4"), this);
    m_buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    m_buttonOK->setToolTip(QStringLiteral("Speichern und Ende"));
    m_buttonAbbrechen = new QPushButton(QStringLiteral("A&bbrechen ESC"), this);
    m_buttonAbbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    m_buttonAbbrechen->setToolTip(QStringLiteral("Abbrechen"));
    knoepfe->addWidget(m_buttonOK);
    knoepfe->addWidget(m_buttonAbbrechen);
    haupt->addLayout(knoepfe);

    // A push button in a QDialog is an auto-default button unless told otherwise.
    for (QPushButton* b : {m_buttonBerechnen, m_buttonOK, m_buttonAbbrechen}) {
        // Enter moves on to the next field; it never presses a button.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // TasteVorab moves the focus along this chain on Enter, so the order here is also the path for
    // filling in the dialog by keyboard.
    setTabOrder(m_editName, m_comboScheibentyp);
    setTabOrder(m_comboScheibentyp, m_maskVErg);
    setTabOrder(m_maskVErg, m_maskSa);
    setTabOrder(m_maskSa, m_editRingschnitt);
    setTabOrder(m_editRingschnitt, m_buttonBerechnen);
    setTabOrder(m_buttonBerechnen, m_checkBerechnen);
    setTabOrder(m_checkBerechnen, m_buttonOK);
    setTabOrder(m_buttonOK, m_buttonAbbrechen);

    connect(m_buttonBerechnen, &QPushButton::clicked, this, &TFormTlnNeu::ButtonBerechnen1Click);
    connect(m_buttonOK, &QPushButton::clicked, this, &TFormTlnNeu::ButtonOKClick);
    connect(m_buttonAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog sees Escape, F4 and Enter before the control that has the focus.
    const auto kinder = findChildren<QWidget*>();
    for (QWidget* w : kinder)
        w->installEventFilter(this);
}

// Has to be called before the dialog is shown, because FormShow reads both values. zeile counts
// only when editing.
void TFormTlnNeu::setModus(Modus modus, int zeile) {
    m_modus = modus;
    m_zeile = zeile;
}

void TFormTlnNeu::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; filling the fields again would then wipe out what was typed.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFormTlnNeu::FormShow() {
    // The dialog may be shown more than once, so the slot stored last time must not count for this
    // run.
    m_gespeichert.reset();
    m_comboScheibentyp->clear();
    m_comboScheibentyp->addItems(m_z.ScheibentypNamen);
    // An earlier run may have locked the box for a finalist who had shot.
    m_comboScheibentyp->setEnabled(true);

    if (m_modus == Modus::Bearbeiten) {
        const TTeilnehmerSatz& t =
            m_z.WettkampfDaten.Teilnehmer[std::clamp(m_zeile, 0, MaxTeilnehmer - 1)];
        setWindowTitle(QStringLiteral("Teilnehmer bearbeiten"));
        m_editName->setText(TextLesen(t.Name));
        m_comboScheibentyp->setCurrentIndex(ScheibentypIndex(t.Scheibentyp));
        m_maskVErg->setText(
            QString::number(std::clamp<int32_t>(t.VorkampfErgebnis, 0, kErgebnisMax)));
        m_maskSa->setText(QString::number(std::clamp<int32_t>(t.VorkampfSchuss, 0, kSchussMax)));
        // The stored average is shown, so that OK without touching the field keeps it.
        m_editRingschnitt->setText(RingschnittAusHundertstel(t.VorkampfSchnitt));
        // A finalist who has shot keeps his target type.
        if (HatGeschossen(t)) m_comboScheibentyp->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Teilnehmer Neu"));
        m_editName->clear();
        m_comboScheibentyp->setCurrentIndex(
            ScheibentypIndex(m_z.Konfiguration.Maschine.VorgabeScheibentyp));
        m_maskVErg->clear();
        m_maskSa->setText(QString::number(
            std::clamp<int32_t>(m_z.Konfiguration.Vorgaben.VorgabeSchussanzahl, 0, kSchussMax)));
        m_editRingschnitt->clear();
    }
    // When ticked, OK replaces the average in the field with result divided by shots, even one
    // typed by hand.
    m_checkBerechnen->setChecked(m_z.Konfiguration.Vorgaben.AutoSchnitt >= 1);
    m_editName->setFocus();
    m_editName->selectAll();
}

void TFormTlnNeu::ButtonBerechnen1Click() {
    // 588 rings over 60 shots give "9.80". If either value is 0 the field is emptied, which is
    // later stored as 0.
    m_editRingschnitt->setText(RingschnittText(MaskenZahl(m_maskVErg->text(), 0, kErgebnisMax),
                                               MaskenZahl(m_maskSa->text(), 0, kSchussMax)));
}

void TFormTlnNeu::ButtonOKClick() {
    m_gespeichert.reset();
    // An empty name stores no finalist, but the presets below are still taken over and the dialog
    // closes.
    if (!m_editName->text().isEmpty()) {
        // Must run before the average is read from its field further down.
        if (m_checkBerechnen->isChecked()) ButtonBerechnen1Click();
        const bool neu = m_modus == Modus::Neu;
        const int slot = neu ? ErsterFreierSlot(m_z) : m_zeile;
        // A new finalist needs a slot inside the array; an edited one must also still be in use,
        // so that OK does not fill a slot that is free.
        const bool gueltig = slot >= 0 && slot < MaxTeilnehmer &&
                             (neu || SlotBenutzt(m_z.WettkampfDaten.Teilnehmer[slot]));
        if (!gueltig) {
            if (neu)
                m_p.Meldung(this, QStringLiteral("Maximale Teilnehmeranzahl überschritten!"),
                            QStringLiteral("Meldung"), Symbol::Information);
            reject();
            return;
        }
        // Asked before anything in m_z changes; on a refusal the dialog stays open with the input
        // kept.
        if (!NameSpeicherbar()) return;
        TeilnehmerEingabe e;
        e.name = m_editName->text();
        // The index is -1 when nothing is selected, which is stored as type 0.
        e.scheibentyp = std::max(0, m_comboScheibentyp->currentIndex());
        e.ergebnis = MaskenZahl(m_maskVErg->text(), 0, kErgebnisMax);
        e.schuss = MaskenZahl(m_maskSa->text(), 0, kSchussMax);
        e.schnitt = RingschnittHundertstel(m_editRingschnitt->text());
        TeilnehmerSpeichern(m_z, slot, e, neu);
        // Has to be set before accept(), because done looks at it.
        m_gespeichert = slot;
        // Those who follow the final count the finalists as soon as they hear of him.
        if (neu) m_z.TeilnehmerAnzahl = std::max(m_z.TeilnehmerAnzahl, slot + 1);
        FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer, slot);
    }
    // The choices become the proposals for the next new finalist.
    const TKonfiguration vorher = m_z.Konfiguration;
    // This happens in edit mode and with an empty name too, so an edited finalist also changes the
    // presets.
    m_z.Konfiguration.Maschine.VorgabeScheibentyp =
        static_cast<int8_t>(std::max(0, m_comboScheibentyp->currentIndex()));
    m_z.Konfiguration.Vorgaben.AutoSchnitt = m_checkBerechnen->isChecked() ? 1 : 0;
    m_z.Konfiguration.Vorgaben.VorgabeSchussanzahl = MaskenZahl(m_maskSa->text(), 0, kSchussMax);
    // Announces the settings only if a byte differs. The comparison needs TKonfiguration to stay a
    // plain record; a member such as QString would be compared by its pointer, not its text.
    if (std::memcmp(&vorher, &m_z.Konfiguration, sizeof vorher) != 0)
        EinstellungenGeaendert(m_z, m_p);
    accept();
}

// accept() and reject() both end here, so cancelling and an empty name take this path as well.
void TFormTlnNeu::done(int ergebnis) {
    // Closing writes the working file; a stored finalist has been written already.
    if (!m_gespeichert) FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer);
    QDialog::done(ergebnis);
}

bool TFormTlnNeu::NameSpeicherbar() {
    const QString name = m_editName->text();
    QString fremd;
    // Runs over whole code points, so a character outside the 16-bit range counts once. A '?' the
    // operator typed is left out, since Byte1252 also gives '?' for what it cannot map. Each such
    // character is listed once: "ŁŁ" is reported as a single Ł.
    for (const char32_t zeichen : name.toUcs4())
        if (zeichen != U'?' && Byte1252(zeichen) == '?' &&
            !fremd.contains(QString::fromUcs4(&zeichen, 1)))
            fremd += QString::fromUcs4(&zeichen, 1);
    if (fremd.isEmpty()) return true;
    const Knopf antwort = m_p.Frage(
        this,
        QStringLiteral("Der Name enthält Zeichen, die die Datei nicht speichern kann: %1\n"
                       "Sie werden als \"?\" gespeichert. Trotzdem speichern?")
            .arg(fremd),
        QStringLiteral("Warnung"), Symbol::Warnung, KnopfJa | KnopfNein, KnopfNein);
    // Any answer but yes puts the focus back on the name and makes ButtonOKClick stop.
    if (antwort == KnopfJa) return true;
    m_editName->setFocus();
    return false;
}

// Returns true when the key was used up here; both callers then keep it from going any further.
bool TFormTlnNeu::TasteVorab(QKeyEvent* event) {
    // Enter on the number pad carries the keypad modifier and must count as a plain key. With
    // Shift, Ctrl or Alt held the key is passed on, so Alt+F4 does not press OK.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Going through the button keeps key and mouse on the same path to reject() and done.
        m_buttonAbbrechen->click();
        return true;
    case Qt::Key_F4:
        m_buttonOK->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default:
        return false;
    }
}

bool TFormTlnNeu::eventFilter(QObject* objekt, QEvent* event) {
    // Returning true stops the event before the control sees it, so Escape or Enter cannot act on
    // the combo box first.
    if (event->type() == QEvent::KeyPress && TasteVorab(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(objekt, event);
}

void TFormTlnNeu::keyPressEvent(QKeyEvent* event) {
    // Serves keys that arrive at the dialog itself, such as those a control has ignored. Calling
    // the base class for Escape or Enter as well would let QDialog act on them a second time.
    if (!TasteVorab(event)) QDialog::keyPressEvent(event);
}

} // namespace tarvik
