/*
 * Sets up the font, footer and text helpers of the printouts and drives one QPainter over a
 * printer or a PDF writer. Beginne opens the painter for a job or, while it is still active, turns
 * to a new page. Beende leaves it open on a collecting target and otherwise closes it through
 * Abschliessen. Titles of failed jobs gather in m_fehler, which DruckfehlerMelden shows in a
 * single message.
 */
#include "druckziel.h"

#include "core/oberflaeche.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace tarvik {

QFont DruckSchrift(int punkte) {
    QFont schrift(QStringLiteral("Times New Roman"));
    // QFont takes only point sizes above 0, so 0 or a negative size becomes 1.
    schrift.setPointSize(std::max(1, punkte));
    return schrift;
}

QString DruckFusszeile() {
    return QStringLiteral(
        "ein Ausdruck von Tarvik.exe, einer Software für den Schießsport von Velmarin");
}

void DruckText(QPainter& p, int punkte, int x, int y, const QString& text) {
    p.setFont(DruckSchrift(punkte));
    TextObenLinks(p, x, y, text);
}

int DruckBreite(QPainter& p, int punkte, const QString& text) {
    // Measured for the painter's device, because the width in pixels depends on its resolution.
    return QFontMetrics(DruckSchrift(punkte), p.device()).horizontalAdvance(text);
}

Geraeteziel::Geraeteziel(QPrinter& drucker)
    : m_geraet(drucker), m_drucker(&drucker),
      m_sammeln(drucker.outputFormat() == QPrinter::PdfFormat ||
                !drucker.outputFileName().isEmpty()) {}

Geraeteziel::Geraeteziel(QPdfWriter& pdf) : m_geraet(pdf), m_pdf(&pdf), m_sammeln(true) {}

Geraeteziel::~Geraeteziel() {
    // The painter must end while its device still exists, so the device has to outlive this
    // object.
    Abschliessen();
}

QPainter* Geraeteziel::Beginne(const QString& titel, QPageLayout::Orientation lage) {
    m_titel = titel;
    if (m_painter && m_painter->isActive()) {
        // The next page of the collected document, in its own orientation.
        m_geraet.setPageOrientation(lage);
        const bool neu = m_drucker ? m_drucker->newPage() : m_pdf->newPage();
        if (!neu) {
            m_fehler << titel;
            return nullptr;
        }
        ++m_seiten;
        return m_painter.get();
    }
    if (m_drucker)
        m_drucker->setDocName(titel);
    else
        m_pdf->setTitle(titel);
    // Title and orientation have to be set before begin(), which starts the document with them.
    m_geraet.setPageOrientation(lage);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_geraet)) {
        m_painter.reset();
        m_fehler << titel;
        return nullptr;
    }
    ++m_seiten;
    return m_painter.get();
}

bool Geraeteziel::Beende() {
    if (!m_painter) return false;
    // The document stays open for further pages; whether it was written shows only in
    // Abschliessen.
    if (m_sammeln) return true;
    return Abschliessen();
}

bool Geraeteziel::Abschliessen() {
    if (!m_painter) return true;
    const bool gut = m_painter->end();
    m_painter.reset();
    if (!gut || (m_drucker && m_drucker->printerState() == QPrinter::Error)) {
        m_fehler << m_titel;
        return false;
    }
    return true;
}

Zielbauer DruckerZielbauer() {
    return [](QPrinter& drucker) { return std::make_unique<Geraeteziel>(drucker); };
}

void DruckfehlerMelden(Plattform& p, QWidget* eltern, const Druckziel& ziel) {
    if (ziel.Fehler().isEmpty()) return;
    p.Meldung(eltern,
              QStringLiteral("Der Ausdruck \"%1\" konnte nicht gedruckt werden.")
                  .arg(ziel.Fehler().join(QStringLiteral("\", \""))),
              QStringLiteral("Fehler"), Symbol::Fehler);
}

} // namespace tarvik
