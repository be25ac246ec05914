/*
 * Turns a finalist slot into the texts of a list line and changes slots in place: swapping,
 * removing and storing input. The functions work directly on the array in Zustand and number
 * finalists as slot index plus one. A slot outside the array changes nothing, or yields empty
 * texts; reporting a change is left to the caller.
 */
#include "teilnehmerliste.h"

#include "core/finaldaten.h"
#include "core/text1252.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarvik {

namespace {
bool SlotGueltig(int i) {
    return i >= 0 && i < MaxTeilnehmer;
}
} // namespace

QStringList TeilnehmerSpalten(const Zustand& z, int slot) {
    if (!SlotGueltig(slot)) return QStringList(SpaltenAnzahl, QString());
    const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[slot];
    // The order must match the column constants. The average is held in hundredths, so 957 appears
    // as 9.57.
    return {
        QString::number(t.StartNr),
        TextLesen(t.Name),
        QString::asprintf("%5d", t.VorkampfErgebnis),
        QString::asprintf("%4d", t.VorkampfSchuss),
        QString::asprintf("%6.2f", t.VorkampfSchnitt / 100.0),
        ScheibentypName(z, t.Scheibentyp),
    };
}

void TeilnehmerTauschen(Zustand& z, int a, int b, int zeilen) {
    if (!SlotGueltig(a) || !SlotGueltig(b)) return;
    auto& slots = z.WettkampfDaten.Teilnehmer;
    std::swap(slots[a], slots[b]);
    const int n = std::clamp(zeilen, 0, MaxTeilnehmer);
    for (int k = 0; k < n; ++k)
        slots[k].StartNr = k + 1;
}

void TeilnehmerEntfernen(Zustand& z, int k) {
    if (!SlotGueltig(k)) return;
    auto& slots = z.WettkampfDaten.Teilnehmer;
    // Works from a copy: without slot 1, old slot 2 lands in 1, and the last slot stays zeroed.
    TTeilnehmerSatz alt[MaxTeilnehmer];
    std::memcpy(alt, slots, sizeof alt);
    std::memset(slots, 0, sizeof alt);
    int ziel = 0;
    for (int i = 0; i < MaxTeilnehmer; ++i) {
        if (i == k) continue;
        slots[ziel] = alt[i];
        // An unused slot keeps start number 0, so that it stays all zero apart from typed shots.
        if (SlotBenutzt(slots[ziel])) slots[ziel].StartNr = ziel + 1;
        ++ziel;
    }
}

int ErsterFreierSlot(const Zustand& z) {
    for (int i = 0; i < MaxTeilnehmer; ++i)
        if (!SlotBenutzt(z.WettkampfDaten.Teilnehmer[i])) return i;
    // A full final yields an index that SlotGueltig rejects.
    return MaxTeilnehmer;
}

bool HatGeschossen(const TTeilnehmerSatz& t) {
    return std::any_of(std::begin(t.Schuss), std::end(t.Schuss),
                       [](const TSchuss& s) { return s.Ringe > 0; });
}

void TeilnehmerSpeichern(Zustand& z, int slot, const TeilnehmerEingabe& eingabe, bool neu) {
    if (!SlotGueltig(slot)) return;
    TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[slot];
    t.StartNr = slot + 1;
    // Clearing first leaves no remains of a longer earlier name.
    std::memset(t.Name, 0, sizeof t.Name);
    TextSchreiben(t.Name, eingabe.name);
    t.Scheibentyp = static_cast<int8_t>(ScheibentypIndex(eingabe.scheibentyp));
    t.VorkampfErgebnis = eingabe.ergebnis;
    t.VorkampfSchuss = eingabe.schuss;
    t.VorkampfSchnitt = eingabe.schnitt;
    // Editing keeps the existing mark, and the shots are untouched either way.
    if (neu) t.Markiert = 1;
}

} // namespace tarvik
