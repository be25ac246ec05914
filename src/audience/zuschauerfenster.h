#pragma once
// TFormZuschauer: the audience's own screen. A frameless full-screen window on the screen
// chosen in the settings folder (the second screen by default), or a normal resizable window
// where there is only one screen. It follows the final through the state's change notifier
// alone, never takes the keyboard focus and never blocks the operator's windows.

#include "zuschauerbild.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class QScreen;

namespace tarvik {

// Where the audience display goes and how long a machine shot's target stays in view. Kept in
// the settings folder (QSettings "Tarvik"), not in the settings file of the final.
struct Zuschauereinstellungen {
    int Bildschirm = -1;     // index of the screen; -1: the second one when there is one
    int ScheibeSekunden = 5; // 0: no target after a machine shot
    static Zuschauereinstellungen Lesen();
    void Schreiben() const;
};

// The screen for the display: the chosen one when it exists, else the second one, else the
// first. Null without screens.
QScreen* ZuschauerBildschirm(int gewaehlt);

class TFormZuschauer : public QWidget {
    Q_OBJECT
public:
    TFormZuschauer(Zustand& z, QWidget* eltern = nullptr);

    void SetzeScheibenquelle(Scheibenquelle quelle) { m_quelle = std::move(quelle); }
    void SetzeEinstellungen(const Zuschauereinstellungen& e) { m_einstellungen = e; }

    // Shows the display on its screen without taking the focus.
    void Oeffnen();
    bool Vollbild() const { return m_vollbild; }

    const Zuschauerbild& Ansicht() const { return m_ansicht; }
    // The picture as last drawn (drawn now when something changed since).
    const QImage& Bild();

Q_SIGNALS:
    void Geschlossen();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private:
    void BeiAenderung(Aenderung art, int teilnehmer, int schuss);
    void BeiZeit(Zeitart art, const QString& text, bool laeuft);
    void SchussAusblenden();
    void Veraltet();

    Zustand& m_z;
    Zuschauerbild m_ansicht;
    Zuschauereinstellungen m_einstellungen;
    Scheibenquelle m_quelle;
    QTimer m_schussZeit;
    QImage m_bild;
    bool m_veraltet = true;
    bool m_vollbild = false;
};

} // namespace tarvik
