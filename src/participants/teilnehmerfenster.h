#pragma once
// TFormTeilnehmer: the finalists of the current final in start order, where the operator
// adds, edits (through TFormTlnNeu), removes, reorders and imports them. Every command works
// on the slots of the final directly and then updates the lines concerned; showing the
// window rebuilds all lines from the final.
//
// The start-number cards and the preparation timer are other windows; the owner hands them
// in as handlers. Until a handler is set its command is disabled.

#include "teilnehmerdialog.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>
#include <functional>

class QAction;
class QStatusBar;
class QTableWidget;
class QToolButton;

namespace tarvik {
class TFormAFTeilnehmer;
}

namespace tarvik {

class TFormTeilnehmer : public QDialog {
    Q_OBJECT
public:
    // Gets the window that opens the command; runs it modally.
    using Befehl = std::function<void(QWidget* eltern)>;

    TFormTeilnehmer(Zustand& z, Plattform& p, QWidget* eltern = nullptr);

    // "&Drucken": the start-number dialog; AktTeilnehmer holds the selected line when it runs.
    void setDruckenHandler(Befehl handler);
    // "Timer Vorbereitungszeit F10": the preparation timer.
    void setVorbereitungsTimerHandler(Befehl handler);

    TFormTlnNeu& formTlnNeu() { return *m_tlnNeu; }
    QTableWidget* listViewTln() const { return m_list; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QAction* ende1() const { return m_ende; }
    QAction* importieren1() const { return m_importieren; }
    QAction* csvImport1() const { return m_csvImport; }
    QAction* neu1() const { return m_neu; }
    QAction* bearbeiten1() const { return m_bearbeiten; }
    QAction* entfernen1() const { return m_entfernen; }
    QAction* drucken1() const { return m_drucken; }
    QAction* timerVorbereitungszeit1() const { return m_timer; }
    QAction* hilfe1() const { return m_hilfe; }

    // The selected line, -1 when none.
    int ausgewaehlteZeile() const;

    // Every way of closing ends here: the working file is written.
    void done(int ergebnis) override;
    // With an elimination final loaded, its own list runs instead.
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void FormShow();
    void ZeilenAufbauen();
    void ZeileSchreiben(int zeile);
    void ZeileWaehlen(int zeile);
    void OeffnenAbschliessen();
    void ListViewTlnSelectItem();
    void ListViewTlnClick();
    void ListViewTlnDblClick();
    void UpButtonClick();
    void DownButtonClick();
    void Verschieben(int von, int nach);
    void Ende1Click();
    void Importieren1Click();
    void CsvImport1Click();
    void Neu1Click();
    void Bearbeiten1Click();
    void Entfernen1Click();
    void Drucken1Click();
    void TimerVorbereitungszeit1Click();
    void Hilfe1Click();

    Zustand& m_z;
    Plattform& m_p;
    Befehl m_druckenHandler;
    Befehl m_timerHandler;
    bool m_aufbau = false; // lines are being written: check-box changes are not the operator's

    TFormTlnNeu* m_tlnNeu;
    TFormAFTeilnehmer* m_afListe;
    QTableWidget* m_list;
    QToolButton* m_up;
    QToolButton* m_down;
    QStatusBar* m_statusBar;
    QAction* m_ende;
    QAction* m_importieren;
    QAction* m_csvImport;
    QAction* m_neu;
    QAction* m_bearbeiten;
    QAction* m_entfernen;
    QAction* m_drucken;
    QAction* m_timer;
    QAction* m_hilfe;
};

} // namespace tarvik
