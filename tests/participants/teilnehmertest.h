#pragma once
// Helpers of the participant tests: a sample final in a directory of its own (so that the
// working file the windows write can be checked), and typing at the keyboard focus.

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace tarvik::test {

inline void BeispielFinale(Zustand& z, const QTemporaryDir& dir, int n) {
    KonfigVorgaben(z);
    NeueFinaldaten(z, QDate(2026, 12, 22));
    z.Arbeitsverzeichnis = dir.path();
    z.ArbeitsdateiPfad = dir.filePath(QStringLiteral("Finaldat.int"));
    z.KonfigdateiPfad = dir.filePath(QStringLiteral("Finaldat.cnf"));
    TextSchreiben(z.Konfiguration.Finaldatei, dir.filePath(QStringLiteral("Finale.fin")));
    for (int i = 0; i < n; ++i) {
        auto& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QStringLiteral("Schütze %1").arg(QChar(u'A' + i)));
        t.VorkampfErgebnis = 390 - i;
        t.VorkampfSchuss = 40;
        t.VorkampfSchnitt = (390 - i) * 100 / 40;
        t.Scheibentyp = static_cast<int8_t>(i % 2);
        t.Markiert = static_cast<int8_t>(i % 3 != 0);
        // Every finalist has his own shots: 10.i in the first slots.
        for (int s = 0; s < 3; ++s)
            t.Schuss[s] = {1000 + 10 * i + s, 100 * i, -100 * s, 1, {}};
    }
    z.TeilnehmerAnzahl = n;
}

// The offscreen platform keeps its focus window when a window hides, so a window shown again
// is not made active by itself.
inline void Aktivieren(QWidget* fenster) {
    QApplication::setActiveWindow(fenster);
    QVERIFY(QTest::qWaitForWindowActive(fenster));
}

// Types text into the widget that has the keyboard focus; unlike QTest::keyClicks also
// characters outside ASCII.
inline void Tippen(const QString& text) {
    for (const QChar c : text) {
        QWidget* ziel = QApplication::focusWidget();
        if (c.unicode() < 128)
            QTest::keyClick(ziel, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, ziel, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), taste, mod);
}

} // namespace tarvik::test
