#pragma once
// The live results published to nginx: follows the final and, once per burst of changes,
// builds on the main thread what spectators see (the standings event, the page that follows
// nchan's event stream, the pictures of the targets that changed) and hands it to the
// Veroeffentlicher, which sends it from its own thread. The timer's seconds go out as they come.
//
// Address and user are kept in QSettings "Tarvik" (group Veroeffentlichen); the password only
// in memory for the run, never in a file (no system keyring is used).

#include "veroeffentlicher.h"

#include "core/aenderungen.h"
#include "core/zustand.h"

#include <QSet>
#include <QTimer>

namespace tarvik {

struct VeroeffentlichungsEinstellungen {
    QString Adresse;
    QString Benutzer;
};
VeroeffentlichungsEinstellungen VeroeffentlichungsEinstellungenLesen();
void VeroeffentlichungsEinstellungenSchreiben(const VeroeffentlichungsEinstellungen& e);

class LiveVeroeffentlichung : public QObject {
    Q_OBJECT
public:
    explicit LiveVeroeffentlichung(Zustand& z, QObject* eltern = nullptr);

    // Starts publishing to the target and sends the whole standings at once. False, with the
    // reason in fehler, when the target is refused.
    bool Einschalten(const VeroeffentlichungsZiel& ziel, QString* fehler = nullptr);
    void Ausschalten();
    bool Laeuft() const { return m_sender.Laeuft(); }
    // The target last switched on (password included, for this run only).
    const VeroeffentlichungsZiel& Ziel() const { return m_ziel; }
    Veroeffentlicher& Sender() { return m_sender; }

private:
    void FinaleGeaendert(Aenderung art, int teilnehmer);
    void ZeitGeaendert(Zeitart art, const QString& text, bool laeuft);
    void Bauen();

    Zustand& m_z;
    Veroeffentlicher m_sender;
    VeroeffentlichungsZiel m_ziel;
    QTimer m_bauen;
    QSet<int> m_bilder; // slots whose target picture changed
    bool m_alleBilder = false;
};

} // namespace tarvik
