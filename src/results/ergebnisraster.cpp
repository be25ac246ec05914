/*
 * Turns the final's shot slots into cell texts and takes edited texts back into the slots. Both
 * directions work on the Zustand passed in and keep nothing between calls; the write-back reads
 * its cells through a callback, so it needs no widget. Rows count from 1 below the header while
 * slots count from 0, and ring values are stored in hundredths. Key filtering and the status and
 * error texts sit beside this conversion.
 */
#include "ergebnisraster.h"

#include "core/finaldaten.h"
#include "core/text1252.h"

#include <algorithm>

namespace tarvik {

namespace {

bool SchussSpalte(int spalte) {
    return spalte >= ErsteSchussSpalte && spalte < RasterSpalten;
}
bool DatenZeile(int zeile) {
    return zeile >= 1 && zeile <= MaxTeilnehmer;
}

} // namespace

QString KopfText(int spalte) {
    switch (spalte) {
    case 0:
        return QStringLiteral("Nr.");
    case 1:
        return QStringLiteral("Name");
    case 2:
        return QStringLiteral("  Vk");
    default:
        break;
    }
    if (!SchussSpalte(spalte)) return {};
    const int schuss = spalte - ErsteSchussSpalte;
    // The numbering restarts after the finals: shot index 0 gives "E 1", index FinalschussAnzahl
    // gives "S 1".
    return schuss < FinalschussAnzahl ? QString::asprintf("E %d", schuss + 1)
                                      : QString::asprintf("S %d", schuss - FinalschussAnzahl + 1);
}

// Zero and negative values give an empty text; 950 becomes " 9.5", padded to four characters, so
// comparisons have to trim it.
QString RingText(int32_t ringe) {
    return ringe > 0 ? QString::asprintf("%4.1f", ringe / 100.0) : QString();
}

QString ZellenText(const Zustand& z, int zeile, int spalte) {
    if (!DatenZeile(zeile)) return {};
    const TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[zeile - 1];
    // Shots are shown even for an unused slot. The write-back visits every row and would read an
    // empty cell there as 0, wiping the stored shot.
    if (SchussSpalte(spalte)) return RingText(t.Schuss[spalte - ErsteSchussSpalte].Ringe);
    if (!SlotBenutzt(t)) return {};
    switch (spalte) {
    case 0:
        return QString::number(t.StartNr);
    case 1:
        return TextLesen(t.Name);
    case 2:
        return QString::asprintf(" %d", t.VorkampfErgebnis);
    default:
        return {};
    }
}

QString UmwandlungsMeldung(const QString& text) {
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text);
}

QString FehlerMeldung(const Zustand& z, const Umwandlungsfehler& fehler) {
    if (!fehler.ausserhalb) return UmwandlungsMeldung(fehler.text);
    // A finalist without a name is identified by the grid row instead.
    const QString name = DatenZeile(fehler.zeile)
                             ? TextLesen(z.WettkampfDaten.Teilnehmer[fehler.zeile - 1].Name)
                             : QString();
    const QString wer = name.isEmpty() ? QStringLiteral("Zeile %1").arg(fehler.zeile) : name;
    return QStringLiteral("Ringwert %1 bei %2, %3: erlaubt sind 0 bis 10,9")
        .arg(fehler.text, wer, KopfText(fehler.spalte));
}

