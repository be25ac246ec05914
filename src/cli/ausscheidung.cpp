/*
 * Reads, stores, shows and ranks the ISSF elimination final for the command line.
 * AusscheidungAusJson checks a JSON text and BefehlErzeuge stores the result as a .tfinale file;
 * ZeigeAusscheidung and RanglisteAusscheidung load such a file and print it as JSON or as
 * standings. AusscheidungAlsJson writes the keys that the reader accepts, so the two have to
 * change together. The four standings formats take their places from BerechneAusscheidung and only
 * lay them out. The commands return 0 on success, 1 for a wrong call and 2 when a file or its
 * content fails.
 */
#include "ausscheidung.h"

#include "ausgabe.h"

#include "ablauf/tfinaledatei.h"
#include "ranking/ausscheidungsrang.h"
#include "ranking/jsonschreiber.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace tarvik::cli {

namespace {

const char kAufrufErzeuge[] =
    "Aufruf: tarvikfinal erzeuge AUS.tfinale --aus FINALE.json [--ersetzen]";
const char kAufrufRangliste[] =
    "Aufruf: tarvikfinal rangliste DATEI.tfinale [--nach-schuss K] [--format text|csv|json|html]";

// Hundredths as the rings are written: one decimal, two where the hundredth is not zero.
QString Ringe(int32_t h) {
    // The sign is taken off first, because dividing -50 as it stands would give "0.-5" and not
    // "-0.5". Widening to 64 bits keeps abs defined for the smallest int32_t.
    const bool minus = h < 0;
    const qint64 b = std::abs(qint64(h));
    // 1050 is divisible by ten and becomes "10.5", 1045 becomes "10.45", and 1005 needs the zero
    // padding to become "10.05".
    QString text = b % 10 == 0
                       ? QStringLiteral("%1.%2").arg(b / 100).arg((b % 100) / 10)
                       : QStringLiteral("%1.%2").arg(b / 100).arg(b % 100, 2, 10, QLatin1Char('0'));
    return minus ? QLatin1Char('-') + text : text;
}

QByteArray RingeJson(int32_t h) {
    // A negative value marks a shot that was not fired. Other values go out as their decimal text,
    // so no conversion to double can add digits.
    return h < 0 ? QByteArray("null") : Ringe(h).toUtf8();
}

// ---- JSON in ----

struct Leser {
    QString fehler;
    // Keeps the first message and drops later ones, so an outer check may add a general text
    // without hiding the precise one. The result is false in both cases, which lets a check end
    // with "return l.Fehler(...)".
    bool Fehler(const QString& text) {
        if (fehler.isEmpty()) fehler = text;
        return false;
    }
    // A misspelt key is refused here; otherwise an optional field would silently keep its preset.
    bool NurSchluessel(const QJsonObject& o, const QStringList& erlaubt, const QString& wo) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!erlaubt.contains(it.key()))
                return Fehler(QStringLiteral("%1: unbekannter Schlüssel \"%2\" (erlaubt: %3)")
                                  .arg(wo, it.key(), erlaubt.join(QStringLiteral(", "))));
        return true;
    }
    // Rings as a number with at most two decimals within [0, max].
    std::optional<int32_t> Ringwert(const QJsonValue& v, const QString& wo, double max) {
        // A missing key arrives as an undefined value and fails here as well. Calling this without
        // a contains test therefore makes the key mandatory; the same holds for Ganz and Text.
        if (!v.isDouble()) {
            Fehler(QStringLiteral("%1: Zahl erwartet").arg(wo));
            return std::nullopt;
        }
        const double d = v.toDouble();
        // Many decimal fractions have no exact binary form, so a gap of up to 1e-6 is accepted.
        // 10.45 becomes 1045, while 10.456 gives 1045.6 against 1046, a gap of 0.4, and is
        // refused.
        const double h = std::round(d * 100.0);
        if (!std::isfinite(d) || d < 0 || d > max || std::abs(d * 100.0 - h) > 1e-6) {
            Fehler(QStringLiteral(
                       "%1: %2 ist kein Ringwert (0 bis %3, höchstens zwei Nachkommastellen)")
                       .arg(wo, QString::number(d, 'g', 10), QString::number(max)));
            return std::nullopt;
        }
        return static_cast<int32_t>(h);
    }
    std::optional<int> Ganz(const QJsonValue& v, const QString& wo, int min, int max) {
        const double d = v.toDouble(-1e300);
        // 3.0 passes as 3 and 3.5 is refused. The range is tested before the cast below, so the
        // cast cannot overflow.
        if (!v.isDouble() || d != std::floor(d) || d < min || d > max) {
            Fehler(
                QStringLiteral("%1: ganze Zahl von %2 bis %3 erwartet").arg(wo).arg(min).arg(max));
            return std::nullopt;
        }
        return static_cast<int>(d);
    }
    std::optional<QString> Text(const QJsonValue& v, const QString& wo) {
        if (!v.isString()) {
            Fehler(QStringLiteral("%1: Text erwartet").arg(wo));
            return std::nullopt;
        }
        return v.toString();
    }
};

