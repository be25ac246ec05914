#pragma once
// The elimination final in memory: its course, header lines and finalists with their shots,
// shoot-off shots per elimination point and deductions. Its file is a SQLite database
// (*.tfinale); this is what is read from and written to it, and what ranking, windows and
// tarvikfinal work on. No widgets.

#include "ablauf.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace tarvik {

// A ring value that is not there (no shot yet); 0 is a real shot (a miss).
constexpr int32_t KeinWert = -1;

struct AFSchuss {
    int32_t Ringe = KeinWert; // hundredths of a ring (10.4 -> 1040)
    int32_t X = 0;            // hundredths of a millimetre, to the right
    int32_t Y = 0;            // hundredths of a millimetre, downward
    bool LageGueltig = false; // X and Y come from a machine
    QString Quelle;           // "" typed, otherwise the machine's name
    QDateTime Zeit;           // when it was stored
    int32_t Ersetzt = KeinWert; // the value this one replaced, if any
    bool Abgegeben() const { return Ringe >= 0; }
};

// A penalty: rings deducted from the total from the named shot on.
struct AFAbzug {
    int Schuss = 1;     // 1-based competition shot the deduction is shown next to
    int32_t Ringe = 0;  // hundredths, positive
    QString Grund;
};

struct AFTeilnehmer {
    int32_t StartNr = 0;
    QString Name;
    QString Verein;
    int32_t Vorkampf = 0; // qualification result, hundredths (shown, not added)
    int8_t Scheibentyp = 0; // 0 air rifle, 1 air pistol face
    std::vector<AFSchuss> Schuesse; // Kurs.Schuesse entries, shot 1 first
    // Shoot-off shots per elimination point (the shot number after which they were fired;
    // Kurs.Schuesse for the gold medal), in order.
    std::map<int, std::vector<AFSchuss>> Stechschuesse;
    std::vector<AFAbzug> Abzuege;

    // Ring value of competition shot s (1-based), KeinWert when not fired or out of range.
    int32_t Wert(int schuss) const;
    // Shoot-off shot i (0-based) at the elimination point, KeinWert when not fired.
    int32_t Stechwert(int punkt, int i) const;
};

struct Ausscheidungsfinale {
    Ablauf Kurs = AusscheidungsAblauf(QStringLiteral("LG10"));
    std::array<QString, 4> Kopfzeilen;
    std::vector<AFTeilnehmer> Teilnehmer; // start order

    // Makes every finalist's Schuesse exactly Kurs.Schuesse long.
    void Ausrichten();
    int Anzahl() const { return static_cast<int>(Teilnehmer.size()); }
};

// A new, empty final of the preset discipline.
Ausscheidungsfinale NeuesAusscheidungsfinale(const QString& disziplin);

} // namespace tarvik
