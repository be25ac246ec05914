/*
 * Turns the state of a final into the JSON texts and the HTML page that spectators get.
 * LiveStandJson picks the builder: AusscheidungsStandJson when an elimination final is present,
 * StandJson otherwise. Both compute the ranking first, then write one object from top to bottom
 * and close it with the shot timer taken from the Melder, so z.Melder must be set. SeiteHtml puts
 * such a text into a page template, and JsonEinzeilig takes out the line breaks beforehand where
 * one line is wanted. ZeitJson writes the timer fields alone, through the same ZeitFelder, so both
 * forms carry the same keys.
 */
#include "livestand.h"

#include "core/finaldaten.h"
#include "core/text1252.h"
#include "ranking/ausscheidungsanzeige.h"
#include "ranking/rangjson.h"
#include "ranking/rangtexte.h"
#include "results/ergebnisraster.h"

#include <QFile>
#include <algorithm>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void LiveRessourcenLaden() {
    Q_INIT_RESOURCE(live);
}

namespace tarvik {

namespace {

// Keine, and a value outside the enum, fall through to the empty name, so the caller always gets a
// valid string.
const char* Zeitname(Zeitart art) {
    switch (art) {
    case Zeitart::Schusszeit:
        return "Schusszeit";
    case Zeitart::Vorbereitung:
        return "Vorbereitung";
    case Zeitart::Keine:
        break;
    }
    return "";
}

// With Zeitart::Keine the timer is reported as stopped even when laeuft is true, so a reader never
// sees a running timer without a kind.
void ZeitFelder(JsonSchreiber& j, Zeitart art, const QString& text, bool laeuft) {
    j.Text("Art", QString::fromLatin1(Zeitname(art)))
        .Text("Text", text.trimmed())
        .Wahr("Laeuft", laeuft && art != Zeitart::Keine);
}

// "Zeit": what the timer windows show now.
void ZeitObjekt(JsonSchreiber& j, const Aenderungsmelder& m) {
    j.ObjektAnfang("Zeit");
    ZeitFelder(j, m.AktuelleZeitart(), m.AktuelleZeit(), m.ZeitLaeuft());
    j.ObjektEnde();
}

} // namespace

// Searches from the last slot backwards, so gaps do not matter: with values in slots 0, 1 and 4
// the result is 4. Only values above 0 count; the result is a zero-based slot, not a shot number.
int LetzterSchuss(const TTeilnehmerSatz& t) {
    for (int k = SchussAnzahl - 1; k >= 0; --k)
        if (t.Schuss[k].Ringe > 0) return k;
    return -1;
}

QByteArray StandJson(const Zustand& z, int sortierung, int bisSchuss) {
    // Both arguments are clamped before anything uses them, so the ranking, the title and the
    // columns all rest on the same values: bisSchuss -3 becomes 0, sortierung 7 becomes 2.
    sortierung = std::clamp(sortierung, 0, 2);
    bisSchuss = std::clamp(bisSchuss, 0, SchussAnzahl);
    const Rangliste r = Berechne(z, sortierung, bisSchuss);
    const TWettkampfDaten& d = z.WettkampfDaten;

    JsonSchreiber j;
    j.ObjektAnfang();
    RanglisteFelder(j, r, sortierung, bisSchuss);

    j.ListeAnfang("Kopfzeilen")
        .Text(nullptr, TextLesen(d.Kopfzeile1))
        .Text(nullptr, TextLesen(d.Kopfzeile2))
        .Text(nullptr, TextLesen(d.Kopfzeile3))
        .Text(nullptr, TextLesen(d.Kopfzeile4))
        .ListeEnde();
    j.Text("Titel", Reihenfolgetext(sortierung, bisSchuss)).Wahr("Grafik", z.AnsichtGrafik);

    j.ListeAnfang("Spaltentitel");
    for (const QString& titel : Spaltentitel(sortierung))
        j.Text(nullptr, titel);
    j.ListeEnde();

    j.ListeAnfang("Zeilen");
    const QList<Tabellenzeile> zeilen = Tabellenzeilen(z, r, sortierung);
    for (int platz = 0; platz < zeilen.size(); ++platz) {
        const Tabellenzeile& t = zeilen[platz];
        j.ObjektAnfang()
            .Text("Platz", t.Platz)
            .Text("StartNr", t.StartNr)
            .Text("Name", t.Name)
            .Text("Spalte3", t.Spalte3.trimmed())
            .Text("Spalte4", t.Spalte4.trimmed())
            .Text("Abstand", t.Abstand.trimmed())
            .Wahr("Stechschuss", t.Stechen)
            .Text("Stechwert", t.Stechwert)
            .ObjektEnde();
    }
    j.ListeEnde();
    // Only shoot-offs still to be fired are announced; a decided one shows its shot in the rows.
    const QList<Stechgruppe> gruppen = Stechgruppen(z, sortierung, bisSchuss);
    j.Text("Stechschuss", StechschussText(OffeneStechplaetze(gruppen)).trimmed());

    // In start order (slot order), as PlatzNachSchuss counts them.
    j.ListeAnfang("Teilnehmer");
    const int n = RanglistenTeilnehmer(z);
    // Turns the ranking round: Rangfolge leads from a row to a slot, while the list below runs by
    // slot. If Rangfolge[0] is 3, gezeigt[3] receives the place shown in the first row. A slot
    // that no row names keeps 0.
    int gezeigt[MaxTeilnehmer]{};
    // Bounded by both counts, and each slot is checked before it becomes an index, so neither
    // array is read or written outside its range.
    for (int platz = 0; platz < std::min(n, r.Teilnehmer); ++platz)
        if (const int p = r.Rangfolge[platz]; p >= 0 && p < MaxTeilnehmer)
            gezeigt[p] = PlatzAnzeigen(z, r, sortierung, platz, gruppen).Platz;
    for (int p = 0; p < n; ++p) {
        const TTeilnehmerSatz& t = d.Teilnehmer[p];
        const int k = LetzterSchuss(t);
        // Platz: the place shown for him, as the table shows it (shared places alike).
        j.ObjektAnfang()
            .Zahl("StartNr", t.StartNr)
            .Text("Name", TextLesen(t.Name))
            .Zahl("Platz", gezeigt[p]);
        // Without a shot both keys are still written, with empty texts, so each entry has the same
        // keys.
        if (k >= 0)
            j.Text("LetzterSchuss", KopfText(ErsteSchussSpalte + k))
                .Text("LetzteRinge", RingText(t.Schuss[k].Ringe).trimmed());
        else
            j.Text("LetzterSchuss", QString()).Text("LetzteRinge", QString());
        j.ObjektEnde();
    }
    j.ListeEnde();

    ZeitObjekt(j, *z.Melder);

    j.ObjektEnde();
    return j.Ergebnis();
}

// The elimination final must be tested for here, because AusscheidungsStandJson dereferences
// z.Ausscheidung without asking.
QByteArray LiveStandJson(const Zustand& z) {
    if (z.Ausscheidung) return AusscheidungsStandJson(z);
    return StandJson(z, z.AnsichtSortierung, SchussStand(z));
}

namespace {

// Ring values as JSON numbers with one decimal, null for a shot not fired.
QByteArray RingZahl(int32_t hundertstel) {
    if (hundertstel < 0) return "null";
    return QByteArray::number(hundertstel / 100.0, 'f', 1);
}

void Texte(JsonSchreiber& j, const char* schluessel, const QStringList& texte) {
    j.ListeAnfang(schluessel);
    for (const QString& t : texte)
        j.Text(nullptr, t);
    j.ListeEnde();
}

} // namespace

QByteArray AusscheidungsStandJson(const Zustand& z, int nachSchuss) {
    const Ausscheidungsfinale& f = *z.Ausscheidung;
    const AusscheidungsAnzeige a = BerechneAusscheidungsAnzeige(f, nachSchuss);
    // Uses a.NachSchuss, not the argument, which may be the default -1. So the eliminations below
    // belong to the same shot as the rows.
    const AusscheidungsStand st = BerechneAusscheidung(f, a.NachSchuss);

    JsonSchreiber j;
    j.ObjektAnfang();
    j.Zahl("Schema", kAusscheidungsSchema)
        .Text("Art", QStringLiteral("ISSF"))
        .Text("Disziplin", f.Kurs.Disziplin)
        .Text("Bezeichnung", f.Kurs.Bezeichnung);
    j.ListeAnfang("Kopfzeilen");
    for (const QString& k : f.Kopfzeilen)
        j.Text(nullptr, k);
    j.ListeEnde();
    j.Zahl("NachSchuss", a.NachSchuss)
        .Zahl("Schuesse", a.Schuesse)
        .Text("Stand", a.Stand)
        .Text("Abschnitt", a.Abschnitt);
    Texte(j, "SchussTitel", a.SchussTitel);
    j.Wahr("Beendet", a.Beendet)
        .Text("Kommando", z.Melder->AktuellesKommando())
        .Text("Ausscheidung", a.Beendet ? QString() : a.Ausscheidung)
        .Text("Stechen", a.Stechen)
        .Zahl("StechPlatz", a.StechPlatz);

    // The same entries as `tarvikfinal rangliste --format json`.
    j.ListeAnfang("Plaetze");
    // The sum is raised to at least 0 so that RingZahl writes 0.0 rather than null.
    // AusgeschiedenNach is null here for a finalist without an elimination, whereas "Zeilen" below
    // writes the plain number.
    for (const AnzeigeZeile& zeile : a.Zeilen) {
        j.ObjektAnfang()
            .Zahl("StartNr", zeile.StartNr)
            .Zahl("Platz", zeile.Platz)
            .Roh("Summe", RingZahl(std::max(zeile.Summe, 0)));
        if (zeile.AusgeschiedenNach > 0)
            j.Zahl("AusgeschiedenNach", zeile.AusgeschiedenNach);
        else
            j.Roh("AusgeschiedenNach", "null");
        j.ObjektEnde();
    }
    j.ListeEnde();

    j.ListeAnfang("Zeilen");
    for (const AnzeigeZeile& zeile : a.Zeilen) {
        j.ObjektAnfang()
            .Zahl("StartNr", zeile.StartNr)
            .Zahl("Platz", zeile.Platz)
            .Text("Name", zeile.Name)
            .Text("Verein", zeile.Verein);
        Texte(j, "Schuesse", zeile.Schuesse);
        Texte(j, "Stechschuesse", zeile.Stechschuesse);
        j.Text("Summe", zeile.SummeText)
            .Text("Abstand", zeile.Abstand)
            .Zahl("AusgeschiedenNach", zeile.AusgeschiedenNach)
            .Wahr("ImStechen", zeile.ImStechen)
            .Wahr("Gefaehrdet", zeile.Gefaehrdet)
            .Zahl("Medaille", zeile.Medaille)
            .ObjektEnde();
    }
    j.ListeEnde();

    j.ListeAnfang("Podest");
    // The podium's place is the medal number, not zeile.Platz.
    for (const AnzeigeZeile& zeile : a.Podest)
        j.ObjektAnfang()
            .Zahl("Platz", zeile.Medaille)
            .Zahl("StartNr", zeile.StartNr)
            .Text("Name", zeile.Name)
            .Text("Summe", zeile.SummeText)
            .ObjektEnde();
    j.ListeEnde();

    j.ListeAnfang("Ausscheidungen");
    // s.Teilnehmer and the entries of Gleichstand are indexes into f.Teilnehmer; what goes out are
    // the start numbers found there.
    for (const Ausscheidungsschritt& s : st.Ausscheidungen) {
        j.ObjektAnfang()
            .Zahl("NachSchuss", s.Punkt)
            .Zahl("StartNr", f.Teilnehmer[static_cast<size_t>(s.Teilnehmer)].StartNr)
            .Zahl("Platz", s.Platz)
            .Zahl("Stechschuesse", s.Stechschuesse);
        j.ListeAnfang("Gleichstand");
        for (int t : s.Gleichstand)
            j.Zahl(f.Teilnehmer[static_cast<size_t>(t)].StartNr);
        j.ListeEnde().ObjektEnde();
    }
    j.ListeEnde();

    // Every shot of every finalist in start order, as far as the standings count them.
    j.ListeAnfang("Teilnehmer");
    for (const AFTeilnehmer& t : f.Teilnehmer) {
        j.ObjektAnfang().Zahl("StartNr", t.StartNr).Text("Name", t.Name).Text("Verein", t.Verein);
        j.ListeAnfang("Schuesse");
        // The list always has the full length of the course, so a position stands for the same
        // shot throughout. With 24 shots and NachSchuss 10, entries 11 to 24 are null even if
        // values are already there.
        for (int s = 1; s <= f.Kurs.Schuesse; ++s)
            j.Roh(nullptr, s <= a.NachSchuss ? RingZahl(t.Wert(s)) : QByteArray("null"));
        j.ListeEnde();
        j.ObjektAnfang("Stechschuesse");
        // The object's keys are the shot numbers after which the shoot-offs took place. Those
        // after NachSchuss are left out, so an earlier standing does not give away a later
        // decision.
        for (const auto& [punkt, schuesse] : t.Stechschuesse) {
            if (punkt > a.NachSchuss) continue;
            j.ListeAnfang(QByteArray::number(punkt).constData());
            for (const AFSchuss& s : schuesse)
                j.Roh(nullptr, RingZahl(s.Ringe));
            j.ListeEnde();
        }
        j.ObjektEnde();
        j.ListeAnfang("Abzuege");
        for (const AFAbzug& abzug : t.Abzuege)
            j.ObjektAnfang()
                .Zahl("Schuss", abzug.Schuss)
                .Roh("Ringe", RingZahl(abzug.Ringe))
                .Text("Grund", abzug.Grund)
                .ObjektEnde();
        j.ListeEnde();
        j.ObjektEnde();
    }
    j.ListeEnde();

    ZeitObjekt(j, *z.Melder);
    j.ObjektEnde();
    return j.Ergebnis();
}

QByteArray JsonEinzeilig(const QByteArray& json) {
    QByteArray aus;
    aus.reserve(json.size());
    // True from a line break until the next character that is neither a break nor a space. Only
    // the indentation is dropped: a break, two spaces and "a": 1 become "a": 1, with the space
    // after the colon kept.
    bool einzug = false;
    for (const char c : json) {
        if (c == '\n' || c == '\r') {
            einzug = true;
            continue;
        }
        if (einzug && c == ' ') continue;
        einzug = false;
        aus += c;
    }
    return aus;
}

QByteArray ZeitJson(Zeitart art, const QString& text, bool laeuft) {
    JsonSchreiber j;
    j.ObjektAnfang();
    ZeitFelder(j, art, text, laeuft);
    j.ObjektEnde();
    return j.Ergebnis();
}

QByteArray SeiteHtml(const QByteArray& standJson, bool live, const QByteArray& quelle) {
    // Read once, at the first call, and kept for the run; the resources must be registered before
    // the file is opened. If opening fails, the empty template is kept as well and every page
    // comes out empty.
    static const QByteArray vorlage = [] {
        LiveRessourcenLaden();
        QFile f(QStringLiteral(":/live/seite.html"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // "<" only stands inside JSON strings, where "\u003c" means the same; so no name can end
    // the script element the data stands in.
    QByteArray daten = standJson.trimmed();
    daten.replace("<", "\\u003c");
    // A copy, so the marks in the shared template remain for the next call.
    QByteArray seite = vorlage;
    // The switch first: a name could hold the mark's text.
    seite.replace("/*LIVE*/", live ? "true" : "false");
    // A path of ours, never user text; a quote or "<" would break out of the script.
    QByteArray q = quelle;
    q.replace('\\', "").replace('"', "").replace('<', "");
    seite.replace("/*QUELLE*/", q);
    // The standings go in last, so none of the replacements above searches through them.
    seite.replace("/*STAND*/", daten);
    return seite;
}

} // namespace tarvik
