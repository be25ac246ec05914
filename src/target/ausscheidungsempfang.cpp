/*
 * Finds the slot for an incoming machine shot, writes the shot into the final held by Zustand and
 * builds its journal lines. The storing step works on live state and returns the values before and
 * after, from which the journal functions build their text without looking at the slot again.
 * Storing writes no journal line itself, so the caller journals afterwards, and only when
 * gespeichert is true.
 */
#include "ausscheidungsempfang.h"

#include <algorithm>

namespace tarvik {

namespace {

// A stored zero is a fired miss, so only a negative value counts as empty.
bool Leer(const Ausscheidungsfinale& f, const AFStelle& s) {
    return AFWertAn(f, s) < 0;
}

} // namespace

AFStelle NaechsteStelle(const Ausscheidungsfinale& f, Serienfolge folge) {
    const AusscheidungsStand st = AktuellerStand(f);
    if (st.Stechen) {
        const AusscheidungsStechen& o = *st.Stechen;
        for (int t : o.Teilnehmer) {
            const AFStelle s{t, 0, o.Punkt, o.NaechsterSchuss};
            if (Leer(f, s)) return s;
        }
        // A shoot-off whose tied finalists have all fired gives no slot; it must not fall through
        // to the series below.
        return {};
    }
    if (st.Beendet || st.NachSchuss >= f.Kurs.Schuesse) return {};
    const Abschnitt* a = f.Kurs.AbschnittVon(st.NachSchuss + 1);
    if (!a) return {};
    std::vector<int> drin;
    for (int t = 0; t < f.Anzahl(); ++t)
        if (st.AusgeschiedenNach(t) == 0) drin.push_back(t);
    // A stretch is counted from the first shot some finalist still lacks, so that a series
    // begun goes on in its own order.
    if (folge == Serienfolge::NachSchuetze) {
        // With finalists 0 and 1 and shots 1 to 5, this order fills 0/1 to 0/5 before 1/1; the
        // other branch goes 0/1, 1/1, 0/2.
        for (int t : drin)
            for (int schuss = a->ErsterSchuss; schuss <= a->LetzterSchuss; ++schuss)
                if (Leer(f, {t, schuss})) return {t, schuss};
    } else {
        for (int schuss = a->ErsterSchuss; schuss <= a->LetzterSchuss; ++schuss)
            for (int t : drin)
                if (Leer(f, {t, schuss})) return {t, schuss};
    }
    return {};
}

AFSpeicherung AusscheidungsschussSpeichern(Zustand& z, const AFStelle& cursor, Serienfolge folge,
                                           const Maschinenschuss& schuss, const QString& maschine,
                                           const QDateTime& zeit) {
    AFSpeicherung e;
    if (!z.Ausscheidung) return e;
    Ausscheidungsfinale& f = *z.Ausscheidung;
    f.Ausrichten();
    AFStelle ziel = cursor;
    const AFSchuss* dort = AFSchussAn(f, cursor);
    // A shoot-off slot may be used before any shot object exists there; a series slot needs an
    // existing one.
    const bool frei = cursor.Gueltig() && Sperrgrund(f, AktuellerStand(f), cursor).isEmpty() &&
                      (cursor.IstStechschuss() || dort);
    // A machine shot already there stays; the new one goes to the next open slot.
    if (!frei || (dort && dort->Abgegeben() && !dort->Quelle.isEmpty()))
        ziel = NaechsteStelle(f, folge);
    if (!ziel.Gueltig()) return e;

    AFSchuss neu;
    // A negative ring value would leave the slot looking empty, and the next shot would land on it
    // again.
    int32_t ringe = std::max<int32_t>(schuss.Ringe, 0);
    // Integer division drops the last digit: 1047 becomes 1040.
    if (f.Kurs.Zehntel) ringe = ringe / 10 * 10;
    neu.Ringe = ringe;
    neu.X = schuss.X;
    neu.Y = schuss.Y;
    neu.LageGueltig = true;
    neu.Quelle = maschine;
    neu.Zeit = zeit;
    // The old shot is copied before SchussAnStelle overwrites the slot. If that call fails, vorher
    // is already filled although gespeichert stays false.
    if (const AFSchuss* alt = AFSchussAn(f, ziel)) {
        e.vorher = *alt;
        e.maschinenschussErsetzt = alt->Abgegeben() && !alt->Quelle.isEmpty();
    }
    neu.Ersetzt = e.vorher.Ringe;
    if (!SchussAnStelle(f, ziel, neu)) return e;
    e.gespeichert = true;
    e.stelle = ziel;
    e.nachher = neu;
    return e;
}

QString AFSchussWerte(const AFSchuss& s) {
    return QStringLiteral("Ringe %1 X %2 Y %3 Lage %4")
        .arg(s.Ringe)
        .arg(s.X)
        .arg(s.Y)
        .arg(s.LageGueltig ? 1 : 0);
}

namespace {

QString StellenZeile(const Ausscheidungsfinale& f, const AFStelle& s) {
    const QString name = s.Teilnehmer >= 0 && s.Teilnehmer < f.Anzahl()
                             ? f.Teilnehmer[static_cast<size_t>(s.Teilnehmer)].Name
                             : QString();
    // Finalists count from 0 in the code and from 1 in the journal. Name and slot text go into one
    // arg call, so a name containing "%3" is not expanded.
    return QStringLiteral("Tln %1 (%2) %3").arg(s.Teilnehmer + 1).arg(name, AFStellenText(s));
}

} // namespace

bool AFGespeichertJournalieren(Schussjournal& j, const Ausscheidungsfinale& f,
                               const QString& maschine, const QString& text,
                               const AFSpeicherung& s) {
    QString inhalt = JournalText(text) + QStringLiteral(" -> ") + StellenZeile(f, s.stelle) +
                     QStringLiteral(": ") + AFSchussWerte(s.nachher) + QStringLiteral("; vorher ") +
                     AFSchussWerte(s.vorher);
    if (s.maschinenschussErsetzt) inhalt += QStringLiteral("; Maschinenschuss ersetzt");
    return j.Schreiben(QStringLiteral("SCHUSS"), maschine, inhalt);
}

// The caller passes the deleted shot as a copy, since the slot itself may already be cleared.
bool AFGeloeschtJournalieren(Schussjournal& j, const Ausscheidungsfinale& f, const AFStelle& s,
                             const AFSchuss& vorher) {
    return j.Schreiben(QStringLiteral("GELOESCHT"), QStringLiteral("-"),
                       StellenZeile(f, s) + QStringLiteral(": vorher ") + AFSchussWerte(vorher));
}

} // namespace tarvik
