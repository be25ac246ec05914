#include "konfiguration.h"

#include "dateihilfen.h"
#include "text1252.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tarvik {

QSettings Rechnereinstellungen() {
    return QSettings(QStringLiteral("Tarvik"), QStringLiteral("Tarvik"));
}

namespace {
constexpr int32_t kDunkelgruen = 0x007F00;
constexpr int32_t kGelb = 0x00FFFF;

// Where each field begins, in file order, and the record's end. A short file is taken up to
// the last of these it reaches: a field it cuts in the middle would be half a number or half a
// path, so that field and all after it keep their defaults.
constexpr std::size_t kMaschine = offsetof(TKonfiguration, Maschine);
constexpr std::size_t kVorgaben = offsetof(TKonfiguration, Vorgaben);
constexpr std::size_t kFeldanfaenge[] = {
    offsetof(TKonfiguration, Kennung),
    offsetof(TKonfiguration, Beschreibung),
    offsetof(TKonfiguration, reserviert1),
    offsetof(TKonfiguration, TimerStartwert),
    offsetof(TKonfiguration, TimerTon),
    kMaschine + offsetof(TMaschine, ComPort),
    kMaschine + offsetof(TMaschine, ComPortIndex),
    kMaschine + offsetof(TMaschine, MaschinenTyp),
    kMaschine + offsetof(TMaschine, VorgabeScheibentyp),
    kMaschine + offsetof(TMaschine, ScheibendruckerEin),
    kMaschine + offsetof(TMaschine, Drucktext),
    kMaschine + offsetof(TMaschine, Hundertstel),
    kMaschine + offsetof(TMaschine, reserviert),
    offsetof(TKonfiguration, reserviert2),
    kVorgaben + offsetof(TVorgaben, VorgabeSchussanzahl),
    kVorgaben + offsetof(TVorgaben, AutoSchnitt),
    kVorgaben + offsetof(TVorgaben, AusgabeGrafik),
    kVorgaben + offsetof(TVorgaben, AusgabeStart),
    kVorgaben + offsetof(TVorgaben, AlleEinschuesse),
    kVorgaben + offsetof(TVorgaben, GrafikStart),
    kVorgaben + offsetof(TVorgaben, reserviert),
    offsetof(TKonfiguration, Finaldatei),
    offsetof(TKonfiguration, Schriftgroesse),
    offsetof(TKonfiguration, StNrA4),
    offsetof(TKonfiguration, StNrName),
    offsetof(TKonfiguration, StNrErgebnis),
    offsetof(TKonfiguration, StNrSchnitt),
    offsetof(TKonfiguration, StNrScheibentyp),
    offsetof(TKonfiguration, StNrAlle),
    offsetof(TKonfiguration, StNrAb),
    offsetof(TKonfiguration, reserviert3),
    offsetof(TKonfiguration, TimerMitAufrufStarten),
    offsetof(TKonfiguration, TimerStartwertAnzeigen),
    offsetof(TKonfiguration, TimerSchussnrAnzeigen),
    offsetof(TKonfiguration, DruckAuswahl),
    offsetof(TKonfiguration, VorbereitungMinuten),
    offsetof(TKonfiguration, DialogAusblenden),
    offsetof(TKonfiguration, reserviert4),
    offsetof(TKonfiguration, Hintergrundfarbe),
    offsetof(TKonfiguration, Schriftfarbe),
    offsetof(TKonfiguration, FarbenGesetzt),
    offsetof(TKonfiguration, Programmtitel),
    offsetof(TKonfiguration, reserviert5),
    sizeof(TKonfiguration),
};

std::size_t GanzeFelder(std::size_t laenge) {
    std::size_t bis = 0;
    for (const std::size_t anfang : kFeldanfaenge)
        if (anfang <= laenge) bis = anfang;
    return bis;
}

// A text field without its NUL (a foreign or damaged file) ends where the field ends: it
// keeps the characters a field can hold and gets its NUL in the last byte, so that it reads,
// shows and is written back as every other field.
template <std::size_t N> void Abschliessen(char (&feld)[N]) {
    if (!std::memchr(feld, '\0', N)) feld[N - 1] = '\0';
}

} // namespace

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

void KonfigVorgaben(Zustand& z) {
    KonfigVorgaben(z.Konfiguration);
}

bool KonfigLesen(Zustand& z, const QString& pfad) {
    QByteArray roh;
    return DateiAnfangLesen(pfad, sizeof(TKonfiguration), roh) && KonfigAusBytes(z, roh);
}

bool KonfigAusBytes(Zustand& z, const QByteArray& roh) {
    if (!KennungPasst(roh, KonfigKennung)) return false;
    // A short file (cut off, or an older program's) fills the fields it holds whole; the
    // others keep their defaults, which is what gets written back.
    TKonfiguration neu{};
    KonfigVorgaben(neu);
    std::memcpy(&neu, roh.constData(), GanzeFelder(static_cast<std::size_t>(roh.size())));
    Abschliessen(neu.Beschreibung);
    Abschliessen(neu.Maschine.ComPort);
    Abschliessen(neu.Maschine.Drucktext);
    Abschliessen(neu.Finaldatei);
    Abschliessen(neu.Programmtitel);
    if (neu.FarbenGesetzt <= 0) {
        neu.Hintergrundfarbe = kDunkelgruen;
        neu.Schriftfarbe = kGelb;
        neu.FarbenGesetzt = 1;
    }
    z.Konfiguration = neu;
    return true;
}

bool KonfigSchreiben(const Zustand& z, const QString& pfad, QString* grund) {
    return KonfigSchreiben(z.Konfiguration, pfad, grund);
}

bool KonfigSchreiben(const TKonfiguration& k, const QString& pfad, QString* grund) {
    return DateiErsetzen(pfad, QByteArray(reinterpret_cast<const char*>(&k), sizeof k), grund);
}

QColor FarbeAusWert(int32_t wert) {
    const auto u = static_cast<uint32_t>(wert);
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

int32_t WertAusFarbe(const QColor& farbe) {
    return static_cast<int32_t>(static_cast<uint32_t>(farbe.red()) |
                                (static_cast<uint32_t>(farbe.green()) << 8) |
                                (static_cast<uint32_t>(farbe.blue()) << 16));
}

} // namespace tarvik
