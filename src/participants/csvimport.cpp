/*
 * Turns the bytes of a list into finalists and puts them into the loaded final. CsvLesen decodes
 * the text, guesses the separator, splits the rows, maps the header to fields and checks each row,
 * without touching the final. CsvUebernehmen then writes the resulting CsvListe either into the
 * elimination final or into the classic slots. Results travel between the two as hundredths, with
 * -1 for none. Problems are collected as German text in the list or in hinweise for the caller to
 * show.
 */
#include "csvimport.h"

#include "core/text1252.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvik {

namespace {

// Keins marks a column whose content is ignored; it still takes its place, so that positions in
// the header and in the rows match.
enum class Feld { Keins, StartNr, Name, Vorname, Verein, Ergebnis };

// Reduces a header to lower-case letters and digits, so that spelling variants meet in one table
// entry: "Start-Nr." becomes "startnr" and "V-Ergebnis" becomes "vergebnis".
QString Einfach(QString s) {
    s = s.trimmed().toLower();
    s.replace(QChar(u'ä'), QStringLiteral("ae"));
    s.replace(QChar(u'ö'), QStringLiteral("oe"));
    s.replace(QChar(u'ü'), QStringLiteral("ue"));
    s.replace(QChar(u'ß'), QStringLiteral("ss"));
    QString nur;
    for (QChar c : s)
        if (c.isLetterOrNumber()) nur.append(c);
    return nur;
}

Feld FeldVon(const QString& kopf) {
    const QString k = Einfach(kopf);
    // The keys must be written as Einfach leaves them, in lower case and without blanks,
    // punctuation or umlauts; any other key could never match.
    static const std::pair<const char*, Feld> namen[] = {
        {"startnr", Feld::StartNr},      {"startnummer", Feld::StartNr},
        {"snr", Feld::StartNr},          {"stnr", Feld::StartNr},
        {"nr", Feld::StartNr},           {"startno", Feld::StartNr},
        {"bib", Feld::StartNr},          {"name", Feld::Name},
        {"nachname", Feld::Name},        {"familienname", Feld::Name},
        {"lastname", Feld::Name},        {"vorname", Feld::Vorname},
        {"firstname", Feld::Vorname},    {"verein", Feld::Verein},
        {"club", Feld::Verein},          {"mannschaft", Feld::Verein},
        {"ergebnis", Feld::Ergebnis},    {"vorkampf", Feld::Ergebnis},
        {"vorkampfergebnis", Feld::Ergebnis}, {"ringe", Feld::Ergebnis},
        {"summe", Feld::Ergebnis},       {"gesamt", Feld::Ergebnis},
        {"qualifikation", Feld::Ergebnis}, {"result", Feld::Ergebnis},
        {"total", Feld::Ergebnis},       {"vergebnis", Feld::Ergebnis},
    };
    // Only the whole name counts, not a part of it, so "Vereinsname" matches neither "verein" nor
    // "name" and yields Keins.
    for (const auto& [name, feld] : namen)
        if (k == QLatin1String(name)) return feld;
    return Feld::Keins;
}

// The text and which encoding it was in.
std::pair<QString, QString> Dekodieren(const QByteArray& b) {
    // The order of the tests matters: a BOM settles the encoding, then strict UTF-8 is tried, and
    // Windows-1252 is the last resort because it has no comparable validity check.
    if (b.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(b.mid(3)), QStringLiteral("UTF-8")};
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        QStringDecoder d(b.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                  : QStringDecoder::Utf16BE);
        // The BOM has already chosen the byte order and is cut off, so that it cannot become part
        // of the first header name.
        return {d.decode(b.mid(2)), QStringLiteral("UTF-16")};
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(b);
    // Plain ASCII also ends here and is reported as UTF-8. A Windows-1252 "ü" is the byte FC,
    // which never occurs in valid UTF-8, so such a file goes on to the conversion below.
    if (!utf8.hasError()) return {text, QStringLiteral("UTF-8")};
    QString w;
    w.reserve(b.size());
    // The cast to unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    for (char c : b) w.append(QChar(Zeichen1252(static_cast<unsigned char>(c))));
    return {w, QStringLiteral("Windows-1252")};
}

// Splits the text into rows of fields; quoted fields may hold separators, doubled quotes
// and line breaks. Each row keeps the line it started on.
std::vector<std::pair<int, QStringList>> Zerlegen(const QString& text, QChar trenner) {
    std::vector<std::pair<int, QStringList>> zeilen;
    QStringList felder;
    QString feld;
    // zitat means that the position is inside quotes now; zitiert remembers until the end of the
    // field that it had quotes.
    bool zitat = false, zitiert = false;
    int zeile = 1, anfang = 1;
    auto feldEnde = [&] {
        // Blanks around an unquoted field are dropped, those of a quoted field are kept as
        // written.
        felder.append(zitiert ? feld : feld.trimmed());
        feld.clear();
        zitiert = false;
    };
    auto zeilenEnde = [&] {
        feldEnde();
        zeilen.emplace_back(anfang, felder);
        felder.clear();
        anfang = zeile;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (zitat) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one, and the second is skipped:
                // "b;""c""" in quotes gives b;"c" as a single field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    feld.append(u'"');
                    ++i;
                } else {
                    zitat = false;
                }
            } else {
                if (c == u'\n') ++zeile;
                feld.append(c);
            }
        } else if (c == u'"' && feld.trimmed().isEmpty()) {
            // A quote opens a quoted field only when nothing but blanks came before it, and those
            // are discarded. Later in a field it is an ordinary character, as in 5" Rohr.
            feld.clear();
            zitat = zitiert = true;
        } else if (c == trenner) {
            feldEnde();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is one line end; counted twice, it would add an empty row and shift the line
            // numbers.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            ++zeile;
            zeilenEnde();
        } else {
            feld.append(c);
        }
    }
    // Takes in a last row that has no line end. After a final line end all three conditions are
    // false, so no extra row appears.
    if (!feld.isEmpty() || !felder.isEmpty() || zitiert) zeilenEnde();
    return zeilen;
}

