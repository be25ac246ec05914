// The audience display in its states, at a projector's 1024 x 768 and at 1920 x 1080.

#include "bildschirmfotos.h"

#include "audience/zuschauerbild.h"

#include "core/finaldaten.h"

#include <QDir>
#include <QPainter>

namespace tarvik {

namespace {

// Paints straight into an image, so no window is shown. QImage leaves its pixels uninitialised, so
// Zeichnen has to cover the whole of groesse.
void Bild(const Zuschauerbild& ansicht, QSize groesse, const QString& ordner, const QString& name) {
    QImage bild(groesse, QImage::Format_RGB32);
    QPainter p(&bild);
    ansicht.Zeichnen(p, groesse);
    // The painter has to let go of the image before it is saved.
    p.end();
    bild.save(QDir(ordner).filePath(name + QStringLiteral(".png")));
}

} // namespace

void BildschirmfotosZuschauer(Zustand& z, Plattform&, const QString& ordner,
                              const Scheibenquelle& scheibe) {
    const QSize gross(1920, 1080);
    const QSize klein(1024, 768);
    Zuschauerbild ansicht(z);

    // After shot 10 with the tie of the sample final: the shoot-off notice.
    Zustand zehn = z;
    // Empties the shots from index FinalschussAnzahl on, for each participant. This happens in the
    // copy zehn, so z keeps its shoot-off shots for the pictures further down.
    for (int t = 0; t < MaxTeilnehmer; ++t)
        for (int s = FinalschussAnzahl; s < SchussAnzahl; ++s)
            zehn.WettkampfDaten.Teilnehmer[t].Schuss[s] = {};
    Zuschauerbild stechen(zehn);
    stechen.Aktualisieren();
    Bild(stechen, gross, ordner, QStringLiteral("zuschauer_stechschuss_1920"));
    Bild(stechen, klein, ordner, QStringLiteral("zuschauer_stechschuss_1024"));

    ansicht.Aktualisieren();
    Bild(ansicht, gross, ordner, QStringLiteral("zuschauer_tabelle_1920"));
    Bild(ansicht, klein, ordner, QStringLiteral("zuschauer_tabelle_1024"));

    ansicht.SetzeZeit(Zeitart::Schusszeit, QStringLiteral("Fertigmachen\nzum Finalschuss\nNr.  5"),
                      false);
    Bild(ansicht, klein, ordner, QStringLiteral("zuschauer_fertigmachen_1024"));
    // This time stays set through the next three pictures, including the large one with the shot.
    ansicht.SetzeZeit(Zeitart::Schusszeit, QStringLiteral("37"), true);
    Bild(ansicht, gross, ordner, QStringLiteral("zuschauer_schusszeit_1920"));
    Bild(ansicht, klein, ordner, QStringLiteral("zuschauer_schusszeit_1024"));

    Zuschauerschuss schuss;
    schuss.Teilnehmer = 3;
    schuss.Schuss = 9;
    // The numbers match the two fields above, so target and shot belong together. An empty scheibe
    // is allowed: calling it would throw, so the field then keeps its default.
    if (scheibe) schuss.Scheibe = scheibe(z, 3, 9);
    ansicht.SetzeSchuss(schuss);
    Bild(ansicht, gross, ordner, QStringLiteral("zuschauer_schuss_1920"));
    // Clears the time but leaves the shot, so the small shot picture differs from the large one in
    // more than size.
    ansicht.SetzeZeit(Zeitart::Keine, {}, false);
    Bild(ansicht, klein, ordner, QStringLiteral("zuschauer_schuss_1024"));

    // Takes the shot away again before the view changes; the time was already cleared above.
    ansicht.SetzeSchuss({});
    z.AnsichtGrafik = true;
    // The flag was changed after ansicht was last updated, so it is updated again before drawing.
    ansicht.Aktualisieren();
    Bild(ansicht, gross, ordner, QStringLiteral("zuschauer_grafik_1920"));
    Bild(ansicht, klein, ordner, QStringLiteral("zuschauer_grafik_1024"));
    ansicht.SetzeZeit(Zeitart::Vorbereitung, QStringLiteral(" 4:12"), true);
    Bild(ansicht, gross, ordner, QStringLiteral("zuschauer_vorbereitung_1920"));
}

} // namespace tarvik
