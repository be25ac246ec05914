#pragma once
// Every change to the final in memory goes through FinaleGeaendert: it writes the working
// file at once and tells whoever follows the final (the live page, the audience display, the
// main window's status bar) through the one Aenderungsmelder of the state. Readers never poll
// and never reach into a window.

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
};

// Which countdown a timer window shows.
enum class Zeitart { Keine, Schusszeit, Vorbereitung };

class Aenderungsmelder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The text of the last failed write (file and reason); empty while writes succeed.
    QString Schreibfehler() const { return m_schreibfehler; }
    void SetzeSchreibfehler(const QString& text);

    // Emits Zeitanzeige and remembers it for those who connect later.
    void MeldeZeit(Zeitart art, const QString& text, bool laeuft);
    Zeitart AktuelleZeitart() const { return m_zeitart; }
    QString AktuelleZeit() const { return m_zeit; }
    bool ZeitLaeuft() const { return m_zeitLaeuft; }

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
    QString m_schreibfehler;
    Zeitart m_zeitart = Zeitart::Keine;
    QString m_zeit;
    bool m_zeitLaeuft = false;
};

// Writes the working file now and then emits Geaendert. A failed write is told to the
// operator once per streak of failures (through the platform, naming file and reason) and
// kept in the melder until a write succeeds again. False when the write failed.
bool FinaleGeaendert(Zustand& z, Plattform& p, Aenderung art, int teilnehmer = -1, int schuss = -1);
// The same for the settings file.
bool EinstellungenGeaendert(Zustand& z, Plattform& p);
// Only tells the followers (nothing to write): Ansicht, for example.
void AenderungMelden(Zustand& z, Aenderung art, int teilnehmer = -1, int schuss = -1);

} // namespace tarvik
