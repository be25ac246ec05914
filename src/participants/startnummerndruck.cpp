/*
 * Lays out the dialog for printing start-number cards and runs the print. showEvent fills the
 * controls from the settings, and DruckenClick writes them back before it opens the printer
 * dialog. DruckeStartnummern then reads the same settings to pick and draw the cards, so storing
 * them has to come first. The target built by m_zielbauer collects the failed jobs, which are
 * reported before the dialog closes.
 */
#include "startnummerndruck.h"

#include "druckziel.h"
#include "startnummernkarte.h"

#include "core/aenderungen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace tarvik {

TFormTlnStNrPrint::TFormTlnStNrPrint(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint), m_z(z),
      m_p(p) {
    setObjectName(QStringLiteral("FormTlnStNrPrint"));
    setWindowTitle(QStringLiteral("Startnummern drucken"));
    // The controls sit at absolute positions without a layout, so the size is fixed to match them.
    setFixedSize(257, 333);

    auto* hinweis = new QLabel(
        QStringLiteral("Hier werden wahlweise für einen oder für alle Teilnehmer die Startnummer "
                       "und die hier eingestellten zusätzlichen Daten auf ein DIN A4 Blatt "
                       "gedruckt."),
        this);
    hinweis->setGeometry(8, 6, 241, 68);
    hinweis->setWordWrap(true);
    hinweis->setFrameShape(QFrame::Panel);
    hinweis->setFrameShadow(QFrame::Sunken);
    hinweis->setMargin(3);

    auto* groesse = new QGroupBox(QStringLiteral("Druckgrösse"), this);
    groesse->setGeometry(8, 78, 241, 60);
    m_a4 = new QRadioButton(QStringLiteral("A4   (1 Teilnehmer pro Blatt)"), groesse);
    m_a4->setGeometry(12, 17, 221, 19);
    m_a5 = new QRadioButton(QStringLiteral("A4/2  (2 Teilnehmer pro Blatt)"), groesse);
    m_a5->setGeometry(12, 37, 221, 19);

    auto* zusatz = new QGroupBox(QStringLiteral("Zusätzliche Aufdrucke"), this);
    zusatz->setGeometry(8, 142, 241, 100);
    // The box is a child of zusatz, so y counts from the top of that group; the rows are 20 pixels
    // apart.
    auto kasten = [zusatz](const QString& text, int y) {
        auto* k = new QCheckBox(text, zusatz);
        k->setGeometry(12, y, 221, 19);
        return k;
    };
    m_name = kasten(QStringLiteral("&Name"), 17);
    m_ergebnis = kasten(QStringLiteral("&Gesamtergebnis aus Vorkampf"), 37);
    m_schnitt = kasten(QStringLiteral("&Ringschnitt aus Vorkampf"), 57);
    m_scheibentyp = kasten(QStringLiteral("Scheibentyp"), 77);

    auto* auswahl = new QGroupBox(this);
    auswahl->setGeometry(8, 248, 241, 42);
    m_labelAb = new QLabel(QStringLiteral("Druck von Start Nr."), auswahl);
    m_labelAb->setGeometry(10, 13, 100, 19);
    m_ab = new QLineEdit(auswahl);
    m_ab->setObjectName(QStringLiteral("MaskEditAb"));
    m_ab->setGeometry(112, 11, 28, 22);
    m_ab->setMaxLength(2);
    // Blanks may be typed as well; DruckenClick removes them before it reads the number.
    m_ab->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,2}")), m_ab));
    m_labelAb->setBuddy(m_ab);
    m_alle = new QCheckBox(QStringLiteral("Alle drucken"), auswahl);
    m_alle->setGeometry(150, 13, 85, 19);
    connect(m_alle, &QCheckBox::toggled, this, &TFormTlnStNrPrint::AlleClick);

    m_drucken = new QPushButton(QStringLiteral("&Drucken"), this);
    m_drucken->setGeometry(16, 300, 100, 25);
    m_drucken->setDefault(true);
    connect(m_drucken, &QPushButton::clicked, this, &TFormTlnStNrPrint::DruckenClick);
    m_abbrechen = new QPushButton(QStringLiteral("A&bbrechen"), this);
    m_abbrechen->setGeometry(141, 300, 100, 25);
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormTlnStNrPrint::showEvent(QShowEvent* ereignis) {
    const TKonfiguration& k = m_z.Konfiguration;
    // The two radio buttons share a parent and exclude each other; any StNrA4 other than 0 means
    // the full sheet.
    m_a4->setChecked(k.StNrA4 != 0);
    m_a5->setChecked(k.StNrA4 == 0);
    m_name->setChecked(k.StNrName != 0);
    m_ergebnis->setChecked(k.StNrErgebnis != 0);
    m_schnitt->setChecked(k.StNrSchnitt != 0);
    m_scheibentyp->setChecked(k.StNrScheibentyp != 0);
    m_alle->setChecked(k.StNrAlle != 0);
    // The card of the finalist after the current one, within the list.
    int vorschlag = m_z.AktTeilnehmer < 0 ? 1 : m_z.AktTeilnehmer + 1;
    // With 8 finalists, AktTeilnehmer 4 proposes 5 and AktTeilnehmer 8 proposes 8; an empty list
    // proposes 0.
    vorschlag = std::min(vorschlag, m_z.TeilnehmerAnzahl);
    m_ab->setText(QString::asprintf("%d", vorschlag));
    // toggled is emitted only when the state changes, so the number field is enabled or disabled
    // here once for the case where it did not.
    AlleClick();
    QDialog::showEvent(ereignis);
}

