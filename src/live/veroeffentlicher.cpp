/*
 * Sends named events and files to a web server over HTTP. Ereignis, Datei and Bild wrap their data
 * in an Auftrag, Einreihen puts it into one of two keyed queues and wakes the worker, and Weiter
 * starts a request on each idle lane. Fertig then decides: success pulls the next job, failure
 * puts the job back and starts a pause. The queues are shared under a mutex, the rest of the
 * sending state stays on the publishing thread, and results come back as queued signals. Starten
 * has to come first, since a job handed in without a worker is dropped.
 */
#include "veroeffentlicher.h"

#include <QBuffer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace tarvik {

// Where it goes and whether it gets there, for whoever looks at the program's output; never a
// credential.
Q_LOGGING_CATEGORY(lcVeroeffentlichen, "tarvik.veroeffentlichen")

namespace {

bool Loopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

// Our own words, never the reply's error text: that one can quote the whole address.
QString Grund(QNetworkReply* antwort, int status, std::chrono::milliseconds zeitlimit) {
    // Senden has redirects left unfollowed, so a 3xx arrives here as the final status.
    if (status >= 300 && status < 400)
        return QStringLiteral("der Server leitet um (HTTP %1), bitte die Adresse prüfen")
            .arg(status);
    switch (status) {
    case 401:
        return QStringLiteral("die Anmeldung wird abgelehnt (HTTP 401), Benutzer oder Passwort "
                              "stimmen nicht");
    case 403:
        return QStringLiteral("der Server verweigert das Schreiben (HTTP 403)");
    case 404:
        return QStringLiteral("die Adresse kennt den Veröffentlichungsweg nicht (HTTP 404), ist "
                              "tarvik-live.conf eingerichtet?");
    case 413:
        return QStringLiteral("der Server nimmt so große Dateien nicht an (HTTP 413)");
    // 0 means that no HTTP status came back at all; the network error below has to explain it.
    case 0:
        break;
    default:
        return QStringLiteral("der Server antwortet mit HTTP %1").arg(status);
    }
    switch (antwort->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("die Verbindung wird abgelehnt");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("der Servername ist unbekannt");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // An expired transfer timeout aborts the request, which is why a cancelled operation is
        // worded as a missing answer. 10000 ms reads as "10 s"; the division drops fractions.
        return QStringLiteral("keine Antwort in %1 s").arg(zeitlimit.count() / 1000);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("der Server hat die Verbindung getrennt");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("die verschlüsselte Verbindung kommt nicht zustande (Zertifikat?)");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("kein Netz");
    default:
        return QStringLiteral("Netzwerkfehler %1").arg(int(antwort->error()));
    }
}

} // namespace

QUrl VeroeffentlichungsAdresse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QUrl u(t, QUrl::StrictMode);
    // Text without a scheme, such as "live.example.org", parses as a relative URL and is turned
    // away here.
    if (!u.isValid() || u.isRelative()) return {};
    u.setQuery(QString());
    u.setFragment(QString());
    if (!u.path().endsWith(QLatin1Char('/'))) u.setPath(u.path() + QLatin1Char('/'));
    return u;
}

QString ZielPruefen(const VeroeffentlichungsZiel& ziel) {
    const QUrl& u = ziel.Adresse;
    const QString schema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() ||
        (schema != QLatin1String("https") && schema != QLatin1String("http")))
        return QStringLiteral("Die Adresse muss mit https:// (oder http://) und dem Namen des "
                              "Servers beginnen, etwa https://live.example.org/.");
    if (!u.userInfo().isEmpty())
        return QStringLiteral("Benutzer und Passwort gehören in ihre eigenen Felder, nicht in "
                              "die Adresse.");
    // One filled field is enough to count as a login, the same test that makes the worker build
    // its Authorization header.
    const bool anmeldung = !ziel.Benutzer.isEmpty() || !ziel.Passwort.isEmpty();
    // Basic authentication joins the two with a colon and the receiver splits at the first one:
    // user "a:b" with password "c" would arrive as user "a" with password "b:c".
    if (anmeldung && ziel.Benutzer.contains(QLatin1Char(':')))
        return QStringLiteral("Der Benutzername darf keinen Doppelpunkt enthalten.");
    if (anmeldung && schema == QLatin1String("http") && !Loopback(u.host()))
        return QStringLiteral("Benutzer und Passwort werden nur verschlüsselt gesendet: bitte eine "
                              "https-Adresse angeben (http nur an diesen Rechner selbst).");
    return {};
}

