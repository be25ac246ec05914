#pragma once
// Every change to the final in memory goes through FinaleGeaendert: it writes the working
// file at once and tells whoever follows the final (the live page, the audience display, the
// main window's status bar) through the one Aenderungsmelder of the state. Readers never poll
// and never reach into a window.

#include <QMap>
#include <QObject>
#include <QString>

namespace tarvik {

struct Zustand;
class Plattform;

enum class Aenderung {
    Schuss,          // a shot typed, changed or deleted in the grid or the target window
    Maschinenschuss, // a shot received from the machine and stored
    Teilnehmer,      // finalists added, edited, removed, reordered, imported
    Kopfzeilen,      // header lines
    Finale,          // a new or another final is loaded (New, Open, import, start-up)
    Einstellungen,   // the settings file changed
    Ansicht,         // the operator chose another order or table/graphic in the sorted output
    Kommando,        // a range command was given (the command panel)
};

// Which countdown a timer window shows.
enum class Zeitart { Keine, Schusszeit, Vorbereitung };

class Aenderungsmelder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What is not on disk: one line (file and reason) for each file whose last write failed;
    // empty while writes succeed.
    QString Schreibfehler() const;
    void SetzeSchreibfehler(const QString& text);
    // Keeps the result of a write of pfad (empty fehler: it succeeded) and emits
    // SchreibfehlerGeaendert when the text changes. True for the first failure of a streak.
    bool SchreibergebnisMerken(const QString& pfad, const QString& fehler);

    // Emits Zeitanzeige and remembers it for those who connect later.
    void MeldeZeit(Zeitart art, const QString& text, bool laeuft);
    Zeitart AktuelleZeitart() const { return m_zeitart; }
    QString AktuelleZeit() const { return m_zeit; }
    bool ZeitLaeuft() const { return m_zeitLaeuft; }

    // The range command given last, for the audience display and the live page; emits
    // Geaendert(Kommando). Empty: none.
    void MeldeKommando(const QString& text);
    QString AktuellesKommando() const { return m_kommando; }

Q_SIGNALS:
    // teilnehmer and schuss are the 0-based slots concerned, -1 when the change is not about
    // one shot.
    void Geaendert(tarvik::Aenderung art, int teilnehmer, int schuss);
    // A write of the working or settings file failed (text names file and reason), or
    // succeeded again after failing (empty text).
    void SchreibfehlerGeaendert(const QString& text);
    // A timer window shows a new value (also when it opens, stops or closes: art Keine).
    void Zeitanzeige(tarvik::Zeitart art, const QString& text, bool laeuft);

private:
    QMap<QString, QString> m_fehler; // file -> text; "" for a text set from outside
    Zeitart m_zeitart = Zeitart::Keine;
    QString m_zeit;
    bool m_zeitLaeuft = false;
    QString m_kommando;
};

// Writes the working file now and then emits Geaendert. A failed write is told to the
// operator once per streak of failures of that file (through the platform, naming file and
// reason) and kept in the melder until a write of it succeeds again. False when a write failed.
// With Aenderung::Finale (a new or another final, a final under a new name, an import) the
// settings file is written too, so that its Finaldatei names the final the working file holds.
bool FinaleGeaendert(Zustand& z, Plattform& p, Aenderung art, int teilnehmer = -1, int schuss = -1);
// The same for the settings file.
bool EinstellungenGeaendert(Zustand& z, Plattform& p);
// Writes both files as they are in memory without telling the followers (nothing changed):
// what a window does when it closes. Failures are told as above.
bool DateienSichern(Zustand& z, Plattform& p);
// The same at the very end of the run, when nobody is left to ask: failures go to stderr.
bool DateienZumSchluss(Zustand& z);
// Only tells the followers (nothing to write): Ansicht, for example.
void AenderungMelden(Zustand& z, Aenderung art, int teilnehmer = -1, int schuss = -1);

} // namespace tarvik
