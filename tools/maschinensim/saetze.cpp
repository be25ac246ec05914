/*
 * Turns one shot into the text a machine reports, and supplies shots by parsing a list or drawing
 * at random. Simulator::Feuern numbers a shot and picks the formatter for its machine type; the
 * check characters and framing are added afterwards in Einreihen, so the texts here stay unframed.
 * No state is kept between calls: the shot number and the random generator come from the caller.
 */
#include "saetze.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik::sim {

namespace {

// A value too wide for its column is clamped to what the column holds, never cut off.
QByteArray Feld(long wert, int breite) {
    long hoch = 1;
    for (int i = 0; i < breite; ++i)
        hoch *= 10;
    // The minus sign takes one column, so the negative limit has one digit fewer: breite 6 allows
    // -99999 to 999999.
    wert = std::clamp(wert, -(hoch / 10 - 1), hoch - 1);
    return QByteArray::number(static_cast<qlonglong>(wert)).rightJustified(breite, ' ');
}

// The machine's position units for a position in hundredths of a millimetre, chosen so that
// the program's reading of the column (units × 100 × faktor, truncated, × 0.01, truncated,
// in extended precision) gives the position back exactly.
long Einheiten(int hundertstel, double faktor) {
    const long ziel = std::labs(static_cast<long>(hundertstel));
    auto gelesen = [faktor](long n) {
        const long double roh = std::trunc(static_cast<long double>(n) * 100 * faktor);
        return static_cast<long>(std::trunc(roh * 0.01L));
    };
    // The division only gives a starting point. For 100 and 0.98 it yields 102, which reads back
    // as 99, so the search moves up to 103, which reads back as 100. With faktor below 1 a step
    // raises the reading by at most one, so the upward loop cannot jump over ziel.
    long n = static_cast<long>(std::floor(static_cast<double>(ziel) / faktor));
    while (n > 0 && gelesen(n) > ziel)
        --n;
    while (gelesen(n) < ziel)
        ++n;
    return hundertstel < 0 ? -n : n;
}

} // namespace

QByteArray Rm3Schusszeile(int nr, const Schuss& s, char status) {
    const double d = std::hypot(static_cast<double>(s.x), static_cast<double>(s.y));
    // Swapping the usual atan2 arguments puts zero at the top and counts clockwise; y is negated
    // because it grows downward. x=30, y=-40 gives 36.87 degrees at distance 50.0, and a
    // dead-centre shot gives 0.
    double winkel =
        std::atan2(static_cast<double>(s.x), static_cast<double>(-s.y)) * 180.0 / std::numbers::pi;
    if (winkel < 0) winkel += 360.0;
    return QString::asprintf("SCH=%d;%d.%d;%.1f;%.2f;%ld;%c", nr, s.zehntel / 10, s.zehntel % 10, d,
                             winkel, std::lround(d), status)
        .toLatin1();
}

QByteArray RikaSatz(int nr, const Schuss& s) {
    // The remainders keep the number fields at fixed width, so later columns do not shift: shot
    // 12345 is sent as NR2345 and SCH 45.
    QByteArray r = QString::asprintf("RIKA SAG2 NR%04d", nr % 10000).toLatin1(); // 1-16
    r += '\r';                                                                   // 17
    r += QString::asprintf("SERIE 01 SCH %02d", nr % 100).toLatin1();            // 18-32
    r += QString::asprintf("%03d", std::clamp(s.zehntel, 0, 999)).toLatin1();    // 33-35
    r += ' ';                                                                    // 36
    r += s.marke;                                                                // 37
    r += " POS ";                                                                // 38-42
    r += Feld(Einheiten(s.x, 0.98), 6);                                          // 43-48
    r += ' ';                                                                    // 49
    r += Feld(Einheiten(-s.y, 0.98), 6);                                         // 50-55
    r += '\r';                                                                   // 56
    return r;
}

QByteArray SamSatz(int nr, const Schuss& s) {
    QByteArray r = QString::asprintf("SAM4000 NR.%04d", nr % 10000).toLatin1(); // 1-15
    r += '\r';                                                                  // 16
    r += QString::asprintf("SERIE 01 SCH %02d", nr % 100).toLatin1();           // 17-31
    const int ring = std::clamp(s.zehntel, 0, 999);
    // Padding the whole rings to two places keeps the point in column 34: 95 becomes " 9.5", 104
    // becomes "10.4".
    r += QString::asprintf("%2d.%d", ring / 10, ring % 10).toLatin1(); // 32-35
    r += ' ';                                                          // 36
    r += s.marke;                                                      // 37
    r += " LAGE ";                                                     // 38-43
    // A position beyond the column's limit is clamped by Feld and then no longer reads back
    // exactly.
    r += Feld(Einheiten(s.x, 0.96), 5);                                // 44-48
    r += ' ';                                                          // 49
    r += Feld(Einheiten(-s.y, 0.96), 5);                               // 50-54
    r += '\r';                                                         // 55
    return r;
}

// The first bad line rejects the whole list. A file without shots gives an empty list, not
// nullopt; fehler may be null.
std::optional<QList<Schuss>> SchuesseLesen(const QString& pfad, QString* fehler) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (fehler) *fehler = QStringLiteral("%1: %2").arg(pfad, f.errorString());
        return std::nullopt;
    }
    QList<Schuss> liste;
    int nr = 0;
    while (!f.atEnd()) {
        // Blank and comment lines count too, so the number in the error matches the file.
        ++nr;
        QString zeile = QString::fromUtf8(f.readLine());
        const qsizetype kommentar = zeile.indexOf(QLatin1Char('#'));
        if (kommentar >= 0) zeile.truncate(kommentar);
        const QStringList teile = zeile.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (teile.isEmpty()) continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        Schuss s;
        // value() yields an empty string for a missing field, which fails to convert, so short
        // lines reach the check below without an index error.
        const double ring = teile.value(0).toDouble(&ok1);
        s.x = teile.value(1).toInt(&ok2);
        s.y = teile.value(2).toInt(&ok3);
        if (teile.size() != 3 || !ok1 || !ok2 || !ok3 || ring < 0 || ring > 10.9) {
            if (fehler)
                *fehler = QStringLiteral("%1, Zeile %2: erwartet „RING X Y“").arg(pfad).arg(nr);
            return std::nullopt;
        }
        s.zehntel = static_cast<int>(std::lround(ring * 10));
        liste.append(s);
    }
    return liste;
}

Schuss ZufallsSchuss(QRandomGenerator& zufall) {
    // Around the centre of an air rifle target: mostly nines and tens.
    const double r = std::abs(zufall.generateDouble() + zufall.generateDouble() - 1.0) * 600.0;
    const double a = zufall.generateDouble() * 2 * std::numbers::pi;
    Schuss s;
    s.x = static_cast<int>(std::lround(r * std::sin(a)));
    s.y = static_cast<int>(std::lround(-r * std::cos(a)));
    // One tenth is lost per full 25 units of distance: r=250 gives 99, r=600 gives 85.
    s.zehntel = std::clamp(109 - static_cast<int>(r / 25.0), 0, 109);
    return s;
}

QString Beschreibung(const Schuss& s) {
    return QStringLiteral("%1.%2 (x=%3, y=%4)")
        .arg(s.zehntel / 10)
        .arg(s.zehntel % 10)
        .arg(s.x)
        .arg(s.y);
}

} // namespace tarvik::sim
