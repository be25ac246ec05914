#pragma once
// Start and end of the program. In this order: the paths of the start directory, the
// settings (or their defaults), the working file (or a new final), the application's title,
// every window once, the event loop until the main window closes, and at the end the settings
// and the working file written back. The end also comes when the desktop session ends or the
// process is asked to terminate (SIGTERM, SIGINT, SIGHUP): the open windows are closed as if
// the operator closed them, so what they hold reaches the files too.

#include "hauptfenster.h"
#include "plattform.h"
#include "zustand.h"

#include <QDir>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace tarvik {

class HilfeFenster;
class Signalwaechter;
class TFormInfo;
class TFormKopfzeilen;

// What a window factory of the app gets. The main window is the owner of every window
// (pass it as the parent) and takes the windows of its menu with SetzeFenster.
struct Fensterumfeld {
    Zustand& z;
    Plattform& p;
    TForm1& hauptfenster;
};
// Creates one or more windows, in the order they are listed.
using Fensterbauer = std::function<void(Fensterumfeld&)>;

// The organiser line for new finals: the first line of the file (UTF-8; a file that is not
// valid UTF-8 is read as Windows-1252), without surrounding blanks, at most 59 characters.
// Empty when there is no such file.
QString VeranstalterLesen(const QString& pfad);

class Programmstart : public QObject {
    Q_OBJECT
public:
    explicit Programmstart(Plattform& plattform,
                           const QString& startverzeichnis = QDir::currentPath());
    ~Programmstart() override;

    // Everything up to the event loop; the main window is shown. The windows of the other
    // subsystems come from weitereFenster, made after TForm1, TFormKopfzeilen and TFormInfo.
    // False when an exception stopped it (it has been shown through the platform).
    bool Starten(const QList<Fensterbauer>& weitereFenster = {});
    // Starten, the event loop, Beenden. The exit code is 0.
    int Ausfuehren(const QList<Fensterbauer>& weitereFenster = {});
    // Writes the settings, then the working file; only what start-up had ready (so a failed
    // start never overwrites good files with empty records). Later calls do nothing.
    void Beenden();
    // Ends the program from outside: closes the modal windows from the innermost out, then the
    // main window. A window that refuses to close does not stop the end.
    void GeordnetBeenden();

    Zustand& zustand() { return m_z; }
    TForm1* Hauptfenster() const { return m_hauptfenster.get(); }
    TFormKopfzeilen* Kopfzeilen() const { return m_kopfzeilen; }
    TFormInfo* Info() const { return m_info; }
    HilfeFenster* Hilfe() const { return m_hilfe; }

private:
    void DateienSchreiben();
    // Renames an unreadable working file aside; the notice for the operator.
    // Renames an unreadable working or settings file aside; the notice for the operator.
    QString UnlesbaresBeiseite(bool einstellungen);

    Zustand m_z;
    Plattform& m_p;
    QString m_startverzeichnis;
    std::unique_ptr<TForm1> m_hauptfenster;
    TFormKopfzeilen* m_kopfzeilen = nullptr;
    TFormInfo* m_info = nullptr;
    HilfeFenster* m_hilfe = nullptr;
    Signalwaechter* m_waechter = nullptr;
    bool m_konfigBereit = false;
    bool m_finaleBereit = false;
    bool m_beendet = false;
    QPointer<QWidget> m_schliesst;
    int m_schliessVersuche = 0;
};

} // namespace tarvik
