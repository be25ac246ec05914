// The live results page as spectators see it: written as HTML with the sample final (the shot
// timer running), then photographed by headless Chromium at phone and projector width when it
// is installed.

#include "bildschirmfotos.h"

#include "core/finaldaten.h"
#include "live/livestand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <unistd.h>

namespace {

// True only if the file opened and took every byte. The file is closed when f goes out of scope,
// so the page is complete on disk before a browser is started on it.
bool Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}

} // namespace

void Fotografieren(const QString& chromium, const QString& seite, const QString& bild, int breite,
                   int hoehe) {
    // A throwaway profile keeps the run apart from the user's own browser data. It is declared
    // before the process, so it is deleted only after the process object is gone.
    QTemporaryDir profil;
    QStringList argumente{"--headless",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--hide-scrollbars",
                          "--user-data-dir=" + profil.path(),
                          QStringLiteral("--window-size=%1,%2").arg(breite).arg(hoehe),
                          "--screenshot=" + bild,
                          QUrl::fromLocalFile(seite).toString()};
    // Chromium refuses to start as root with its sandbox on, as in a container.
    if (::geteuid() == 0) argumente.prepend("--no-sandbox");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(chromium, argumente);
    // Also reached when Chromium cannot be started, since waitForFinished then returns false.
    // After 60 seconds without an end, the QProcess destructor kills the browser. Each case gives
    // a warning and the run goes on with the next picture.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("%s: chromium gab kein Bild", qPrintable(bild));
}

void BildschirmfotosLive(tarvik::Zustand& z, tarvik::Plattform&, const QString& ordner) {
    using namespace tarvik;
    // Set before the first page is built, because each page holds the state as it was when
    // written.
    z.Melder->MeldeZeit(Zeitart::Schusszeit, QStringLiteral("37"), true);
    const QString tabelle = QDir(ordner).filePath(QStringLiteral("live.html"));
    Schreiben(tabelle, SeiteHtml(LiveStandJson(z), false));
    // Only the second page is built with the graphic view; the first is already on disk as a
    // table.
    z.AnsichtGrafik = true;
    const QString grafik = QDir(ordner).filePath(QStringLiteral("live_grafik.html"));
    Schreiben(grafik, SeiteHtml(LiveStandJson(z), false));

    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        qWarning("chromium fehlt: die Live-Seite bleibt ohne Bild");
        return;
    }
    // The same page is taken at phone and projector size, so differences between the two pictures
    // come from the layout alone.
    Fotografieren(chromium, tabelle, QDir(ordner).filePath(QStringLiteral("live_telefon.png")), 390,
                  844);
    Fotografieren(chromium, tabelle, QDir(ordner).filePath(QStringLiteral("live_1920.png")), 1920,
                  1080);
    Fotografieren(chromium, grafik, QDir(ordner).filePath(QStringLiteral("live_grafik.png")), 1920,
                  1080);
}
