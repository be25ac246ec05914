#pragma once
// "Live-Ergebnisse veröffentlichen": where the live results go beyond the range (an nginx
// with nchan), the optional user and password, and the switch. OK checks the address before
// anything is sent; a refused one keeps the dialog open with the reason.

#include "core/plattform.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tarvik {

class LiveVeroeffentlichung;

class VeroeffentlichungsDialog : public QDialog {
    Q_OBJECT
public:
    VeroeffentlichungsDialog(LiveVeroeffentlichung& v, Plattform& p, QWidget* eltern = nullptr);

    // Fills the fields from the settings and what runs.
    void Laden();
    // What OK does; true when the dialog may close.
    bool Uebernehmen();

    QLineEdit* Adresse() const { return m_adresse; }
    QLineEdit* Benutzer() const { return m_benutzer; }
    QLineEdit* Passwort() const { return m_passwort; }
    QCheckBox* Senden() const { return m_senden; }

private:
    LiveVeroeffentlichung& m_v;
    Plattform& m_p;
    QLineEdit* m_adresse = nullptr;
    QLineEdit* m_benutzer = nullptr;
    QLineEdit* m_passwort = nullptr;
    QCheckBox* m_senden = nullptr;
};

} // namespace tarvik
