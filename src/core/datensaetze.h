/*
 * Lays out packed structs that can be copied to and from disk byte for byte, with no parsing step
 * between. A final holds twenty finalist records of fifteen shots each, plus byte copies of the
 * machine and defaults blocks, whose typed form sits inside the configuration. The assertions
 * after the structs turn a shifted or resized field into a compile error. A new field therefore
 * has to be cut out of a reserved array, so that the later offsets stay where they are.
 */
#pragma once
// The two fixed-size records of Tarvik. Their bytes are the images of the final file
// (TWettkampfDaten, 6484 bytes) and of the configuration file (TKonfiguration, 800 bytes),
// which other programs write and read too: every offset below is checked at compile time.

#include <bit>
#include <cstddef>
#include <cstdint>

// Integers are copied as they lie in memory and no bytes are swapped, so a big-endian build would
// misread them and is refused here.
static_assert(std::endian::native == std::endian::little, "the file images are little-endian");

namespace tarvik {

// The slot count is part of the file size: 484 + 20 * 300 = 6484. Another value changes the format
// and fails the assertions below.
constexpr int MaxTeilnehmer = 20;
// The two counts below add up to these fifteen slots (10 + 5). The shot array uses only this
// total, so the three numbers have to change together.
constexpr int SchussAnzahl = 15;
constexpr int FinalschussAnzahl = 10;
constexpr int StechschussAnzahl = 5;

#pragma pack(push, 1)

// A shot of zero bytes counts as no shot, so clearing a record with memset also removes its shots.
struct TSchuss {
    int32_t Ringe;       // hundredths of a ring; <= 0: no shot
    int32_t X;           // hundredths of a millimetre, positive to the right
    int32_t Y;           // hundredths of a millimetre, positive downward
    int8_t LageGueltig;  // 1: X and Y come from a machine
    uint8_t reserviert[3];
};

struct TTeilnehmerSatz {
    int32_t StartNr;
    // The first byte decides whether the slot is in use: a zero there means an empty slot,
    // whatever the other fields hold.
    char Name[40];
    int32_t VorkampfErgebnis;
    int32_t VorkampfSchuss;
    int8_t Scheibentyp;
    int8_t Markiert;
    uint8_t reserviert[2];
    // Stored rather than computed on reading: 570 rings in 60 shots give 57000 / 60 = 950, which
    // is 9.50 per shot.
    int32_t VorkampfSchnitt;  // hundredths of a ring per shot
    TSchuss Schuss[SchussAnzahl];
};

struct TWettkampfDaten {
    char Kennung[20];
    uint8_t reserviert1[35];
    uint8_t reserviert2;
    int32_t TimerStartwert;
    int8_t TimerTon;
    uint8_t reserviert3[28];
    char Kopfzeile1[60];
    char Kopfzeile2[60];
    char Kopfzeile3[60];
    char Kopfzeile4[60];
    // Raw bytes of a TMaschine, refreshed from the configuration when the final is written.
    // Reading a final leaves them here and does not carry them back into the settings.
    uint8_t MaschineKopie[100];
    uint8_t reserviert4[3];
    uint8_t VorgabenKopie[52];
    TTeilnehmerSatz Teilnehmer[MaxTeilnehmer];
};

struct TMaschine {
    char ComPort[9];
    int8_t ComPortIndex;
    int8_t MaschinenTyp;  // 0 RM III (Windows start disk), 1 Rika SAG 2, 2 SAM 4000
    int8_t VorgabeScheibentyp;
    int8_t ScheibendruckerEin;
    char Drucktext[26];
    int8_t Hundertstel;
    uint8_t reserviert[60];
};

struct TVorgaben {
    // Imported finalists get this as their qualification shot count; zero or less makes their
    // average 0.
    int32_t VorgabeSchussanzahl;
    int8_t AutoSchnitt;
    int8_t AusgabeGrafik;
    int8_t AusgabeStart;
    int8_t AlleEinschuesse;
    int8_t GrafikStart;
    uint8_t reserviert[43];
};

struct TKonfiguration {
    char Kennung[20];
    char Beschreibung[77];
    uint8_t reserviert1[167];
    int32_t TimerStartwert;
    int8_t TimerTon;
    // Starts at the odd offset 269, which costs no alignment because the block has only one-byte
    // members.
    TMaschine Maschine;
    uint8_t reserviert2[3];
    TVorgaben Vorgaben;
    char Finaldatei[256];
    int8_t Schriftgroesse;
    int8_t StNrA4;
    int8_t StNrName;
    int8_t StNrErgebnis;
    int8_t StNrSchnitt;
    int8_t StNrScheibentyp;
    int8_t StNrAlle;
    int8_t StNrAb;
    uint8_t reserviert3[3];
    int8_t TimerMitAufrufStarten;
    int8_t TimerStartwertAnzeigen;
    int8_t TimerSchussnrAnzeigen;
    int8_t DruckAuswahl[10];
    int8_t VorbereitungMinuten;
    int8_t DialogAusblenden;
    uint8_t reserviert4[2];
    // Red is the lowest byte: 0x000000FF is pure red and lies in the file as FF 00 00 00.
    int32_t Hintergrundfarbe;  // 0x00BBGGRR
    int32_t Schriftfarbe;      // 0x00BBGGRR
    int8_t FarbenGesetzt;
    char Programmtitel[50];
    uint8_t reserviert5[33];
};

#pragma pack(pop)

static_assert(sizeof(TSchuss) == 16);
static_assert(offsetof(TSchuss, Ringe) == 0 && offsetof(TSchuss, X) == 4 &&
              offsetof(TSchuss, Y) == 8 && offsetof(TSchuss, LageGueltig) == 12);

// 60 bytes of fields plus 15 shots of 16 bytes.
static_assert(sizeof(TTeilnehmerSatz) == 300);
static_assert(offsetof(TTeilnehmerSatz, StartNr) == 0);
static_assert(offsetof(TTeilnehmerSatz, Name) == 4);
static_assert(offsetof(TTeilnehmerSatz, VorkampfErgebnis) == 44);
static_assert(offsetof(TTeilnehmerSatz, VorkampfSchuss) == 48);
static_assert(offsetof(TTeilnehmerSatz, Scheibentyp) == 52);
static_assert(offsetof(TTeilnehmerSatz, Markiert) == 53);
static_assert(offsetof(TTeilnehmerSatz, VorkampfSchnitt) == 56);
static_assert(offsetof(TTeilnehmerSatz, Schuss) == 60);

static_assert(sizeof(TWettkampfDaten) == 6484);
static_assert(offsetof(TWettkampfDaten, Kennung) == 0);
static_assert(offsetof(TWettkampfDaten, TimerStartwert) == 56);
static_assert(offsetof(TWettkampfDaten, TimerTon) == 60);
static_assert(offsetof(TWettkampfDaten, Kopfzeile1) == 89);
static_assert(offsetof(TWettkampfDaten, Kopfzeile2) == 149);
static_assert(offsetof(TWettkampfDaten, Kopfzeile3) == 209);
static_assert(offsetof(TWettkampfDaten, Kopfzeile4) == 269);
static_assert(offsetof(TWettkampfDaten, MaschineKopie) == 329);
// 329 + 100 = 429; three reserved bytes bring the block to 432, a multiple of four for its leading
// int32.
static_assert(offsetof(TWettkampfDaten, VorgabenKopie) == 432);
static_assert(offsetof(TWettkampfDaten, Teilnehmer) == 484);

static_assert(sizeof(TMaschine) == 100);
static_assert(sizeof(TVorgaben) == 52);
static_assert(sizeof(TKonfiguration) == 800);
static_assert(offsetof(TKonfiguration, Beschreibung) == 20);
static_assert(offsetof(TKonfiguration, TimerStartwert) == 264);
static_assert(offsetof(TKonfiguration, TimerTon) == 268);
static_assert(offsetof(TKonfiguration, Maschine) == 269);
// Fields of a nested block are checked at their place in the whole file: block start plus inner
// offset, such as 269 + 9 = 278 for ComPortIndex.
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, ComPort) == 269);
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, ComPortIndex) == 278);
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, MaschinenTyp) == 279);
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, VorgabeScheibentyp) == 280);
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, ScheibendruckerEin) == 281);
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, Drucktext) == 282);
static_assert(offsetof(TKonfiguration, Maschine) + offsetof(TMaschine, Hundertstel) == 308);
static_assert(offsetof(TKonfiguration, Vorgaben) == 372);
static_assert(offsetof(TKonfiguration, Vorgaben) + offsetof(TVorgaben, AutoSchnitt) == 376);
static_assert(offsetof(TKonfiguration, Vorgaben) + offsetof(TVorgaben, AusgabeGrafik) == 377);
static_assert(offsetof(TKonfiguration, Vorgaben) + offsetof(TVorgaben, AusgabeStart) == 378);
static_assert(offsetof(TKonfiguration, Vorgaben) + offsetof(TVorgaben, AlleEinschuesse) == 379);
static_assert(offsetof(TKonfiguration, Vorgaben) + offsetof(TVorgaben, GrafikStart) == 380);
static_assert(offsetof(TKonfiguration, Finaldatei) == 424);
static_assert(offsetof(TKonfiguration, Schriftgroesse) == 680);
static_assert(offsetof(TKonfiguration, StNrA4) == 681);
static_assert(offsetof(TKonfiguration, StNrName) == 682);
static_assert(offsetof(TKonfiguration, StNrErgebnis) == 683);
static_assert(offsetof(TKonfiguration, StNrSchnitt) == 684);
static_assert(offsetof(TKonfiguration, StNrScheibentyp) == 685);
static_assert(offsetof(TKonfiguration, StNrAlle) == 686);
static_assert(offsetof(TKonfiguration, StNrAb) == 687);
static_assert(offsetof(TKonfiguration, TimerMitAufrufStarten) == 691);
static_assert(offsetof(TKonfiguration, TimerStartwertAnzeigen) == 692);
static_assert(offsetof(TKonfiguration, TimerSchussnrAnzeigen) == 693);
static_assert(offsetof(TKonfiguration, DruckAuswahl) == 694);
static_assert(offsetof(TKonfiguration, VorbereitungMinuten) == 704);
static_assert(offsetof(TKonfiguration, DialogAusblenden) == 705);
static_assert(offsetof(TKonfiguration, Hintergrundfarbe) == 708);
static_assert(offsetof(TKonfiguration, Schriftfarbe) == 712);
static_assert(offsetof(TKonfiguration, FarbenGesetzt) == 716);
// The title and the last reserved bytes close the record: 717 + 50 + 33 = 800.
static_assert(offsetof(TKonfiguration, Programmtitel) == 717);

}  // namespace tarvik
