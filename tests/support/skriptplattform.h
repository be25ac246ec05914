#pragma once
// A Plattform for tests: every question takes the next queued answer (a question without one
// fails the test instead of waiting for a click), every dialog the next queued result, and
// everything shown or played is recorded.

#include "core/plattform.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace tarvik::test {

struct GezeigteFrage {
    QString text;
    QString titel;
    Symbol symbol;
    Knoepfe knoepfe;
    Knopf standard;
};

class SkriptPlattform : public Plattform {
public:
    // Answers for the coming message boxes, in order.
    QQueue<Knopf> antworten;
    // Results of the coming file dialogs (empty text = cancelled), in order.
    QQueue<QString> dateinamen;
    QQueue<bool> druckAntworten;
    QQueue<std::optional<QColor>> farben;
    // Choices for the coming lists to pick from (index, -1 = cancelled). Without one queued
    // the default is taken, so scripts written before a choice was asked still work.
    QQueue<int> auswahlen;
    QList<QStringList> auswahlFragen; // the texts offered, in order

    QList<GezeigteFrage> fragen;  // also holds the plain messages
    QStringList ausnahmen;
    QList<DateiDialog> dateiDialoge;
    QList<Klang> klaenge;
    QStringList wavs;
    QList<int> hilfeThemen;
    int warteCursorTiefe = 0;
    int warteCursorAnzahl = 0;
    // True when a question came without a queued answer.
    bool unbeantwortet = false;

    Knopf Frage(QWidget*, const QString& text, const QString& titel, Symbol symbol, Knoepfe knoepfe,
                Knopf standard) override;
    void Ausnahme(QWidget*, const QString& text) override { ausnahmen << text; }
    int Auswahl(QWidget*, const QString&, const QString&, const QStringList& moeglichkeiten,
                int standard) override {
        auswahlFragen << moeglichkeiten;
        return auswahlen.isEmpty() ? standard : auswahlen.dequeue();
    }
    QString DateiOeffnen(QWidget*, const DateiDialog& dialog) override;
    QString DateiSpeichern(QWidget*, const DateiDialog& dialog) override;
    bool DruckDialog(QWidget*, QPrinter&) override;
    std::optional<QColor> FarbeWaehlen(QWidget*, const QColor&) override;
    void Spielen(Klang klang) override { klaenge << klang; }
    void WavSpielen(const QString& pfad) override { wavs << pfad; }
    void Hilfe(QWidget*, int thema) override { hilfeThemen << thema; }
    void WarteCursor(bool an) override {
        warteCursorTiefe += an ? 1 : -1;
        if (an) ++warteCursorAnzahl;
    }

    QString letzterText() const { return fragen.isEmpty() ? QString() : fragen.constLast().text; }
};

}  // namespace tarvik::test