bool AblaufLesen(Leser& l, const QJsonObject& o, Ablauf& k) {
    // k arrives as NeuesAusscheidungsfinale left it, and only the fields named in the object are
    // overwritten. On failure k may be half changed, so the caller must drop it.
    if (!l.NurSchluessel(o,
                         {"Bezeichnung", "Schuesse", "Stechschuesse", "VorbereitungSekunden",
                          "StechschussSekunden", "MaxTeilnehmer", "Abschnitte", "Ausscheidungen"},
                         QStringLiteral("Ablauf")))
        return false;
    if (o.contains("Bezeichnung")) {
        const auto t = l.Text(o["Bezeichnung"], QStringLiteral("Ablauf.Bezeichnung"));
        if (!t) return false;
        k.Bezeichnung = *t;
    }
    // One table row holds the key, the target and the allowed range of a whole number. A new field
    // needs a row here, an entry in the key list above and a line in AusscheidungAlsJson.
    struct Feld {
        const char* name;
        int* ziel;
        int min, max;
    } felder[] = {{"Schuesse", &k.Schuesse, 1, 60},
                  {"Stechschuesse", &k.Stechschuesse, 0, 100},
                  {"VorbereitungSekunden", &k.VorbereitungSekunden, 0, 86400},
                  {"StechschussSekunden", &k.StechschussSekunden, 0, 86400},
                  {"MaxTeilnehmer", &k.MaxTeilnehmer, 1, 100}};
    for (const Feld& f : felder) {
        if (!o.contains(QLatin1String(f.name))) continue;
        const auto w = l.Ganz(o[QLatin1String(f.name)],
                              QStringLiteral("Ablauf.") + QLatin1String(f.name), f.min, f.max);
        if (!w) return false;
        *f.ziel = *w;
    }
    if (o.contains("Abschnitte")) {
        if (!o["Abschnitte"].isArray())
            return l.Fehler(QStringLiteral("Ablauf.Abschnitte: Liste erwartet"));
        // A given list replaces the preset as a whole and is not merged with it. The growing size
        // also serves as the index in the messages, so the first bad entry is reported as
        // Ablauf.Abschnitte[0].
        k.Abschnitte.clear();
        for (const QJsonValue& v : o["Abschnitte"].toArray()) {
            const QString wo = QStringLiteral("Ablauf.Abschnitte[%1]").arg(k.Abschnitte.size());
            const QJsonObject a = v.toObject();
            // The text "Objekt erwartet" is reported only for a value that is no object. For an
            // unknown key NurSchluessel has already stored its own message, and Fehler keeps that
            // one.
            if (!v.isObject() || !l.NurSchluessel(a, {"Erster", "Letzter", "Sekunden"}, wo))
                return l.Fehler(wo + QStringLiteral(": Objekt erwartet"));
            const auto e = l.Ganz(a["Erster"], wo + QStringLiteral(".Erster"), 1, 60);
            const auto z = l.Ganz(a["Letzter"], wo + QStringLiteral(".Letzter"), 1, 60);
            const auto s = l.Ganz(a["Sekunden"], wo + QStringLiteral(".Sekunden"), 0, 86400);
            if (!e || !z || !s) return false;
            k.Abschnitte.push_back({*e, *z, *s});
        }
    }
    if (o.contains("Ausscheidungen")) {
        if (!o["Ausscheidungen"].isArray())
            return l.Fehler(QStringLiteral("Ablauf.Ausscheidungen: Liste erwartet"));
        // An empty list is accepted and leaves the schedule without elimination points; the last
        // shot is then the one key TeilnehmerLesen allows for shoot-off shots.
        k.Ausscheidungen.clear();
        for (const QJsonValue& v : o["Ausscheidungen"].toArray()) {
            const auto p = l.Ganz(v, QStringLiteral("Ablauf.Ausscheidungen"), 1, 60);
            if (!p) return false;
            k.Ausscheidungen.push_back(*p);
        }
    }
    return true;
}

bool SchussListe(Leser& l, const QJsonValue& v, const QString& wo, int hoechstens,
                 std::vector<AFSchuss>& liste) {
    if (!v.isArray()) return l.Fehler(wo + QStringLiteral(": Liste erwartet"));
    const QJsonArray a = v.toArray();
    if (a.size() > hoechstens)
        return l.Fehler(
            QStringLiteral("%1: %2 Werte, höchstens %3").arg(wo).arg(a.size()).arg(hoechstens));
    liste.clear();
    for (qsizetype i = 0; i < a.size(); ++i) {
        AFSchuss s;
        // null adds an entry without a value, so the shots after a gap keep their number: in
        // [10.1, null, 9.8] the last value is still shot 3.
        if (!a[i].isNull()) {
            const auto w = l.Ringwert(a[i], QStringLiteral("%1[%2]").arg(wo).arg(i), 10.9);
            if (!w) return false;
            s.Ringe = *w;
        }
        liste.push_back(s);
    }
    return true;
}