QChar TrennerRaten(const QString& text) {
    // The header row decides: the separator found most often outside quotes.
    int anzahl[3] = {0, 0, 0};
    // The order settles ties, since only a higher count displaces an earlier candidate. A header
    // with no separator at all counts as semicolon.
    const QChar kandidaten[3] = {u';', u'\t', u','};
    bool zitat = false;
    for (QChar c : text) {
        // A doubled quote toggles twice and so leaves the state as it was.
        if (c == u'"') zitat = !zitat;
        if (zitat) continue;
        if (c == u'\n' || c == u'\r') break;
        for (int k = 0; k < 3; ++k)
            if (c == kandidaten[k]) ++anzahl[k];
    }
    int beste = 0;
    for (int k = 1; k < 3; ++k)
        if (anzahl[k] > anzahl[beste]) beste = k;
    return kandidaten[beste];
}

// "627,4", "627.4", "389" -> hundredths; empty -> nullopt with ok.
std::optional<int32_t> Hundertstel(QString s, bool* ok) {
    s = s.trimmed();
    // Both decimal signs are accepted, but no thousands separators: "1.234,5" becomes "1.234.5"
    // and is refused.
    s.replace(u',', u'.');
    *ok = true;
    if (s.isEmpty()) return std::nullopt;
    bool zahl = false;
    const double w = s.toDouble(&zahl);
    if (!zahl || !std::isfinite(w) || w < 0 || w > 100000 || s.startsWith(u'+')) {
        *ok = false;
        return std::nullopt;
    }
    // Rounding is needed because a decimal fraction is rarely exact in binary; plain truncation
    // could turn 627.4 into 62739 instead of 62740.
    return static_cast<int32_t>(std::llround(w * 100));
}

// Uses as few decimals as the value needs: 62700 gives "627", 62740 "627,4" and 62745 "627,45".
QString ZahlText(int32_t hundertstel) {
    QString t = QString::number(hundertstel / 100.0, 'f', hundertstel % 100 == 0 ? 0 : (hundertstel % 10 == 0 ? 1 : 2));
    t.replace(u'.', u',');
    return t;
}

} // namespace

