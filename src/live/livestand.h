#pragma once
// The live results without any network: what the page and /api/stand show.
//
//   livestand.h      the standings as JSON and the page around them
//   liveserver.h     LiveServer, the small read-only HTTP server (page, JSON, events, targets)
//   livesteuerung.h  the main window's "Live-Ergebnisse" switch and its settings
//   veroeffentlicher.h, liveveroeffentlichung.h, veroeffentlichungsdialog.h
//                    publishing to nginx with nchan, off the main thread

#include "core/zustand.h"

#include <QByteArray>

namespace tarvik {

// The standings after shot bisSchuss in the given order, as JSON: the keys of `tarvikfinal
// rangliste --format json` first, then the header lines, the title, the view, the table rows
// as the sorted output shows them (with the deciding shoot-off shot, "Stechwert"), the line of
// the shoot-offs still open, every finalist with the place shown and the last shot, and the
// shot timer.
QByteArray StandJson(const Zustand& z, int sortierung, int bisSchuss);
// The standings the live page shows: the order the sorted output last used, after the last
// shot fired; for the elimination final AusscheidungsStandJson.
QByteArray LiveStandJson(const Zustand& z);
// The elimination final's standings (versioned by the "Schema" key, documented in the README):
// what the audience display shows (rows in place order with the stretch's shots, the gap to
// the elimination place, eliminations, the open shoot-off, the podium, the range command),
// "Plaetze" as `tarvikfinal rangliste` writes them, every finalist with every shot, and the
// shot timer. nachSchuss -1: after the last shot every finalist still in has fired.
QByteArray AusscheidungsStandJson(const Zustand& z, int nachSchuss = -1);
// The version of that schema.
inline constexpr int kAusscheidungsSchema = 1;
// The last shot slot of a finalist with a value, -1 without one.
int LetzterSchuss(const TTeilnehmerSatz& t);
// The same JSON on one line: our JSON texts break lines only between values (a line break in
// a text is written \n), so the breaks and the indentation after them go. Smaller on mobile
// data, and nchan sends an event of one line to thousands without splitting it for each.
QByteArray JsonEinzeilig(const QByteArray& json);
// What a timer window shows, as the "Zeit" object of the standings.
QByteArray ZeitJson(Zeitart art, const QString& text, bool laeuft);

// The self-contained page with the standings built in. live: the page follows the events of
// the server it came from; otherwise it is a still copy (for a club website). quelle: where
// the events come from, relative to the page (the page published to nginx follows nchan's
// "ereignisse" beside it).
QByteArray SeiteHtml(const QByteArray& standJson, bool live,
                     const QByteArray& quelle = "/api/ereignisse");

} // namespace tarvik
