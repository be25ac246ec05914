#pragma once
// TFormAusgabe: the standings for the audience, as a large table or as the graphic of the
// places after every shot. Opened modally by the results grid and the target window with the
// order and the shot number N (Anzeigen); ranks on every showing.

#include "rangfolge.h"
#include "ranggrafik.h"
#include "stechschussmeldung.h"

#include "core/plattform.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
class QPrinter;
class QTableWidget;

namespace tarvik {

// Image1: shows the bitmap the graphic is drawn into.
class Zeichenflaeche : public QWidget {
    Q_OBJECT
public:
    explicit Zeichenflaeche(QWidget* eltern = nullptr);
    QImage& Bild() { return m_bild; }
    // Makes the bitmap as large as the widget; true when its size changed.
    bool GroesseAnpassen();

Q_SIGNALS:
    void GroesseGeaendert();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    QImage m_bild;
};

class TFormAusgabe : public QDialog {
    Q_OBJECT
public:
    // Shows the shot timer modally (F6).
    using TimerAufruf = std::function<void()>;
    // Prints the ranked graphic (grafik) or table from the window's computation (F8); the
    // printer was chosen in the print dialog.
    using DruckAufruf =
        std::function<void(QPrinter& drucker, const Rangliste& r, int sortierung, bool grafik)>;

    TFormAusgabe(Zustand& z, Plattform& p, QWidget* eltern = nullptr);
    ~TFormAusgabe() override;

    // Shows the standings after shot bisSchuss in the order, modally.
    int Anzeigen(int sortierung, int bisSchuss);

    // The commands that need other windows; their menu items stay disabled until set.
    void SetzeTimerSchusszeit(TimerAufruf aufruf);
    void SetzeDrucken(DruckAufruf aufruf);

    void SetzeSortierung(int sortierung) { m_sortierung = static_cast<int8_t>(sortierung); }
    void SetzeBisSchuss(int bisSchuss) { m_bisSchuss = static_cast<int8_t>(bisSchuss); }
    int Sortierung() const { return m_sortierung; }
    int BisSchuss() const { return m_bisSchuss; }
    int MarkierterPlatz() const { return m_markierterPlatz; }
    int NamensBreite() const { return m_namensBreite; }

    const Rangliste& Ergebnis() const { return m_rangliste; }
    bool GrafikAngezeigt() const { return m_grafikAnsicht; }
    const QImage& Grafik() const;

    QTableWidget* ListView1() const { return m_liste; }
    Zeichenflaeche* Image1() const { return m_bild; }
    TFormMeldungStechschuss& MeldungStechschuss() { return *m_meldung; }
    QAction* EndeAktion() const { return m_ende; }
    QAction* TimerAktion() const { return m_timer; }
    QAction* DruckenAktion() const { return m_drucken; }
    QAction* GrafikAktion() const { return m_grafik; }
    QAction* VorherigerAktion() const { return m_vorheriger; }
    QAction* AlleAnzeigenAktion() const { return m_alle; }
    QAction* NaechsterAktion() const { return m_naechster; }
    QAction* StechschussAktion() const { return m_stechschuss; }
    QAction* ApplausAktion() const { return m_applaus; }
    QAction* HilfeAktion() const { return m_hilfe; }

    void EndeClick();
    void TimerSchusszeitClick();
    void DruckenClick();
    void GrafikClick();
    void VorherigerClick();
    void AlleAnzeigenClick();
    void NaechsterClick();
    void StechschussClick();
    void ApplausClick();
    void HilfeClick();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void hideEvent(QHideEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;
    void keyReleaseEvent(QKeyEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void BeimAnzeigen();
    void TabelleZeigen();
    void ZeichneGrafik(int h);
    void AlleLinien();
    void Schritt(bool naechster);
    void Neuzeichnen();
    void Anordnen();
    void NamenEinpassen();
    void AnsichtMelden();
    // The elimination final: its own table and graphic (ausscheidungsausgabe.h).
    void AusscheidungAnzeigen();
    void AusscheidungstabelleZeigen();
    bool Taste(QKeyEvent* ereignis, bool gedrueckt);

    Zustand& m_z;
    Plattform& m_p;
    Rangliste m_rangliste;
    Ranggrafik m_zeichner;
    int8_t m_sortierung = 0;
    int8_t m_bisSchuss = 0;
    int8_t m_markierterPlatz = -1;
    int m_namensBreite = 0;
    int m_namensSpalte = 0; // width of the table's name column with every name whole

    bool m_grafikAnsicht = false;    // the graphic is the current view
    bool m_gezeichnet = false;       // the bitmap holds a full drawing of this showing
    int m_hervorgehoben = -1;        // place drawn red in the bitmap
    bool m_schwarz[MaxTeilnehmer]{}; // places whose black line the bitmap shows

    TimerAufruf m_timerAufruf;
    DruckAufruf m_druckAufruf;
    std::unique_ptr<QPrinter> m_drucker;

    QMenuBar* m_menu;
    QWidget* m_flaeche;
    QTableWidget* m_liste;
    Zeichenflaeche* m_bild;
    TFormMeldungStechschuss* m_meldung;
    QAction* m_ende;
    QAction* m_timer;
    QAction* m_drucken;
    QAction* m_grafik;
    QAction* m_vorheriger;
    QAction* m_alle;
    QAction* m_naechster;
    QAction* m_stechschuss;
    QAction* m_applaus;
    QAction* m_hilfe;
};

// The applause sound "Applaus.wav" in the start directory, found whatever the case of its name.
QString ApplausDatei(const QString& verzeichnis);

} // namespace tarvik
