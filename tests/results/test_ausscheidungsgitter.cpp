// The results grid of the elimination final, typed as the range officer does: two series row
// by row with Tab, then single shots finalist after finalist with Enter, one shoot-off after
// shot 16; greyed and locked cells after each elimination, the same checks of typed values,
// and every change told at once.

#include "results/ergebnisfenster.h"
#include "support/achterfinale.h"
#include "support/skriptplattform.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "ranking/ausscheidungsstellen.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tarvik;

namespace {

struct Umgebung {
    QTemporaryDir ordner;
    Zustand z;
    test::SkriptPlattform p;
    std::unique_ptr<TFormErgebnisse> fenster;
    QList<std::pair<int, int>> gemeldet; // (finalist, shot) of every told shot change

    Umgebung() {
        KonfigVorgaben(z);
        NeueFinaldaten(z);
        z.ArbeitsdateiPfad = ordner.filePath("Finaldat.int");
        z.KonfigdateiPfad = ordner.filePath("Finaldat.cnf");
        z.Ausscheidung = test::AusscheidungAchter();
        QObject::connect(z.Melder.get(), &Aenderungsmelder::Geaendert,
                         [this](Aenderung art, int t, int s) {
                             if (art == Aenderung::Schuss) gemeldet.append({t, s});
                         });
    }
    TFormErgebnisse& oeffnen() {
        fenster = std::make_unique<TFormErgebnisse>(z, p);
        fenster->show();
        if (!QTest::qWaitForWindowActive(fenster.get())) qWarning("Fenster nicht aktiv");
        return *fenster;
    }
    int Spalte(const QString& kopf) const {
        for (int s = 0; s < fenster->Gitter()->model()->columnCount(); ++s)
            if (fenster->Zelle(0, s) == kopf) return s;
        return -1;
    }
    int32_t Wert(int t, int schuss) const { return z.Ausscheidung->Teilnehmer[t].Wert(schuss); }
};

QWidget* Fokus() {
    return QApplication::focusWidget();
}

void Tippen(const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(Fokus(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

void Taste(Qt::Key taste) {
    QTest::keyClick(Fokus(), taste);
    QCoreApplication::processEvents();
}

QString Zehntel(int32_t hundertstel) {
    return QString::asprintf("%.1f", hundertstel / 100.0);
}

// Grey as the grid shows an eliminated finalist's cells.
bool Grau(TFormErgebnisse& f, int zeile, int spalte) {
    const QModelIndex i = f.Gitter()->model()->index(zeile - 1, spalte);
    return i.data(Qt::BackgroundRole).isValid() && !(i.flags() & Qt::ItemIsEditable);
}

} // namespace

class TestAusscheidungsgitter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ganzesFinale();
    void werteGeprueft_data();
    void werteGeprueft();
    void klassischUnberuehrt();
    void enterSpeichertSofort();
    void ohneTeilnehmer();
    void maschinenschussKorrigiert();
};

void TestAusscheidungsgitter::ganzesFinale() {
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.Gitter()->objectName(), QStringLiteral("StringGridAusscheidung"));
    QCOMPARE(f.Gitter()->model()->rowCount(), 8);
    QCOMPARE(f.Zelle(0, 3), QStringLiteral("1"));
    QCOMPARE(f.Zelle(0, 26), QStringLiteral("24"));
    QCOMPARE(f.Gitter()->model()->columnCount(), 27); // no tie yet, no shoot-off column
    QCOMPARE(f.Zelle(5, 1), QStringLiteral("Eva Falk"));
    QCOMPARE(f.Zelle(5, 2), QStringLiteral("623.0"));
    // The cursor starts on the first shot of the first finalist.
    QCOMPARE(f.Gitter()->currentIndex(), f.Gitter()->model()->index(0, 3));
    // The ends of both series and every elimination point carry a line.
    const QAbstractItemModel* m = f.Gitter()->model();
    QList<int> grenzen;
    for (int s = 3; s < m->columnCount(); ++s)
        if (m->index(0, s).data(Qt::UserRole + 3).toBool()) grenzen << f.Zelle(0, s).toInt();
    QCOMPARE(grenzen, (QList<int>{5, 10, 12, 14, 16, 18, 20, 22}));

    // The two series, row by row: Tab takes each value and moves on.
    for (int t = 0; t < 8; ++t) {
        f.CursorSetzen(t + 1, u.Spalte("1"));
        for (int s = 1; s <= 10; ++s) {
            Tippen(Zehntel(test::AusscheidungWert(t, s)));
            Taste(Qt::Key_Tab);
        }
    }
    for (int t = 0; t < 8; ++t)
        for (int s = 1; s <= 10; ++s)
            QCOMPARE(u.Wert(t, s), test::AusscheidungWert(t, s));
    QCOMPARE(u.gemeldet.size(), 80);
    QCOMPARE(u.gemeldet.last(), std::make_pair(7, 9));

    // Single shots: each finalist still in, Enter and on to the next row.
    const auto einzel = [&](int s) {
        const AusscheidungsStand st = AktuellerStand(*u.z.Ausscheidung);
        for (int t = 0; t < 8; ++t) {
            if (st.AusgeschiedenNach(t) != 0) continue;
            f.CursorSetzen(t + 1, u.Spalte(QString::number(s)));
            Tippen(Zehntel(test::AusscheidungWert(t, s)));
            Taste(Qt::Key_Return);
        }
        f.CursorSetzen(1, u.Spalte(QString::number(s))); // the move writes the last one back
    };
    einzel(11);
    einzel(12);
    // Hugo is out after 12 in place 8: greyed from shot 13, his place in its first cell, and
    // a shot typed there is refused with the reason.
    QCOMPARE(f.Zelle(8, u.Spalte("13")), QStringLiteral("Pl. 8"));
    QVERIFY(Grau(f, 8, u.Spalte("13")));
    QVERIFY(Grau(f, 8, u.Spalte("24")));
    QVERIFY(!Grau(f, 8, u.Spalte("12")));
    QVERIFY(!Grau(f, 7, u.Spalte("13")));
    f.CursorSetzen(8, u.Spalte("13"));
    Tippen(QStringLiteral("9"));
    QCOMPARE(u.p.ausnahmen.size(), 1);
    QCOMPARE(u.p.ausnahmen.last(),
             QStringLiteral(
                 "Hugo Imme ist nach Schuss 12 ausgeschieden (Platz 8): kein Schuss 13 mehr."));
    QVERIFY(!qobject_cast<QLineEdit*>(Fokus()));
    Taste(Qt::Key_Return);
    QCOMPARE(u.p.ausnahmen.size(), 2);
    QCOMPARE(u.Wert(7, 13), KeinWert);

    for (int s = 13; s <= 16; ++s)
        einzel(s);
    // Eva and Fritz are level after 16: one shoot-off column, only theirs open.
    const int st1 = u.Spalte("St16/1");
    QCOMPARE(st1, u.Spalte("16") + 1);
    QCOMPARE(f.Zelle(0, st1 + 1), QStringLiteral("17"));
    QVERIFY(!Grau(f, 5, st1));
    QVERIFY(!Grau(f, 6, st1));
    QVERIFY(Grau(f, 1, st1));
    f.CursorSetzen(1, st1);
    Tippen(QStringLiteral("9"));
    QCOMPARE(u.p.ausnahmen.last(),
             QStringLiteral("Anna Berger ist nicht im Stechen nach Schuss 16."));
    // The first shoot-off shot of each.
    for (int t : {4, 5}) {
        f.CursorSetzen(t + 1, st1);
        Tippen(Zehntel(test::AusscheidungStechwert(t)));
        Taste(Qt::Key_Return);
    }
    f.CursorSetzen(1, u.Spalte("17"));
    QCOMPARE(u.gemeldet.last(), std::make_pair(5, -1));
    QCOMPARE(u.z.Ausscheidung->Teilnehmer[5].Stechwert(16, 0), 980);
    // Decided: Fritz is out in place 6, and no second shoot-off column came.
    QCOMPARE(u.Spalte("St16/2"), -1);
    QCOMPARE(f.Zelle(6, u.Spalte("17")), QStringLiteral("Pl. 6"));
    QVERIFY(Grau(f, 6, u.Spalte("17")));
    QVERIFY(!Grau(f, 5, u.Spalte("17")));

    for (int s = 17; s <= 24; ++s)
        einzel(s);
    const AusscheidungsStand ende = BerechneAusscheidung(*u.z.Ausscheidung, 24);
    QVERIFY(ende.Beendet);
    for (int t = 0; t < 8; ++t) {
        QCOMPARE(ende.Von(t)->Platz, t + 1);
        QCOMPARE(ende.AusgeschiedenNach(t), test::AusscheidungRaus[t]);
    }
    for (int t = 0; t < 8; ++t)
        for (int s = 1; s <= 24; ++s)
            QCOMPARE(u.Wert(t, s), test::AusscheidungRaus[t] == 0 || s <= test::AusscheidungRaus[t]
                                       ? test::AusscheidungWert(t, s)
                                       : KeinWert);
    // Every stored value was told on its own, and only the refusals above were shown.
    QCOMPARE(u.gemeldet.size(), 80 + 8 * 2 + 7 * 2 + 6 * 2 + 2 + 5 * 2 + 4 * 2 + 3 * 2 + 2 * 2);
    QVERIFY2(u.p.ausnahmen.size() == 3, qPrintable(u.p.ausnahmen.join("\n")));
    // Status bar of the winner.
    f.CursorSetzen(1, u.Spalte("24"));
    QCOMPARE(f.StatusleistenTexte().value(3), QStringLiteral("Finale: 252.0"));
    f.CursorSetzen(8, u.Spalte("24"));
    QCOMPARE(f.StatusleistenTexte().value(3), QStringLiteral("ausgeschieden, Platz 8"));
}

void TestAusscheidungsgitter::werteGeprueft_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("gespeichert"); // -2: refused
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Zehntel") << "10,4" << 1040 << "";
    QTest::newRow("Null ist ein Schuss") << "0" << 0 << "";
    QTest::newRow("Hoechstwert") << "10.9" << 1090 << "";
    QTest::newRow("zu hoch") << "11" << -2
                             << "Ringwert 11 bei Anna Berger, 1: erlaubt sind 0 bis 10,9";
    QTest::newRow("Hundertstel")
        << "10.45" << -2 << "Ringwert 10.45 bei Anna Berger, 1: erlaubt sind Zehntel, etwa 10,4";
    QTest::newRow("kein Wert") << "." << -2 << "'.' ist kein gültiger Gleitkommawert";
}