void TFormTlnStNrPrint::AlleClick() {
    const bool einzeln = !m_alle->isChecked();
    m_labelAb->setEnabled(einzeln);
    m_ab->setEnabled(einzeln);
}

void TFormTlnStNrPrint::DruckenClick() {
    TKonfiguration& k = m_z.Konfiguration;
    // The choices are stored before the printer dialog opens and are therefore kept even when the
    // operator cancels it.
    k.StNrA4 = m_a4->isChecked() ? 1 : 0;
    k.StNrName = m_name->isChecked() ? 1 : 0;
    k.StNrErgebnis = m_ergebnis->isChecked() ? 1 : 0;
    k.StNrSchnitt = m_schnitt->isChecked() ? 1 : 0;
    k.StNrScheibentyp = m_scheibentyp->isChecked() ? 1 : 0;
    k.StNrAlle = m_alle->isChecked() ? 1 : 0;
    bool zahl = false;
    int ab = m_ab->text().remove(QLatin1Char(' ')).toInt(&zahl);
    if (!zahl || ab <= 0) ab = 1;
    // With 8 finalists, 12 becomes 8 and an empty field becomes 1; with none the result is 0. The
    // field holds two digits at most, so the value fits the int8_t below.
    ab = std::min(ab, std::clamp(m_z.TeilnehmerAnzahl, 0, MaxTeilnehmer));
    k.StNrAb = static_cast<int8_t>(ab);
    EinstellungenGeaendert(m_z, m_p);

    // Declared before the target, so that it is destroyed after it; a Geraeteziel keeps a
    // reference to the printer.
    QPrinter drucker(QPrinter::HighResolution);
    // The printer dialog is shown even for an empty list, but then no target is built.
    if (m_p.DruckDialog(this, drucker) && m_z.TeilnehmerAnzahl > 0) {
        const std::unique_ptr<Druckziel> ziel = m_zielbauer(drucker);
        DruckeStartnummern(*ziel, m_z);
        // Must come before the report: a collecting target learns only on closing whether its
        // document was written.
        ziel->Abschliessen();
        DruckfehlerMelden(m_p, this, *ziel);
    }
    // The dialog also closes after a cancelled printer dialog or a failed job.
    accept();
}

} // namespace tarvik
