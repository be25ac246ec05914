#pragma once
// TFormScheibe, the target window: connects the machine the settings name, stores every shot
// it reports at the shared cursor (schussempfang.h), writes the working file and the shot
// journal after each one, and shows the current finalist's face with the hit (scheibenbild.h).
//
// A received shot is made safe before the machine is told it arrived: its journal line
// (synced), then the final's own file; the component sends its acknowledgement as soon as one
// of them is on disk, and none when neither could be written (the machine keeps the shot and
// sends it again). A record the machine sends again because it never got that
// acknowledgement is stored once, also across a restart: the journal says which record is still
// unacknowledged. On opening, what the journal holds but the working file lost is stored
// first (SchussprotokollNachtragen).
//
// Shots arrive as queued signals on the main thread. A window this one opens modally (timers,
// sorted output) runs a nested event loop, so a machine that stays connected meanwhile still
// has its shots stored here. The windows it opens belong to later subsystems and are handed in
// as handlers; a command whose handler is not set is disabled.

#include "ausscheidungsempfang.h"
#include "schussempfang.h"
#include "schussjournal.h"

#include "core/plattform.h"
#include "core/zustand.h"

#include <QDialog>
#include <QImage>
#include <QMap>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace tarvik {

class TCustomComPort;
class TRm3WinCom;
class TRikaCom;
class TSamCom;

class TFormScheibe : public QDialog {
    Q_OBJECT
public:
    TFormScheibe(Zustand& z, Plattform& p, QWidget* eltern = nullptr);
    ~TFormScheibe() override;

    // F6: shows the shot timer modally.
    void setTimerSchusszeitOeffnen(std::function<void()> handler);
    // F10: shows the preparation timer modally.
    void setTimerVorbereitungOeffnen(std::function<void()> handler);
    // F9, Ctrl+F9, Shift+F9: the sorted output in order 0, 1 or 2 after shot bisSchuss (1..15).
    void setSortiertAnzeigen(std::function<void(int sortierung, int bisSchuss)> handler);
    // The pauses that give a machine time between closing and opening its port; tests put in
    // one that only records.
    void setWarten(std::function<void(int ms)> warten) { m_warten = std::move(warten); }
    // How the final's own file takes a shot stored in memory; true when it is on disk. The
    // classic final writes the working file (FinaleGeaendert); another kind of final puts its
    // own store here. Called after the shot's journal line, and the machine's acknowledgement
    // waits for it only when that line could not be written.
    using Sichern = std::function<bool(const Speicherung& s)>;
    void setSichern(Sichern sichern) { m_sichern = std::move(sichern); }

    // Stores what the journal holds but the working file does not, before any new shot, and
    // tells the operator once. Also learns which record the machine never got its
    // acknowledgement for. Safe to call again: a replayed journal ends with a checkpoint.
    void SchussprotokollNachtragen();

    // Operations on the machine of MaschinenTyp.
    void MaschineVerbinden();
    void MaschineTrennen();
    void MaschineEinrichten(int i);
    void ScheibentypAnMaschine(int i);

    void PositionAnzeigen();
    void ScheibeWaehlen(int i);
    void EinschuesseZeichnen();
    // Stores a shot read from text at the cursor (advance rule), journals it, writes the file.
    // quittieren (when given) is called once: true as soon as the shot is on disk, false when
    // it could not be made safe.
    void SchussSpeichern(const Maschinenschuss& schuss, const QString& maschine,
                         const QString& text, const std::function<void(bool)>& quittieren = {});

    // The elimination final: the slot the cursor is on, and the order of a series.
    AFStelle Stelle() const { return m_afStelle; }
    void SetzeStelle(const AFStelle& stelle);
    Serienfolge Folge() const { return m_folge; }
    void SetzeFolge(Serienfolge folge);

    TRm3WinCom& Rm3WinCom1() { return *m_rm3; }
    TRikaCom& RikaCom1() { return *m_rika; }
    TSamCom& SamCom1() { return *m_sam; }
    Schussjournal& Journal() { return m_journal; }

    const QImage& BitmapScheibe() const { return m_bitmapScheibe; }
    QString RingeText() const;
    QString Statusmeldung() const;
    QString MaschinenText() const;
    QComboBox* TeilnehmerListe() const { return m_comboTln; }
    QComboBox* SchussListe() const { return m_comboSchuss; }
    QPushButton* Schaltflaeche(const char* name) const;
    QAction* Befehl(const char* name) const;

public Q_SLOTS:
    void Rm3WinCom1Data(tarvik::TCustomComPort* Sender, const QString& Data);
    void RikaCom1Data(tarvik::TCustomComPort* Sender, const QString& Data);
    void SamCom1Data(tarvik::TCustomComPort* Sender, const QString& Data);
    void Rm3WinCom1Error(tarvik::TCustomComPort* Sender, int ErrorCode);
    void RikaCom1Error(tarvik::TCustomComPort* Sender, int ErrorCode);
    void SamCom1Error(tarvik::TCustomComPort* Sender, int ErrorCode);
    void Rm3WinCom1Wiederholung(tarvik::TRm3WinCom* Sender, const QString& Data);
    void MaschineQuittiert(tarvik::TCustomComPort* Sender, const QString& Data);

