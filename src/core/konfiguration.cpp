#include "konfiguration.h"

#include "dateihilfen.h"
#include "text1252.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {
constexpr int32_t kDunkelgruen = 0x007F00;
constexpr int32_t kGelb = 0x00FFFF;

}  // namespace

void KonfigVorgaben(TKonfiguration& k) {
    std::memset(&k, 0, sizeof k);
    TextSchreiben(k.Kennung, QString::fromLatin1(KonfigKennung));
    TextSchreiben(k.Beschreibung, QStringLiteral("Configurationsdatei für Tarvik.exe"));
    k.TimerStartwert = 75;
    k.TimerTon = 3;
    TextSchreiben(k.Maschine.ComPort, QStringLiteral("COM1"));
    k.Maschine.ScheibendruckerEin = 1;
    TextSchreiben(k.Maschine.Drucktext, QStringLiteral("Finale"));
    k.Vorgaben.VorgabeSchussanzahl = 40;
    k.Vorgaben.AutoSchnitt = 1;
    k.Vorgaben.AusgabeGrafik = 1;
    k.Vorgaben.AusgabeStart = 2;
    k.Vorgaben.GrafikStart = 2;
    k.Schriftgroesse = 32;
    k.StNrName = 1;
    k.StNrErgebnis = 1;
    k.StNrAlle = 1;
    k.StNrAb = 1;
    k.TimerStartwertAnzeigen = 1;
    k.DruckAuswahl[0] = 1;
    k.DruckAuswahl[1] = 1;
    k.VorbereitungMinuten = 10;
    k.Hintergrundfarbe = kDunkelgruen;
    k.Schriftfarbe = kGelb;
    k.FarbenGesetzt = 1;
    TextSchreiben(k.Programmtitel, QStringLiteral("Tarvik 1"));
}

void KonfigVorgaben(Zustand& z) { KonfigVorgaben(z.Konfiguration); }

bool KonfigLesen(Zustand& z, const QString& pfad) {
    QByteArray roh;
    return DateiAnfangLesen(pfad, sizeof(TKonfiguration), roh) && KonfigAusBytes(z, roh);
}

bool KonfigAusBytes(Zustand& z, const QByteArray& roh) {
    if (!KennungPasst(roh, KonfigKennung)) return false;
    // A short file fills the first bytes; the rest of the record comes out zero.
    TKonfiguration neu{};
    std::memcpy(&neu, roh.constData(), std::min<std::size_t>(static_cast<std::size_t>(roh.size()), sizeof neu));
    if (neu.FarbenGesetzt <= 0) {
        neu.Hintergrundfarbe = kDunkelgruen;
        neu.Schriftfarbe = kGelb;
        neu.FarbenGesetzt = 1;
    }
    z.Konfiguration = neu;
    return true;
}

bool KonfigSchreiben(const Zustand& z, const QString& pfad) {
    return DateiErsetzen(pfad, QByteArray(reinterpret_cast<const char*>(&z.Konfiguration), sizeof z.Konfiguration));
}

QColor FarbeAusWert(int32_t wert) {
    const auto u = static_cast<uint32_t>(wert);
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

int32_t WertAusFarbe(const QColor& farbe) {
    return static_cast<int32_t>(static_cast<uint32_t>(farbe.red()) | (static_cast<uint32_t>(farbe.green()) << 8) |
                                (static_cast<uint32_t>(farbe.blue()) << 16));
}

}  // namespace tarvik
