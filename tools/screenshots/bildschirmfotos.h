#pragma once
// Helpers of the screenshot renderer. Each subsystem provides one function of the form
//   void BildschirmfotosXxx(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);
// that builds its windows on the given state (a sample final), renders each to
// ordner/<Klassenname>.png and leaves nothing open.

#include "core/plattform.h"
#include "core/zustand.h"

#include <QString>

class QWidget;

namespace tarvik::bildschirmfotos {

// Shows the window offscreen, lets it lay out and paint, saves it as ordner/name.png and
// hides it again. False when the file could not be written.
bool Speichern(QWidget& fenster, const QString& ordner, const QString& name);

// A platform that shows nothing: every question takes its default button, every dialog is
// cancelled, sounds and help are dropped.
class StillePlattform : public Plattform {
public:
    Knopf Frage(QWidget*, const QString&, const QString&, Symbol, Knoepfe,
                Knopf standard) override {
        return standard;
    }
    void Ausnahme(QWidget*, const QString&) override {}
    QString DateiOeffnen(QWidget*, const DateiDialog&) override { return {}; }
    QString DateiSpeichern(QWidget*, const DateiDialog&) override { return {}; }
    bool DruckDialog(QWidget*, QPrinter&) override { return false; }
    std::optional<QColor> FarbeWaehlen(QWidget*, const QColor&) override { return std::nullopt; }
    void Spielen(Klang) override {}
    void WavSpielen(const QString&) override {}
    void Hilfe(QWidget*, int) override {}
    void WarteCursor(bool) override {}
};

} // namespace tarvik::bildschirmfotos

// The windows of the core: main window, header lines, info, help.
void BildschirmfotosKern(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);

// The print-all dialog, the start-number dialog, and every printout as Ausdrucke.pdf.
void BildschirmfotosDruck(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);

// The settings dialog.
void BildschirmfotosEinstellungen(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);

// The target window with rifle and pistol faces, one hit and all hits.
void BildschirmfotosScheibe(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);

// The shot timer, the preparation timer and its start value dialog.
void BildschirmfotosTimer(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);

// A page photographed by headless chromium at the given window size.
void Fotografieren(const QString& chromium, const QString& seite, const QString& bild, int breite,
                   int hoehe);

// The live results page: HTML files and, with chromium installed, its pictures.
void BildschirmfotosLive(tarvik::Zustand& z, tarvik::Plattform& p, const QString& ordner);

namespace tarvik {
// The elimination final on the audience display at its moments, and the command panel.
void BildschirmfotosAusscheidung(Zustand& z, Plattform& p, const QString& ordner);
} // namespace tarvik
