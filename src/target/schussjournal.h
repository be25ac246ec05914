#pragma once
// Finaldat.log beside the working file: one UTF-8 line per received text, stored, replaced or
// deleted shot, conversion error, suppressed repeat and acknowledgement, appended and synced
// line by line. It is the write-ahead log of the machine shots: a machine is told "received"
// only once the shot's line is on disk (or the working file holds it), and at start-up what
// the journal holds but the working file does not is stored again (JournalNachtragen). The
// line grammar is in docs/ARCHITEKTUR.md.
//
// No line is ever dropped: a line that cannot be written stays in memory, in order, and goes
// to the disk with the next write that succeeds. A failure is told to the operator once per
// streak of failures, with the system's reason.

#include "schussempfang.h"

#include "core/plattform.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace tarvik {

class Schussjournal {
public:
    explicit Schussjournal(Plattform& p);

    // The journal of a working file: "Finaldat.log" in its folder.
    static QString PfadZu(const QString& arbeitsdatei);
    // Lines still in memory keep their place: they go to the new path first.
    void SetPfad(const QString& pfad) { m_pfad = pfad; }
    QString Pfad() const { return m_pfad; }
    // For tests: the time written at the start of each line.
    void SetUhr(std::function<QDateTime()> uhr) { m_uhr = std::move(uhr); }
    // Where the failure message appears.
    void SetEltern(QWidget* eltern) { m_eltern = eltern; }
    // For tests: writes the bytes of one attempt (all lines in memory) and syncs them; false
    // with errno set as write() sets it. The journal's own writes the file.
    using Schreiber = std::function<bool(const QString& pfad, const QByteArray& bytes, bool sync)>;
    void SetSchreiber(Schreiber schreiber) { m_schreiber = std::move(schreiber); }

    // One line each; true when that line (and every one before it) is on the disk now.
    bool Gespeichert(const Zustand& z, const QString& maschine, const QString& text,
                     const Speicherung& s);
    bool NichtGespeichert(const QString& maschine, const QString& text, const QString& grund);
    bool Umwandlungsfehler(const QString& maschine, const QString& text, const QString& meldung);
    bool Wiederholung(const QString& maschine, const QString& text);
    bool Geloescht(const Zustand& z, int teilnehmer, int schuss, const TSchuss& vorher);
    // The machine was told it has been received: it will not send the record again.
    bool Quittiert(const QString& maschine, const QString& text);
    // The working file holds every shot of the lines before.
    bool Gesichert();

    bool Schreiben(const QString& ereignis, const QString& maschine, const QString& inhalt,
                   bool sync = true);
    // Writes what is still in memory; true when nothing is left there.
    bool Nachholen();
    int Ausstehend() const { return static_cast<int>(m_ausstehend.size()); }

private:
    Plattform& m_p;
    QString m_pfad;
    std::function<QDateTime()> m_uhr;
    Schreiber m_schreiber;
    QWidget* m_eltern = nullptr;
    bool m_fehlerGemeldet = false;
    QByteArrayList m_ausstehend;
};

// "Ringe 1040 X 0 Y -100 Lage 1"
QString SchussWerte(const TSchuss& s);
// "Tln 2 (Meier, Anna) E 3"
QString SlotText(const Zustand& z, int teilnehmer, int schuss);
// A received text on one line: control characters, the backslash and the quote as \xNN, in
// quotes. Records are compared in this form.
QString JournalText(const QString& text);

// What the journal holds that the working file does not.
struct Nachtrag {
    QList<Speicherung> uebernommen; // shots stored again, in journal order
    int geloescht = 0;              // deletions applied again
    QStringList abgelehnt;          // "Zeile 12: abgeschnitten", one per refused line
    bool gelesen = false;           // lines after the last checkpoint were looked at
    // Per machine name: its last stored record (JournalText) that was never acknowledged.
    QMap<QString, QString> offen;
    // The last text the RM III delivered (as received) and when it was journalled.
    QString rm3Zeile;
    QDateTime rm3Zeit;
};

// The text a JournalText stands for; nullopt for one that is no such text.
std::optional<QString> JournalTextLesen(const QString& journalText);

// Replays the journal's lines after its last GESICHERT onto z (the working file's image): a
// SCHUSS line whose slot still holds the value it replaced takes its new value, a slot that
// holds the new value already is left, anything else is refused with a note; a GELOESCHT line
// clears a slot that still holds the deleted value. Lines of another final, cut in the middle or
// with a broken value are refused.
Nachtrag JournalNachtragen(Zustand& z, const QByteArray& journal);

// "2 Schüsse aus dem Schussprotokoll übernommen: …" and the refused lines; empty when there is
// nothing to tell.
QString NachtragMeldung(const Zustand& z, const Nachtrag& n);

} // namespace tarvik