bool TeilnehmerLesen(Leser& l, const QJsonObject& o, const Ausscheidungsfinale& f, int nr,
                     AFTeilnehmer& t) {
    // f.Kurs must be complete before this is called, since it limits the number of shots, the
    // shoot-off points and the shots a deduction may name. StartNr is the one key that has to be
    // present. Until it is read, messages name the finalist by list index, afterwards by start
    // number.
    const QString wo = QStringLiteral("Teilnehmer[%1]").arg(nr);
    if (!l.NurSchluessel(o,
                         {"StartNr", "Name", "Verein", "Vorkampf", "Scheibentyp", "Schuesse",
                          "Stechschuesse", "Abzuege", "Details"},
                         wo))
        return false;
    const auto startnr = l.Ganz(o["StartNr"], wo + QStringLiteral(".StartNr"), 0, 99999);
    if (!startnr) return false;
    t.StartNr = *startnr;
    const QString wer = QStringLiteral("Teilnehmer StartNr %1").arg(t.StartNr);
    if (o.contains("Name")) {
        const auto n = l.Text(o["Name"], wer + QStringLiteral(": Name"));
        if (!n) return false;
        t.Name = *n;
    }
    if (o.contains("Verein")) {
        const auto n = l.Text(o["Verein"], wer + QStringLiteral(": Verein"));
        if (!n) return false;
        t.Verein = *n;
    }
    if (o.contains("Vorkampf")) {
        const auto v = l.Ringwert(o["Vorkampf"], wer + QStringLiteral(": Vorkampf"), 2000.0);
        if (!v) return false;
        t.Vorkampf = *v;
    }
    // The discipline sets the default, 1 for LP10 and 0 otherwise. It comes before the optional
    // key so that an explicit value wins.
    t.Scheibentyp = f.Kurs.Disziplin == QLatin1String("LP10") ? 1 : 0;
    if (o.contains("Scheibentyp")) {
        const auto s = l.Ganz(o["Scheibentyp"], wer + QStringLiteral(": Scheibentyp"), 0, 1);
        if (!s) return false;
        t.Scheibentyp = static_cast<int8_t>(*s);
    }
    if (o.contains("Schuesse") && !SchussListe(l, o["Schuesse"], wer + QStringLiteral(": Schuesse"),
                                               f.Kurs.Schuesse, t.Schuesse))
        return false;
    if (o.contains("Stechschuesse")) {
        if (!o["Stechschuesse"].isObject())
            return l.Fehler(
                wer +
                QStringLiteral(": Stechschuesse: Objekt erwartet (Ausscheidungspunkt: Liste)"));
        // A shoot-off belongs to an elimination point or to the last shot, where it decides place
        // 1. With the points 12 and 14 and 24 shots, the keys "12", "14" and "24" pass and "13" is
        // refused.
        std::vector<int> punkte = f.Kurs.Ausscheidungen;
        punkte.push_back(f.Kurs.Schuesse);
        const QJsonObject st = o["Stechschuesse"].toObject();
        for (auto it = st.begin(); it != st.end(); ++it) {
            bool ok = false;
            const int punkt = it.key().toInt(&ok);
            if (!ok || std::find(punkte.begin(), punkte.end(), punkt) == punkte.end())
                return l.Fehler(QStringLiteral("%1: Stechschuesse \"%2\": kein Ausscheidungspunkt "
                                               "des Ablaufs (und nicht %3 für Platz 1)")
                                    .arg(wer, it.key())
                                    .arg(f.Kurs.Schuesse));
            // Indexing creates the entry for the point even when the list is empty.
            // AusscheidungAlsJson leaves such empty lists out.
            if (!SchussListe(l, it.value(),
                             QStringLiteral("%1: Stechschuesse \"%2\"").arg(wer, it.key()), 100,
                             t.Stechschuesse[punkt]))
                return false;
        }
    }
    if (o.contains("Abzuege")) {
        if (!o["Abzuege"].isArray())
            return l.Fehler(wer + QStringLiteral(": Abzuege: Liste erwartet"));
        for (const QJsonValue& v : o["Abzuege"].toArray()) {
            const QString wa = wer + QStringLiteral(": Abzug");
            const QJsonObject a = v.toObject();
            if (!v.isObject()) return l.Fehler(wa + QStringLiteral(": Objekt erwartet"));
            if (!l.NurSchluessel(a, {"Schuss", "Ringe", "Grund"}, wa)) return false;
            AFAbzug z;
            // Schuss ties the deduction to a shot, and the CSV and JSON standings list it only
            // once that shot counts. The amount is given as a positive number, as Ringwert refuses
            // anything below 0.
            const auto s = l.Ganz(a["Schuss"], wa + QStringLiteral(".Schuss"), 1, f.Kurs.Schuesse);
            const auto r = l.Ringwert(a["Ringe"], wa + QStringLiteral(".Ringe"), 1000.0);
            if (!s || !r) return false;
            z.Schuss = *s;
            z.Ringe = *r;
            if (a.contains("Grund")) {
                const auto g = l.Text(a["Grund"], wa + QStringLiteral(".Grund"));
                if (!g) return false;
                z.Grund = *g;
            }
            t.Abzuege.push_back(z);
        }
    }
    if (o.contains("Details")) {
        if (!o["Details"].isArray())
            return l.Fehler(wer + QStringLiteral(": Details: Liste erwartet"));
        // This has to follow Schuesse and Stechschuesse, because an entry only adds to a shot that
        // is already in those lists. The pointer s stays valid since nothing is appended to them
        // in this loop.
        for (const QJsonValue& v : o["Details"].toArray()) {
            const QString wd = wer + QStringLiteral(": Details");
            const QJsonObject d = v.toObject();
            if (!v.isObject()) return l.Fehler(wd + QStringLiteral(": Objekt erwartet"));
            if (!l.NurSchluessel(
                    d, {"Schuss", "Stechen", "Nr", "Quelle", "X", "Y", "Zeit", "Ersetzt"}, wd))
                return false;
            AFSchuss* s = nullptr;
            if (d.contains("Stechen")) {
                // Both numbers count from 1 as in the JSON text: Stechen 14 with Nr 2 is index 1
                // of the list for point 14. The lookup uses find because indexing would create an
                // empty list for a point that has none.
                const auto punkt =
                    l.Ganz(d["Stechen"], wd + QStringLiteral(".Stechen"), 1, f.Kurs.Schuesse);
                const auto nr = l.Ganz(d["Nr"], wd + QStringLiteral(".Nr"), 1, 100);
                if (!punkt || !nr) return false;
                auto it = t.Stechschuesse.find(*punkt);
                if (it != t.Stechschuesse.end() && *nr <= static_cast<int>(it->second.size()))
                    s = &it->second[static_cast<size_t>(*nr - 1)];
            } else {
                const auto schuss =
                    l.Ganz(d["Schuss"], wd + QStringLiteral(".Schuss"), 1, f.Kurs.Schuesse);
                if (!schuss) return false;
                if (*schuss <= static_cast<int>(t.Schuesse.size()))
                    s = &t.Schuesse[static_cast<size_t>(*schuss - 1)];
            }
            // s is still null when the number lies beyond the list, such as shot 5 of a list of 4.
            // A gap given as null has an entry but was not fired, so it cannot carry details
            // either.
            if (!s || !s->Abgegeben())
                return l.Fehler(wd + QStringLiteral(": zu einem Schuss, der nicht abgegeben ist"));
            if (d.contains("Quelle")) {
                const auto q = l.Text(d["Quelle"], wd + QStringLiteral(".Quelle"));
                if (!q) return false;
                s->Quelle = *q;
            }
            if (d.contains("X") || d.contains("Y")) {
                // One coordinate alone is an error, because the missing one is not a number for
                // Ganz. LageGueltig is what tells a real position 0/0 from no position.
                const auto x = l.Ganz(d["X"], wd + QStringLiteral(".X"), -100000000, 100000000);
                const auto y = l.Ganz(d["Y"], wd + QStringLiteral(".Y"), -100000000, 100000000);
                if (!x || !y) return false;
                s->X = *x;
                s->Y = *y;
                s->LageGueltig = true;
            }
            if (d.contains("Zeit")) {
                const auto z = l.Text(d["Zeit"], wd + QStringLiteral(".Zeit"));
                if (!z) return false;
                // The same format is used by AusscheidungAlsJson, so milliseconds survive writing
                // and reading.
                s->Zeit = QDateTime::fromString(*z, Qt::ISODateWithMs);
                if (!s->Zeit.isValid())
                    return l.Fehler(wd + QStringLiteral(".Zeit: Zeitpunkt nach ISO 8601 erwartet"));
            }
            if (d.contains("Ersetzt")) {
                const auto e = l.Ringwert(d["Ersetzt"], wd + QStringLiteral(".Ersetzt"), 10.9);
                if (!e) return false;
                s->Ersetzt = *e;
            }
        }
    }
    return true;
}

// ---- standings ----

struct Zeile {
    // Both pointers are borrowed. They hold only as long as the standings and the final they came
    // from exist unchanged.
    const AusscheidungsPlatz* platz;
    const AFTeilnehmer* t;
};

std::vector<Zeile> Zeilen(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    // The order of st.Plaetze is kept. p.Teilnehmer is an index into f.Teilnehmer, so st must have
    // been computed from this same f.
    std::vector<Zeile> z;
    for (const AusscheidungsPlatz& p : st.Plaetze)
        z.push_back({&p, &f.Teilnehmer[static_cast<size_t>(p.Teilnehmer)]});
    return z;
}

