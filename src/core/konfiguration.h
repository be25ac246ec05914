#pragma once

#include "zustand.h"

#include <QColor>
#include <QSettings>
#include <QString>

namespace tarvik {

inline constexpr char KonfigKennung[] = "Tarvik_cnfdat_V0301";

// Reads the configuration file; false (settings unchanged) when it cannot be opened or
// does not start with the magic. Fields a short file does not hold whole take their defaults;
// a text field without its NUL keeps its width less one character.
bool KonfigLesen(Zustand& z, const QString& pfad);
// The same on bytes already read.
bool KonfigAusBytes(Zustand& z, const QByteArray& roh);
// Writes the 800 bytes; false when the file cannot be written (grund then says why).
bool KonfigSchreiben(const Zustand& z, const QString& pfad, QString* grund = nullptr);
bool KonfigSchreiben(const TKonfiguration& k, const QString& pfad, QString* grund = nullptr);
// All settings to their defaults.
void KonfigVorgaben(Zustand& z);
void KonfigVorgaben(TKonfiguration& k);

// What belongs to this computer rather than to the 800-byte file that travels with the finals
// (window places, the audience screen, the live port): ~/.config/Tarvik/Tarvik.conf.
QSettings Rechnereinstellungen();

// Colours are stored as 0x00BBGGRR.
QColor FarbeAusWert(int32_t wert);
int32_t WertAusFarbe(const QColor& farbe);

} // namespace tarvik
