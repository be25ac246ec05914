/*
 * Plays the signal tones and the operator's WAV files without blocking. Spielen fetches a tone's
 * effect from Effekt, which creates it on first use and keeps it. WavSpielen resolves the name
 * with WavDateiFinden, which accepts a file only if IstAbspielbaresWav approves its header, and
 * falls back to the standard tone. A tone that cannot be played ends in the desktop's beep.
 */
#include "klaenge.h"

#include "dateihilfen.h"
#include "ressourcen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace tarvik {

QString KlangRessource(Klang klang) {
    switch (klang) {
    case Klang::Beep:
        return QStringLiteral(":/klaenge/beep.wav");
    case Klang::Standard:
        return QStringLiteral(":/klaenge/standard.wav");
    case Klang::Frage:
        return QStringLiteral(":/klaenge/frage.wav");
    case Klang::Hinweis:
        return QStringLiteral(":/klaenge/hinweis.wav");
    case Klang::Fehler:
        return QStringLiteral(":/klaenge/fehler.wav");
    }
    return QStringLiteral(":/klaenge/standard.wav");
}

bool IstAbspielbaresWav(const QByteArray& kopf) {
    if (kopf.size() < 12 || !kopf.startsWith("RIFF") || kopf.mid(8, 4) != "WAVE") return false;
    // Walk the chunks up to "fmt "; everything is little-endian.
    qsizetype pos = 12;
    // Each round needs a whole chunk header of 8 bytes. A chunk of 27 bytes at position 12 has its
    // data at 20 and one pad byte, so the next header is read at 48.
    while (pos + 8 <= kopf.size()) {
        const QByteArray art = kopf.mid(pos, 4);
        const quint32 laenge = qFromLittleEndian<quint32>(kopf.constData() + pos + 4);
        pos += 8;
        if (art == "fmt ") {
            // The fields read below end at byte 16 of the chunk, so all 16 must be declared and
            // present.
            if (laenge < 16 || pos + 16 > kopf.size()) return false;
            const quint16 format = qFromLittleEndian<quint16>(kopf.constData() + pos);
            const quint16 kanaele = qFromLittleEndian<quint16>(kopf.constData() + pos + 2);
            const quint32 rate = qFromLittleEndian<quint32>(kopf.constData() + pos + 4);
            const quint16 bits = qFromLittleEndian<quint16>(kopf.constData() + pos + 14);
            const bool pcm = (format == 1 || format == 0xFFFE) &&
                             (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool gleitkomma = format == 3 && bits == 32;
            return (pcm || gleitkomma) && kanaele >= 1 && kanaele <= 8 && rate > 0;
        }
        // Chunks are padded to an even length.
        pos += qsizetype(laenge) + (laenge & 1);
    }
    // Also reached when "fmt " lies beyond the bytes passed in; such a file counts as not
    // playable.
    return false;
}

namespace {

bool AbspielbarerPfad(const QString& pfad) {
    QByteArray kopf;
    return DateiAnfangLesen(pfad, 4096, kopf) && IstAbspielbaresWav(kopf);
}

} // namespace

QString WavDateiFinden(const QString& name) {
    if (name.isEmpty()) return {};
    const QFileInfo info(name);
    // An exact match decides alone: if it is not playable, no other spelling is tried.
    if (info.isFile())
        return AbspielbarerPfad(info.absoluteFilePath()) ? info.absoluteFilePath() : QString();
    const QDir ordner = info.absoluteDir();
    QStringList treffer;
    for (const QString& eintrag : ordner.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (eintrag.compare(info.fileName(), Qt::CaseInsensitive) == 0) treffer << eintrag;
    // Several names may differ only in case; the first playable one in name order wins.
    for (const QString& eintrag : treffer) {
        const QString pfad = ordner.absoluteFilePath(eintrag);
        if (AbspielbarerPfad(pfad)) return pfad;
    }
    return {};
}

Klangspieler::Klangspieler(QObject* eltern) : QObject(eltern) {
    RessourcenEinbinden();
}

Klangspieler::~Klangspieler() = default;

QSoundEffect* Klangspieler::Effekt(Klang klang) {
    const auto i = static_cast<std::size_t>(klang);
    // The enum value is the index into m_toene. A new Klang needs a larger array, otherwise it
    // gets nullptr here and only the beep.
    if (i >= m_toene.size()) return nullptr;
    if (!m_toene[i]) {
        m_toene[i] = new QSoundEffect(this);
        m_toene[i]->setSource(QUrl(QStringLiteral("qrc") + KlangRessource(klang)));
    }
    return m_toene[i];
}

void Klangspieler::Spielen(Klang klang) {
    QSoundEffect* effekt = Effekt(klang);
    if (!effekt || effekt->status() == QSoundEffect::Error) {
        QApplication::beep();
        return;
    }
    // A tone that is still sounding starts again: every second of the timer gets its beep.
    effekt->stop();
    effekt->play();
}

void Klangspieler::WavSpielen(const QString& name) {
    // Runs before the lookup, so a missing new file also silences the old one.
    if (m_datei) {
        m_datei->stop();
        m_datei->deleteLater();
        m_datei = nullptr;
    }
    const QString pfad = WavDateiFinden(name);
    if (pfad.isEmpty()) {
        Spielen(Klang::Standard);
        return;
    }
    auto* effekt = new QSoundEffect(this);
    m_datei = effekt;
    // Connected before setSource so that an error during loading is not missed. A later call may
    // already have put another effect into m_datei, hence the comparison before it is cleared. The
    // effect is the sender of this signal, so it is deleted later and not on the spot.
    connect(effekt, &QSoundEffect::statusChanged, this, [this, effekt] {
        if (effekt->status() != QSoundEffect::Error) return;
        // The header looked right but the samples cannot be decoded.
        if (m_datei == effekt) m_datei = nullptr;
        effekt->deleteLater();
        Spielen(Klang::Standard);
    });
    effekt->setSource(QUrl::fromLocalFile(pfad));
    effekt->play();
}

} // namespace tarvik