// The shots that count after k for one finalist: up to k, or up to the elimination.
int GezaehlteSchuesse(const AusscheidungsPlatz& p, int k) {
    // AusgeschiedenNach 0 means still in the final. With k = 16, a finalist who went out after
    // shot 12 counts 12 shots and one still in counts 16.
    return p.AusgeschiedenNach > 0 ? std::min(p.AusgeschiedenNach, k) : k;
}

// Elimination points a shoot-off can have been fired at by shot k.
std::vector<int> Stechpunkte(const Ausscheidungsfinale& f, int k) {
    // The last shot is added because a shoot-off for place 1 is stored under it. With the points
    // 12, 14 and 16, 24 shots and k = 15, the result is 12 and 14.
    std::vector<int> punkte = f.Kurs.AusscheidungenFuer(f.Anzahl());
    punkte.push_back(f.Kurs.Schuesse);
    std::vector<int> bis;
    for (int p : punkte)
        if (p <= k) bis.push_back(p);
    return bis;
}

QString StechenText(const Ausscheidungsfinale& f, const AusscheidungsStand& st) {
    // No open shoot-off gives an empty text, so callers test st.Stechen before they print a
    // paragraph for it.
    if (!st.Stechen) return {};
    QStringList nr;
    for (int t : st.Stechen->Teilnehmer)
        nr << QString::number(f.Teilnehmer[static_cast<size_t>(t)].StartNr);
    // NaechsterSchuss counts from 0, so a shoot-off without a shot yet announces shoot-off shot 1.
    return QStringLiteral(
               "Stechen um Platz %1 nach Schuss %2 offen: StartNr %3 (nächster Stechschuss %4)")
        .arg(st.Stechen->Platz)
        .arg(st.Stechen->Punkt)
        .arg(nr.join(QStringLiteral(", ")))
        .arg(st.Stechen->NaechsterSchuss + 1);
}

QString CsvFeld(const QString& text) {
    // Only a text with a comma, a quote or a line break needs quoting. Quotes inside are doubled,
    // so A "B" becomes "A ""B""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString maskiert = text;
    maskiert.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + maskiert + QLatin1Char('"');
}

bool DateiLesen(const QString& pfad, Ausscheidungsfinale& f) {
    QString fehler;
    // The reason goes to stderr here, so a caller only has to return its exit code.
    if (TFinaleLesen(pfad, f, &fehler)) return true;
    Fehler(fehler);
    return false;
}

} // namespace

QByteArray AusscheidungAlsJson(const Ausscheidungsfinale& f) {
    const Ablauf& k = f.Kurs;
    // The JSON text grows in call order, so each Anfang needs its matching Ende at the right
    // place. AusscheidungAusJson refuses unknown keys, and a key added here must be allowed there
    // too.
    JsonSchreiber j;
    j.ObjektAnfang().Text("Art", QStringLiteral("ISSF")).Text("Disziplin", k.Disziplin);
    // Elements of a list have no key, which is what the nullptr stands for here and below.
    j.ListeAnfang("Kopfzeilen");
    for (const QString& z : f.Kopfzeilen)
        j.Text(nullptr, z);
    j.ListeEnde();
    j.ObjektAnfang("Ablauf")
        .Text("Bezeichnung", k.Bezeichnung)
        .Zahl("Schuesse", k.Schuesse)
        .Zahl("Stechschuesse", k.Stechschuesse)
        .Zahl("VorbereitungSekunden", k.VorbereitungSekunden)
        .Zahl("StechschussSekunden", k.StechschussSekunden)
        .Zahl("MaxTeilnehmer", k.MaxTeilnehmer)
        .ListeAnfang("Abschnitte");
    for (const Abschnitt& a : k.Abschnitte)
        j.ObjektAnfang()
            .Zahl("Erster", a.ErsterSchuss)
            .Zahl("Letzter", a.LetzterSchuss)
            .Zahl("Sekunden", a.Sekunden)
            .ObjektEnde();
    j.ListeEnde().ListeAnfang("Ausscheidungen");
    for (int p : k.Ausscheidungen)
        j.Zahl(p);
    j.ListeEnde().ObjektEnde();
    j.ListeAnfang("Teilnehmer");
    for (const AFTeilnehmer& t : f.Teilnehmer) {
        j.ObjektAnfang()
            .Zahl("StartNr", t.StartNr)
            .Text("Name", t.Name)
            .Text("Verein", t.Verein)
            .Roh("Vorkampf", Ringe(t.Vorkampf).toUtf8())
            .Zahl("Scheibentyp", t.Scheibentyp)
            .ListeAnfang("Schuesse");
        // Up to the last shot fired; a gap before it stays null.
        int letzter = 0;
        // Wert counts from 1 and is negative for a shot not fired. The values 10.1, none, 9.8,
        // none give letzter = 3 and the list [10.1, null, 9.8], without the trailing gap.
        for (int s = 1; s <= static_cast<int>(t.Schuesse.size()); ++s)
            if (t.Wert(s) >= 0) letzter = s;
        for (int s = 1; s <= letzter; ++s)
            j.Roh(nullptr, RingeJson(t.Wert(s)));
        j.ListeEnde().ObjektAnfang("Stechschuesse");
        for (const auto& [punkt, liste] : t.Stechschuesse) {
            if (liste.empty()) continue;
            const QByteArray schluessel = QByteArray::number(punkt);
            j.ListeAnfang(schluessel.constData());
            for (const AFSchuss& s : liste)
                j.Roh(nullptr, RingeJson(s.Ringe));
            j.ListeEnde();
        }
        j.ObjektEnde().ListeAnfang("Abzuege");
        for (const AFAbzug& a : t.Abzuege)
            j.ObjektAnfang()
                .Zahl("Schuss", a.Schuss)
                .Roh("Ringe", Ringe(a.Ringe).toUtf8())
                .Text("Grund", a.Grund)
                .ObjektEnde();
        j.ListeEnde();
        // What a shot carries beyond its value (machine, position, time, the value it
        // replaced), so that zeige loses nothing of a file the program wrote.
        j.ListeAnfang("Details");
        // punkt 0 marks a shot of the main series, any other value a shoot-off shot at that point,
        // with nr counted from 0 and written from 1. Shots not fired are skipped because
        // TeilnehmerLesen would refuse details for them, and shots with nothing beyond their value
        // need no entry.
        auto details = [&j](const AFSchuss& s, int schuss, int punkt, int nr) {
            if (!s.Abgegeben() ||
                (s.Quelle.isEmpty() && !s.LageGueltig && !s.Zeit.isValid() && s.Ersetzt < 0))
                return;
            j.ObjektAnfang();
            if (punkt)
                j.Zahl("Stechen", punkt).Zahl("Nr", nr + 1);
            else
                j.Zahl("Schuss", schuss);
            if (!s.Quelle.isEmpty()) j.Text("Quelle", s.Quelle);
            if (s.LageGueltig) j.Zahl("X", s.X).Zahl("Y", s.Y);
            // In UTC the text names the same instant whatever time zone the reading computer is
            // set to.
            if (s.Zeit.isValid()) j.Text("Zeit", s.Zeit.toUTC().toString(Qt::ISODateWithMs));
            if (s.Ersetzt >= 0) j.Roh("Ersetzt", Ringe(s.Ersetzt).toUtf8());
            j.ObjektEnde();
        };
        for (int s = 1; s <= static_cast<int>(t.Schuesse.size()); ++s)
            details(t.Schuesse[size_t(s - 1)], s, 0, 0);
        for (const auto& [punkt, liste] : t.Stechschuesse)
            for (size_t i = 0; i < liste.size(); ++i)
                details(liste[i], 0, punkt, int(i));
        j.ListeEnde().ObjektEnde();
    }
    j.ListeEnde().ObjektEnde();
    return j.Ergebnis();
}

