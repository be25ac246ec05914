/*
 * Builds a final from fixed formulas, so equal arguments give equal data. BeispielFinale() adds
 * the finalists, aligns the final and then fills twelve shots per finalist with Schuss(). With
 * four or more finalists it overwrites some of these entries afterwards, so the special cases must
 * stay below the filling loop.
 */
#pragma once
// A small elimination final with something in every table of its file.

#include "ablauf/ausscheidungsfinale.h"

#include <QTimeZone>

namespace tarvik::test {

inline AFSchuss Schuss(int32_t ringe, const QString& quelle = {}) {
    AFSchuss s;
    s.Ringe = ringe;
    s.Quelle = quelle;
    // Only a shot with a source gets a position: 1010 gives X 1530 and Y -1010.
    if (!quelle.isEmpty()) {
        s.X = ringe * 3 - 1500;
        s.Y = -ringe;
        s.LageGueltig = true;
    }
    s.Zeit = QDateTime(QDate(2026, 3, 14), QTime(10, 15, 30, 125), Qt::UTC).addSecs(ringe);
    return s;
}

inline Ausscheidungsfinale BeispielFinale(int teilnehmer = 8) {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("LP10"));
    f.Kopfzeilen = {QStringLiteral("SV Tell Übungsstadt"), QStringLiteral("Kreismeisterschaft"),
                    QString(), QStringLiteral("Luftpistole \"offen\"")};
    for (int i = 0; i < teilnehmer; ++i) {
        AFTeilnehmer t;
        t.StartNr = 101 + i;
        t.Name = QStringLiteral("Schütze %1").arg(i + 1);
        t.Verein = i % 2 ? QStringLiteral("SG Nord") : QString();
        t.Vorkampf = 57000 + i * 10;
        t.Scheibentyp = 1;
        f.Teilnehmer.push_back(t);
    }
    f.Ausrichten();
    // Values stay within 900 to 989; shot indices 0, 3, 6 and 9 have no source.
    for (int i = 0; i < teilnehmer; ++i)
        for (int s = 0; s < 12; ++s)
            f.Teilnehmer[size_t(i)].Schuesse[size_t(s)] = Schuss(
                900 + (i * 7 + s * 13) % 90, s % 3 ? QStringLiteral("Disag RM III") : QString());
    // The entries below index finalists up to 3.
    if (teilnehmer < 4) return f;
    f.Teilnehmer[0].Schuesse[3].Ersetzt = 870;
    f.Teilnehmer[1].Schuesse[4] = Schuss(0); // a miss is a shot
    f.Teilnehmer[2].Stechschuesse[12] = {Schuss(1010), Schuss(955)};
    f.Teilnehmer[3].Stechschuesse[12] = {Schuss(1010), Schuss(1003)};
    f.Teilnehmer[1].Abzuege.push_back({1, 200, QStringLiteral("verspätet")});
    f.Kurs.Abschnitte[0].Sekunden = 260; // changed before the start
    return f;
}

} // namespace tarvik::test
