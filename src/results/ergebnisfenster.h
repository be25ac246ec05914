#pragma once
// TFormErgebnisse, the results grid: every final and shoot-off shot of every finalist, typed
// in directly or taken over from a ring-reading machine through the target window. The grid
// is a view of the shot slots: filled from them when the window opens and after the target
// window, written back (ergebnisraster.h) before every command that reads the shots, on every
// cursor move and when the window closes.
//
// The windows it opens belong to other subsystems and are handed in as handlers; a command
// whose handler is not set is disabled.

#include "ausscheidungsraster.h"
#include "ergebnisraster.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QStandardItemModel;
class QStatusBar;
class QTableView;

namespace tarvik {

class ErgebnisGitter;
class GitterAuswahl;

class TFormErgebnisse : public QDialog {
    Q_OBJECT
public:
    TFormErgebnisse(Zustand& z, Plattform& p, QWidget* eltern = nullptr);
    ~TFormErgebnisse() override;

    // F5: shows the target window modally; afterwards AktTeilnehmer/AktSchuss say where the
    // operator stood.
    void setScheibeOeffnen(std::function<void()> handler);
    // F6: shows the shot timer modally.
    void setTimerSchusszeitOeffnen(std::function<void()> handler);
    // F8: prints the unsorted results on the printer the operator confirmed in the print dialog.
    void setUnsortiertDrucken(std::function<void(QPrinter& drucker)> handler);
    // F9, Ctrl+F9, Shift+F9: shows the sorted output modally in order 0, 1 or 2, ranked after
    // shot bisSchuss (1..15).
    void setSortiertAnzeigen(std::function<void(int sortierung, int bisSchuss)> handler);
    // F10: shows the preparation timer modally.
    void setTimerVorbereitungOeffnen(std::function<void()> handler);
    // Notes a cell text that is dropped because the program ends while it is no number
    // (slot of finalist and shot, the text).
    void setZelleVerworfen(
        std::function<void(int teilnehmer, int schuss, const QString& text)> handler) {
        m_verworfenHandler = std::move(handler);
    }

    void GitterFuellen();
    // False when a cell is no number; the message has been shown and the cells before it stored.
    bool Zurueckschreiben();
    void StatusleisteFuellen();
    // Moves the grid's cursor as the operator would (with the write-back of a cursor move).
    void CursorSetzen(int zeile, int spalte);

    // Row 0 is the header, rows 1..20 the finalist slots.
    QString Zelle(int zeile, int spalte) const;
    int CursorZeile() const;
    int CursorSpalte() const;
    QTableView* Gitter() const;
    QStatusBar* Statusleiste() const { return m_statusleiste; }
    QStringList StatusleistenTexte() const;

public Q_SLOTS:
    void EndeClick();
    void ScheibeClick();
    void TimerSchusszeitClick();
    void DruckenClick();
    void SortierenClick(int sortierung);
    void TimerVorbereitungClick();
    void FinalergebnisseLoeschenClick();
    void HilfeClick();

    // Closing writes back first; a cell that is no number keeps the window open.
    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAction* Befehl(const QString& text, const QString& hinweis, const QKeySequence& taste,
                    const char* name);
    void MenueAufbauen();
    void GitterAufbauen();
    void BefehleFreigeben();
    // The write-back without its message; the cursor is on the cell that is no number.
    std::optional<Umwandlungsfehler> ZellenZurueckschreiben();
    // The write-back of a confirmed cell: stores what it can, shows nothing, moves nothing.
    std::optional<Umwandlungsfehler> BestaetigtSpeichern();
    // At the end of the program: every cell that is no number goes back to the stored value.
    void UnlesbaresVerwerfen();
    void FehlerZeigen(const Umwandlungsfehler& fehler);
    // Hides the window while a called one is shown, when the settings ask for it, without
    // ending a running exec().
    void Ausblenden();
    // Width that shows every column; the size and place the operator last left.
    int VolleBreite() const;
    void GroesseWiederherstellen();
    void GroesseMerken();
    void Einblenden();

    // The elimination final has a grid of its own beside the classic one; the one of the kind
    // loaded is shown, and m_gitter, m_modell and m_auswahl are that one.
    void AusscheidungsgitterAufbauen();
    void GitterWaehlen();
    // Columns, texts, colours and locks from the final; cells typed into at or after a refused
    // one keep their text.
    void AusscheidungFuellen(const std::optional<AFZellenfehler>& fehler = std::nullopt);
    void SpaltenAngleichen(const std::vector<AFSpalte>& neu);
    std::optional<Umwandlungsfehler> AusscheidungZurueckschreiben();
    // The same without message or cursor move: what a confirmed cell of this kind does.
    std::optional<AFZellenfehler> AusscheidungBestaetigtSpeichern();
    int AusscheidungsSpalte(int schuss) const;

    Zustand& m_z;
    Plattform& m_p;

    ErgebnisGitter* m_gitter = nullptr;
    GitterAuswahl* m_auswahl = nullptr;
    QStandardItemModel* m_modell = nullptr;
    QStatusBar* m_statusleiste = nullptr;
    QLabel* m_panel[4] = {};

    QAction* m_ende = nullptr;
    QAction* m_scheibe = nullptr;
    QAction* m_timerSchusszeit = nullptr;
    QAction* m_drucken = nullptr;
    QMenu* m_sortieren = nullptr;
    QAction* m_sortierung[3] = {};
    QAction* m_timerVorbereitung = nullptr;
    QAction* m_loeschen = nullptr;
    QAction* m_hilfe = nullptr;

    std::function<void()> m_scheibeHandler;
    std::function<void()> m_timerSchusszeitHandler;
    std::function<void(QPrinter&)> m_druckHandler;
    std::function<void(int, int)> m_sortiertHandler;
    std::function<void()> m_timerVorbereitungHandler;
    std::function<void(int, int, const QString&)> m_verworfenHandler;

    bool m_gefuellt =
        false; // the grid holds the record's values; before that nothing is written back
    bool m_ausgeblendet = false;
    bool m_fuellt = false; // the window itself writes the cells, no operator confirms them

    struct Gitterteile {
        ErgebnisGitter* gitter = nullptr;
        GitterAuswahl* auswahl = nullptr;
        QStandardItemModel* modell = nullptr;
    };
    Gitterteile m_klassisch;
    Gitterteile m_ausscheidung;
    bool m_ausscheidungAktiv = false;
    std::vector<AFSpalte> m_afSpalten; // the columns m_ausscheidung.modell has
    QString m_afMeldung;               // the message of the last refused cell
};

} // namespace tarvik