// A filled ereignis makes the job a POST on the event lane; an empty one makes it a PUT to pfad on
// the file lane.
struct Veroeffentlicher::Auftrag {
    QByteArray ereignis; // the event's name; empty for a file
    QString pfad;
    QByteArray daten;
    QByteArray typ;
    QImage bild; // becomes daten on the publishing thread
};

// Two lanes, one request underway on each: the events never wait behind an upload of the page
// or a picture (which can take a while over a slow line).
enum Bahn { kEreignisse = 0, kDateien = 1 };

// Created on the thread that calls Starten and then moved to the publishing thread, where
// everything but Einreihen runs. That is why the queues alone need the lock.
class Veroeffentlicher::Arbeiter : public QObject {
public:
    Arbeiter(Veroeffentlicher& aussen, VeroeffentlichungsZiel ziel, VeroeffentlichungsGrenzen g)
        : m_aussen(aussen), m_ziel(std::move(ziel)), m_grenzen(g) {
        m_pause.setSingleShot(true);
        connect(&m_pause, &QTimer::timeout, this, &Arbeiter::Weiter);
        if (!m_ziel.Benutzer.isEmpty() || !m_ziel.Passwort.isEmpty())
            m_anmeldung =
                "Basic " +
                (m_ziel.Benutzer + QLatin1Char(':') + m_ziel.Passwort).toUtf8().toBase64();
    }

    // On the publishing thread.
    void Anfangen() { m_netz = new QNetworkAccessManager(this); }

    // Has to run on the publishing thread, which owns the timer, the replies and the manager.
    // m_aus turns any Weiter call still waiting in the event queue into a no-op.
    void Aufhoeren() {
        m_aus = true;
        m_pause.stop();
        for (Unterwegs& u : m_unterwegs) {
            if (!u.antwort) continue;
            // abort() emits finished at once; still connected, Fertig would requeue the job and
            // report the server as unreachable during a normal stop.
            u.antwort->disconnect(this);
            u.antwort->abort();
            delete u.antwort;
            u.antwort = nullptr;
        }
        delete m_netz;
        m_netz = nullptr;
    }

    void Einreihen(int bahn, const QString& schluessel, Auftrag auftrag) {
        QMutexLocker sperre(&m_sperre);
        // insert() overwrites the value under an existing key, which is how a newer job replaces a
        // waiting one. A job already underway is no longer in the map, so its successor waits
        // beside it.
        m_schlange[bahn].insert(schluessel, std::move(auftrag));
    }

    void Weiter() {
        // During a pause new jobs only pile up; the timer calls this again when it runs out, so a
        // burst of changes cannot shorten the wait.
        if (m_aus || !m_netz || m_pause.isActive()) return;
        for (int bahn : {kEreignisse, kDateien})
            if (!m_unterwegs[bahn].antwort) Senden(bahn);
    }

private:
    // A null antwort marks the lane as free. The key and the job are kept while the request runs
    // so that Fertig can put them back after a failure.
    struct Unterwegs {
        QNetworkReply* antwort = nullptr;
        QString schluessel;
        Auftrag auftrag;
    };

    void Senden(int bahn) {
        Unterwegs& u = m_unterwegs[bahn];
        {
            // The lock covers only taking the job out; the PNG encoding below runs without it, so
            // callers are not held up by a large picture.
            QMutexLocker sperre(&m_sperre);
            QMap<QString, Auftrag>& schlange = m_schlange[bahn];
            if (schlange.isEmpty()) return;
            // The keys sort the standings before the timer, the page before the pictures.
            auto erstes = schlange.begin();
            u.schluessel = erstes.key();
            u.auftrag = std::move(erstes.value());
            schlange.erase(erstes);
        }
        Auftrag& a = u.auftrag;
        // Clearing bild after encoding makes this a one-time step: a job that failed comes back
        // with daten filled and is sent again as it is.
        if (!a.bild.isNull()) {
            QBuffer puffer(&a.daten);
            puffer.open(QIODevice::WriteOnly);
            a.bild.save(&puffer, "PNG");
            a.bild = QImage();
        }
        const bool ereignis = !a.ereignis.isEmpty();
        QNetworkRequest r(m_ziel.Adresse.resolved(QUrl(
            ereignis
                ? QStringLiteral("veroeffentlichen/ereignis/") + QString::fromLatin1(a.ereignis)
                : QStringLiteral("veroeffentlichen/dateien/") + a.pfad)));
        // Credentials set by hand would go to whatever a redirect names; so none is followed.
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setTransferTimeout(int(m_grenzen.Zeitlimit.count()));
        r.setHeader(QNetworkRequest::ContentTypeHeader, a.typ);
        r.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Tarvik"));
        if (!m_anmeldung.isEmpty()) r.setRawHeader("Authorization", m_anmeldung);
        if (ereignis) {
            r.setRawHeader("X-EventSource-Event", a.ereignis);
            u.antwort = m_netz->post(r, a.daten);
        } else {
            u.antwort = m_netz->put(r, a.daten);
        }
        connect(u.antwort, &QNetworkReply::finished, this, [this, bahn] { Fertig(bahn); });
    }

