#include "kopfzeilen.h"

#include "aenderungen.h"
#include "oberflaeche.h"
#include "tastenvorschau.h"
#include "text1252.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tarvik {

namespace {
constexpr int kZeichenProZeile = 39;
}

TFormKopfzeilen::TFormKopfzeilen(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_z(z), m_p(p) {
    setObjectName(QStringLiteral("FormKopfzeilen"));
    setWindowTitle(QStringLiteral("Kopfzeilen für Ausdrucke"));
    setFixedSize(427, 193);

    auto* gruppe = new QGroupBox(this);
    gruppe->setGeometry(8, 4, 411, 140);
    for (int i = 0; i < 4; ++i) {
        auto* beschriftung = new QLabel(QStringLiteral("Zeile %1").arg(i + 1), gruppe);
        beschriftung->setGeometry(12, 20 + i * 29, 50, 21);
        auto* feld = new QLineEdit(gruppe);
        feld->setObjectName(QStringLiteral("EditZeile%1").arg(i + 1));
        feld->setGeometry(64, 19 + i * 29, 335, 23);
        feld->setMaxLength(kZeichenProZeile);
        beschriftung->setBuddy(feld);
        m_zeilen[static_cast<std::size_t>(i)] = feld;
    }
    // Line 1 is the organiser; it is set where the final is made, not here.
    m_zeilen[0]->setReadOnly(true);
    m_zeilen[0]->setFocusPolicy(Qt::ClickFocus);

    auto knopf = [this](const QString& text, int links, void (TFormKopfzeilen::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(links, 156, 113, 27);
        // Enter moves the focus on; it never presses a button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_ok = knopf(QStringLiteral("O&K F2"), 16, &TFormKopfzeilen::ButtonOKClick);
    m_hilfe = knopf(QStringLiteral("&Hilfe F1"), 157, &TFormKopfzeilen::ButtonHilfeClick);
    m_abbrechen =
        knopf(QStringLiteral("A&bbrechen ESC"), 298, &TFormKopfzeilen::ButtonAbbrechenClick);
    setTabOrder(m_zeilen[1], m_zeilen[2]);
    setTabOrder(m_zeilen[2], m_zeilen[3]);
    setTabOrder(m_zeilen[3], m_ok);
    setTabOrder(m_ok, m_hilfe);
    setTabOrder(m_hilfe, m_abbrechen);

    new Tastenvorschau(this, [this](QKeyEvent* taste) { return TasteGedrueckt(taste); });
}

void TFormKopfzeilen::showEvent(QShowEvent* ereignis) {
    setWindowTitle(FensterTitel(m_z, QStringLiteral("Kopfzeilen")));
    const auto& d = m_z.WettkampfDaten;
    QString texte[] = {TextLesen(d.Kopfzeile1), TextLesen(d.Kopfzeile2), TextLesen(d.Kopfzeile3),
                       TextLesen(d.Kopfzeile4)};
    // An elimination final keeps its header lines in its own file.
    if (m_z.Ausscheidung)
        for (std::size_t i = 0; i < std::size(texte); ++i)
            texte[i] = m_z.Ausscheidung->Kopfzeilen[i];
    for (std::size_t i = 0; i < m_zeilen.size(); ++i) {
        // A line of a final file may be longer than what can be typed here (the field holds
        // 59 characters); it is shown whole and kept whole, and only cannot grow.
        m_zeilen[i]->setMaxLength(std::max<int>(kZeichenProZeile, int(texte[i].size())));
        m_zeilen[i]->setText(texte[i]);
        // A line wider than its field shows its beginning, not its end.
        m_zeilen[i]->setCursorPosition(0);
    }
    QDialog::showEvent(ereignis);
    m_zeilen[1]->setFocus();
}

bool TFormKopfzeilen::TasteGedrueckt(QKeyEvent* taste) {
    // Only the bare keys; the number pad's Enter is the same key.
    if ((taste->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    switch (taste->key()) {
    case Qt::Key_F2:
        ButtonOKClick();
        return true;
    case Qt::Key_F1:
        ButtonHilfeClick();
        return true;
    case Qt::Key_Escape:
        ButtonAbbrechenClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FokusWeiter();
        return true;
    default:
        return false;
    }
}

void TFormKopfzeilen::FokusWeiter() {
    // The read-only line 1 is part of this round, though Tab passes it by.
    QWidget* reihe[] = {m_zeilen[0], m_zeilen[1], m_zeilen[2], m_zeilen[3],
                        m_ok,        m_hilfe,     m_abbrechen};
    const std::size_t n = std::size(reihe);
    std::size_t jetzt = n - 1;
    for (std::size_t i = 0; i < n; ++i)
        if (reihe[i]->hasFocus()) jetzt = i;
    reihe[(jetzt + 1) % n]->setFocus(Qt::TabFocusReason);
}

void TFormKopfzeilen::ButtonOKClick() {
    auto& d = m_z.WettkampfDaten;
    // Line 1 stays as it is: its field cannot be edited.
    if (m_z.Ausscheidung) {
        for (std::size_t i = 1; i < m_zeilen.size(); ++i)
            m_z.Ausscheidung->Kopfzeilen[i] = m_zeilen[i]->text();
        if (QWidget* hauptfenster = parentWidget()) hauptfenster->update();
        accept();
        return;
    }
    TextSchreiben(d.Kopfzeile2, m_zeilen[1]->text());
    TextSchreiben(d.Kopfzeile3, m_zeilen[2]->text());
    TextSchreiben(d.Kopfzeile4, m_zeilen[3]->text());
    if (QWidget* hauptfenster = parentWidget()) hauptfenster->update();
    accept();
}

void TFormKopfzeilen::ButtonAbbrechenClick() {
    reject();
}

void TFormKopfzeilen::ButtonHilfeClick() {
    m_p.Hilfe(this, 10);
}

void TFormKopfzeilen::done(int ergebnis) {
    QDialog::done(ergebnis);
    // Closing writes both files, whichever way (this dialog changes no setting, but the
    // settings are written as every window that closes does); after OK the new lines are on
    // disk before the followers hear of them.
    DateienSichern(m_z, m_p);
    if (ergebnis == Accepted) AenderungMelden(m_z, Aenderung::Kopfzeilen);
}

} // namespace tarvik