std::optional<Ausscheidungsfinale> AusscheidungAusJson(const QByteArray& json, QString* fehler) {
    // Checks run in the order in which they depend on each other: the discipline picks the preset,
    // Ablauf changes it, and the finalists are measured against the resulting schedule. The first
    // error ends the reading, its text goes to fehler unless that is null, and no half-read final
    // is returned.
    Leser l;
    auto fehlschlag = [&]() -> std::optional<Ausscheidungsfinale> {
        if (fehler) *fehler = l.fehler;
        return std::nullopt;
    };
    QJsonParseError pf;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pf);
    if (pf.error != QJsonParseError::NoError) {
        l.Fehler(QStringLiteral("kein gültiges JSON (Zeichen %1: %2)")
                     .arg(pf.offset)
                     .arg(pf.errorString()));
        return fehlschlag();
    }
    if (!doc.isObject()) {
        l.Fehler(QStringLiteral("ein JSON-Objekt erwartet"));
        return fehlschlag();
    }
    const QJsonObject o = doc.object();
    if (!l.NurSchluessel(o, {"Art", "Disziplin", "Kopfzeilen", "Ablauf", "Teilnehmer"},
                         QStringLiteral("Finale")))
        return fehlschlag();
    // A missing Art, or one that is no text, turns into an empty string and is refused here too.
    if (o["Art"].toString() != QLatin1String("ISSF")) {
        l.Fehler(
            QStringLiteral("Art: \"ISSF\" erwartet (das klassische Finale hat seine .fin-Datei)"));
        return fehlschlag();
    }
    // The allowed keys come from Disziplinen(), so a discipline added there is accepted here and
    // named in the message without a change.
    QStringList schluessel;
    for (const Disziplin& d : Disziplinen())
        schluessel << d.Schluessel;
    const QString disziplin = o["Disziplin"].toString();
    if (!schluessel.contains(disziplin)) {
        l.Fehler(QStringLiteral("Disziplin: eine von %1 erwartet")
                     .arg(schluessel.join(QStringLiteral(", "))));
        return fehlschlag();
    }
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(disziplin);
    if (o.contains("Kopfzeilen")) {
        const QJsonArray k = o["Kopfzeilen"].toArray();
        // toArray gives an empty list for any other type, so the type has to be tested on the
        // value itself. The limit of 4 must hold before the loop below writes by index.
        if (!o["Kopfzeilen"].isArray() || k.size() > 4) {
            l.Fehler(QStringLiteral("Kopfzeilen: Liste von höchstens 4 Texten erwartet"));
            return fehlschlag();
        }
        for (qsizetype i = 0; i < k.size(); ++i) {
            const auto t = l.Text(k[i], QStringLiteral("Kopfzeilen[%1]").arg(i));
            if (!t) return fehlschlag();
            // Only the lines given are overwritten: a list of two texts sets the first two and
            // leaves the others as they were.
            f.Kopfzeilen[static_cast<size_t>(i)] = *t;
        }
    }
    if (o.contains("Ablauf")) {
        if (!o["Ablauf"].isObject()) {
            l.Fehler(QStringLiteral("Ablauf: Objekt erwartet"));
            return fehlschlag();
        }
        if (!AblaufLesen(l, o["Ablauf"].toObject(), f.Kurs)) return fehlschlag();
    }
    // The key may be missing, and then no finalists are read. If it is present with another type,
    // that is an error and not an empty list.
    if (!o["Teilnehmer"].isArray() && o.contains("Teilnehmer")) {
        l.Fehler(QStringLiteral("Teilnehmer: Liste erwartet"));
        return fehlschlag();
    }
    const QJsonArray tn = o["Teilnehmer"].toArray();
    if (tn.size() > f.Kurs.MaxTeilnehmer) {
        l.Fehler(
            QStringLiteral("%1 Teilnehmer, höchstens %2").arg(tn.size()).arg(f.Kurs.MaxTeilnehmer));
        return fehlschlag();
    }
    for (qsizetype i = 0; i < tn.size(); ++i) {
        if (!tn[i].isObject()) {
            l.Fehler(QStringLiteral("Teilnehmer[%1]: Objekt erwartet").arg(i));
            return fehlschlag();
        }
        AFTeilnehmer t;
        if (!TeilnehmerLesen(l, tn[i].toObject(), f, static_cast<int>(i), t)) return fehlschlag();
        // Start numbers identify the finalists in messages and in the exports, so they must be
        // unique. Each new finalist is compared with those already taken, which catches the second
        // use of a number.
        for (const AFTeilnehmer& u : f.Teilnehmer)
            if (u.StartNr == t.StartNr) {
                l.Fehler(QStringLiteral("StartNr %1 doppelt").arg(t.StartNr));
                return fehlschlag();
            }
        f.Teilnehmer.push_back(std::move(t));
    }
    // Runs once, after the schedule and the whole list of finalists are in place.
    f.Ausrichten();
    return f;
}