    // Ends the request of one lane. The lane is freed first because Weiter fills only lanes
    // without a reply, and the reply is deleted later because this runs inside its own finished
    // signal.
    void Fertig(int bahn) {
        Unterwegs& u = m_unterwegs[bahn];
        QNetworkReply* antwort = u.antwort;
        u.antwort = nullptr;
        antwort->deleteLater();
        const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (antwort->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            ++m_aussen.m_zugestellt;
            // Ends the failure streak, so the next failure starts again at ErsteWiederholung. A
            // pause the other lane has already started still runs to its end, as Weiter checks the
            // timer.
            m_pauseDauer = std::chrono::milliseconds(0);
            if (!m_erreichbar) {
                m_erreichbar = true;
                Melden(true, QString());
            }
            bool leer = false;
            {
                QMutexLocker sperre(&m_sperre);
                // Nothing may wait on either lane, and the other lane (1 - bahn turns 0 into 1 and
                // 1 into 0) must not have a request underway.
                leer = m_schlange[kEreignisse].isEmpty() && m_schlange[kDateien].isEmpty() &&
                       !m_unterwegs[1 - bahn].antwort;
            }
            if (leer) {
                Veroeffentlicher* v = &m_aussen;
                QMetaObject::invokeMethod(
                    v, [v] { Q_EMIT v->AllesZugestellt(); }, Qt::QueuedConnection);
            }
            Weiter();
            return;
        }
        {
            // Back in line unless something newer took its place meanwhile.
            QMutexLocker sperre(&m_sperre);
            // The failed job is older than anything queued under its key since, so putting it back
            // unconditionally would overwrite newer data with stale data.
            if (!m_schlange[bahn].contains(u.schluessel))
                m_schlange[bahn].insert(u.schluessel, u.auftrag);
        }
        // The flag flips on the first failure, so further ones in the same streak stay silent
        // until a success sets it again.
        if (m_erreichbar) {
            m_erreichbar = false;
            Melden(false, Grund(antwort, status, m_grenzen.Zeitlimit));
        }
        // The other lane's request may fail too; that is the same streak and the same pause.
        if (m_pause.isActive()) return;
        // With the default limits the pauses run 500, 1000, 2000, 4000, 8000 and then 10000 ms,
        // because 16000 is cut to LaengstePause.
        m_pauseDauer = m_pauseDauer.count() == 0
                           ? m_grenzen.ErsteWiederholung
                           : std::min(m_pauseDauer * 2, m_grenzen.LaengstePause);
        m_pause.start(m_pauseDauer);
    }

    void Melden(bool erreichbar, const QString& grund) {
        if (erreichbar)
            qCInfo(lcVeroeffentlichen, "%s ist wieder erreichbar",
                   qPrintable(m_ziel.Adresse.toDisplayString()));
        else
            qCWarning(lcVeroeffentlichen, "%s nicht erreichbar: %s",
                      qPrintable(m_ziel.Adresse.toDisplayString()), qPrintable(grund));
        Veroeffentlicher* v = &m_aussen;
        // Queued, so the signal is emitted on the publisher's thread and its slots never hold up
        // the sending.
        QMetaObject::invokeMethod(
            v, [v, erreichbar, grund] { Q_EMIT v->ErreichbarkeitGeaendert(erreichbar, grund); },
            Qt::QueuedConnection);
    }

    // Outlives the worker, because Beenden deletes the worker and the destructor calls Beenden.
    Veroeffentlicher& m_aussen;
    const VeroeffentlichungsZiel m_ziel;
    const VeroeffentlichungsGrenzen m_grenzen;
    QByteArray m_anmeldung;
    QNetworkAccessManager* m_netz = nullptr;
    // Being a child of the worker, the timer moves along in moveToThread; a timer can be started
    // and stopped only from its own thread.
    QTimer m_pause{this};
    // Zero means that no failure streak is running.
    std::chrono::milliseconds m_pauseDauer{0};
    bool m_aus = false;
    bool m_erreichbar = true; // until told otherwise
    Unterwegs m_unterwegs[2];