    void NaechsterTlnClick();
    void VorherigerTlnClick();
    void SchussZClick();
    void SchussVClick();
    void LoeschenClick();
    void ComboBoxTlnChange(int index);
    void ComboBoxSchussChange(int index);
    void TimerF6Click();
    void SortierenClick(int sortierung);
    void VbTimerClick();
    void ResetClick();
    void AktuellenEinschussClick();
    void AlleEinschuesseClick();
    void ApplausClick();
    void HilfeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QAction* NeuerBefehl(QMenu* menue, const QString& text, const QKeySequence& taste,
                         const char* name);
    void MenueAufbauen();
    void BefehleFreigeben();
    void FormShow();
    void FormActivate();
    bool FormKeyDown(QKeyEvent* taste);
    void ListenAufCursor();
    // F11, F12 and "Vorheriger Schuss" as the cursor allows.
    void KnoepfeAufCursor();
    // The component of MaschinenTyp; none for another type.
    TCustomComPort* Komponente() const;
    void Verbinden(TCustomComPort& komponente, bool an);
    void Warten(int ms);
    void Melden(const QString& text);
    // The machine text of a data handler: read, journal, store, and decide its acknowledgement.
    void DatenVerarbeiten(TCustomComPort* sender, int maschinenTyp, const QString& text);
    // A record the machine sent again without having been told it arrived.
    void WiederholungVerarbeiten(TCustomComPort* sender, const QString& maschine,
                                 const QString& text);
    // Hides the window for a called one, when the settings ask for it, without ending exec().
    bool Ausblenden();
    void Einblenden();

    // The elimination final beside the classic one: the same window, its cursor a slot.
    void AFListenFuellen();
    void AFListenAufCursor();
    void AFAnzeigen();
    void AFSchussSpeichern(const Maschinenschuss& schuss, const QString& maschine, const QString& text,
                           const std::function<void(bool)>& quittieren);
    void AFLoeschen();
    void AFTeilnehmerSchritt(int schritt);
    void AFSchussSchritt(int schritt);

    Zustand& m_z;
    Plattform& m_p;
    Schussjournal m_journal;

    std::unique_ptr<TRm3WinCom> m_rm3;
    std::unique_ptr<TRikaCom> m_rika;
    std::unique_ptr<TSamCom> m_sam;

    QImage m_bitmapScheibe;
    QWidget* m_flaeche = nullptr;
    QWidget* m_scheibe = nullptr;
    QComboBox* m_comboTln = nullptr;
    QComboBox* m_comboSchuss = nullptr;
    QLabel* m_ringe = nullptr;
    QPushButton* m_vorherigerTln = nullptr;
    QPushButton* m_naechsterTln = nullptr;
    QPushButton* m_schussZ = nullptr;
    QPushButton* m_schussV = nullptr;
    QPushButton* m_loeschen = nullptr;
    QLabel* m_awmStatus = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_meldung = nullptr;

    QAction* m_timerF6 = nullptr;
    QMenu* m_sortieren = nullptr;
    QAction* m_sortierung[3] = {};
    QAction* m_vbTimer = nullptr;
    QAction* m_aktuellerEinschuss = nullptr;
    QAction* m_alleEinschuesse = nullptr;

    std::function<void()> m_timerSchusszeitHandler;
    std::function<void()> m_timerVorbereitungHandler;
    std::function<void(int, int)> m_sortiertHandler;
    std::function<void(int)> m_warten;
    Sichern m_sichern;
    // Per machine name: its last stored record (JournalText) not yet acknowledged, and whether
    // its repeat was journalled.
    QMap<QString, QString> m_offen;
    bool m_offenWiederholt = false;
    Speicherung m_offenSlot;

    bool m_ausgeblendet = false;

    AFStelle m_afStelle;
    Serienfolge m_folge = Serienfolge::NachSchuetze;
    std::vector<AFStelle> m_afSchuesse; // the shot list's entries (finalist not set)
    QMenu* m_reihenfolge = nullptr;
    QAction* m_nachSchuetze = nullptr;
    QAction* m_nachSchuss = nullptr;
};

} // namespace tarvik
