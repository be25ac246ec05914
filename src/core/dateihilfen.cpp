#include "dateihilfen.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace {

bool DirektSchreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool ok = datei.write(inhalt) == inhalt.size() && datei.flush();
    datei.close();
    return ok;
}

#ifdef Q_OS_UNIX
bool AllesSchreiben(int fd, const char* daten, qsizetype laenge) {
    while (laenge > 0) {
        const ssize_t n = ::write(fd, daten, static_cast<size_t>(laenge));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        daten += n;
        laenge -= n;
    }
    return true;
}
#endif

}  // namespace

bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt) {
    if (pfad.isEmpty()) return false;
#ifdef Q_OS_UNIX
    // Through a link, the file it points to is replaced, and the link stays.
    const QFileInfo info(pfad);
    const QString wirklich = info.isSymLink() && info.exists() ? info.canonicalFilePath() : pfad;
    const QByteArray ziel = QFile::encodeName(wirklich);
    struct stat alt {};
    const bool vorhanden = ::stat(ziel.constData(), &alt) == 0;
    // A folder, pipe or device is no final file; opening a pipe for writing would block.
    if (vorhanden && !S_ISREG(alt.st_mode)) return false;

    QByteArray temp = ziel + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return DirektSchreiben(pfad, inhalt);
    // mkstemp makes the file private; give it the target's rights, or the usual ones.
    if (vorhanden) {
        (void)::fchmod(fd, alt.st_mode & 07777);
    } else {
        const mode_t maske = ::umask(0);
        ::umask(maske);
        (void)::fchmod(fd, 0666 & ~maske);
    }
    const bool geschrieben = AllesSchreiben(fd, inhalt.constData(), inhalt.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!geschrieben) {
        // A full disk or an I/O error: writing in place would cut the old file first and
        // likely fail the same way, so the old image stays and the write is reported failed.
        ::unlink(temp.constData());
        return false;
    }
    if (::rename(temp.constData(), ziel.constData()) != 0) {
        // The target cannot be replaced (a file others keep locked, a mount point).
        ::unlink(temp.constData());
        return DirektSchreiben(pfad, inhalt);
    }
    // Make the new name itself durable.
    const QByteArray ordner = QFile::encodeName(QFileInfo(wirklich).absolutePath());
    const int dfd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return true;
#else
    QSaveFile datei(pfad);
    datei.setDirectWriteFallback(true);
    if (!datei.open(QIODevice::WriteOnly)) return DirektSchreiben(pfad, inhalt);
    if (datei.write(inhalt) != inhalt.size()) {
        datei.cancelWriting();
        return false;
    }
    return datei.commit();
#endif
}

bool KennungPasst(const QByteArray& roh, const char* kennung) {
    const qsizetype laenge = qsizetype(std::strlen(kennung)) + 1;
    for (qsizetype i = 0; i < laenge; ++i) {
        const char c = i < roh.size() ? roh.at(i) : '\0';
        if (c != kennung[i]) return false;
    }
    return true;
}

bool DateiAnfangLesen(const QString& pfad, qsizetype maxBytes, QByteArray& inhalt) {
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isFile()) return false;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) return false;
    inhalt = datei.read(maxBytes);
    return true;
}

}  // namespace tarvik