    QMutex m_sperre;
    // A sorted map, because Senden takes the smallest key first.
    QMap<QString, Auftrag> m_schlange[2];
};

Veroeffentlicher::Veroeffentlicher(QObject* eltern) : QObject(eltern) {
    m_faden.setObjectName(QStringLiteral("Veroeffentlicher"));
}

Veroeffentlicher::~Veroeffentlicher() {
    // A QThread must not be destroyed while it still runs.
    Beenden();
}

bool Veroeffentlicher::Starten(const VeroeffentlichungsZiel& ziel, QString* fehler) {
    // A refused target leaves what runs running.
    const QString grund = ZielPruefen(ziel);
    // Also cleared on success, so the caller never reads an old reason.
    if (fehler) *fehler = grund;
    if (!grund.isEmpty()) return false;
    // Drops whatever still waits for the previous target; the new worker starts with empty queues.
    Beenden();
    m_adresse = ziel.Adresse;
    qCInfo(lcVeroeffentlichen, "Live-Ergebnisse gehen an %s%s",
           qPrintable(ziel.Adresse.toDisplayString()),
           ziel.Benutzer.isEmpty() ? "" : " (mit Anmeldung)");
    m_arbeiter = new Arbeiter(*this, ziel, m_grenzen);
    // moveToThread works only for an object without a parent, so the worker gets none and Beenden
    // deletes it by hand.
    m_arbeiter->moveToThread(&m_faden);
    m_faden.start();
    Arbeiter* a = m_arbeiter;
    // The network manager has to be created on the thread that uses it. Until this call has run,
    // Weiter finds no manager and returns.
    QMetaObject::invokeMethod(
        a, [a] { a->Anfangen(); }, Qt::QueuedConnection);
    return true;
}

void Veroeffentlicher::Beenden() {
    if (!m_arbeiter) return;
    Arbeiter* a = m_arbeiter;
    // Blocks until the worker has let go of its network objects while its event loop still runs.
    // Calling Beenden from the publishing thread itself would deadlock here.
    QMetaObject::invokeMethod(
        a, [a] { a->Aufhoeren(); }, Qt::BlockingQueuedConnection);
    m_faden.quit();
    m_faden.wait();
    // Only after wait() is it certain that no event of the worker is running any more.
    delete m_arbeiter;
    m_arbeiter = nullptr;
}

void Veroeffentlicher::Einreihen(const QString& schluessel, Auftrag auftrag) {
    if (!m_arbeiter) return;
    Arbeiter* a = m_arbeiter;
    // Read before the job is moved away in the next call.
    const int bahn = auftrag.ereignis.isEmpty() ? kDateien : kEreignisse;
    a->Einreihen(bahn, schluessel, std::move(auftrag));
    QMetaObject::invokeMethod(
        a, [a] { a->Weiter(); }, Qt::QueuedConnection);
}

void Veroeffentlicher::Ereignis(const QByteArray& name, const QByteArray& daten) {
    Auftrag a;
    a.ereignis = name;
    a.daten = daten;
    a.typ = "application/json; charset=utf-8";
    // The standings go before the timer's seconds.
    const char* rang = name == "stand" ? "0" : "1";
    // The keys become "0stand" and, for example, "1zeit"; the leading digit decides the order
    // within the event lane.
    Einreihen(QLatin1String(rang) + QString::fromLatin1(name), std::move(a));
}

void Veroeffentlicher::Datei(const QString& pfad, const QByteArray& inhalt, const QByteArray& typ) {
    Auftrag a;
    a.pfad = pfad;
    a.daten = inhalt;
    a.typ = typ;
    // Shares its key form with Bild, so a picture and a file under the same path replace each
    // other while waiting.
    Einreihen(QLatin1Char('1') + pfad, std::move(a));
}

void Veroeffentlicher::Bild(const QString& pfad, const QImage& bild) {
    Auftrag a;
    a.pfad = pfad;
    // QImage shares its pixels, so this copy is cheap; the costly encoding waits for Senden.
    a.bild = bild;
    a.typ = "image/png";
    Einreihen(QLatin1Char('1') + pfad, std::move(a));
}

quint64 Veroeffentlicher::Zugestellt() const {
    return m_zugestellt.load();
}

} // namespace tarvik
