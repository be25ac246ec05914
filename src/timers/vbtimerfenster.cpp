/*
 * Shows a silent countdown in large digits, with a small dialog that changes its start value.
 * Opening the window loads Startsekunden() into m_uhr, Start1Click starts or stops the count, and
 * each wake-up by m_takt lands in Timer1Timer, which asks m_uhr whether a new value is due.
 * Anzeigen then brings the label, the menu text, the next wake-up and the report to m_z.Melder
 * into line with m_uhr, so a change of m_uhr while the window is shown has to be followed by it.
 * Hiding the window ends the count and withdraws the report.
 */
#include "vbtimerfenster.h"

#include "ablaufstand.h"
#include "fensterhilfen.h"
#include "schriftgroesse.h"

#include "core/aenderungen.h"
#include "core/oberflaeche.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace tarvik {

namespace {

// The size at which SchriftAnpassen uses factor 1; it also serves as the first size of the window.
constexpr int kBreite = 400;
constexpr int kHoehe = 250;
constexpr int kSchriftgroesse = -100;
constexpr int kHilfeThema = 25;

} // namespace

TFormVbTimerStartWert::TFormVbTimerStartWert(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_z(z), m_p(p),
      m_bevel(new QFrame(this)), m_edit(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_abbrechen(new QPushButton(QStringLiteral("Abbrechen"), this)) {
    setObjectName(QStringLiteral("FormVbTimerStartWert"));
    setWindowTitle(QStringLiteral("Startwert Vorbereitungszeit"));
    setFixedSize(229, 96);

    m_bevel->setObjectName(QStringLiteral("Bevel1"));
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(8, 8, 213, 45);
    auto* text = new QLabel(QStringLiteral("Minuten 1-30"), this);
    text->setGeometry(24, 20, 110, 21);
    m_edit->setObjectName(QStringLiteral("MaskEditVbZeit"));
    // Two optional digits, blanks as place holders.
    m_edit->setInputMask(QStringLiteral("00; "));
    m_edit->setGeometry(156, 20, 41, 21);
    text->setBuddy(m_edit);
    // Without this the override of eventFilter below would not see the focus events of the field.
    m_edit->installEventFilter(this);

    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setGeometry(34, 63, 75, 25);
    m_ok->setDefault(true);
    m_abbrechen->setObjectName(QStringLiteral("CancelBtn"));
    m_abbrechen->setGeometry(120, 63, 75, 25);
    connect(m_ok, &QPushButton::clicked, this, &TFormVbTimerStartWert::OKBtnClick);
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    BreiteFuerTitel(*this, {windowTitle()});
}

// Each opening starts from the stored value, so digits left from a cancelled edit do not come
// back. Spontaneous events come from the window system, for instance when a minimised window is
// restored; they must not overwrite what is being typed.
void TFormVbTimerStartWert::showEvent(QShowEvent* ereignis) {
    if (!ereignis->spontaneous()) {
        m_edit->setText(QString::asprintf(
            "%d", m_minuten ? *m_minuten : int(m_z.Konfiguration.VorbereitungMinuten)));
        m_edit->setFocus();
        AufAufruferZentrieren(*this, nullptr);
    }
    QDialog::showEvent(ereignis);
}

bool TFormVbTimerStartWert::eventFilter(QObject* objekt, QEvent* ereignis) {
    // The value is selected whenever the field gets the focus, so that a typed digit replaces
    // it; a masked field would otherwise overwrite only its first place ("3" over "10" reads
    // 30). Queued: the field moves its cursor on focus and would undo the selection.
    if (objekt == m_edit && ereignis->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
    return QDialog::eventFilter(objekt, ereignis);
}

// Takes the field over if it holds 1 to 30, otherwise keeps the dialog open with the field
// selected for a new entry.
void TFormVbTimerStartWert::OKBtnClick() {
    // A value outside the limits is said so and corrected by the operator, never cut.
    const QString text = m_edit->text().trimmed();
    // The limits passed here span what two digits can hold; the narrower range is tested on the
    // next line, so that 0 or 45 leads to the message.
    const int minuten = MaskenZahl(text, 0, 99);
    if (text.isEmpty() || minuten < 1 || minuten > 30) {
        m_p.Meldung(this, QStringLiteral("Die Vorbereitungszeit ist 1 bis 30 Minuten lang."),
                    windowTitle(), Symbol::Warnung);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // A value handed in by SetzeEigeneMinuten stays in the dialog, where the caller fetches it
    // with EigeneMinuten; the settings are neither changed nor written.
    if (m_minuten) {
        m_minuten = minuten;
        accept();
        return;
    }
    // The cast loses nothing, because the check above leaves 1 to 30.
    m_z.Konfiguration.VorbereitungMinuten = static_cast<int8_t>(minuten);
    // Like every other change of the settings, it reaches the file at once.
    EinstellungenGeaendert(m_z, m_p);
    accept();
}

TFormVbTimer::TFormVbTimer(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_z(z), m_p(p), m_takt(this), m_menu(new QMenuBar(this)), m_label(new QLabel(this)),
      m_startWert(new TFormVbTimerStartWert(z, p, this)) {
    setObjectName(QStringLiteral("FormVbTimer"));
    setWindowTitle(QStringLiteral("Vorbereitungszeit"));
    setSizeGripEnabled(false);

    m_ende = Menuepunkt(*m_menu, QStringLiteral("Ende ESC"));
    m_start = Menuepunkt(*m_menu, QStringLiteral("Start F7"), QKeySequence(Qt::Key_F7));
    m_startzeit = Menuepunkt(*m_menu, QStringLiteral("Startwert F8"), QKeySequence(Qt::Key_F8));
    m_hilfe = Menuepunkt(*m_menu, QStringLiteral("&Hilfe F1"), QKeySequence(Qt::Key_F1));
    connect(m_ende, &QAction::triggered, this, &TFormVbTimer::Ende1Click);
    connect(m_start, &QAction::triggered, this, &TFormVbTimer::Start1Click);
    connect(m_startzeit, &QAction::triggered, this, &TFormVbTimer::Startzeit1Click);
    connect(m_hilfe, &QAction::triggered, this, &TFormVbTimer::Hilfe1Click);
    connect(&m_takt, &Taktgeber::Takt, this, &TFormVbTimer::Timer1Timer);

    // The label fills everything below the menu, on the face colour of buttons.
    UhrAnzeigeEinrichten(*this, *m_menu, *m_label, palette().color(QPalette::Button),
                         QColor(64, 0, 64));
    m_label->setFont(QFont(QStringLiteral("Switzerland")));
    // A placeholder; showEvent puts the real start value here through Anzeigen.
    m_label->setText(QStringLiteral("20:00"));
    // Installed before resize(), so that a change of the label's size that follows from it already
    // adapts the font.
    m_label->installEventFilter(this);
    resize(kBreite, kHoehe);
}

// The caller has to be stored before exec(), because showEvent centres on it. m_aufrufer is a
// QPointer and turns null if that window is destroyed meanwhile.
int TFormVbTimer::Zeigen(QWidget* aufrufer) {
    m_aufrufer = aufrufer;
    return exec();
}

void TFormVbTimer::showEvent(QShowEvent* ereignis) {
    if (!ereignis->spontaneous()) {
        // A maximised window fills the screen and is not moved.
        if (!isMaximized())
            AufAufruferZentrieren(*this, m_aufrufer ? m_aufrufer.data() : parentWidget());
        m_uhr.OeffnenSekunden(Startsekunden());
        setWindowTitle(QStringLiteral("Vorbereitungszeit"));
        Anzeigen();
    }
    QDialog::showEvent(ereignis);
}

// Every way of closing ends here, so the cleanup needs no copy in Ende1Click. A spontaneous hide,
// such as minimising, returns early and the count goes on.
void TFormVbTimer::hideEvent(QHideEvent* ereignis) {
    QDialog::hideEvent(ereignis);
    if (ereignis->spontaneous()) return;
    m_uhr.Schliessen();
    m_takt.Planen(std::nullopt);
    m_z.Melder->MeldeZeit(Zeitart::Keine, {}, false);
}

bool TFormVbTimer::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (objekt == m_label && ereignis->type() == QEvent::Resize) SchriftAnpassen();
    return QDialog::eventFilter(objekt, ereignis);
}

void TFormVbTimer::Ende1Click() {
    reject();
}

// One action for both directions: m_uhr decides by its own state whether this starts or stops, and
// ignores the seconds when it stops.
void TFormVbTimer::Start1Click() {
    m_uhr.StartStoppSekunden(Startsekunden(), m_takt.Jetzt());
    Anzeigen();
}

// The value chosen with F8 counts only while an elimination final is present; without one it is
// ignored even if set.
int TFormVbTimer::Startsekunden() const {
    if (m_z.Ausscheidung && m_eigeneSekunden) return *m_eigeneSekunden;
    return VorbereitungStartsekunden(m_z);
}

// The order matters: show() runs showEvent, which resets the clock to the start value and leaves
// it stopped. Starting before that would be undone. A window already visible keeps its place and
// its first caller.
void TFormVbTimer::Starten(QWidget* aufrufer) {
    if (!isVisible()) {
        m_aufrufer = aufrufer;
        setModal(false);
        show();
    }
    if (!m_uhr.Laeuft()) Start1Click();
}

void TFormVbTimer::Anhalten() {
    if (m_uhr.Laeuft()) Start1Click();
}

// The dialog edits whole minutes, so a start value in seconds is rounded up for it: 90 becomes (90
// + 59) / 60 = 2, and OK then stores 120.
void TFormVbTimer::Startzeit1Click() {
    // The elimination final's time belongs to its course: changing it here is for this run
    // and leaves the settings of the classic final alone.
    if (m_z.Ausscheidung)
        m_startWert->SetzeEigeneMinuten((Startsekunden() + 59) / 60);
    else
        m_startWert->SetzeEigeneMinuten(std::nullopt);
    if (m_startWert->exec() != QDialog::Accepted) return;
    if (m_z.Ausscheidung) m_eigeneSekunden = m_startWert->EigeneMinuten().value_or(1) * 60;
    // A running countdown goes on while the dialog is open and after it; the new value is
    // shown at once only on a clock that stands, and counts from the next start.
    if (m_uhr.Laeuft()) return;
    m_uhr.OeffnenSekunden(Startsekunden());
    Anzeigen();
}

void TFormVbTimer::Hilfe1Click() {
    m_p.Hilfe(this, kHilfeThema);
}

// A wake-up that comes before the tick is due changes nothing but must plan again, otherwise the
// countdown would stand still.
void TFormVbTimer::Timer1Timer() {
    if (m_uhr.Ticken(m_takt.Jetzt()))
        Anzeigen();
    else
        m_takt.Planen(m_uhr.NaechsterTakt());
}

void TFormVbTimer::Anzeigen() {
    m_label->setText(m_uhr.Text());
    m_start->setText(m_uhr.StartStoppText());
    // Empty once the clock has stopped or reached zero, so no further wake-up is planned.
    m_takt.Planen(m_uhr.NaechsterTakt());
    m_z.Melder->MeldeZeit(Zeitart::Vorbereitung, m_uhr.Text(), m_uhr.Laeuft());
}

void TFormVbTimer::SchriftAnpassen() {
    QFont schrift = m_label->font();
    // The smaller ratio wins, so that the digits fit both ways: at 800 x 300 the ratios are 2 and
    // 1.2, and 1.2 is used.
    const double faktor = std::min(width() / double(kBreite), height() / double(kHoehe));
    schrift.setPixelSize(PassendePixelgroesse(schrift, PixelAusPunkten(schrift, kSchriftgroesse),
                                              faktor, m_label->contentsRect().size(),
                                              {QStringLiteral("00:00")}));
    m_label->setFont(schrift);
}

} // namespace tarvik