CsvListe CsvLesen(const QByteArray& inhalt) {
    CsvListe liste;
    auto [text, kodierung] = Dekodieren(inhalt);
    liste.Kodierung = kodierung;
    liste.Trenner = TrennerRaten(text);
    const auto zeilen = Zerlegen(text, liste.Trenner);

    // Rows with only empty fields before the header are skipped, including those made of bare
    // separators such as ";;;".
    size_t kopfZeile = 0;
    while (kopfZeile < zeilen.size() &&
           std::all_of(zeilen[kopfZeile].second.begin(), zeilen[kopfZeile].second.end(),
                       [](const QString& f) { return f.isEmpty(); }))
        ++kopfZeile;
    if (kopfZeile >= zeilen.size()) {
        liste.Fehler = QStringLiteral("Die Datei enthält keine Zeilen.");
        return liste;
    }
    liste.Kopf = zeilen[kopfZeile].second;
    std::vector<Feld> felder;
    int nameSpalte = -1;
    for (const QString& k : liste.Kopf) {
        Feld f = FeldVon(k);
        // A second column of the same kind is ignored, the first one counts.
        for (Feld schon : felder)
            if (schon == f) f = Feld::Keins;
        // felder grows by one entry per header cell, so its size before push_back is the index of
        // this column.
        if (f == Feld::Name) nameSpalte = static_cast<int>(felder.size());
        felder.push_back(f);
    }
    // Name is the one column that must exist; a first name alone is not enough.
    if (nameSpalte < 0) {
        liste.Fehler = QStringLiteral("Die erste Zeile nennt keine Spalte \"Name\" "
                                      "(erwartet etwa: StartNr;Name;Vorname;Verein;Ergebnis).");
        return liste;
    }

    for (size_t z = kopfZeile + 1; z < zeilen.size(); ++z) {
        const auto& [nummer, werte] = zeilen[z];
        if (std::all_of(werte.begin(), werte.end(), [](const QString& f) { return f.isEmpty(); }))
            continue;
        CsvTeilnehmer t;
        t.Zeile = nummer;
        QString name, vorname;
        bool gut = true;
        // Both limits are needed: a short row leaves its missing fields at their defaults, and
        // cells beyond the header are ignored.
        for (int s = 0; s < static_cast<int>(felder.size()) && s < werte.size(); ++s) {
            const QString& w = werte.at(s);
            switch (felder[static_cast<size_t>(s)]) {
            case Feld::StartNr: {
                // An empty start number is no error; StartNr stays 0 and CsvUebernehmen assigns
                // one.
                if (w.isEmpty()) break;
                bool ok = false;
                const int n = w.toInt(&ok);
                if (!ok || n <= 0 || n > 99999) {
                    liste.Hinweise.append(
                        QStringLiteral("Zeile %1: Startnummer \"%2\" ist keine Zahl von 1 bis "
                                       "99999 – nicht übernommen.")
                            .arg(nummer)
                            .arg(w));
                    // The row is lost, but the loop goes on, so that a bad result in the same row
                    // is noted too.
                    gut = false;
                } else {
                    t.StartNr = n;
                }
                break;
            }
            case Feld::Name: name = w; break;
            case Feld::Vorname: vorname = w; break;
            case Feld::Verein: t.Verein = w; break;
            case Feld::Ergebnis: {
                bool ok = true;
                const auto h = Hundertstel(w, &ok);
                if (!ok) {
                    liste.Hinweise.append(QStringLiteral("Zeile %1: Ergebnis \"%2\" ist keine "
                                                         "Ringzahl – nicht übernommen.")
                                              .arg(nummer)
                                              .arg(w));
                    gut = false;
                } else if (h) {
                    // An empty result passes as ok without a value and leaves Ergebnis at -1,
                    // unlike a written 0.
                    t.Ergebnis = *h;
                }
                break;
            }
            case Feld::Keins: break;
            }
        }
        if (!gut) continue;
        // "Max" and "Muster" become "Max Muster". simplified() also turns line breaks from quoted
        // cells into single blanks and removes the blank left over when the surname is empty.
        t.Name = (vorname.isEmpty() ? name : vorname + u' ' + name).simplified();
        if (t.Name.isEmpty()) {
            liste.Hinweise.append(
                QStringLiteral("Zeile %1: kein Name – nicht übernommen.").arg(nummer));
            continue;
        }
        liste.Teilnehmer.push_back(t);
    }
    // If rows were refused, Fehler stays empty, so that the preview can still open and show the
    // notes.
    if (liste.Teilnehmer.empty() && liste.Hinweise.isEmpty())
        liste.Fehler = QStringLiteral("Die Datei enthält unter der Kopfzeile keine Teilnehmer.");
    return liste;
}

