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
    const bool anmeldung = !ziel.Benutzer.isEmpty() || !ziel.Passwort.isEmpty();
    if (anmeldung && ziel.Benutzer.contains(QLatin1Char(':')))
        return QStringLiteral("Der Benutzername darf keinen Doppelpunkt enthalten.");
    if (anmeldung && schema == QLatin1String("http") && !Loopback(u.host()))
        return QStringLiteral("Benutzer und Passwort werden nur verschlüsselt gesendet: bitte eine "
                              "https-Adresse angeben (http nur an diesen Rechner selbst).");
    return {};
}

struct Veroeffentlicher::Auftrag {
    QByteArray ereignis; // the event's name; empty for a file
    QString pfad;
    QByteArray daten;
    QByteArray typ;
    QImage bild; // becomes daten on the publishing thread
};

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

    void Aufhoeren() {
        m_aus = true;
        m_pause.stop();
        if (m_antwort) {
            m_antwort->disconnect(this);
            m_antwort->abort();
            delete m_antwort;
        }
        delete m_netz;
        m_netz = nullptr;
    }

    void Einreihen(const QString& schluessel, Auftrag auftrag) {
        QMutexLocker sperre(&m_sperre);
        m_schlange.insert(schluessel, std::move(auftrag));
    }

    void Weiter() {
        if (m_aus || !m_netz || m_antwort || m_pause.isActive()) return;
        {
            QMutexLocker sperre(&m_sperre);
            if (m_schlange.isEmpty()) return;
            // The keys sort the standings first, then the files, then the timer.
            auto erstes = m_schlange.begin();
            m_schluessel = erstes.key();
            m_auftrag = std::move(erstes.value());
            m_schlange.erase(erstes);
        }
        if (!m_auftrag.bild.isNull()) {
            QBuffer puffer(&m_auftrag.daten);
            puffer.open(QIODevice::WriteOnly);
            m_auftrag.bild.save(&puffer, "PNG");
            m_auftrag.bild = QImage();
        }
        const bool ereignis = !m_auftrag.ereignis.isEmpty();
        QNetworkRequest r(m_ziel.Adresse.resolved(
            QUrl(ereignis ? QStringLiteral("veroeffentlichen/ereignis/") +
                                QString::fromLatin1(m_auftrag.ereignis)
                          : QStringLiteral("veroeffentlichen/dateien/") + m_auftrag.pfad)));
        // Credentials set by hand go to whatever a redirect names; so none is followed.
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setTransferTimeout(int(m_grenzen.Zeitlimit.count()));
        r.setHeader(QNetworkRequest::ContentTypeHeader, m_auftrag.typ);
        r.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Tarvik"));
        if (!m_anmeldung.isEmpty()) r.setRawHeader("Authorization", m_anmeldung);
        if (ereignis) {
            r.setRawHeader("X-EventSource-Event", m_auftrag.ereignis);
            m_antwort = m_netz->post(r, m_auftrag.daten);
        } else {
            m_antwort = m_netz->put(r, m_auftrag.daten);
        }
        connect(m_antwort, &QNetworkReply::finished, this, &Arbeiter::Fertig);
    }

