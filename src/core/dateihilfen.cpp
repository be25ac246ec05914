#include "dateihilfen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace {

void GrundSetzen(QString* grund, const QString& text) {
    if (grund) *grund = text;
}

#ifdef Q_OS_UNIX
bool AllesSchreiben(int fd, const char* daten, qsizetype laenge) {
    off_t stelle = 0;
    while (laenge > 0) {
        const ssize_t n = ::pwrite(fd, daten, static_cast<size_t>(laenge), stelle);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        daten += n;
        laenge -= n;
        stelle += n;
    }
    return true;
}

// The folder takes no new file, but the file itself may be written. The image has the size of
// the one it replaces (both files are fixed-size records), so nothing is cut before the new
// bytes are on the disk; a longer old file loses its tail only afterwards.
bool ImOrtUeberschreiben(const QByteArray& ziel, const QByteArray& inhalt, off_t alteGroesse,
                         QString* grund) {
    const int fd = ::open(ziel.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        GrundSetzen(grund, FehlerGrund(errno));
        return false;
    }
    bool ok = AllesSchreiben(fd, inhalt.constData(), inhalt.size()) && ::fsync(fd) == 0;
    if (ok && alteGroesse > inhalt.size())
        ok = ::ftruncate(fd, inhalt.size()) == 0 && ::fsync(fd) == 0;
    if (!ok) GrundSetzen(grund, FehlerGrund(errno));
    ::close(fd);
    return ok;
}
#endif

} // namespace

QString FehlerGrund(int fehlernummer) {
    switch (fehlernummer) {
    case ENOSPC:
        return QStringLiteral("Kein Speicherplatz auf dem Gerät");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Der zugeteilte Speicherplatz ist aufgebraucht");
#endif
    case EACCES:
        return QStringLiteral("Keine Berechtigung");
    case EPERM:
        return QStringLiteral("Die Operation ist nicht erlaubt");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist nur lesbar");
    case EMFILE:
        return QStringLiteral("Zu viele offene Dateien");
    case ENFILE:
        return QStringLiteral("Zu viele offene Dateien im System");
    case EIO:
        return QStringLiteral("Ein- oder Ausgabefehler");
    case ENOENT:
        return QStringLiteral("Datei oder Ordner nicht gefunden");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case EISDIR:
        return QStringLiteral("Ist ein Ordner");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß");
    case EBUSY:
        return QStringLiteral("Die Datei oder das Gerät ist belegt");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("Zu viele symbolische Verknüpfungen");
#endif
    default:
        return QStringLiteral("Systemfehler %1").arg(fehlernummer);
    }
}

bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, QString* grund) {
    if (pfad.isEmpty()) {
        GrundSetzen(grund, QStringLiteral("Kein Dateiname"));
        return false;
    }
#ifdef Q_OS_UNIX
    // Through a link, the file it points to is replaced, and the link stays.
    const QFileInfo info(pfad);
    const QString wirklich = info.isSymLink() && info.exists() ? info.canonicalFilePath() : pfad;
    const QByteArray ziel = QFile::encodeName(wirklich);
    struct stat alt {};
    const bool vorhanden = ::stat(ziel.constData(), &alt) == 0;
    // A folder, pipe or device is no final file; opening a pipe for writing would block.
    if (vorhanden && !S_ISREG(alt.st_mode)) {
        GrundSetzen(grund, QStringLiteral("Keine gewöhnliche Datei"));
        return false;
    }

    QByteArray temp = ziel + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int fehler = errno;
        // Only a folder closed to new files allows the write in place. Anywhere else (no
        // inodes, no file handles left, a missing folder) the old file stays whole and the
        // failure is reported.
        if (vorhanden && (fehler == EACCES || fehler == EPERM))
            return ImOrtUeberschreiben(ziel, inhalt, alt.st_size, grund);
        GrundSetzen(grund, FehlerGrund(fehler));
        return false;
    }
    // mkstemp makes the file private and ours; give it the target's owner, group and rights
    // (owner first: a change of owner clears set-id bits), or the usual rights of a new file.
    if (vorhanden) {
        if (::fchown(fd, alt.st_uid, alt.st_gid) != 0 && ::fchown(fd, uid_t(-1), alt.st_gid) != 0) {
            // Not allowed to give the file away: it keeps the writer's owner, as a new file would.
        }
        (void)::fchmod(fd, alt.st_mode & 07777);
    } else {
        const mode_t maske = ::umask(0);
        ::umask(maske);
        (void)::fchmod(fd, 0666 & ~maske);
    }
    const bool geschrieben =
        AllesSchreiben(fd, inhalt.constData(), inhalt.size()) && ::fsync(fd) == 0;
    const int schreibfehler = errno;
    ::close(fd);
    if (!geschrieben) {
        // A full disk or an I/O error: the old image stays.
        ::unlink(temp.constData());
        GrundSetzen(grund, FehlerGrund(schreibfehler));
        return false;
    }
    if (::rename(temp.constData(), ziel.constData()) != 0) {
        // The target cannot be replaced (a mount point, a file others keep locked).
        const int fehler = errno;
        ::unlink(temp.constData());
        GrundSetzen(grund, FehlerGrund(fehler));
        return false;
    }
    // Make the new name itself durable.
    const QByteArray ordner = QFile::encodeName(QFileInfo(wirklich).absolutePath());
    const int dfd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return true;
#else
    QSaveFile datei(pfad);
    datei.setDirectWriteFallback(true);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size()) {
        GrundSetzen(grund, datei.errorString());
        datei.cancelWriting();
        return false;
    }
    if (!datei.commit()) {
        GrundSetzen(grund, datei.errorString());
        return false;
    }
    return true;
#endif
}

int ResteEntfernen(const QString& ordner, const QString& muster) {
    QDir dir(ordner);
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks |
                  QDir::CaseSensitive);
    dir.setNameFilters({muster});
    int entfernt = 0;
    for (const QString& name : dir.entryList())
        if (dir.remove(name)) ++entfernt;
    return entfernt;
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

} // namespace tarvik