QByteArray AusscheidungRanglisteText(const Ausscheidungsfinale& f, int k, const QString& datei) {
    // From here on st.NachSchuss is used and not k, so the heading names the shot the standings
    // were really computed for.
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    QList<QStringList> zeilen;
    zeilen << QStringList{QStringLiteral("Platz"), QStringLiteral("StartNr"),
                          QStringLiteral("Name"), QStringLiteral("Summe"),
                          QStringLiteral("Ausgeschieden")};
    for (const Zeile& z : Zeilen(f, st)) {
        QString platz = QString::number(z.platz->Platz);
        // The star marks a place that an open shoot-off has still to settle; the HTML table uses
        // the same mark.
        if (z.platz->ImStechen) platz += QLatin1Char('*');
        zeilen << QStringList{platz, QString::number(z.t->StartNr), z.t->Name,
                              Ringe(z.platz->Summe),
                              z.platz->AusgeschiedenNach
                                  ? QStringLiteral("nach Schuss %1").arg(z.platz->AusgeschiedenNach)
                                  : QString()};
    }
    // All cells are collected first, with the headings as row 0, because the widths are known only
    // after the last row. Where "Platz" is the widest entry of its column, "1*" is printed with
    // three spaces before it.
    int breite[5] = {};
    for (const QStringList& zeile : zeilen)
        for (int s = 0; s < 5; ++s)
            breite[s] = std::max<int>(breite[s], int(zeile[s].size()));
    QString text =
        QStringLiteral("Finale ISSF (24 Schuss, Ausscheidung) - %1 - nach Schuss %2 - %3\n\n")
            .arg(f.Kurs.Bezeichnung)
            .arg(st.NachSchuss)
            .arg(datei);
    for (const QStringList& zeile : zeilen) {
        QString aus;
        for (int s = 0; s < 5; ++s) {
            if (s) aus += QStringLiteral("  ");
            // Name and elimination are text and start at the left; the other columns are numbers
            // and end at the right.
            aus += s == 2 || s == 4 ? zeile[s].leftJustified(breite[s])
                                    : zeile[s].rightJustified(breite[s]);
        }
        // The last column is padded even for a finalist still in, so the spaces at the end of the
        // row are cut off again.
        text += aus.remove(QRegularExpression(QStringLiteral("\\s+$"))) + QLatin1Char('\n');
    }
    if (st.Stechen) text += QLatin1Char('\n') + StechenText(f, st) + QLatin1Char('\n');
    if (st.Beendet) text += QStringLiteral("\nDas Finale ist entschieden.\n");
    return text.toUtf8();
}