private:
    void Fertig() {
        QNetworkReply* antwort = m_antwort;
        m_antwort = nullptr;
        antwort->deleteLater();
        const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (antwort->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            ++m_aussen.m_zugestellt;
            m_pauseDauer = std::chrono::milliseconds(0);
            if (!m_erreichbar) {
                m_erreichbar = true;
                Melden(true, QString());
            }
            bool leer = false;
            {
                QMutexLocker sperre(&m_sperre);
                leer = m_schlange.isEmpty();
            }
            if (leer) {
                Veroeffentlicher* a = &m_aussen;
                QMetaObject::invokeMethod(
                    a, [a] { Q_EMIT a->AllesZugestellt(); }, Qt::QueuedConnection);
            }
            Weiter();
            return;
        }
        {
            // Back in line unless something newer took its place meanwhile.
            QMutexLocker sperre(&m_sperre);
            if (!m_schlange.contains(m_schluessel)) m_schlange.insert(m_schluessel, m_auftrag);
        }
        if (m_erreichbar) {
            m_erreichbar = false;
            Melden(false, Grund(antwort, status, m_grenzen.Zeitlimit));
        }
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
        Veroeffentlicher* a = &m_aussen;
        QMetaObject::invokeMethod(
            a, [a, erreichbar, grund] { Q_EMIT a->ErreichbarkeitGeaendert(erreichbar, grund); },
            Qt::QueuedConnection);
    }

    Veroeffentlicher& m_aussen;
    const VeroeffentlichungsZiel m_ziel;
    const VeroeffentlichungsGrenzen m_grenzen;
    QByteArray m_anmeldung;
    QNetworkAccessManager* m_netz = nullptr;
    QNetworkReply* m_antwort = nullptr;
    QTimer m_pause{this};
    std::chrono::milliseconds m_pauseDauer{0};
    bool m_aus = false;
    bool m_erreichbar = true; // until told otherwise

    QMutex m_sperre;
    QMap<QString, Auftrag> m_schlange;
    QString m_schluessel; // of the request underway
    Auftrag m_auftrag;
};

Veroeffentlicher::Veroeffentlicher(QObject* eltern) : QObject(eltern) {
    m_faden.setObjectName(QStringLiteral("Veroeffentlicher"));
}

Veroeffentlicher::~Veroeffentlicher() {
    Beenden();
}

bool Veroeffentlicher::Starten(const VeroeffentlichungsZiel& ziel, QString* fehler) {
    // A refused target leaves what runs running.
    const QString grund = ZielPruefen(ziel);
    if (fehler) *fehler = grund;
    if (!grund.isEmpty()) return false;
    Beenden();
    m_adresse = ziel.Adresse;
    qCInfo(lcVeroeffentlichen, "Live-Ergebnisse gehen an %s%s",
           qPrintable(ziel.Adresse.toDisplayString()),
           ziel.Benutzer.isEmpty() ? "" : " (mit Anmeldung)");
    m_arbeiter = new Arbeiter(*this, ziel, m_grenzen);
    m_arbeiter->moveToThread(&m_faden);
    m_faden.start();
    Arbeiter* a = m_arbeiter;
    QMetaObject::invokeMethod(
        a, [a] { a->Anfangen(); }, Qt::QueuedConnection);
    return true;
}

void Veroeffentlicher::Beenden() {
    if (!m_arbeiter) return;
    Arbeiter* a = m_arbeiter;
    QMetaObject::invokeMethod(
        a, [a] { a->Aufhoeren(); }, Qt::BlockingQueuedConnection);
    m_faden.quit();
    m_faden.wait();
    delete m_arbeiter;
    m_arbeiter = nullptr;
}

void Veroeffentlicher::Einreihen(const QString& schluessel, Auftrag auftrag) {
    if (!m_arbeiter) return;
    Arbeiter* a = m_arbeiter;
    a->Einreihen(schluessel, std::move(auftrag));
    QMetaObject::invokeMethod(
        a, [a] { a->Weiter(); }, Qt::QueuedConnection);
}

void Veroeffentlicher::Ereignis(const QByteArray& name, const QByteArray& daten) {
    Auftrag a;
    a.ereignis = name;
    a.daten = daten;
    a.typ = "application/json; charset=utf-8";
    // The standings go before everything, the timer's seconds after it.
    const char* rang = name == "stand" ? "0" : "2";
    Einreihen(QLatin1String(rang) + QString::fromLatin1(name), std::move(a));
}

void Veroeffentlicher::Datei(const QString& pfad, const QByteArray& inhalt, const QByteArray& typ) {
    Auftrag a;
    a.pfad = pfad;
    a.daten = inhalt;
    a.typ = typ;
    Einreihen(QLatin1Char('1') + pfad, std::move(a));
}

void Veroeffentlicher::Bild(const QString& pfad, const QImage& bild) {
    Auftrag a;
    a.pfad = pfad;
    a.bild = bild;
    a.typ = "image/png";
    Einreihen(QLatin1Char('1') + pfad, std::move(a));
}

quint64 Veroeffentlicher::Zugestellt() const {
    return m_zugestellt.load();
}

} // namespace tarvik
