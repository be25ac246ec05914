/*
 * Answers a window's requests with modal Qt dialogs that live for one call, and hands sounds, help
 * and the remembered print file to helpers kept in members. With m_stumm set no dialog opens:
 * Frage answers with its standard button, Frage and Ausnahme send their text to stderr, and the
 * choosing dialogs return what they return on cancel, so a caller needs no separate case. Both
 * file dialogs pass their filter through QtFilter first.
 */
#include "qtplattform.h"

#include "oberflaeche.h"

#include "druckdatei.h"
#include "klaenge.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QStyle>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cstdio>

namespace tarvik {

QString QtFilter(const QString& filter) {
    const QStringList teile = filter.split(QLatin1Char('|'));
    QStringList ergebnis;
    // Texts and patterns come in pairs, so a last part without a partner is dropped and an empty
    // filter gives an empty result.
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
        QStringList muster = teile.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file; here it would leave out names without a point.
        for (QString& m : muster) {
            m = m.trimmed();
            if (m == QLatin1String("*.*")) m = QStringLiteral("*");
        }
        QString text = teile.at(i);
        // Qt takes the patterns from the parentheses of the text; give it the real ones.
        const qsizetype klammer = text.indexOf(QLatin1Char('('));
        // "Finale (*.fin)|*.fin|Alle (*.*)|*.*" becomes "Finale (*.fin);;Alle (*)": the old
        // parentheses are cut off and rebuilt from the pattern part.
        if (klammer >= 0) text = text.left(klammer).trimmed();
        ergebnis << QStringLiteral("%1 (%2)").arg(text, muster.join(QLatin1Char(' ')));
    }
    return ergebnis.join(QStringLiteral(";;"));
}

