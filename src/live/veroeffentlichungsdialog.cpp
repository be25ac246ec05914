/*
 * Lets the operator enter the target of the live results and switch the sending on or off. The
 * constructor only builds empty fields; Laden fills them from the saved settings and the current
 * target, so it belongs before showing the dialog. OK runs Uebernehmen, which passes the input to
 * LiveVeroeffentlichung and saves it only once that has accepted it.
 */
#include "veroeffentlichungsdialog.h"

#include "liveveroeffentlichung.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvik {

// v and p are kept as references and have to outlive the dialog.
VeroeffentlichungsDialog::VeroeffentlichungsDialog(LiveVeroeffentlichung& v, Plattform& p,
                                                   QWidget* eltern)
    : QDialog(eltern), m_v(v), m_p(p) {
    setObjectName(QStringLiteral("VeroeffentlichungsDialog"));
    setWindowTitle(QStringLiteral("Live-Ergebnisse veröffentlichen"));

    auto* hinweis = new QLabel(
        QStringLiteral("Nach jedem Schuss gehen Stand, Seite und Scheibenbilder an einen "
                       "Webserver (nginx mit nchan, siehe docs/LIVE-SERVER.md). Die Zuschauer "
                       "öffnen die Seite dort."));
    hinweis->setWordWrap(true);
    hinweis->setTextFormat(Qt::PlainText);

    m_adresse = new QLineEdit;
    m_adresse->setObjectName(QStringLiteral("Adresse"));
    m_adresse->setPlaceholderText(QStringLiteral("https://live.example.org/"));
    m_adresse->setMinimumWidth(320);
    m_benutzer = new QLineEdit;
    m_benutzer->setObjectName(QStringLiteral("Benutzer"));
    m_benutzer->setPlaceholderText(QStringLiteral("ohne Anmeldung leer lassen"));
    m_passwort = new QLineEdit;
    m_passwort->setObjectName(QStringLiteral("Passwort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    m_passwort->setPlaceholderText(QStringLiteral("wird nicht gespeichert"));
    m_senden = new QCheckBox(QStringLiteral("Live-Ergebnisse an diesen Server &senden"));
    m_senden->setObjectName(QStringLiteral("Senden"));

    auto* formular = new QFormLayout;
    formular->addRow(QStringLiteral("&Adresse:"), m_adresse);
    formular->addRow(QStringLiteral("&Benutzer:"), m_benutzer);
    formular->addRow(QStringLiteral("&Passwort:"), m_passwort);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept() closes the dialog, so it depends on Uebernehmen; a refused target leaves the input
    // in place for correction.
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        if (Uebernehmen()) accept();
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets above were created without a parent; installing this layout on the dialog makes
    // them its children, which also settles who deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hinweis);
    layout->addLayout(formular);
    layout->addWidget(m_senden);
    layout->addWidget(knoepfe);
}

void VeroeffentlichungsDialog::Laden() {
    const VeroeffentlichungsEinstellungen e = VeroeffentlichungsEinstellungenLesen();
    m_adresse->setText(e.Adresse);
    m_benutzer->setText(e.Benutzer);
    // The password is known only while the program runs, and only for the target it was
    // given for.
    const VeroeffentlichungsZiel& ziel = m_v.Ziel();
    const bool gleich =
        ziel.Adresse == VeroeffentlichungsAdresse(e.Adresse) && ziel.Benutzer == e.Benutzer;
    // A different target gets an empty field, so a password is never offered to a server or user
    // it was not entered for.
    m_passwort->setText(gleich ? ziel.Passwort : QString());
    // Opened to switch it on or to change the target; off is one click away.
    m_senden->setChecked(true);
    m_adresse->setFocus();
}

bool VeroeffentlichungsDialog::Uebernehmen() {
    if (!m_senden->isChecked()) {
        // Switching off ignores the fields: an unfinished address does not block it, and the saved
        // settings stay as they are.
        m_v.Ausschalten();
        return true;
    }
    VeroeffentlichungsZiel ziel;
    ziel.Adresse = VeroeffentlichungsAdresse(m_adresse->text());
    ziel.Benutzer = m_benutzer->text().trimmed();
    // Not trimmed, unlike the user name, because blanks can be part of a password.
    ziel.Passwort = m_passwort->text();
    QString fehler;
    if (!m_v.Einschalten(ziel, &fehler)) {
        m_p.Meldung(this,
                    QStringLiteral("Die Live-Ergebnisse können nicht veröffentlicht werden.\n%1")
                        .arg(fehler),
                    QStringLiteral("Fehler"), Symbol::Fehler);
        return false;
    }
    VeroeffentlichungsEinstellungenSchreiben({ziel.Adresse.toString(), ziel.Benutzer});
    return true;
}

} // namespace tarvik