QByteArray AusscheidungRanglisteCsv(const Ausscheidungsfinale& f, int k) {
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    // Headings and rows run over the same points and the same number of shots, which keeps the
    // field count equal. With 24 shots and the points 12 and 14 reached, a row has 9 + 24 + 2 = 35
    // fields.
    const std::vector<int> punkte = Stechpunkte(f, st.NachSchuss);
    QStringList kopf{QStringLiteral("Platz"),    QStringLiteral("StartNr"),
                     QStringLiteral("Name"),     QStringLiteral("Verein"),
                     QStringLiteral("Summe"),    QStringLiteral("AusgeschiedenNach"),
                     QStringLiteral("Medaille"), QStringLiteral("ImStechen"),
                     QStringLiteral("Abzug")};
    for (int s = 1; s <= f.Kurs.Schuesse; ++s)
        kopf << QStringLiteral("S%1").arg(s);
    for (int p : punkte)
        kopf << QStringLiteral("Stechen%1").arg(p);
    QString text = kopf.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const Zeile& z : Zeilen(f, st)) {
        // Limits the row to the shots that count for this finalist; the deductions, the shot
        // columns and, by their own test, the shoot-offs stop at the elimination.
        const int n = GezaehlteSchuesse(*z.platz, st.NachSchuss);
        int32_t abzug = 0;
        // With n = 12, deductions of 1.0 at shot 3 and 0.5 at shot 14 add up to 1.0.
        for (const AFAbzug& a : z.t->Abzuege)
            if (a.Schuss <= n) abzug += a.Ringe;
        // Zero means none for elimination, medal and deduction, and leaves the cell empty. Name
        // and club are the free texts that may need quoting; the ring values use a decimal point
        // and so cannot break the columns.
        QStringList felder{QString::number(z.platz->Platz),
                           QString::number(z.t->StartNr),
                           CsvFeld(z.t->Name),
                           CsvFeld(z.t->Verein),
                           Ringe(z.platz->Summe),
                           z.platz->AusgeschiedenNach ? QString::number(z.platz->AusgeschiedenNach)
                                                      : QString(),
                           z.platz->Medaille ? QString::number(z.platz->Medaille) : QString(),
                           z.platz->ImStechen ? QStringLiteral("1") : QString(),
                           abzug ? Ringe(abzug) : QString()};
        // A shot that no longer counts and a gap both give an empty cell, so the columns after
        // them stay in place.
        for (int s = 1; s <= f.Kurs.Schuesse; ++s)
            felder << (s <= n && z.t->Wert(s) >= 0 ? Ringe(z.t->Wert(s)) : QString());
        for (int p : punkte) {
            // Shoot-off shots of one point in one cell, "-" for a gap.
            QStringList werte;
            const auto it = z.t->Stechschuesse.find(p);
            // A finalist who went out after shot 12 has an empty cell for point 14. The values
            // 10.1, a gap and 9.9 share one cell as "10.1 - 9.9".
            if (it != z.t->Stechschuesse.end() &&
                (z.platz->AusgeschiedenNach == 0 || p <= z.platz->AusgeschiedenNach))
                for (const AFSchuss& s : it->second)
                    werte << (s.Abgegeben() ? Ringe(s.Ringe) : QStringLiteral("-"));
            felder << werte.join(QLatin1Char(' '));
        }
        text += felder.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray AusscheidungRanglisteJson(const Ausscheidungsfinale& f, int k) {
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    // The export holds the places twice: Plaetze is a short list of number, place and total, and
    // Teilnehmer repeats them with the shots, shoot-offs and deductions. Both follow the order of
    // the standings.
    const std::vector<int> punkte = Stechpunkte(f, st.NachSchuss);
    // The standings name finalists by their index in f.Teilnehmer, which is of no use outside the
    // program, so the export gives start numbers.
    auto nr = [&](int t) { return f.Teilnehmer[static_cast<size_t>(t)].StartNr; };
    JsonSchreiber j;
    j.ObjektAnfang()
        .Zahl("Schema", AusscheidungsExportVersion)
        .Text("Art", QStringLiteral("ISSF"))
        .Text("Disziplin", f.Kurs.Disziplin)
        .Text("Bezeichnung", f.Kurs.Bezeichnung)
        .Zahl("NachSchuss", st.NachSchuss)
        .Wahr("Beendet", st.Beendet);
    j.ListeAnfang("Plaetze");
    for (const Zeile& z : Zeilen(f, st)) {
        j.ObjektAnfang()
            .Zahl("StartNr", z.t->StartNr)
            .Zahl("Platz", z.platz->Platz)
            .Roh("Summe", Ringe(z.platz->Summe).toUtf8());
        // The key is written in both cases, with null for a finalist still in, so a reader of the
        // export finds the same keys in each entry.
        if (z.platz->AusgeschiedenNach)
            j.Zahl("AusgeschiedenNach", z.platz->AusgeschiedenNach);
        else
            j.Roh("AusgeschiedenNach", "null");
        j.ObjektEnde();
    }
    j.ListeEnde();
    if (st.Stechen) {
        // Stechen is either this object or null. NaechsterSchuss is raised by one so that the
        // export counts shoot-off shots from 1, like the text output.
        j.ObjektAnfang("Stechen")
            .Zahl("Punkt", st.Stechen->Punkt)
            .Zahl("Platz", st.Stechen->Platz)
            .Zahl("NaechsterStechschuss", st.Stechen->NaechsterSchuss + 1)
            .ListeAnfang("StartNr");
        for (int t : st.Stechen->Teilnehmer)
            j.Zahl(nr(t));
        j.ListeEnde().ObjektEnde();
    } else {
        j.Roh("Stechen", "null");
    }
    j.ListeAnfang("Ausscheidungen");
    for (const Ausscheidungsschritt& a : st.Ausscheidungen) {
        j.ObjektAnfang()
            .Zahl("Punkt", a.Punkt)
            .Zahl("Platz", a.Platz)
            .Zahl("StartNr", nr(a.Teilnehmer))
            .Zahl("Stechschuesse", a.Stechschuesse)
            .ListeAnfang("Gleichstand");
        // Gleichstand lists the finalists who were level at this step; it stays an empty list when
        // a.Gleichstand has no entries.
        for (int t : a.Gleichstand)
            j.Zahl(nr(t));
        j.ListeEnde().ObjektEnde();
    }
    j.ListeEnde();
    j.ListeAnfang("Teilnehmer");
    for (const Zeile& z : Zeilen(f, st)) {
        // The same cut as in the CSV table: the shots and deductions of this entry end at the
        // elimination.
        const int n = GezaehlteSchuesse(*z.platz, st.NachSchuss);
        j.ObjektAnfang()
            .Zahl("Platz", z.platz->Platz)
            .Zahl("StartNr", z.t->StartNr)
            .Text("Name", z.t->Name)
            .Text("Verein", z.t->Verein)
            .Roh("Summe", Ringe(z.platz->Summe).toUtf8());
        if (z.platz->AusgeschiedenNach)
            j.Zahl("AusgeschiedenNach", z.platz->AusgeschiedenNach);
        else
            j.Roh("AusgeschiedenNach", "null");
        // A finalist without a medal gets 0 here, where the CSV cell stays empty.
        j.Zahl("Medaille", z.platz->Medaille)
            .Wahr("ImStechen", z.platz->ImStechen)
            .ListeAnfang("Schuesse");
        // Gaps are written as null and not left out, so element s - 1 of the list is shot s and
        // the list has n elements.
        for (int s = 1; s <= n; ++s)
            j.Roh(nullptr, RingeJson(z.t->Wert(s)));
        j.ListeEnde().ObjektAnfang("Stechschuesse");
        for (int p : punkte) {
            const auto it = z.t->Stechschuesse.find(p);
            // Points without shots for this finalist get no key at all, unlike the CSV table,
            // which keeps an empty column for them.
            if (it == z.t->Stechschuesse.end() || it->second.empty()) continue;
            if (z.platz->AusgeschiedenNach && p > z.platz->AusgeschiedenNach) continue;
            const QByteArray schluessel = QByteArray::number(p);
            j.ListeAnfang(schluessel.constData());
            for (const AFSchuss& s : it->second)
                j.Roh(nullptr, RingeJson(s.Ringe));
            j.ListeEnde();
        }
        j.ObjektEnde().ListeAnfang("Abzuege");
        for (const AFAbzug& a : z.t->Abzuege)
            if (a.Schuss <= n)
                j.ObjektAnfang()
                    .Zahl("Schuss", a.Schuss)
                    .Roh("Ringe", Ringe(a.Ringe).toUtf8())
                    .Text("Grund", a.Grund)
                    .ObjektEnde();
        j.ListeEnde().ObjektEnde();
    }
    j.ListeEnde().ObjektEnde();
    return j.Ergebnis();
}

QByteArray AusscheidungRanglisteHtml(const Ausscheidungsfinale& f, int k) {
    const AusscheidungsStand st = BerechneAusscheidung(f, k);
    // Names, club and headings are free text, and a "<" or "&" in them would break the page. The
    // title is escaped when it is built and then inserted twice as it is; escaping it again would
    // show the entities.
    auto h = [](const QString& s) { return s.toHtmlEscaped(); };
    QString titel =
        QStringLiteral("%1 – nach Schuss %2").arg(h(f.Kurs.Bezeichnung)).arg(st.NachSchuss);
    QString text =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>body{font-family:sans-serif}"
                       "td,th{padding:2px 8px}td.z{text-align:right}"
                       "tr.aus td{color:#777}</style>\n</head>\n<body>\n")
            .arg(titel);
    for (const QString& z : f.Kopfzeilen)
        if (!z.isEmpty()) text += QStringLiteral("<p>%1</p>\n").arg(h(z));
    text += QStringLiteral("<h1>%1</h1>\n<table>\n<tr><th>Platz</th><th>StartNr</th><th>Name</th>"
                           "<th>Verein</th><th>Summe</th><th>Ausgeschieden</th></tr>\n")
                .arg(titel);
    // The free texts go in with the last arg call, which fills its four places in one pass. A name
    // that happens to contain "%6" is therefore printed as it is and not taken for a place to
    // fill.
    for (const Zeile& z : Zeilen(f, st))
        text += QStringLiteral(
                    "<tr%1><td class=\"z\">%2</td><td class=\"z\">%3</td><td>%4</td><td>%5</td>"
                    "<td class=\"z\">%6</td><td>%7</td></tr>\n")
                    .arg(z.platz->AusgeschiedenNach ? QStringLiteral(" class=\"aus\"") : QString())
                    .arg(QString::number(z.platz->Platz) +
                         (z.platz->ImStechen ? QStringLiteral("*") : QString()))
                    .arg(z.t->StartNr)
                    .arg(h(z.t->Name), h(z.t->Verein), Ringe(z.platz->Summe),
                         z.platz->AusgeschiedenNach
                             ? QStringLiteral("nach Schuss %1").arg(z.platz->AusgeschiedenNach)
                             : QString());
    text += QStringLiteral("</table>\n");
    // The sentence is shared with the text output and holds plain text, so it is escaped only
    // here.
    if (st.Stechen) text += QStringLiteral("<p>%1</p>\n").arg(h(StechenText(f, st)));
    text += QStringLiteral("</body>\n</html>\n");
    return text.toUtf8();
}

