#pragma once
// A real nginx with nchan on loopback, run from the repository's deploy/nginx/tarvik-live.conf:
// the listen line becomes 127.0.0.1:<free port>, the web root and the password file move into
// a temporary prefix, and a small main configuration around it runs nginx in the foreground
// (daemon off) as a child of the test, which stops it in the end.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef TARVIK_QUELLORDNER
#error "TARVIK_QUELLORDNER must name the source folder"
#endif

namespace tarvik::test {

class Nginx {
public:
    struct Optionen {
        int Verbindungen = 1024;     // worker_connections
        int Arbeiter = 1;            // worker_processes
        bool NurMitPasswort = false; // also loopback needs the password
        QByteArray Passwortzeile;    // a line of the password file, "user:{PLAIN}secret"
    };

    ~Nginx() { Anhalten(); }

    // Empty when nginx with nchan can run here, else why not.
    static QString Fehlt() {
        const QString ohne = QStringLiteral(" – scripts/setup.sh installiert nginx und "
                                            "libnginx-mod-nchan; bis dahin fehlt der Test des "
                                            "Veröffentlichens an nginx");
        if (Programm().isEmpty()) return QStringLiteral("nginx ist nicht installiert") + ohne;
        if (Modul().isEmpty())
            return QStringLiteral("das nchan-Modul (libnginx-mod-nchan) ist nicht installiert") +
                   ohne;
        return {};
    }

