/*
 * Keeps the published copy of the live results in step with the final. Signals from the Melder
 * mark which target pictures are out of date and start a zero-interval timer; when it fires, Bauen
 * makes the standings, the page and the marked pictures and hands them to the sender. Timer
 * changes skip this path and go out at once. While the sender is not running, the signals are
 * ignored, so Einschalten marks all pictures and builds everything anew.
 */
#include "liveveroeffentlichung.h"

#include "livestand.h"

#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "ranking/rangfolge.h"

#include <QSettings>
#include <algorithm>

#ifdef TARVIK_MIT_SCHEIBENBILD
#include "target/scheibenbild.h"
#endif

namespace tarvik {

VeroeffentlichungsEinstellungen VeroeffentlichungsEinstellungenLesen() {
    QSettings s = Rechnereinstellungen();
    VeroeffentlichungsEinstellungen e;
    e.Adresse = s.value(QStringLiteral("Veroeffentlichen/Adresse")).toString().trimmed();
    e.Benutzer = s.value(QStringLiteral("Veroeffentlichen/Benutzer")).toString().trimmed();
    return e;
}

void VeroeffentlichungsEinstellungenSchreiben(const VeroeffentlichungsEinstellungen& e) {
    QSettings s = Rechnereinstellungen();
    s.setValue(QStringLiteral("Veroeffentlichen/Adresse"), e.Adresse);
    s.setValue(QStringLiteral("Veroeffentlichen/Benutzer"), e.Benutzer);
}

LiveVeroeffentlichung::LiveVeroeffentlichung(Zustand& z, QObject* eltern)
    : QObject(eltern), m_z(z) {
    // Zero: every change of one pass of the event loop (an import, a shot and its view) is
    // built once.
    m_bauen.setSingleShot(true);
    m_bauen.setInterval(0);
    connect(&m_bauen, &QTimer::timeout, this, &LiveVeroeffentlichung::Bauen);
    // The Melder must exist before this object is constructed.
    connect(m_z.Melder.get(), &Aenderungsmelder::Geaendert, this,
            [this](Aenderung art, int teilnehmer, int) { FinaleGeaendert(art, teilnehmer); });
    connect(m_z.Melder.get(), &Aenderungsmelder::Zeitanzeige, this,
            &LiveVeroeffentlichung::ZeitGeaendert);
}

bool LiveVeroeffentlichung::Einschalten(const VeroeffentlichungsZiel& ziel, QString* fehler) {
    if (!m_sender.Starten(ziel, fehler)) return false;
    // Kept only after a successful start, so a refused target does not replace the last good one.
    m_ziel = ziel;
    m_alleBilder = true;
    // Called directly rather than through the timer, so the standings are handed over before the
    // time that follows.
    Bauen();
    // nchan keeps the last time it was given, maybe of an earlier final's running timer.
    const Aenderungsmelder& m = *m_z.Melder;
    ZeitGeaendert(m.AktuelleZeitart(), m.AktuelleZeit(), m.ZeitLaeuft());
    return true;
}

void LiveVeroeffentlichung::Ausschalten() {
    // Drops a build that is still waiting.
    m_bauen.stop();
    m_sender.Beenden();
}

void LiveVeroeffentlichung::FinaleGeaendert(Aenderung art, int teilnehmer) {
    if (!m_sender.Laeuft()) return;
    switch (art) {
    case Aenderung::Schuss:
    case Aenderung::Maschinenschuss:
        // A shot with a known slot renews only that finalist's picture; a negative slot names
        // nobody, so all are renewed.
        if (teilnehmer >= 0)
            m_bilder.insert(teilnehmer);
        else
            m_alleBilder = true;
        break;
    case Aenderung::Teilnehmer:
    case Aenderung::Finale:
    case Aenderung::Einstellungen:
        m_alleBilder = true;
        break;
    case Aenderung::Kopfzeilen:
    case Aenderung::Ansicht:
    case Aenderung::Kommando: // the standings carry the range command given last
        break;
    }
    // Starting a waiting timer again only restarts it, so several changes in a row still lead to
    // one build.
    m_bauen.start();
}

void LiveVeroeffentlichung::ZeitGeaendert(Zeitart art, const QString& text, bool laeuft) {
    if (!m_sender.Laeuft()) return;
    m_sender.Ereignis("zeit", JsonEinzeilig(ZeitJson(art, text, laeuft)));
}

void LiveVeroeffentlichung::Bauen() {
    if (!m_sender.Laeuft()) return;
    // The built-in server's standings, on one line.
    const QByteArray stand = JsonEinzeilig(LiveStandJson(m_z));
    m_sender.Ereignis("stand", stand);
    // The page lies beside nchan's "ereignisse"; a relative source works under any path.
    m_sender.Datei(QStringLiteral("index.html"), SeiteHtml(stand, true, "ereignisse"),
                   "text/html; charset=utf-8");
#ifdef TARVIK_MIT_SCHEIBENBILD
    const int n = RanglistenTeilnehmer(m_z);
    for (int p = 0; p < n; ++p) {
        const TTeilnehmerSatz& t = m_z.WettkampfDaten.Teilnehmer[p];
        if (!SlotBenutzt(t) || (!m_alleBilder && !m_bilder.contains(p))) continue;
        // Before the first shot LetzterSchuss gives -1, which becomes slot 0.
        m_sender.Bild(QStringLiteral("scheibe/%1.png").arg(t.StartNr),
                      ScheibenBild(m_z, p, std::max(0, LetzterSchuss(t)), true));
    }
#endif
    // Cleared only after the pictures are handed over; the marks then collect for the next build.
    m_bilder.clear();
    m_alleBilder = false;
}

} // namespace tarvik