bool IstDatenbankdatei(const QString& pfad) {
    QFile datei(pfad);
    // The explicit length 16 makes the closing zero byte part of the comparison; without it the
    // literal would end after 15 characters. A shorter file or one that cannot be opened gives
    // false.
    return datei.open(QIODevice::ReadOnly) && datei.read(16) == QByteArray("SQLite format 3\0", 16);
}

int BefehlErzeuge(const QStringList& argumente) {
    QString aus, quelle;
    bool ersetzen = false;
    for (int i = 0; i < argumente.size(); ++i) {
        // This switch has no value and must be taken before ArgumentLesen, which would use up the
        // next word as its value.
        if (argumente[i] == QLatin1String("--ersetzen")) {
            ersetzen = true;
            continue;
        }
        const std::optional<Argument> a = ArgumentLesen(argumente, i);
        // Each of the two paths is accepted once. A second file name, a second --aus, an unknown
        // option or an option without its value ends in the usage text.
        if (a && !a->option && aus.isEmpty()) {
            aus = a->name;
        } else if (a && a->name == QLatin1String("--aus") && quelle.isEmpty()) {
            quelle = a->wert;
        } else {
            Fehler(QString::fromUtf8(kAufrufErzeuge));
            return 1;
        }
    }
    if (aus.isEmpty() || quelle.isEmpty()) {
        Fehler(QString::fromUtf8(kAufrufErzeuge));
        return 1;
    }
    QFile json(quelle);
    // "-" reads the JSON text from standard input. ArgumentLesen passes it on unchanged, since it
    // is just the value that follows --aus.
    if (quelle == QLatin1String("-") ? !json.open(stdin, QIODevice::ReadOnly)
                                     : !json.open(QIODevice::ReadOnly)) {
        Fehler(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.")
                   .arg(quelle, json.errorString()));
        return 2;
    }
    QString fehler;
    // The input is read and checked completely before the target is touched, so faulty JSON leaves
    // an existing file as it was, even with --ersetzen.
    const std::optional<Ausscheidungsfinale> f = AusscheidungAusJson(json.readAll(), &fehler);
    if (!f) {
        Fehler(QStringLiteral("%1: %2").arg(quelle, fehler));
        return 2;
    }
    // A running final is not replaced by a typing slip.
    if (!ersetzen && (QFileInfo::exists(aus) || QFileInfo(aus).isSymLink())) {
        // The link test covers a link whose target is missing, for which exists() alone returns
        // false.
        Fehler(QStringLiteral("Die Datei \"%1\" gibt es schon (--ersetzen ersetzt sie).").arg(aus));
        return 2;
    }
    if (!TFinaleSchreiben(aus, *f, &fehler)) {
        Fehler(fehler);
        return 2;
    }
    return 0;
}

int ZeigeAusscheidung(const QString& pfad) {
    Ausscheidungsfinale f;
    // DateiLesen has already printed the reason.
    if (!DateiLesen(pfad, f)) return 2;
    Ausgeben(AusscheidungAlsJson(f));
    return 0;
}

int RanglisteAusscheidung(const QStringList& argumente) {
    QString datei;
    std::optional<int> bisSchuss;
    QString format = QStringLiteral("text");
    QString nachSchuss;
    for (int i = 0; i < argumente.size(); ++i) {
        // A nullopt has to be dealt with first, because the branches below read the argument
        // directly. Options given twice are allowed, and the last value wins.
        const std::optional<Argument> a = ArgumentLesen(argumente, i);
        if (!a) {
            Fehler(QString::fromUtf8(kAufrufRangliste));
            return 1;
        }
        if (!a->option && datei.isEmpty()) {
            datei = a->name;
        } else if (a->name == QLatin1String("--nach-schuss")) {
            nachSchuss = a->wert;
        } else if (a->name == QLatin1String("--ordnung")) {
            // The classic command's order has no meaning here: the places are the order.
        } else if (a->name == QLatin1String("--format") &&
                   QStringList{"text", "csv", "json", "html"}.contains(a->wert)) {
            format = a->wert;
        } else {
            Fehler(QString::fromUtf8(kAufrufRangliste));
            return 1;
        }
    }
    // Options alone are no valid call; this is tested before any file is opened.
    if (datei.isEmpty()) {
        Fehler(QString::fromUtf8(kAufrufRangliste));
        return 1;
    }
    Ausscheidungsfinale f;
    if (!DateiLesen(datei, f)) return 2;
    // Without --nach-schuss, or with an empty value as in "--nach-schuss=", the standings are
    // taken after the last complete shot.
    if (nachSchuss.isEmpty()) {
        bisSchuss = LetzterVollstaendigerSchuss(f);
    } else {
        // The upper limit comes from the schedule in the file, so the number can be checked only
        // after loading. 0 is allowed and asks for the standings before the first shot; with 24
        // shots, 25 is refused with exit code 1.
        bisSchuss = Ganzzahl(nachSchuss, 0, f.Kurs.Schuesse);
        if (!bisSchuss) {
            Fehler(QStringLiteral("--nach-schuss: 0 bis %1 erwartet, nicht \"%2\"")
                       .arg(f.Kurs.Schuesse)
                       .arg(nachSchuss));
            return 1;
        }
    }
    // The format was checked while the arguments were read, so the last branch can only be "text".
    // A new format needs an entry in that check and a branch here.
    if (format == QLatin1String("html"))
        Ausgeben(AusscheidungRanglisteHtml(f, *bisSchuss));
    else if (format == QLatin1String("json"))
        Ausgeben(AusscheidungRanglisteJson(f, *bisSchuss));
    else if (format == QLatin1String("csv"))
        Ausgeben(AusscheidungRanglisteCsv(f, *bisSchuss));
    else
        Ausgeben(AusscheidungRanglisteText(f, *bisSchuss, datei));
    return 0;
}

} // namespace tarvik::cli
