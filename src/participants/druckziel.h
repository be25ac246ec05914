#pragma once
// Where printouts go: one print job after another on a printer, or one page after another in
// a PDF file. Every printout starts a job with its title and orientation, draws one page on
// the painter it gets, and ends the job.

#include "core/plattform.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;
class QWidget;

namespace tarvik {

// "Times New Roman" at a size in points of the page's device, the face of every printout.
QFont DruckSchrift(int punkte);

// "ein Ausdruck von Tarvik.exe, ...": the line at the foot of every printout.
QString DruckFusszeile();

// Sets the font of the painter and draws text with its top-left corner at (x, y).
void DruckText(QPainter& p, int punkte, int x, int y, const QString& text);

// Text width in a font size on the painter's device.
int DruckBreite(QPainter& p, int punkte, const QString& text);

class Druckziel {
public:
    virtual ~Druckziel() = default;
    // Starts a job; nullptr when it cannot be started (the job is then lost, see Fehler()).
    virtual QPainter* Beginne(const QString& titel, QPageLayout::Orientation lage) = 0;
    // Ends the job begun last; false when it failed.
    virtual bool Beende() = 0;
    // Ends the last page of a collecting target (a PDF file); false when writing failed.
    virtual bool Abschliessen() { return true; }
    // Titles of the jobs that could not be printed.
    QStringList Fehler() const { return m_fehler; }

protected:
    QStringList m_fehler;
};

// A printer or a PDF writer. A printer that prints to a file, and a PDF writer, collect all
// jobs as pages of the one document (a second job would otherwise overwrite the first);
// the document takes the first job's title. A real printer gets one job each.
class Geraeteziel : public Druckziel {
public:
    explicit Geraeteziel(QPrinter& drucker);
    explicit Geraeteziel(QPdfWriter& pdf);
    ~Geraeteziel() override;

    QPainter* Beginne(const QString& titel, QPageLayout::Orientation lage) override;
    bool Beende() override;
    bool Abschliessen() override;

    int Seiten() const { return m_seiten; }

private:
    QPagedPaintDevice& m_geraet;
    QPrinter* m_drucker = nullptr;
    QPdfWriter* m_pdf = nullptr;
    bool m_sammeln = false;
    std::unique_ptr<QPainter> m_painter;
    QString m_titel;
    int m_seiten = 0;
};

// Makes the target for the printer the operator chose; the windows take Geraeteziel, tests
// put a recording target in its place.
using Zielbauer = std::function<std::unique_ptr<Druckziel>(QPrinter& drucker)>;
Zielbauer DruckerZielbauer();

// Tells the operator which jobs of ziel failed ("Fehler"); nothing when all were printed.
void DruckfehlerMelden(Plattform& p, QWidget* eltern, const Druckziel& ziel);

} // namespace tarvik
