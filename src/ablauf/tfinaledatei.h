#pragma once
// The elimination final's file (*.tfinale): a SQLite database in WAL mode, one file per final.
// It is the working state itself: every change is one committed transaction, so a shot the
// program has acknowledged survives a kill or a power cut. The schema is in docs/TFINALE.md.
// Files of a later format are refused, never half read; no content of a file can crash or
// hang the reader (every value is checked against the course before it is used).

#include "ausscheidungsfinale.h"

#include <QString>
#include <memory>

namespace tarvik {

namespace detail {
struct TFinaleIntern;
}

// The file format this program writes and the newest it reads (PRAGMA user_version).
constexpr int TFinaleVersion = 1;
// SQLite's application_id of a Tarvik final ("TRVK"), so that any other database is told
// apart at once.
constexpr int32_t TFinaleKennung = 0x5452564B;

// True when the name ends in ".tfinale" (any case): the file holds an elimination final.
bool IstTFinaleName(const QString& pfad);

// One open final file. Each object has a connection of its own (a unique connection name),
// removed again when it is closed or destroyed. Not copyable; use from one thread.
class TFinaleDatei {
public:
    TFinaleDatei();
    ~TFinaleDatei();
    TFinaleDatei(const TFinaleDatei&) = delete;
    TFinaleDatei& operator=(const TFinaleDatei&) = delete;

    // Opens an existing final and reads it into Stand(). False with a German reason (file
    // missing, not a database, not a Tarvik final, a later format, damaged content); the
    // object is then closed.
    bool Oeffnen(const QString& pfad, QString* fehler = nullptr);
    // Writes f as a new file at pfad and opens it. An existing file there is replaced only
    // once the new one is complete.
    bool Anlegen(const QString& pfad, const Ausscheidungsfinale& f, QString* fehler = nullptr);
    void Schliessen();
    bool IstOffen() const;
    QString Pfad() const;

    // False when the name no longer leads to the file that is open (removed, moved away or
    // replaced): writes would then go to a file nobody will find.
    bool NochDa() const;

    // What the file holds: as read or as last written successfully.
    const Ausscheidungsfinale& Stand() const;

    // Brings the file to f: writes what differs from Stand() in one transaction (nothing when
    // nothing differs). On failure the file and Stand() stay as they were.
    bool Abgleichen(const Ausscheidungsfinale& f, QString* fehler = nullptr);
    // One competition shot (teilnehmer: 0-based start-order index, schuss: 1-based) in one
    // transaction; a shot with Ringe KeinWert removes it.
    bool SchussSchreiben(int teilnehmer, int schuss, const AFSchuss& s, QString* fehler = nullptr);
    // One shoot-off shot at an elimination point (punkt: the shot number after which it is
    // fired, Kurs.Schuesse for first place; i 0-based) in one transaction; KeinWert removes it.
    bool StechschussSchreiben(int teilnehmer, int punkt, int i, const AFSchuss& s,
                              QString* fehler = nullptr);

    // A consistent copy of the file at ziel ("Speichern unter"), made with VACUUM INTO beside
    // ziel, flushed to disk and then renamed over it. This file stays the open one.
    bool KopieSpeichern(const QString& ziel, QString* fehler = nullptr) const;

private:
    std::unique_ptr<detail::TFinaleIntern> m;
};

// Reads a final file without keeping it open.
bool TFinaleLesen(const QString& pfad, Ausscheidungsfinale& f, QString* fehler = nullptr);
// Writes f as a new file at pfad (as Anlegen) and closes it.
bool TFinaleSchreiben(const QString& pfad, const Ausscheidungsfinale& f, QString* fehler = nullptr);

} // namespace tarvik
