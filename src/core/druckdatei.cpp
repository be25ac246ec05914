/*
 * Proposes a PDF path before the print dialog and remembers the chosen one afterwards, so
 * Vorschlagen and Merken enclose each dialog. An empty m_letzte means that no file is remembered.
 */
#include "druckdatei.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace tarvik {

QString Druckdatei::Vorgabe() {
    const QString name = QStringLiteral("Tarvik-Ausdruck.pdf");
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder itself is no documents folder, even where the system says so.
    if (!ordner.isEmpty() && QDir(ordner) != QDir::home() && QDir().mkpath(ordner) &&
        QFileInfo(ordner).isDir())
        return QDir(ordner).filePath(name);
    return QDir::home().filePath(name);
}

void Druckdatei::Vorschlagen(QPrinter& drucker, bool druckerVorhanden) const {
    if (m_letzte.isEmpty() && (druckerVorhanden || !drucker.outputFileName().isEmpty())) return;
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(m_letzte.isEmpty() ? Vorgabe() : m_letzte);
}

void Druckdatei::Merken(const QPrinter& drucker) {
    // Printing on paper clears the memory, so the next proposal starts from the printer's own
    // state again.
    m_letzte = drucker.outputFormat() == QPrinter::PdfFormat ? drucker.outputFileName() : QString();
}

} // namespace tarvik
