#pragma once
// Finaldat.log beside the working file: one UTF-8 line per received text, stored, replaced or
// deleted shot, conversion error and suppressed repeat, appended and flushed line by line, so
// that nothing a machine sent is ever lost without a trace. A write that fails is told to the
// operator once per streak of failures; the journal keeps trying with every later line.

#include "schussempfang.h"

#include "core/plattform.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace tarvik {

class Schussjournal {
public:
    explicit Schussjournal(Plattform& p);

    // The journal of a working file: "Finaldat.log" in its folder.
    static QString PfadZu(const QString& arbeitsdatei);
    void SetPfad(const QString& pfad) { m_pfad = pfad; }
    QString Pfad() const { return m_pfad; }
    // For tests: the time written at the start of each line.
    void SetUhr(std::function<QDateTime()> uhr) { m_uhr = std::move(uhr); }
    // Where the failure message appears.
    void SetEltern(QWidget* eltern) { m_eltern = eltern; }

    // One line each; false when the line could not be written.
    bool Gespeichert(const Zustand& z, const QString& maschine, const QString& text,
                     const Speicherung& s);
    bool NichtGespeichert(const QString& maschine, const QString& text, const QString& grund);
    bool Umwandlungsfehler(const QString& maschine, const QString& text, const QString& meldung);
    bool Wiederholung(const QString& maschine, const QString& text);
    bool Geloescht(const Zustand& z, int teilnehmer, int schuss, const TSchuss& vorher);

    bool Schreiben(const QString& ereignis, const QString& maschine, const QString& inhalt);

private:
    Plattform& m_p;
    QString m_pfad;
    std::function<QDateTime()> m_uhr;
    QWidget* m_eltern = nullptr;
    bool m_fehlerGemeldet = false;
};

// A received text on one line: control characters, quote and backslash as \xNN, in quotes.
QString Sichtbar(const QString& text);
// "Ringe 1040 X 0 Y -100 Lage 1"
QString SchussWerte(const TSchuss& s);
// "Tln 2 (Meier, Anna) E 3"
QString SlotText(const Zustand& z, int teilnehmer, int schuss);

} // namespace tarvik
