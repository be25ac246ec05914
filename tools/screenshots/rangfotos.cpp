/*
 * Photographs the sorted output and the shoot-off notice. One output window serves four pictures:
 * between them it is hidden, the start settings in z are changed, and it is shown again with its
 * order and shot count. The caller's settings and current finalist are saved first and put back at
 * the end.
 */
#include "rangfotos.h"

#include "ranking/ausgabefenster.h"
#include "ranking/stechschussmeldung.h"

#include "core/finaldaten.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvik {

namespace {

// Unlike bildschirmfotos::Speichern this neither shows nor hides the window, and name must already
// end in .png.
void Speichern(QWidget& w, const QString& ordner, const QString& name) {
    QCoreApplication::processEvents();
    w.grab().save(QDir(ordner).filePath(name));
}

} // namespace

void BildschirmfotosRangliste(Zustand& z, Plattform& p, const QString& ordner) {
    QDir().mkpath(ordner);
    const TVorgaben vorher = z.Konfiguration.Vorgaben;
    const int aktTeilnehmer = z.AktTeilnehmer;
    const int stand = SchussStand(z);
    auto& v = z.Konfiguration.Vorgaben;

    TFormAusgabe fenster(z, p);

    auto zeigen = [&](int sortierung, int bisSchuss) {
        fenster.SetzeSortierung(sortierung);
        fenster.SetzeBisSchuss(bisSchuss);
        fenster.show();
    };

    v.AusgabeStart = 1;
    zeigen(srtSumme, stand);
    Speichern(fenster, ordner, QStringLiteral("rangliste_tabelle.png"));
    fenster.hide();
    zeigen(srtDifferenz, stand);
    Speichern(fenster, ordner, QStringLiteral("rangliste_tabelle_differenz.png"));
    fenster.hide();

    v.AusgabeStart = 2;
    v.GrafikStart = 0;
    zeigen(srtSumme, stand);
    Speichern(fenster, ordner, QStringLiteral("rangliste_grafik.png"));
    fenster.hide();

    // From the last place upward, halfway to the winner.
    v.GrafikStart = 2;
    zeigen(srtSumme, stand);
    // With eight finalists this is four steps.
    const int schritte = z.TeilnehmerAnzahl / 2;
    for (int i = 0; i < schritte; ++i)
        fenster.VorherigerClick();
    Speichern(fenster, ordner, QStringLiteral("rangliste_grafik_schritte.png"));
    fenster.hide();

    TFormMeldungStechschuss meldung(z);
    // Ranked by sum up to the last regular shot, where the sample final has its tie at 493.3.
    meldung.Fuellen(Berechne(z, srtSumme, FinalschussAnzahl));
    meldung.show();
    Speichern(meldung, ordner, QStringLiteral("meldung_stechschuss.png"));
    meldung.hide();

    z.Konfiguration.Vorgaben = vorher;
    z.AktTeilnehmer = aktTeilnehmer;
}

} // namespace tarvik
