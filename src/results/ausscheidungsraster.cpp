/*
 * Turns an elimination final into a table and takes typed changes back. AFSpalten lays out the
 * columns, and that list is what the other functions interpret a column by, so cells must be
 * filled and written back with the same one. AFStelleVon links a column to a stored shot, both for
 * AFZellenInhalt, which reads and locks cells, and for AFZurueckschreiben, which checks and stores
 * them. Finalists are counted from 0, but the write-back addresses table rows from 1. Ring values
 * are held in hundredths.
 */
#include "ausscheidungsraster.h"

#include "ranking/ausscheidungsanzeige.h"

#include "core/finaldaten.h"

#include <QDateTime>
#include <algorithm>

namespace tarvik {

namespace {

// A point is a shot after which a shoot-off may follow. The last shot is one in any case, the
// others depend on the number of finalists.
bool IstPunkt(const Ausscheidungsfinale& f, int schuss) {
    if (schuss == f.Kurs.Schuesse) return true;
    const std::vector<int> punkte = f.Kurs.AusscheidungenFuer(f.Anzahl());
    return std::find(punkte.begin(), punkte.end(), schuss) != punkte.end();
}

// Shoot-off columns after the point: those fired, and one more while the shoot-off there is
// still open.
int Stechspalten(const Ausscheidungsfinale& f, const AusscheidungsStand& st, int punkt) {
    int anzahl = 0;
    for (const AFTeilnehmer& t : f.Teilnehmer) {
        const auto it = t.Stechschuesse.find(punkt);
        if (it != t.Stechschuesse.end()) anzahl = std::max(anzahl, int(it->second.size()));
    }
    // With nobody to shoot off at this point, only columns for shots already stored remain.
    if (Stechgruppe(f, st, punkt).empty()) return anzahl;
    // NaechsterSchuss counts from 0, so the column count is one more: with 2 as the next shot,
    // three columns are needed.
    if (st.Stechen && st.Stechen->Punkt == punkt)
        return std::max(anzahl, st.Stechen->NaechsterSchuss + 1);
    // The open shoot-off is not the one the standings are waiting for, so the recorded steps give
    // the count, with at least one column.
    for (const Ausscheidungsschritt& s : st.Ausscheidungen)
        if (s.Punkt == punkt) anzahl = std::max(anzahl, s.Stechschuesse);
    return std::max(anzahl, 1);
}

} // namespace

// Shoot-off columns directly follow the shot of their point: with two of them after shot 6 the
// order is 6, St6/1, St6/2, 7.
std::vector<AFSpalte> AFSpalten(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    std::vector<AFSpalte> spalten{
        {AFSpalte::Art::Nr}, {AFSpalte::Art::Name}, {AFSpalte::Art::Vorkampf}};
    for (int s = 1; s <= f.Kurs.Schuesse; ++s) {
        spalten.push_back({AFSpalte::Art::Schuss, s});
        if (!IstPunkt(f, s)) continue;
        const int n = Stechspalten(f, st, s);
        for (int i = 0; i < n; ++i)
            spalten.push_back({AFSpalte::Art::Stechschuss, 0, s, i});
    }
    return spalten;
}

QString AFKopfText(const AFSpalte& s) {
    switch (s.art) {
    case AFSpalte::Art::Nr:
        return QStringLiteral("Nr.");
    case AFSpalte::Art::Name:
        return QStringLiteral("Name");
    case AFSpalte::Art::Vorkampf:
        return QStringLiteral("  Vk");
    case AFSpalte::Art::Schuss:
        return QString::number(s.Schuss);
    case AFSpalte::Art::Stechschuss:
        return QStringLiteral("St%1/%2").arg(s.Punkt).arg(s.Index + 1);
    }
    return {};
}

// Tells whether a dividing line follows the column. A point's line moves behind its last shoot-off
// column, and the table's last column gets none.
bool AFGrenzeDanach(const Ausscheidungsfinale& f, const std::vector<AFSpalte>& spalten,
                    int spalte) {
    if (spalte < 0 || spalte + 1 >= int(spalten.size())) return false;
    const AFSpalte& s = spalten[size_t(spalte)];
    if (spalten[size_t(spalte) + 1].art == AFSpalte::Art::Stechschuss) return false;
    if (s.art == AFSpalte::Art::Stechschuss) return true;
    // Of the leading columns only the Vorkampf one is followed by a line; number and name run on.
    if (s.art != AFSpalte::Art::Schuss) return s.art == AFSpalte::Art::Vorkampf;
    const Abschnitt* a = f.Kurs.AbschnittVon(s.Schuss);
    return (a && a->IstSerie() && a->LetzterSchuss == s.Schuss) || IstPunkt(f, s.Schuss);
}

// The columns for number, name and Vorkampf have no shot and give a default AFStelle, so callers
// sort them out beforehand.
AFStelle AFStelleVon(int teilnehmer, const AFSpalte& s) {
    if (s.art == AFSpalte::Art::Schuss) return {teilnehmer, s.Schuss};
    if (s.art == AFSpalte::Art::Stechschuss) return {teilnehmer, 0, s.Punkt, s.Index};
    return {};
}

AFZelle AFZellenInhalt(const Ausscheidungsfinale& f, const AusscheidungsStand& st, int teilnehmer,
                       const AFSpalte& spalte) {
    AFZelle z;
    if (teilnehmer < 0 || teilnehmer >= f.Anzahl()) return z;
    const AFTeilnehmer& t = f.Teilnehmer[size_t(teilnehmer)];
    switch (spalte.art) {
    case AFSpalte::Art::Nr:
        z.text = QString::number(t.StartNr);
        return z;
    case AFSpalte::Art::Name:
        z.text = t.Name;
        return z;
    case AFSpalte::Art::Vorkampf:
        // Hundredths to one decimal: 5732 is shown as 57.3, padded to five characters.
        z.text = QString::asprintf("%5.1f", t.Vorkampf / 100.0);
        return z;
    default:
        break;
    }
    const AFStelle stelle = AFStelleVon(teilnehmer, spalte);
    const int32_t wert = AFWertAn(f, stelle);
    z.text = AFRingText(wert).rightJustified(4);
    z.sperrgrund = Sperrgrund(f, st, stelle);
    // A cell is locked and grey exactly when there is a reason, which travels along in sperrgrund.
    z.gesperrt = z.grau = !z.sperrgrund.isEmpty();
    // The first cell after the elimination shows the place the finalist keeps.
    const int raus = st.AusgeschiedenNach(teilnehmer);
    // A finalist out after shot 8 gets the place in the cell of shot 9, provided no value is
    // stored there.
    if (wert < 0 && raus > 0 && spalte.art == AFSpalte::Art::Schuss && spalte.Schuss == raus + 1)
        if (const AusscheidungsPlatz* p = st.Von(teilnehmer))
            z.text = QStringLiteral("Pl. %1").arg(p->Platz);
    return z;
}

// Stores only cells whose text differs from what was filled in, row by row. The first bad cell
// ends the run and is returned with its reason; changes stored before it stay and are still
// reported through geaendert.
std::optional<AFZellenfehler> AFZurueckschreiben(Zustand& z, const std::vector<AFSpalte>& spalten,
                                                 const std::function<QString(int, int)>& zelle,
                                                 const std::function<QString(int, int)>& gefuellt,
                                                 Rueckschreibung* geaendert) {
    Rueckschreibung aenderung;
    const auto ende = [&](std::optional<AFZellenfehler> fehler) {
        // Finalist and shot are reported only for a single change; with none or several both are
        // -1.
        if (aenderung.anzahl != 1) aenderung.teilnehmer = aenderung.schuss = -1;
        if (geaendert) *geaendert = aenderung;
        return fehler;
    };
    if (!z.Ausscheidung) return ende(std::nullopt);
    Ausscheidungsfinale& f = *z.Ausscheidung;
    f.Ausrichten();
    std::optional<AusscheidungsStand> st;
    for (int zeile = 1; zeile <= f.Anzahl(); ++zeile) {
        for (int spalte = 0; spalte < int(spalten.size()); ++spalte) {
            const AFSpalte& s = spalten[size_t(spalte)];
            if (!s.IstSchuss()) continue;
            const QString text = zelle(zeile, spalte).trimmed();
            // Filled texts may be padded on the left, so both sides are trimmed before comparing.
            if (text == gefuellt(zeile, spalte).trimmed()) continue;
            // Judged by the standings with every change before it.
            if (!st) st = AktuellerStand(f);
            const AFStelle stelle = AFStelleVon(zeile - 1, s);
            const QString grund = Sperrgrund(f, *st, stelle);
            if (!grund.isEmpty()) return ende(AFZellenfehler{zeile, spalte, grund});
            // An emptied cell keeps this value and so clears the shot, skipping the range checks.
            int32_t wert = KeinWert;
            if (!text.isEmpty()) {
                const std::optional<int32_t> umgewandelt = InHundertstel(text);
                if (!umgewandelt)
                    return ende(AFZellenfehler{zeile, spalte, UmwandlungsMeldung(text)});
                wert = *umgewandelt;
                const QString wo =
                    QStringLiteral("Ringwert %1 bei %2, %3: ")
                        .arg(text, f.Teilnehmer[size_t(zeile - 1)].Name, AFKopfText(s));
                if (wert < 0 || wert > HoechsterRingwert)
                    return ende(AFZellenfehler{zeile, spalte,
                                               wo + QStringLiteral("erlaubt sind 0 bis 10,9")});
                // In hundredths a whole tenth is divisible by 10: 1040 passes, 1045 is refused.
                if (f.Kurs.Zehntel && wert % 10 != 0)
                    return ende(AFZellenfehler{
                        zeile, spalte, wo + QStringLiteral("erlaubt sind Zehntel, etwa 10,4")});
            }
            // The same value typed in another form is no change; the stored shot is not entered
            // again with a new time.
            if (wert == AFWertAn(f, stelle)) continue;
            GetippterSchuss(f, stelle, wert, QDateTime::currentDateTime());
            // A changed shot can alter who is eliminated and which cells are locked, so the next
            // changed cell needs fresh standings.
            st.reset();
            ++aenderung.anzahl;
            aenderung.teilnehmer = zeile - 1;
            aenderung.schuss = AenderungsSchuss(stelle);
        }
    }
    return ende(std::nullopt);
}

// Returns four texts in fixed order, all empty without a final or for an index out of range, so a
// caller can rely on the count.
QStringList AFStatusTexte(const Zustand& z, int teilnehmer) {
    if (!z.Ausscheidung || teilnehmer < 0 || teilnehmer >= z.Ausscheidung->Anzahl())
        return {QString(), QString(), QString(), QString()};
    const Ausscheidungsfinale& f = *z.Ausscheidung;
    const AFTeilnehmer& t = f.Teilnehmer[size_t(teilnehmer)];
    const AusscheidungsStand st = AktuellerStand(f);
    const int raus = st.AusgeschiedenNach(teilnehmer);
    const AusscheidungsPlatz* p = st.Von(teilnehmer);
    const QString stand =
        raus > 0 && p
            ? QStringLiteral("ausgeschieden, Platz %1").arg(p->Platz)
            : QString::asprintf("Finale: %.1f", AusscheidungsSumme(t, f.Kurs.Schuesse) / 100.0);
    return {t.Name, ScheibentypName(z, t.Scheibentyp),
            QString::asprintf("Ergebnis Vorkampf: %.1f", t.Vorkampf / 100.0), stand};
}

} // namespace tarvik