void TestAusscheidungsgitter::werteGeprueft() {
    QFETCH(QString, text);
    QFETCH(int, gespeichert);
    QFETCH(QString, meldung);
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(1, u.Spalte("1"));
    Tippen(text);
    Taste(Qt::Key_Tab);
    if (gespeichert == -2) {
        QCOMPARE(u.p.ausnahmen, QStringList{meldung});
        QCOMPARE(u.Wert(0, 1), KeinWert);
        // The cursor stays, the text is there to be corrected.
        QCOMPARE(f.CursorSpalte(), u.Spalte("1"));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(Fokus()));
        return;
    }
    QVERIFY(u.p.ausnahmen.isEmpty());
    QCOMPARE(u.Wert(0, 1), gespeichert);
    QCOMPARE(f.Zelle(1, u.Spalte("1")).trimmed(), Zehntel(gespeichert));
    QCOMPARE(u.gemeldet, (QList<std::pair<int, int>>{{0, 0}}));
    const AFSchuss& s = u.z.Ausscheidung->Teilnehmer[0].Schuesse[0];
    QVERIFY(s.Quelle.isEmpty() && !s.LageGueltig && s.Zeit.isValid());
    // Emptied again: the shot is gone, and the value it was is kept.
    f.CursorSetzen(1, u.Spalte("1"));
    Taste(Qt::Key_Backspace);
    Taste(Qt::Key_Tab);
    QCOMPARE(u.Wert(0, 1), KeinWert);
    QCOMPARE(u.z.Ausscheidung->Teilnehmer[0].Schuesse[0].Ersetzt, gespeichert);
}

