#pragma once
// Sound output of the real desktop: the signal tones from the resources and WAV files of the
// operator, played with QSoundEffect so that nothing waits for a sound to end.

#include "plattform.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>

class QSoundEffect;

namespace tarvik {

// Resource path of a signal tone (":/klaenge/...").
QString KlangRessource(Klang klang);

// True when the bytes begin a RIFF/WAVE file whose samples QSoundEffect can play
// (PCM of 8 to 32 bits or 32-bit float, 1 to 8 channels).
bool IstAbspielbaresWav(const QByteArray& kopf);

// The file a sound name stands for: the file itself, or the one file in its folder whose
// name differs only in case, since the sound is asked for as "Applaus.wav" while the file is
// "applaus.wav". A relative name is looked up in the current directory. Empty when there is no
// such file or it is no playable WAV.
QString WavDateiFinden(const QString& name);

class Klangspieler : public QObject {
public:
    explicit Klangspieler(QObject* eltern = nullptr);
    ~Klangspieler() override;

    void Spielen(Klang klang);
    // Starts the file and returns at once; a new file stops the one still playing. A file
    // that is missing or cannot be played gives the standard sound.
    void WavSpielen(const QString& name);

private:
    QSoundEffect* Effekt(Klang klang);

    std::array<QSoundEffect*, 5> m_toene{};
    QSoundEffect* m_datei = nullptr;
};

} // namespace tarvik
