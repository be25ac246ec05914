/*
 * Runs the command panel: AnsagenClick takes the next command from the Kommandofuehrung, carries
 * out its effect on the timer windows, refreshes the labels, reports the text through the Melder
 * and has it spoken if asked. Changes reported by the Melder arrive in BeiAenderung, which lets
 * Aktualisieren reread the final and refill the seconds field; Anzeigen then writes the widgets
 * from that state. Timers and speaker are optional and are set after construction.
 */
#include "kommandofenster.h"

#include "timerfenster.h"
#include "vbtimerfenster.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvik {

QString StandBeschreibung(const AblaufStand& s) {
    switch (s.Art) {
    case Abschnittsart::Serie:
        return QStringLiteral("%1. Wettkampfserie (Schuss %2-%3)")
            .arg(s.Serie)
            .arg(s.ErsterSchuss)
            .arg(s.LetzterSchuss);
    case Abschnittsart::Einzelschuss:
        return QStringLiteral("Wettkampfschuss %1").arg(s.ErsterSchuss);
    case Abschnittsart::Stechschuss:
        // Stechschuss counts from 0, so the first shoot-off shot is shown as 1.
        return QStringLiteral("Stechschuss %1 um Platz %2")
            .arg(s.Stechschuss + 1)
            .arg(s.StechPlatz);
    case Abschnittsart::Beendet:
        break;
    }
    return QStringLiteral("Finale beendet");
}

TFormKommandos::TFormKommandos(Zustand& z, QWidget* eltern)
    : QDialog(eltern, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_z(z),
      m_stand(new QLabel(this)), m_aktuelles(new QLabel(this)), m_naechstes(new QLabel(this)),
      m_sekunden(new QSpinBox(this)),
      m_ansagen(new QPushButton(QStringLiteral("&Ansagen (Eingabe)"), this)),
      m_zurueck(new QPushButton(QStringLiteral("&Zurück (Strg+Rücktaste)"), this)),
      m_sprechen(new QCheckBox(QStringLiteral("&Sprechen (espeak-ng)"), this)) {
    setObjectName(QStringLiteral("FormKommandos"));
    setWindowTitle(QStringLiteral("Kommandos"));
    setModal(false);

    auto* raster = new QGridLayout(this);
    auto* standTitel = new QLabel(QStringLiteral("Stand:"), this);
    auto* aktuellTitel = new QLabel(QStringLiteral("Zuletzt:"), this);
    auto* naechstesTitel = new QLabel(QStringLiteral("Nächstes Kommando:"), this);
    for (QLabel* l : {m_stand, m_aktuelles, m_naechstes}) {
        l->setTextFormat(Qt::PlainText); // finalists' names
        l->setWordWrap(true);
    }
    m_stand->setObjectName(QStringLiteral("Stand"));
    m_aktuelles->setObjectName(QStringLiteral("Aktuelles"));
    m_naechstes->setObjectName(QStringLiteral("Naechstes"));
    QFont gross = m_naechstes->font();
    gross.setPointSizeF(gross.pointSizeF() * 1.8);
    gross.setBold(true);
    m_naechstes->setFont(gross);
    m_naechstes->setMinimumHeight(QFontMetrics(gross).height() * 3);
    m_naechstes->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* sekundenTitel = new QLabel(QStringLiteral("Schuss&zeit (s):"), this);
    sekundenTitel->setBuddy(m_sekunden);
    m_sekunden->setObjectName(QStringLiteral("Sekunden"));
    m_sekunden->setRange(1, 999);
    m_sekunden->setToolTip(QStringLiteral("Startwert der Schusszeit für den nächsten Start"));

    raster->addWidget(standTitel, 0, 0);
    raster->addWidget(m_stand, 0, 1, 1, 2);
    raster->addWidget(aktuellTitel, 1, 0);
    raster->addWidget(m_aktuelles, 1, 1, 1, 2);
    raster->addWidget(naechstesTitel, 2, 0, 1, 3);
    raster->addWidget(m_naechstes, 3, 0, 1, 3);
    raster->addWidget(sekundenTitel, 4, 0);
    raster->addWidget(m_sekunden, 4, 1);
    raster->addWidget(m_sprechen, 4, 2);
    raster->addWidget(m_ansagen, 5, 0, 1, 2);
    raster->addWidget(m_zurueck, 5, 2);
    raster->setColumnStretch(2, 1);

    m_ansagen->setObjectName(QStringLiteral("AnsagenBtn"));
    m_ansagen->setDefault(true);
    m_ansagen->setAutoDefault(true);
    m_zurueck->setObjectName(QStringLiteral("ZurueckBtn"));
    // An auto-default button takes over Enter when it gets the focus; with this off, Enter still
    // gives the next command after a click on Zurück.
    m_zurueck->setAutoDefault(false);
    m_sprechen->setObjectName(QStringLiteral("SprechenBox"));
    m_sprechen->setChecked(false);
    m_sprechen->setVisible(false);
    connect(m_ansagen, &QPushButton::clicked, this, &TFormKommandos::AnsagenClick);
    connect(m_zurueck, &QPushButton::clicked, this, &TFormKommandos::ZurueckClick);
    auto* zurueck = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace), this);
    connect(zurueck, &QShortcut::activated, this, &TFormKommandos::ZurueckClick);

    connect(m_z.Melder.get(), &Aenderungsmelder::Geaendert, this,
            [this](Aenderung art, int, int) { BeiAenderung(art); });
    Aktualisieren();
    resize(560, 280);
}

