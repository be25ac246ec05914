#pragma once
// Publishing to a web server beyond the range: nginx with its pub/sub module nchan
// (deploy/nginx/tarvik-live.conf). Relative to the address the operator gives:
//
//   POST veroeffentlichen/ereignis/<name> one event, "stand" or "zeit" (header
//                                         X-EventSource-Event: the name); nchan streams it to
//                                         every spectator, who gets the newest of each at once
//   PUT  veroeffentlichen/dateien/<pfad>  the page and the target pictures (WebDAV PUT)
//
// All network work runs on a thread of its own with its own QNetworkAccessManager; the
// callers only drop the newest bytes into a queue and never wait. Events and files go on two
// lanes, one request underway on each, so the standings never wait behind an upload. What
// waits is coalesced:
// per event name and per file only the newest is kept, so a burst of changes costs one
// request each once the server answers again. Failures are retried with a growing pause; the
// first failure of a streak and the first success after it are told once each.
//
// Credentials go out as HTTP Basic, and only over https or to this computer itself; they are
// never written to a log or into a text shown to the operator.

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <chrono>

namespace tarvik {

struct VeroeffentlichungsZiel {
    QUrl Adresse;     // the server's base, ends with "/"
    QString Benutzer; // empty: no credentials
    QString Passwort; // kept in memory only
};

// The address as typed, as a base URL ending with "/"; an invalid URL for what is none.
QUrl VeroeffentlichungsAdresse(const QString& text);
// Empty when the target may be used, otherwise why not (German, for the operator).
QString ZielPruefen(const VeroeffentlichungsZiel& ziel);

struct VeroeffentlichungsGrenzen {
    std::chrono::milliseconds ErsteWiederholung{500}; // pause after the first failure
    // The pause doubles up to this: a server that is back gets the standings within it.
    std::chrono::milliseconds LaengstePause{10000};
    std::chrono::milliseconds Zeitlimit{10000}; // one request, connect included
};

class Veroeffentlicher : public QObject {
    Q_OBJECT
public:
    explicit Veroeffentlicher(QObject* eltern = nullptr);
    ~Veroeffentlicher() override;

    // Takes effect at the next start.
    void SetzeGrenzen(const VeroeffentlichungsGrenzen& g) { m_grenzen = g; }

    // Starts the thread towards the target (a running one is stopped first). False, with the
    // reason in fehler, when ZielPruefen refuses it; then what ran goes on.
    bool Starten(const VeroeffentlichungsZiel& ziel, QString* fehler = nullptr);
    // Stops; what was not yet delivered is dropped.
    void Beenden();
    bool Laeuft() const { return m_arbeiter != nullptr; }
    QUrl Adresse() const { return m_adresse; }

    // From any thread, never waiting. A newer event of the same name or a newer file under the
    // same path replaces one still waiting.
    void Ereignis(const QByteArray& name, const QByteArray& daten);
    void Datei(const QString& pfad, const QByteArray& inhalt, const QByteArray& typ);
    // A picture, stored as PNG (encoded on the publishing thread).
    void Bild(const QString& pfad, const QImage& bild);

    // Requests that reached the server and were accepted (for tests and the status).
    quint64 Zugestellt() const;

Q_SIGNALS:
    // The server cannot be reached or refuses (grund says why), or takes requests again
    // (erreichbar true, grund empty). Once per change, on this object's thread.
    void ErreichbarkeitGeaendert(bool erreichbar, const QString& grund);
    // Everything queued so far has been delivered.
    void AllesZugestellt();

private:
    class Arbeiter;
    struct Auftrag;

    void Einreihen(const QString& schluessel, Auftrag auftrag);

    VeroeffentlichungsGrenzen m_grenzen;
    QUrl m_adresse;
    QThread m_faden;
    Arbeiter* m_arbeiter = nullptr;
    std::atomic<quint64> m_zugestellt{0};
};

} // namespace tarvik