// The two kinds of final differ in what they keep: the elimination final takes start number, club
// and hundredths, the classic one numbers by slot and holds whole rings.
int CsvUebernehmen(Zustand& z, const CsvListe& liste, bool ersetzen, QStringList* hinweise) {
    auto hinweis = [&](const QString& t) {
        if (hinweise) hinweise->append(t);
    };
    int genommen = 0;
    if (z.Ausscheidung) {
        Ausscheidungsfinale& f = *z.Ausscheidung;
        if (ersetzen) f.Teilnehmer.clear();
        const int max = f.Kurs.MaxTeilnehmer;
        for (const CsvTeilnehmer& c : liste.Teilnehmer) {
            if (f.Anzahl() >= max) {
                hinweis(QStringLiteral("Zeile %1: %2 nicht übernommen – das Finale hat schon %3 "
                                       "Teilnehmer.")
                            .arg(c.Zeile)
                            .arg(c.Name)
                            .arg(max));
                // Going on instead of stopping gives each finalist who no longer fits a note of
                // their own.
                continue;
            }
            AFTeilnehmer t;
            // Start numbers name the finalists in every list and export: each one once.
            const auto vergeben = [&f](int32_t nr) {
                return std::any_of(f.Teilnehmer.begin(), f.Teilnehmer.end(),
                                   [nr](const AFTeilnehmer& a) { return a.StartNr == nr; });
            };
            // Without a number in the list, the next position is proposed. It may be taken
            // already, so it passes the same check as a given number.
            t.StartNr = c.StartNr > 0 ? c.StartNr : f.Anzahl() + 1;
            if (vergeben(t.StartNr)) {
                // Takes the lowest free number. With 5, 5 and 1 in the list and an empty final,
                // the second finalist gets 1 and the third therefore 2. Only a number given in the
                // list is worth a note when it changes.
                int32_t frei = 1;
                while (vergeben(frei)) ++frei;
                if (c.StartNr > 0)
                    hinweis(QStringLiteral("Zeile %1: Startnummer %2 ist schon vergeben – %3 "
                                           "bekommt die %4.")
                                .arg(c.Zeile)
                                .arg(c.StartNr)
                                .arg(c.Name)
                                .arg(frei));
                t.StartNr = frei;
            }
            t.Name = c.Name.left(39);
            t.Verein = c.Verein;
            // Turns the -1 for a missing result into 0; from here on the two can no longer be told
            // apart.
            t.Vorkampf = std::max(c.Ergebnis, 0);
            t.Scheibentyp = z.Konfiguration.Maschine.VorgabeScheibentyp == 1 ? 1 : 0;
            // One entry for each shot of the course exists from the start, before any has been
            // fired.
            t.Schuesse.resize(static_cast<size_t>(f.Kurs.Schuesse));
            f.Teilnehmer.push_back(std::move(t));
            ++genommen;
        }
        return genommen;
    }

    auto& slots = z.WettkampfDaten.Teilnehmer;
    // Replacing starts at slot 0 after all slots are reset; appending starts at the first slot
    // without a name.
    int slot = 0;
    if (ersetzen) {
        for (auto& t : slots) t = TTeilnehmerSatz{};
        z.TeilnehmerAnzahl = 0;
    } else {
        while (slot < MaxTeilnehmer && slots[slot].Name[0] != '\0') ++slot;
    }
    for (const CsvTeilnehmer& c : liste.Teilnehmer) {
        if (slot >= MaxTeilnehmer) {
            hinweis(QStringLiteral("Zeile %1: %2 nicht übernommen – alle %3 Plätze sind belegt.")
                        .arg(c.Zeile)
                        .arg(c.Name)
                        .arg(MaxTeilnehmer));
            continue;
        }
        TTeilnehmerSatz& t = slots[slot];
        t.Markiert = 1;
        t.StartNr = slot + 1;
        TextSchreiben(t.Name, c.Name);
        // Integer division drops the fraction: 62740 becomes 627, and the note names both values.
        // A missing result becomes 0.
        const int32_t ganz = c.Ergebnis > 0 ? c.Ergebnis / 100 : 0;
        if (c.Ergebnis > 0 && c.Ergebnis % 100 != 0)
            hinweis(QStringLiteral("Zeile %1: Ergebnis %2 als %3 übernommen – das klassische "
                                   "Finale führt ganze Ringe.")
                        .arg(c.Zeile)
                        .arg(ZahlText(c.Ergebnis))
                        .arg(ganz));
        t.VorkampfErgebnis = ganz;
        t.VorkampfSchuss = z.Konfiguration.Vorgaben.VorgabeSchussanzahl;
        t.Scheibentyp = z.Konfiguration.Maschine.VorgabeScheibentyp;
        // The average is kept in hundredths and cut, not rounded: 389 rings from 40 shots give
        // 38900 / 40 = 972, meaning 9.72. The test for shots also prevents a division by zero.
        t.VorkampfSchnitt = (t.VorkampfErgebnis > 0 && t.VorkampfSchuss > 0)
                                ? t.VorkampfErgebnis * 100 / t.VorkampfSchuss
                                : 0;
        ++slot;
        ++genommen;
    }
    // TeilnehmerAnzahl is the index of the last named slot plus one, not a count of names, so a
    // gap before that slot is included.
    z.TeilnehmerAnzahl = 0;
    for (int i = 0; i < MaxTeilnehmer; ++i)
        if (slots[i].Name[0] != '\0') z.TeilnehmerAnzahl = i + 1;
    return genommen;
}

} // namespace tarvik