    // Writes the configuration; false with the reason.
    bool Einrichten(const Optionen& o, QString* fehler) {
        m_optionen = o;
        if (!m_ordner.isValid()) return Fehler(fehler, QStringLiteral("kein Temporärordner"));
        const QString wurzel = m_ordner.filePath(QStringLiteral("www"));
        QDir().mkpath(wurzel);
        QDir().mkpath(m_ordner.filePath(QStringLiteral("logs")));
        QFile quelle(QStringLiteral(TARVIK_QUELLORDNER "/deploy/nginx/tarvik-live.conf"));
        if (!quelle.open(QIODevice::ReadOnly))
            return Fehler(fehler, QStringLiteral("deploy/nginx/tarvik-live.conf fehlt"));
        QByteArray conf = quelle.readAll();
        m_port = FreierPort();
        // Each of these must be there: a changed configuration must not slip past the test.
        const QList<std::pair<QByteArray, QByteArray>> ersetzen{
            {"listen 80;", "listen 127.0.0.1:" + QByteArray::number(m_port) + ';'},
            {"listen [::]:80;", ""},
            {"/var/www/tarvik-live", QFile::encodeName(wurzel)},
            {"/etc/nginx/tarvik-live.htpasswd",
             QFile::encodeName(m_ordner.filePath(QStringLiteral("htpasswd")))},
        };
        for (const auto& [alt, neu] : ersetzen) {
            if (!conf.contains(alt))
                return Fehler(
                    fehler,
                    QStringLiteral("\"%1\" fehlt in tarvik-live.conf").arg(QString::fromUtf8(alt)));
            conf.replace(alt, neu);
        }
        if (o.NurMitPasswort) {
            if (!conf.contains("allow 127.0.0.1;"))
                return Fehler(fehler, QStringLiteral("keine Loopback-Freigabe in der Datei"));
            conf.replace("allow 127.0.0.1;", "").replace("allow ::1;", "");
        }
        Schreiben(QStringLiteral("tarvik-live.conf"), conf);
        Schreiben(QStringLiteral("htpasswd"), o.Passwortzeile + '\n');

        const QByteArray p = QFile::encodeName(m_ordner.path());
        QByteArray haupt = "load_module " + QFile::encodeName(Modul()) + ";\n";
        // Workers of a root nginx would run as nobody, who may not enter the temporary folder.
        if (::geteuid() == 0) haupt += "user root;\n";
        haupt += "worker_processes " + QByteArray::number(o.Arbeiter) +
                 ";\ndaemon off;\nmaster_process on;\n";
        haupt += "pid " + p + "/nginx.pid;\nerror_log " + p + "/logs/error.log warn;\n";
        haupt += "worker_rlimit_nofile " + QByteArray::number(o.Verbindungen * 2 + 64) + ";\n";
        haupt += "events { worker_connections " + QByteArray::number(o.Verbindungen) + "; }\n";
        haupt += "http {\n  access_log " + p + "/logs/access.log;\n";
        for (const char* art : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            haupt += QByteArray("  ") + art + "_temp_path " + p + "/tmp_" + art + ";\n";
        haupt += "  types { text/html html; image/png png; }\n  default_type "
                 "application/octet-stream;\n";
        haupt += "  include " + p + "/tarvik-live.conf;\n}\n";
        Schreiben(QStringLiteral("nginx.conf"), haupt);
        return true;
    }

    // Starts nginx and waits until it takes connections.
    bool Starten(QString* fehler) {
        if (m_pid > 0) return true;
        const QByteArray programm = QFile::encodeName(Programm());
        const QByteArray prefix = QFile::encodeName(m_ordner.path()) + '/';
        const QByteArray conf = QFile::encodeName(m_ordner.filePath(QStringLiteral("nginx.conf")));
        QList<QByteArray> argumente{programm,
                                    "-p",
                                    prefix,
                                    "-c",
                                    conf,
                                    "-e",
                                    QFile::encodeName(m_ordner.filePath("logs/error.log"))};
        std::vector<char*> argv;
        for (QByteArray& a : argumente)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, programm.constData(), nullptr, nullptr, argv.data(), environ) !=
            0) {
            m_pid = -1;
            return Fehler(fehler, QStringLiteral("nginx startet nicht"));
        }
        const bool bereit = QTest::qWaitFor(
            [this] {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    return true;
                }
                QTcpSocket s;
                s.connectToHost(QStringLiteral("127.0.0.1"), m_port);
                return s.waitForConnected(100);
            },
            10000);
        if (!bereit || m_pid <= 0) {
            Anhalten();
            return Fehler(fehler, QStringLiteral("nginx läuft nicht: ") +
                                      QString::fromUtf8(Fehlerprotokoll().right(2000)));
        }
        return true;
    }

    // Stops nginx at once (SIGTERM, after 5 s SIGKILL) and waits for its end.
    void Anhalten() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        if (!QTest::qWaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, 5000)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        // The workers go with the master; the pid file tells whether one lingers.
        QFile::remove(m_ordner.filePath(QStringLiteral("nginx.pid")));
    }

    bool Laeuft() const { return m_pid > 0; }
    quint16 Port() const { return m_port; }
    QUrl Adresse() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    QString Wurzel() const { return m_ordner.filePath(QStringLiteral("www")); }
    QByteArray Protokolle() const {
        return Lesen(QStringLiteral("logs/access.log")) + Lesen(QStringLiteral("logs/error.log"));
    }
    QByteArray Fehlerprotokoll() const { return Lesen(QStringLiteral("logs/error.log")); }

private:
    static QString Programm() {
        // TARVIK_NGINX names another nginx (an empty or wrong one: the tests skip).
        if (qEnvironmentVariableIsSet("TARVIK_NGINX")) {
            const QString pfad = qEnvironmentVariable("TARVIK_NGINX");
            return QFileInfo(pfad).isExecutable() ? pfad : QString();
        }
        return QStandardPaths::findExecutable(
            QStringLiteral("nginx"),
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
             QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
    }
    static QString Modul() {
        for (const char* pfad : {"/usr/lib/nginx/modules/ngx_nchan_module.so",
                                 "/usr/local/lib/nginx/modules/ngx_nchan_module.so",
                                 "/usr/lib64/nginx/modules/ngx_nchan_module.so"})
            if (QFile::exists(QString::fromLatin1(pfad))) return QString::fromLatin1(pfad);
        return {};
    }
    static quint16 FreierPort() {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }
    static bool Fehler(QString* fehler, const QString& text) {
        if (fehler) *fehler = text;
        return false;
    }
    void Schreiben(const QString& name, const QByteArray& inhalt) {
        QFile f(m_ordner.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(inhalt);
    }
    QByteArray Lesen(const QString& name) const {
        QFile f(m_ordner.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_ordner;
    Optionen m_optionen;
    quint16 m_port = 0;
    pid_t m_pid = -1;
};

} // namespace tarvik::test