// The panel does not own the timers: the QPointers turn null when a timer window is destroyed, and
// AnsagenClick then skips it.
void TFormKommandos::SetzeTimer(TFormTimer* schusszeit, TFormVbTimer* vorbereitung) {
    m_schusszeit = schusszeit;
    m_vorbereitung = vorbereitung;
}

void TFormKommandos::SetzeSprecher(const QString& programm) {
    m_sprecher = programm;
    m_sprechen->setVisible(!programm.isEmpty());
    // AnsagenClick looks at the check mark, not at visibility, so a hidden box must not stay
    // checked.
    if (programm.isEmpty()) m_sprechen->setChecked(false);
}

void TFormKommandos::Oeffnen(QWidget* aufrufer) {
    // A modal window blocks every window but its own children: the panel becomes one of the
    // caller's so that it can be used while, say, the target window runs.
    QWidget* fenster = aufrufer ? aufrufer->window() : nullptr;
    if (fenster && fenster != this && parentWidget() != fenster) {
        hide();
        // Without the flags, setParent would embed the panel in the caller as a plain child. It
        // leaves the panel hidden, so show() must follow, and from here on the caller's window
        // owns the panel and deletes it with itself.
        setParent(fenster, windowFlags());
    }
    Aktualisieren();
    show();
    raise();
    activateWindow();
    m_ansagen->setFocus();
}

void TFormKommandos::BeiAenderung(Aenderung art) {
    // A settings change also stops here, so seconds already filled in stay as they are until the
    // next refill.
    if (art == Aenderung::Kommando || art == Aenderung::Einstellungen || art == Aenderung::Ansicht)
        return;
    if (art == Aenderung::Finale) {
        // Another final: its commands begin again, and the old one's last command goes away.
        m_fuehrung = Kommandofuehrung();
        // A default stand is a series with index -1, which no real stretch has, so Aktualisieren
        // fills the seconds again even if the new final stands at the same place as the old one.
        m_sekundenFuer = AblaufStand();
        // Deferred to the event loop, so the empty command goes out only after this handler and
        // the signal that called it have returned.
        QTimer::singleShot(0, this, [this] { m_z.Melder->MeldeKommando(QString()); });
    }
    Aktualisieren();
}

void TFormKommandos::Aktualisieren() {
    if (m_z.Ausscheidung) {
        m_fuehrung.Aktualisieren(*m_z.Ausscheidung);
        const AblaufStand& s = m_fuehrung.Stand();
        // A new stretch brings its own time; a change the operator typed holds for its stretch.
        if (!s.GleicheStelle(m_sekundenFuer) || m_sekunden->value() <= 1) {
            // setValue clips to the field's range of 1 to 999. The field starts at its minimum,
            // which is why a 1 counts as not yet filled.
            m_sekunden->setValue(SchusszeitStartwert(m_z));
            m_sekundenFuer = s;
        }
    }
    Anzeigen();
}

