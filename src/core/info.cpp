/*
 * Builds a fixed-size dialog with the product name, the version, the program title and the working
 * directory. The first two are set once in the constructor; the last two come from the shared
 * Zustand through Fuellen, which runs at construction and again whenever the dialog is shown.
 */
#include "info.h"

#include "core/programmversion.h"
#include "text1252.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tarvik {

TFormInfo::TFormInfo(Zustand& z, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_z(z) {
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(392, 253);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 376, 193);

    // Positions are relative to the panel: 16 + 344 leaves a margin of 16 in its width of 376.
    // Plain text keeps a title or path that contains markup characters from being read as HTML.
    auto zeile = [panel](const QString& text, int oben, int hoehe) {
        auto* label = new QLabel(text, panel);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(16, oben, 344, hoehe);
        return label;
    };
    QFont gross = font();
    gross.setBold(true);
    zeile(QStringLiteral("Produktname: Tarvik.exe "), 16, 20)->setFont(gross);
    zeile(QStringLiteral("Version ") + QLatin1String(kProgrammversionInfo), 44, 20);
    m_programmtitel = zeile(QString(), 84, 36);
    // The path may be long; it wraps and the panel has room for four lines of it.
    m_programmpfad = zeile(QString(), 124, 60);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(158, 214, 75, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Writes into both labels, so it must come after they are created.
    Fuellen();
}

void TFormInfo::Fuellen() {
    m_programmtitel->setText(
        QStringLiteral("Programmtitel: %1").arg(TextLesen(m_z.Konfiguration.Programmtitel)));
    // A long path without blanks may break after its separators (zero-width spaces).
    QString pfad = m_z.Arbeitsverzeichnis;
    // Works on a copy; the directory in the state stays free of the invisible characters.
    pfad.replace(QLatin1Char('/'), QStringLiteral("/\u200B"))
        .replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    m_programmpfad->setText(QStringLiteral("Programmpfad: %1   ").arg(pfad));
}

void TFormInfo::showEvent(QShowEvent* ereignis) {
    // The dialog outlives a single showing, so title and path may have changed since the last one.
    Fuellen();
    QDialog::showEvent(ereignis);
}

} // namespace tarvik