// Goes row by row and stops at the first refused cell; the cells before it are already stored, the
// later ones untouched.
std::optional<Umwandlungsfehler> Zurueckschreiben(Zustand& z,
                                                  const std::function<QString(int, int)>& zelle,
                                                  Rueckschreibung* geaendert) {
    Rueckschreibung aenderung;
    const auto ende = [&](std::optional<Umwandlungsfehler> fehler) {
        // Finalist and shot are reported only for exactly one changed slot; for none or several
        // both are -1.
        if (aenderung.anzahl != 1) aenderung.teilnehmer = aenderung.schuss = -1;
        if (geaendert) *geaendert = aenderung;
        return fehler;
    };
    if (z.TeilnehmerAnzahl <= 0) return ende(std::nullopt);
    for (int zeile = 1; zeile <= MaxTeilnehmer; ++zeile) {
        for (int spalte = ErsteSchussSpalte; spalte < RasterSpalten; ++spalte) {
            const QString text = zelle(zeile, spalte).trimmed();
            TSchuss& s = z.WettkampfDaten.Teilnehmer[zeile - 1].Schuss[spalte - ErsteSchussSpalte];
            int32_t wert = 0;
            // An empty cell skips the conversion and counts as 0, so clearing a cell deletes the
            // shot.
            if (!text.isEmpty()) {
                const std::optional<int32_t> umgewandelt = InHundertstel(text);
                if (!umgewandelt) return ende(Umwandlungsfehler{zeile, spalte, text});
                wert = *umgewandelt;
                if (wert < 0 || wert > HoechsterRingwert) {
                    // Left as the grid showed it: the stored value stays as it came.
                    if (text == RingText(s.Ringe).trimmed()) continue;
                    return ende(Umwandlungsfehler{zeile, spalte, text, true});
                }
            }
            // The position belongs to the value beside it: a value typed anew loses it.
            if (wert != s.Ringe || wert < 1) {
                // Rewriting a slot that is already all zero is not counted as a change.
                if (s.Ringe != wert || s.X != 0 || s.Y != 0 || s.LageGueltig != 0) {
                    ++aenderung.anzahl;
                    aenderung.teilnehmer = zeile - 1;
                    aenderung.schuss = spalte - ErsteSchussSpalte;
                }
                s.Ringe = wert;
                s.X = 0;
                s.Y = 0;
                s.LageGueltig = 0;
            }
        }
    }
    return ende(std::nullopt);
}

// Column 7 gives shot 5; the columns before the first shot give 1.
int BisSchuss(int spalte) {
    return std::clamp(spalte - 2, 1, SchussAnzahl);
}

QStringList StatusTexte(const Zustand& z) {
    // The clamp keeps the index inside the array when no valid finalist is current.
    const TTeilnehmerSatz& t =
        z.WettkampfDaten.Teilnehmer[std::clamp(z.AktTeilnehmer, 0, MaxTeilnehmer - 1)];
    return {TextLesen(t.Name), ScheibentypName(z, t.Scheibentyp),
            QString::asprintf("Ergebnis Vorkampf: %d", t.VorkampfErgebnis),
            QString::asprintf("Ringschnitt Vorkampf: %3.2f", t.VorkampfSchnitt / 100.0)};
}

// Names and preliminary results stay. Refill the grid before the next write-back, or its old texts
// store the shots again.
void AlleErgebnisseLoeschen(Zustand& z) {
    for (TTeilnehmerSatz& t : z.WettkampfDaten.Teilnehmer) {
        for (TSchuss& s : t.Schuss) {
            s.Ringe = 0;
            s.X = 0;
            s.Y = 0;
            s.LageGueltig = 0;
        }
    }
}

Zeichenfilter ZeichenFiltern(const QString& text) {
    if (text.isEmpty()) return Zeichenfilter::Durchlassen;
    // Text of several characters passes only if all are digits; "9.5" in one event is dropped.
    if (text.size() > 1) {
        const bool ziffern = std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        return ziffern ? Zeichenfilter::Durchlassen : Zeichenfilter::Verwerfen;
    }
    const char16_t c = text.at(0).unicode();
    if (c == u',' || c == u'.') return Zeichenfilter::AlsPunkt;
    if (c >= u'0' && c <= u'9') return Zeichenfilter::Durchlassen;
    // Enter, Backspace and the keys that carry a control code (Tab, Escape, Delete, Ctrl+...)
    // are keys, not characters in a cell.
    if (c < 0x20 || c == 0x7f) return Zeichenfilter::Durchlassen;
    return Zeichenfilter::Verwerfen;
}

} // namespace tarvik
