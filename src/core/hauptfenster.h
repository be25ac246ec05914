#pragma once
// How the program's windows hang together:
//  - Programmstart (programmstart.h) reads the settings and the working file, creates every
//    window once, runs the event loop and writes both files at the end.
//  - TForm1 is the main window: the start page with the four header lines, the file commands,
//    and the menu that opens all other windows. Every other window is a modal QDialog that is
//    created once, owned by TForm1 and only shown and hidden afterwards.
//  - The core knows only its own dialogs (TFormKopfzeilen, TFormInfo). The windows of the other
//    subsystems are handed to TForm1 with SetzeFenster by the app's start-up; a menu command
//    whose window was not handed in stays disabled.
//  - Every window works on the one Zustand and asks the desktop through the one Plattform.

#include "plattform.h"
#include "zustand.h"

#include <QMainWindow>
#include <array>

class QAction;
class QDialog;
class QLabel;

namespace tarvik {

// The menu commands that open a window.
enum class Menuebefehl { Kopfzeilen, Teilnehmer, Ergebnisse, Ausgabe, Einstellungen, Info };

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    // Hands in the window a menu command opens and enables the command. The window should be
    // a child of this main window (it is then destroyed with it).
    void SetzeFenster(Menuebefehl befehl, QDialog* fenster);
    QDialog* Fenster(Menuebefehl befehl) const;
    QAction* Aktion(Menuebefehl befehl) const;

    // "Tarvik [Finaldatei]", for an elimination final followed by its kind and discipline.
    void TitelSetzen();
    // Takes colours, font size and header lines from the state into the start page. Runs on
    // every paint, so update() on the main window is all another window needs to call.
    void StartseiteAktualisieren();
    QLabel* LabelKopfzeilen() const { return m_labelKopfzeilen; }

    // Menu commands.
    void Neu1Click();
    void Oeffnen1Click();
    void Speichern1Click();
    void Speichernunter1Click();
    void Programmbeenden1Click();
    void Kopfzeilen1Click();
    void Teilnehmer1Click();
    void Ergebnisse1Click();
    void Ausgabe1Click();
    void Einstellungen1Click();
    void Hilfe1Click();
    void Info1Click();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void FinaldateiSetzen(const QString& pfad);
    void NeuAusscheidung();
    void SpeichernunterAusscheidung();
    void SchreibfehlerZeigen(const QString& text);
    bool PfadPruefen(const QString& pfad);
    void KopfzeilenPlatzieren();

    Zustand& m_z;
    Plattform& m_p;
    QLabel* m_labelKopfzeilen = nullptr;
    QLabel* m_statustext = nullptr;
    QLabel* m_schreibfehler = nullptr;
    QLabel* m_finalart = nullptr;
    std::array<QAction*, 6> m_aktionen{};
    std::array<QDialog*, 6> m_fenster{};
};

} // namespace tarvik