void TestAusscheidungsgitter::klassischUnberuehrt() {
    // The same window shows the classic grid again once the elimination final is gone.
    Umgebung u;
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.Gitter()->objectName(), QStringLiteral("StringGridAusscheidung"));
    f.close();
    u.z.Ausscheidung.reset();
    u.z.TeilnehmerAnzahl = 1;
    f.show();
    QCOMPARE(f.Gitter()->objectName(), QStringLiteral("StringGrid1"));
    QVERIFY(f.Gitter()->isVisible());
    QCOMPARE(f.Gitter()->model()->columnCount(), RasterSpalten);
    QCOMPARE(f.Zelle(0, 3), QStringLiteral("E 1"));
}

// A cell confirmed with Enter is stored and told at once, with the cursor still on it, and the
// classic final beside it in memory keeps its bytes.
void TestAusscheidungsgitter::enterSpeichertSofort() {
    Umgebung u;
    const QByteArray klassisch(reinterpret_cast<const char*>(&u.z.WettkampfDaten),
                               sizeof u.z.WettkampfDaten);
    TFormErgebnisse& f = u.oeffnen();
    f.CursorSetzen(3, u.Spalte("2"));
    const QModelIndex zelle = f.Gitter()->currentIndex();
    Tippen(QStringLiteral("9,8"));
    Taste(Qt::Key_Return);
    QCOMPARE(u.Wert(2, 2), 980);
    QCOMPARE(u.gemeldet, (QList<std::pair<int, int>>{{2, 1}}));
    QCOMPARE(f.Gitter()->currentIndex(), zelle);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&u.z.WettkampfDaten),
                        sizeof u.z.WettkampfDaten),
             klassisch);
    // A refused value stores nothing at Enter; its message comes when the cursor leaves.
    Tippen(QStringLiteral("10..4"));
    Taste(Qt::Key_Return);
    QCOMPARE(u.Wert(2, 2), 980);
    QCOMPARE(u.gemeldet.size(), 1);
}

