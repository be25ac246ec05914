// The elimination final on the audience display and the live page at the moments the audience
// watches: before the first shot, after series 1, the shoot-off after 12, after 22 and the
// podium; and the command panel.

#include "bildschirmfotos.h"

#include "audience/zuschauerbild.h"
#include "core/konfiguration.h"
#include "live/livestand.h"
#include "support/ausscheidungsbeispiel.h"
#include "timers/kommandofenster.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>

namespace tarvik {

namespace {

// One picture set of the final. name ends up in the file names, bisSchuss and stechen go to
// AusscheidungsBeispiel, and kommando is the UTF-8 text announced at that moment, empty for none.
struct Moment {
    const char* name;
    int bisSchuss;
    bool stechen;
    const char* kommando;
};

constexpr Moment kMomente[] = {
    {"vorbereitung", 0, false, "Vorbereitungs- und Probezeit – Start"},
    {"serie1", 5, false, "Für die zweite Wettkampfserie – Laden"},
    {"stechen12", 12, false, ""},
    {"nach22", 22, true, "Für den nächsten Wettkampfschuss – Laden"},
    {"podest", 24, true, ""},
};

} // namespace

void BildschirmfotosAusscheidung(Zustand& z, Plattform&, const QString& ordner) {
    using bildschirmfotos::Speichern;
    KonfigVorgaben(z);
    for (const Moment& m : kMomente) {
        z.Ausscheidung = test::AusscheidungsBeispiel(m.bisSchuss, m.stechen);
        // An empty kommando is announced too: stechen12 follows serie1, and without the call the
        // loading command of serie1 would still stand in the state.
        z.Melder->MeldeKommando(QString::fromUtf8(m.kommando));
        // A new view for each moment, so the 37 seconds set for nach22 do not carry over to
        // podest.
        Zuschauerbild ansicht(z);
        ansicht.Aktualisieren();
        if (m.bisSchuss == 22) ansicht.SetzeZeit(Zeitart::Schusszeit, QStringLiteral("37"), true);
        for (const QSize g : {QSize(1920, 1080), QSize(1024, 768)}) {
            // QImage leaves its pixels uninitialised, so the picture relies on Zeichnen filling
            // the whole of g.
            QImage bild(g, QImage::Format_RGB32);
            QPainter p(&bild);
            ansicht.Zeichnen(p, g);
            // The painter has to let go of the image before it is saved; its destructor would run
            // only after the save.
            p.end();
            bild.save(QDir(ordner).filePath(QStringLiteral("zuschauer_af_%1_%2.png")
                                                .arg(QLatin1String(m.name))
                                                .arg(g.width())));
        }
        const QString seite =
            QDir(ordner).filePath(QStringLiteral("live_af_%1.html").arg(QLatin1String(m.name)));
        QFile datei(seite);
        if (datei.open(QIODevice::WriteOnly)) datei.write(SeiteHtml(LiveStandJson(z), false));
        // Closing flushes the page to disk before Chromium, a separate process, reads it.
        datei.close();
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        // Without Chromium the HTML page is still written and only its PNG is left out.
        if (!chromium.isEmpty())
            Fotografieren(
                chromium, seite,
                QDir(ordner).filePath(QStringLiteral("live_af_%1.png").arg(QLatin1String(m.name))),
                1280, 900);
    }

    // The loop ends on the podium after 24 shots, so the panel gets its own final, stopped after
    // 12 and with no command announced.
    z.Ausscheidung = test::AusscheidungsBeispiel(12, false);
    z.Melder->MeldeKommando(QString());
    TFormKommandos panel(z);
    Speichern(panel, ordner, QStringLiteral("kommandos"));
}

} // namespace tarvik
