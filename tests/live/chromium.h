/*
 * Starts a browser as a child process with two pipes and exchanges JSON messages with it from the
 * test's own thread. Starten has to succeed before Befehl can be used; Befehl writes one numbered
 * command and reads until the answer with that number comes, dropping whatever else arrives before
 * it. Between reads it runs the Qt event loop, so that a server on the same thread can serve the
 * browser meanwhile. Beenden, which the destructor calls too, asks the browser to close over the
 * same pipe and kills it if it stays.
 */
#pragma once
// Headless Chromium driven over the DevTools protocol on a pipe, for the live page tests.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarvik::test {

// Chromium with --remote-debugging-pipe: commands go to its fd 3, answers come from its fd 4,
// each message a JSON text ended by NUL.
class Chromium {
public:
    ~Chromium() { Beenden(); }

    bool Starten(const QString& programm, const QString& profil) {
        int hin[2], her[2];
        if (::pipe2(hin, O_CLOEXEC) != 0 || ::pipe2(her, O_CLOEXEC) != 0) return false;
        // Above 4, so that dup2 onto 3 and 4 always makes fresh descriptors.
        m_schreiben = ::fcntl(hin[1], F_DUPFD_CLOEXEC, 10);
        m_lesen = ::fcntl(her[0], F_DUPFD_CLOEXEC, 10);
        // The child's ends. The parent closes them after the spawn, so that read reports the end
        // of the pipe once the browser is gone.
        const int kindLesen = ::fcntl(hin[0], F_DUPFD_CLOEXEC, 10);
        const int kindSchreiben = ::fcntl(her[1], F_DUPFD_CLOEXEC, 10);
        for (int fd : {hin[0], hin[1], her[0], her[1]})
            ::close(fd);
        ::fcntl(m_lesen, F_SETFL, O_NONBLOCK);

        QList<QByteArray> argumente{programm.toLocal8Bit(),
                                    "--headless",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + profil.toLocal8Bit(),
                                    "--remote-debugging-pipe",
                                    "about:blank"};
        // Chromium refuses to run as root with its sandbox on. Position 1 keeps the program's path
        // at argv[0].
        if (::geteuid() == 0) argumente.insert(1, "--no-sandbox");
        std::vector<char*> argv;
        for (QByteArray& a : argumente)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_adddup2(&aktionen, kindLesen, 3);
        posix_spawn_file_actions_adddup2(&aktionen, kindSchreiben, 4);
        posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, argv[0], &aktionen, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&aktionen);
        ::close(kindLesen);
        ::close(kindSchreiben);
        return rc == 0;
    }

    // Sends a command and waits for its answer, while the test's event loop keeps running
    // (the server lives on it).
    QJsonObject Befehl(const QString& methode, const QJsonObject& parameter = {},
                       const QString& sitzung = {}, int ms = 10000) {
        // Counting starts at 1: a message without an id reads as 0 in the comparison below and so
        // is never taken for the answer.
        QJsonObject nachricht{{"id", ++m_id}, {"method", methode}, {"params", parameter}};
        if (!sitzung.isEmpty()) nachricht["sessionId"] = sitzung;
        QByteArray text = QJsonDocument(nachricht).toJson(QJsonDocument::Compact) + '\0';
        if (::write(m_schreiben, text.constData(), size_t(text.size())) != text.size()) return {};
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < ms) {
            qsizetype ende;
            while ((ende = m_puffer.indexOf('\0')) >= 0) {
                const QJsonObject antwort = QJsonDocument::fromJson(m_puffer.left(ende)).object();
                // What follows the NUL stays for the next round or the next command: of one and a
                // half messages, the whole one goes and the half one waits for its rest.
                m_puffer.remove(0, ende + 1);
                if (antwort["id"].toInt() == m_id) return antwort;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pollfd p{m_lesen, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                char block[65536];
                // Below 0 (such as nothing there yet) the loop just goes round again until the
                // time is up; 0 means that the browser's end is closed.
                const ssize_t n = ::read(m_lesen, block, sizeof block);
                if (n > 0)
                    m_puffer.append(block, n);
                else if (n == 0)
                    return {};
            }
        }
        return {};
    }

    void Beenden() {
        if (m_pid <= 0) return;
        Befehl(QStringLiteral("Browser.close"), {}, {}, 3000);
        // Up to 300 rounds of 10 ms, about 3 s, on top of the 3 s for the command, before the
        // SIGKILL.
        for (int i = 0; i < 300; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            QTest::qWait(10);
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        ::close(m_schreiben);
        ::close(m_lesen);
    }

private:
    pid_t m_pid = -1;
    int m_schreiben = -1;
    int m_lesen = -1;
    int m_id = 0;
    QByteArray m_puffer;
};

} // namespace tarvik::test