void TestAusscheidungsgitter::ohneTeilnehmer() {
    // A new elimination final before its finalists are entered: no rows, keys do nothing,
    // closing stores nothing.
    Umgebung u;
    u.z.Ausscheidung = NeuesAusscheidungsfinale(QStringLiteral("KK50L"));
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.Gitter()->model()->rowCount(), 0);
    QCOMPARE(f.Zelle(0, 26), QStringLiteral("24"));
    f.CursorSetzen(1, 3);
    Tippen(QStringLiteral("10"));
    Taste(Qt::Key_Tab);
    QCOMPARE(f.StatusleistenTexte(), (QStringList{"", "", "", ""}));
    f.close();
    QVERIFY(!f.isVisible());
    QVERIFY(u.gemeldet.isEmpty());
    QVERIFY(u.p.ausnahmen.isEmpty());
}

void TestAusscheidungsgitter::maschinenschussKorrigiert() {
    // A machine shot typed over keeps the value it replaced and loses the machine's position;
    // the cells beside it are left as they were.
    Umgebung u;
    AFSchuss maschine;
    maschine.Ringe = 1030;
    maschine.X = 120;
    maschine.Y = -40;
    maschine.LageGueltig = true;
    maschine.Quelle = QStringLiteral("Rika SAG 2, V 2.01");
    u.z.Ausscheidung->Teilnehmer[2].Schuesse[3] = maschine;
    u.z.Ausscheidung->Teilnehmer[2].Schuesse[4] = maschine;
    TFormErgebnisse& f = u.oeffnen();
    QCOMPARE(f.Zelle(3, u.Spalte("4")), QStringLiteral("10.3"));
    f.CursorSetzen(3, u.Spalte("4"));
    Tippen(QStringLiteral("10,8"));
    Taste(Qt::Key_Tab);
    const AFSchuss& neu = u.z.Ausscheidung->Teilnehmer[2].Schuesse[3];
    QCOMPARE(neu.Ringe, 1080);
    QCOMPARE(neu.Ersetzt, 1030);
    QVERIFY(!neu.LageGueltig && neu.Quelle.isEmpty() && neu.X == 0 && neu.Y == 0);
    QCOMPARE(u.z.Ausscheidung->Teilnehmer[2].Schuesse[4].Quelle, maschine.Quelle);
    QCOMPARE(u.z.Ausscheidung->Teilnehmer[2].Schuesse[4].X, 120);
    QCOMPARE(u.gemeldet, (QList<std::pair<int, int>>{{2, 3}}));
}

QTEST_MAIN(TestAusscheidungsgitter)
#include "test_ausscheidungsgitter.moc"