Knopf QtPlattform::Frage(QWidget* eltern, const QString& text, const QString& titel, Symbol symbol,
                         Knoepfe knoepfe, Knopf standard) {
    // Nobody can answer, so the caller goes on with its own default; standard should therefore be
    // the harmless choice.
    if (m_stumm) {
        std::fprintf(stderr, "tarvik: %s\n", text.toUtf8().constData());
        return standard;
    }
    QMessageBox box(eltern);
    box.setWindowTitle(titel);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (symbol) {
    case Symbol::Keins:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Symbol::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Symbol::Frage:
        box.setIcon(QMessageBox::Question);
        break;
    case Symbol::Warnung:
        box.setIcon(QMessageBox::Warning);
        break;
    case Symbol::Fehler:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // One table serves both directions: it turns the bits of knoepfe into Qt buttons and the
    // button pressed back into a Knopf.
    const struct {
        Knopf knopf;
        QMessageBox::StandardButton qt;
    } zuordnung[] = {{KnopfJa, QMessageBox::Yes},
                     {KnopfNein, QMessageBox::No},
                     {KnopfOk, QMessageBox::Ok},
                     {KnopfAbbrechen, QMessageBox::Cancel}};
    QMessageBox::StandardButtons knopfe;
    for (const auto& z : zuordnung)
        if (knoepfe & z.knopf) knopfe |= z.qt;
    // A mask without a known bit would leave the operator no defined button, so OK is shown and
    // KnopfOk comes back.
    if (!knopfe) knopfe = QMessageBox::Ok;
    box.setStandardButtons(knopfe);
    for (const auto& z : zuordnung)
        if (z.knopf == standard) box.setDefaultButton(z.qt);
    const int antwort = box.exec();
    for (const auto& z : zuordnung)
        if (antwort == z.qt) return z.knopf;
    // Closed by Escape or the title bar.
    if (knoepfe & KnopfAbbrechen) return KnopfAbbrechen;
    // Abbrechen is tried before Nein, so a box with Ja, Nein and Abbrechen (4 + 8 + 2 = 14) counts
    // as cancelled, not as answered with no.
    if (knoepfe & KnopfNein) return KnopfNein;
    return KnopfOk;
}

void QtPlattform::Ausnahme(QWidget* eltern, const QString& text) {
    if (m_stumm) {
        std::fprintf(stderr, "tarvik: %s\n", text.toUtf8().constData());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, eltern);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int QtPlattform::Auswahl(QWidget* eltern, const QString& text, const QString& titel,
                         const QStringList& moeglichkeiten, int standard) {
    // Unlike Frage this does not fall back to standard: -1 tells the caller that nothing was
    // picked.
    if (m_stumm) return -1;
    QInputDialog dialog(eltern);
    dialog.setWindowTitle(titel);
    dialog.setLabelText(text);
    dialog.setComboBoxItems(moeglichkeiten);
    dialog.setComboBoxEditable(false);
    // An index outside the list, such as -1, leaves the dialog's own first selection in place.
    if (standard >= 0 && standard < moeglichkeiten.size())
        dialog.setTextValue(moeglichkeiten.at(standard));
    // Wide enough for its title, which the window manager would cut otherwise; the dialog's
    // layout keeps it to the size its widgets ask for, so the list asks for it.
    if (auto* liste = dialog.findChild<QComboBox*>())
        liste->setMinimumWidth(TitelBreite(titel) - 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    if (dialog.exec() != QDialog::Accepted) return -1;
    // The index is found again by text, so the entries must differ; of two equal ones the first
    // index is returned.
    return static_cast<int>(moeglichkeiten.indexOf(dialog.textValue()));
}

QString QtPlattform::DateiOeffnen(QWidget* eltern, const DateiDialog& dialog) {
    if (m_stumm) return {};
    QFileDialog fd(eltern, dialog.titel, dialog.verzeichnis, QtFilter(dialog.filter));
    fd.setAcceptMode(QFileDialog::AcceptOpen);
    fd.setFileMode(QFileDialog::ExistingFile);
    if (!dialog.dateiname.isEmpty()) fd.selectFile(dialog.dateiname);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return {};
    return fd.selectedFiles().constFirst();
}

QString QtPlattform::DateiSpeichern(QWidget* eltern, const DateiDialog& dialog) {
    if (m_stumm) return {};
    QFileDialog fd(eltern, dialog.titel, dialog.verzeichnis, QtFilter(dialog.filter));
    fd.setAcceptMode(QFileDialog::AcceptSave);
    fd.setFileMode(QFileDialog::AnyFile);
    // Qt appends this ending only to a name typed without one.
    if (!dialog.standardEndung.isEmpty()) fd.setDefaultSuffix(dialog.standardEndung);
    // Qt asks before overwriting unless told not to, so the option is needed when the caller did
    // not want the question.
    if (!dialog.ueberschreibenFragen) fd.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.dateiname.isEmpty()) fd.selectFile(dialog.dateiname);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return {};
    return fd.selectedFiles().constFirst();
}

bool QtPlattform::DruckDialog(QWidget* eltern, QPrinter& drucker) {
    if (m_stumm) return false;
    // Without any printer the dialog still prints to a PDF file: it opens on that choice
    // with a file name the operator can change.
    // The file chosen last is proposed again.
    m_druckdatei->Vorschlagen(drucker, !QPrinterInfo::availablePrinters().isEmpty());
    // The dialog works on the caller's printer, so the proposal must be in it before this line,
    // and the operator's choices are in it afterwards. Merken runs only after acceptance; a
    // cancelled dialog does not change what is proposed next time.
    QPrintDialog dialog(&drucker, eltern);
    if (dialog.exec() != QDialog::Accepted) return false;
    m_druckdatei->Merken(drucker);
    return true;
}

std::optional<QColor> QtPlattform::FarbeWaehlen(QWidget* eltern, const QColor& anfang) {
    if (m_stumm) return std::nullopt;
    QColorDialog dialog(anfang, eltern);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedColor();
}

QtPlattform::QtPlattform() : m_druckdatei(std::make_unique<Druckdatei>()) {}
// Defined here because destroying the held helpers needs their complete types, which the headers
// included above supply.
QtPlattform::~QtPlattform() = default;

void QtPlattform::Spielen(Klang klang) {
    if (m_stumm) return;
    // The player is made at the first sound, here or in WavSpielen, and then shared by both; a run
    // that plays nothing never creates it.
    if (!m_klaenge) m_klaenge = std::make_unique<Klangspieler>();
    m_klaenge->Spielen(klang);
}

void QtPlattform::WavSpielen(const QString& pfad) {
    if (m_stumm) return;
    if (!m_klaenge) m_klaenge = std::make_unique<Klangspieler>();
    m_klaenge->WavSpielen(pfad);
}

void QtPlattform::Hilfe(QWidget* eltern, int thema) {
    if (m_stumm) return;
    // The display is a callback set from outside and may be empty, as Programmstart leaves it when
    // it is destroyed; a beep then shows that the key was noticed.
    if (m_hilfe)
        m_hilfe(eltern, thema);
    else
        QApplication::beep();
}

// Qt keeps override cursors on a stack, so each call with true needs one with false, also when an
// exception leaves the work early. Two calls with true and one with false still show the
// hourglass.
void QtPlattform::WarteCursor(bool an) {
    if (an)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace tarvik