void TFormKommandos::Anzeigen() {
    if (!m_z.Ausscheidung) {
        m_stand->setText(QStringLiteral("Klassisches Finale"));
        m_naechstes->setText(QStringLiteral("Kommandos gibt es für das Finale mit Ausscheidung."));
        m_aktuelles->clear();
        m_ansagen->setEnabled(false);
        m_zurueck->setEnabled(false);
        m_sekunden->setEnabled(false);
        return;
    }
    m_sekunden->setEnabled(true);
    const AblaufStand& s = m_fuehrung.Stand();
    QString stand = StandBeschreibung(s);
    // This is the time the stretch itself carries; a value typed into m_sekunden does not show
    // here. With 250 seconds a series reads "1. Wettkampfserie (Schuss 1-5), 250 s".
    if (s.Art != Abschnittsart::Beendet) stand += QStringLiteral(", %1 s").arg(s.Sekunden);
    m_stand->setText(stand);
    m_aktuelles->setText(m_fuehrung.Aktuelles());
    const std::optional<Kommando> k = m_fuehrung.Naechstes();
    if (k)
        m_naechstes->setText(k->Text);
    else if (s.Art == Abschnittsart::Beendet)
        m_naechstes->setText(QStringLiteral("Finale beendet"));
    else
        m_naechstes->setText(QStringLiteral("Warten auf die Ergebnisse …"));
    m_ansagen->setEnabled(k.has_value());
    m_zurueck->setEnabled(true);
}

void TFormKommandos::AnsagenClick() {
    if (!m_z.Ausscheidung) return;
    // The guide moves on first and hands back a copy, so Anzeigen below already shows what follows
    // this command. Empty means there is none to give, and nothing else happens.
    const std::optional<Kommando> k = m_fuehrung.Ansagen();
    if (!k) return;
    switch (k->Folge) {
    case Kommando::Wirkung::SchusszeitStarten:
        if (m_schusszeit) m_schusszeit->Starten(m_sekunden->value(), this);
        break;
    case Kommando::Wirkung::VorbereitungStarten:
        if (m_vorbereitung) m_vorbereitung->Starten(this);
        break;
    case Kommando::Wirkung::Anhalten:
        // A stop goes to both timers, as the command does not say which one runs;
        // TFormTimer::Anhalten does nothing when its countdown is at rest.
        if (m_schusszeit) m_schusszeit->Anhalten();
        if (m_vorbereitung) m_vorbereitung->Anhalten();
        break;
    case Kommando::Wirkung::Keine:
        break;
    }
    Anzeigen();
    // The timers come up beside the panel; the keyboard stays here.
    activateWindow();
    m_ansagen->setFocus();
    m_z.Melder->MeldeKommando(k->Text);
    if (m_sprechen->isChecked()) Sprechen(k->Text);
}

void TFormKommandos::ZurueckClick() {
    if (!m_z.Ausscheidung) return;
    // Only the place in the command order goes back: a countdown already started runs on, and no
    // new text is reported to the Melder.
    m_fuehrung.Zurueck();
    Anzeigen();
}

void TFormKommandos::Sprechen(const QString& text) {
    if (m_sprecher.isEmpty()) return;
    // A new command is more urgent than the rest of the last one.
    if (m_stimme) m_stimme->kill();
    QString gesprochen = text;
    gesprochen.replace(QStringLiteral(" – "), QStringLiteral(", "));
    m_gesprochen = gesprochen;
    // A speaker that is missing or fails says nothing; the panel never waits for it.
    auto* stimme = new QProcess(this);
    // finished also follows kill(), so an interrupted speaker cleans itself up. A program that
    // cannot start never emits finished, which is why FailedToStart gets its own deleteLater
    // below.
    connect(stimme, &QProcess::finished, stimme, &QObject::deleteLater);
    connect(stimme, &QProcess::errorOccurred, stimme, [stimme](QProcess::ProcessError fehler) {
        if (fehler == QProcess::FailedToStart) stimme->deleteLater();
    });
    m_stimme = stimme;
    // The text goes as one argument without a shell, so spaces and quotes in names need no
    // escaping.
    stimme->start(m_sprecher, {QStringLiteral("-v"), QStringLiteral("de"), gesprochen});
}

} // namespace tarvik
