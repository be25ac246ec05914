#pragma once
// What the simulated machines send for a shot: the record texts with their fixed columns,
// and the shot lists the simulator fires from.

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <optional>

namespace tarvik::sim {

struct Schuss {
    int zehntel = 100; // ring value in tenths (104 is 10.4)
    int x = 0;         // hundredths of a millimetre from the centre, to the right
    int y = 0;         // hundredths of a millimetre, downward
    char marke = ' ';  // '?' asks the operator to look at the target
};

// RM III line text (without check character and CR):
// "SCH=<nr>;<ring>;<distance>;<direction>;<teiler>;<status>", distance in hundredths of a
// millimetre, direction in degrees clockwise from straight up.
QByteArray Rm3Schusszeile(int nr, const Schuss& s, char status = 'N');

// Rika record between SOH and EOT, 56 bytes with CR at 17 and 56: ring tenths at 33-35
// ("104"), marker at 37, horizontal at 43-48, vertical at 50-55 (units of 0.0098 mm that the
// program reads back as the shot's position, vertical upward).
QByteArray RikaSatz(int nr, const Schuss& s);

// SAM record between STX and ETB, 55 bytes with CR at 16 and 55: ring at 32-35 ("10.4"),
// marker at 37, horizontal at 44-48, vertical at 50-54 (units of 0.0096 mm, read
// back exactly like the Rika's, vertical upward).
QByteArray SamSatz(int nr, const Schuss& s);

// A shot list: one shot per line, "RING X Y" with the ring value as a decimal number and
// X, Y in hundredths of a millimetre (X right, Y down); "#" starts a comment.
std::optional<QList<Schuss>> SchuesseLesen(const QString& pfad, QString* fehler);

Schuss ZufallsSchuss(QRandomGenerator& zufall);

// "10.4 (x=120, y=-35)"
QString Beschreibung(const Schuss& s);

} // namespace tarvik::sim
