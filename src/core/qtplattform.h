#pragma once

#include "plattform.h"

#include <functional>
#include <memory>

namespace tarvik {

// The real desktop: Qt's message boxes and standard dialogs (in German once the
// translations are loaded), the signal tones of the resources and WAV files through
// QSoundEffect, and the help window that start-up hands in.
class Klangspieler;
class Druckdatei;

class QtPlattform : public Plattform {
public:
    QtPlattform();
    ~QtPlattform() override;

    Knopf Frage(QWidget* eltern, const QString& text, const QString& titel, Symbol symbol,
                Knoepfe knoepfe, Knopf standard) override;
    void Ausnahme(QWidget* eltern, const QString& text) override;
    int Auswahl(QWidget* eltern, const QString& text, const QString& titel,
                const QStringList& moeglichkeiten, int standard) override;
    QString DateiOeffnen(QWidget* eltern, const DateiDialog& dialog) override;
    QString DateiSpeichern(QWidget* eltern, const DateiDialog& dialog) override;
    bool DruckDialog(QWidget* eltern, QPrinter& drucker) override;
    std::optional<QColor> FarbeWaehlen(QWidget* eltern, const QColor& anfang) override;
    void Spielen(Klang klang) override;
    void WavSpielen(const QString& pfad) override;
    void Hilfe(QWidget* eltern, int thema) override;
    void WarteCursor(bool an) override;

    // While the program is ending from outside nobody is left to answer: no box, dialog,
    // sound or help shows; a question gets its default answer, messages go to stderr.
    void SetzeStumm(bool stumm) { m_stumm = stumm; }
    bool Stumm() const { return m_stumm; }

    // The help window is part of the program's windows; start-up hands it in.
    void SetzeHilfeAnzeige(std::function<void(QWidget*, int)> anzeige) {
        m_hilfe = std::move(anzeige);
    }

private:
    std::function<void(QWidget*, int)> m_hilfe;
    bool m_stumm = false;
    // Made on first use: QSoundEffect needs the application object.
    std::unique_ptr<Klangspieler> m_klaenge;
    std::unique_ptr<Druckdatei> m_druckdatei;
};

} // namespace tarvik
