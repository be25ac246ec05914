// Every printout and a start-number card of any final record, drawn on a small page: bytes
// 0-3 are the finalist count (as a broken state could hold it), the order, N and option bits
// (hundredths, card size and extras); the rest is the record. Nothing may crash or misbehave.

#include "participants/startnummernkarte.h"
#include "printing/ergebnisdruck.h"

#include "core/desktop.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>

using namespace tarvik;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication anwendung(*argc, *argv);
    SchriftenErsetzen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    if (groesse < 4) return 0;
    Zustand z;
    z.TeilnehmerAnzahl = static_cast<int8_t>(daten[0]);
    const int sortierung = static_cast<int8_t>(daten[1]);
    const int bisSchuss = static_cast<int8_t>(daten[2]);
    const uint8_t optionen = daten[3];
    std::memcpy(&z.WettkampfDaten, daten + 4, std::min(groesse - 4, sizeof z.WettkampfDaten));
    z.Konfiguration.Maschine.Hundertstel = optionen & 1;
    z.Konfiguration.StNrA4 = (optionen >> 1) & 1;
    z.Konfiguration.StNrName = (optionen >> 2) & 1;
    z.Konfiguration.StNrErgebnis = (optionen >> 3) & 1;
    z.Konfiguration.StNrSchnitt = (optionen >> 4) & 1;
    z.Konfiguration.StNrScheibentyp = (optionen >> 5) & 1;

    const Rangliste r = Berechne(z, sortierung, bisSchuss);
    QImage seite(1123, 794, QImage::Format_RGB32);
    {
        QPainter p(&seite);
        ZeichneUnsortiert(p, z);
        ZeichneRangliste(p, z, r, sortierung);
        ZeichneRanggrafik(p, z, r, sortierung);
    }
    QImage karte(794, 1123, QImage::Format_RGB32);
    {
        QPainter p(&karte);
        ZeichneStartnummer(p, z, std::clamp(int(optionen >> 6), 0, MaxTeilnehmer - 1), 18);
    }
    return 0;
}
