#pragma once
// Everything a window asks of the desktop goes through Plattform: message boxes, file, print
// and colour dialogs, sounds, help, the wait cursor. QtPlattform shows the real thing; tests
// use a scripted implementation that answers queued questions and records what was shown.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QPrinter;

namespace tarvik {

enum class Symbol { Keins, Information, Frage, Warnung, Fehler };

enum Knopf : int { KeinKnopf = 0, KnopfOk = 1, KnopfAbbrechen = 2, KnopfJa = 4, KnopfNein = 8 };
using Knoepfe = int;

// The sounds the program plays.
enum class Klang {
    Beep,      // the simple beep
    Standard,  // the system's standard message sound
    Frage,     // the question sound
    Hinweis,   // the asterisk/information sound
    Fehler,    // the error sound
};

struct DateiDialog {
    QString titel;
    QString filter;  // "Finale (*.fin)|*.fin|Alle (*.*)|*.*"
    QString verzeichnis;
    QString dateiname;
    QString standardEndung;  // without the point
    bool ueberschreibenFragen = false;
};

class Plattform {
public:
    virtual ~Plattform() = default;

    // A modal message box; returns the button pressed (Escape gives Abbrechen or Nein).
    virtual Knopf Frage(QWidget* eltern, const QString& text, const QString& titel, Symbol symbol,
                        Knoepfe knoepfe, Knopf standard) = 0;
    void Meldung(QWidget* eltern, const QString& text, const QString& titel, Symbol symbol) {
        Frage(eltern, text, titel, symbol, KnopfOk, KnopfOk);
    }
    // The toolkit's own error box for an exception or a conversion error; caption is the
    // application's title.
    virtual void Ausnahme(QWidget* eltern, const QString& text) = 0;

    // One of several texts to pick (as "Neu" asks which final); the index, -1 when cancelled.
    // This default takes standard without asking, so a platform that cannot ask keeps the
    // first behaviour.
    virtual int Auswahl(QWidget* eltern, const QString& text, const QString& titel,
                        const QStringList& moeglichkeiten, int standard) {
        (void)eltern, (void)text, (void)titel, (void)moeglichkeiten;
        return standard;
    }

    // Empty when cancelled.
    virtual QString DateiOeffnen(QWidget* eltern, const DateiDialog& dialog) = 0;
    virtual QString DateiSpeichern(QWidget* eltern, const DateiDialog& dialog) = 0;
    // The print dialog for the given printer; false when cancelled.
    virtual bool DruckDialog(QWidget* eltern, QPrinter& drucker) = 0;
    virtual std::optional<QColor> FarbeWaehlen(QWidget* eltern, const QColor& anfang) = 0;

    virtual void Spielen(Klang klang) = 0;
    // Plays a WAV file asynchronously; a file that cannot be played gives the standard sound.
    virtual void WavSpielen(const QString& pfad) = 0;

    // Opens the help at a topic; 0 is the contents page.
    virtual void Hilfe(QWidget* eltern, int thema) = 0;

    // Hourglass on (true) or back to normal (false).
    virtual void WarteCursor(bool an) = 0;
};

// Converts a filter in the "Text|Muster|Text|Muster" form to Qt's "Text (Muster);;..." form.
QString QtFilter(const QString& filter);

}  // namespace tarvik
