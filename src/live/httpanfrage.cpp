#include "httpanfrage.h"

#include <QList>

namespace tarvik {

namespace {

Anfragekopf Fehler(int status, const char* text) {
    Anfragekopf k;
    k.Status = status;
    k.Text = text;
    return k;
}

bool NurZiffern(const QByteArray& t) {
    if (t.isEmpty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// "HTTP/" DIGIT "." DIGIT; anything else is no version at all.
bool IstVersion(const QByteArray& t) {
    return t.size() == 8 && t.startsWith("HTTP/") && t[5] >= '0' && t[5] <= '9' && t[6] == '.' &&
           t[7] >= '0' && t[7] <= '9';
}

// The path of an origin-form or absolute-form target (http://host/path), empty when the
// target is neither.
QByteArray ZielPfad(const QByteArray& ziel) {
    if (ziel.startsWith('/')) return ziel;
    const QByteArray klein = ziel.left(8).toLower();
    const qsizetype schema = klein.startsWith("http://") ? 7 : klein.startsWith("https://") ? 8 : 0;
    if (schema == 0) return {};
    qsizetype pfad = schema;
    while (pfad < ziel.size() && ziel[pfad] != '/' && ziel[pfad] != '?' && ziel[pfad] != '#')
        ++pfad;
    if (pfad == schema) return {}; // no host
    if (pfad == ziel.size()) return "/";
    if (ziel[pfad] != '/') return '/' + ziel.mid(pfad);
    return ziel.mid(pfad);
}

} // namespace

Anfragekopf AnfragekopfLesen(const QByteArray& eingang, qsizetype maxKopf, qsizetype maxKoerper) {
    // Lines end with CRLF; a bare LF is taken too, as most servers do.
    qsizetype ende = eingang.indexOf("\r\n\r\n");
    qsizetype trenner = 4;
    const qsizetype ende2 = eingang.indexOf("\n\n");
    if (ende2 >= 0 && (ende < 0 || ende2 < ende)) {
        ende = ende2;
        trenner = 2;
    }
    if (ende < 0) return eingang.size() > maxKopf ? Fehler(431, "Anfrage zu groß") : Anfragekopf{};
    if (ende > maxKopf) return Fehler(431, "Anfrage zu groß");

    QList<QByteArray> zeilen = eingang.left(ende).split('\n');
    for (QByteArray& zeile : zeilen)
        if (zeile.endsWith('\r')) zeile.chop(1);
    const QList<QByteArray> teile = zeilen.takeFirst().split(' ');
    if (teile.size() != 3 || teile[0].isEmpty() || !IstVersion(teile[2]))
        return Fehler(400, "Ungültige Anfrage");
    if (teile[2] != "HTTP/1.1" && teile[2] != "HTTP/1.0")
        return Fehler(505, "Nur HTTP/1.0 und HTTP/1.1");

    Anfragekopf k;
    HttpAnfrage& a = k.Anfrage;
    a.Methode = teile[0];
    a.Pfad = ZielPfad(teile[1]);
    // OPTIONS * is a well-formed request, answered like any other method but GET and HEAD.
    if (a.Pfad.isEmpty() && !(teile[1] == "*" && a.Methode == "OPTIONS"))
        return Fehler(400, "Ungültige Anfrage");
    const qsizetype frage = a.Pfad.indexOf('?');
    if (frage >= 0) a.Pfad.truncate(frage);
    const qsizetype anker = a.Pfad.indexOf('#');
    if (anker >= 0) a.Pfad.truncate(anker);
    a.Schliessen = teile[2] == "HTTP/1.0";
    bool chunked = false;
    bool laengeGesehen = false;
    for (const QByteArray& roh : std::as_const(zeilen)) {
        // A folded line or a space before the colon could be read otherwise by a proxy in
        // front: refused rather than guessed.
        if (roh.startsWith(' ') || roh.startsWith('\t')) return Fehler(400, "Ungültige Kopfzeile");
        const qsizetype doppelpunkt = roh.indexOf(':');
        if (doppelpunkt <= 0) return Fehler(400, "Ungültige Kopfzeile");
        const QByteArray name = roh.left(doppelpunkt).toLower();
        if (name.contains(' ') || name.contains('\t')) return Fehler(400, "Ungültige Kopfzeile");
        const QByteArray wert = roh.mid(doppelpunkt + 1).trimmed();
        if (name == "content-length") {
            // Digits only, and every copy the same: two lengths are how requests are smuggled.
            for (const QByteArray& teil : wert.split(',')) {
                const QByteArray zahl = teil.trimmed();
                if (!NurZiffern(zahl)) return Fehler(400, "Ungültige Länge");
                bool ok = false;
                const qint64 laenge = zahl.toLongLong(&ok);
                if (!ok) return Fehler(413, "Anfrageinhalt zu groß");
                if (laengeGesehen && laenge != a.Laenge) return Fehler(400, "Ungültige Länge");
                a.Laenge = laenge;
                laengeGesehen = true;
            }
        } else if (name == "transfer-encoding") {
            chunked = true;
        } else if (name == "connection") {
            const QByteArray w = wert.toLower();
            if (w.contains("close"))
                a.Schliessen = true;
            else if (w.contains("keep-alive"))
                a.Schliessen = false;
        }
    }
    if (a.Methode != "GET" && a.Methode != "HEAD") return Fehler(405, "Hier wird nur gelesen");
    if (chunked) return Fehler(400, "Kein Anfrageinhalt erlaubt");
    if (a.Laenge > maxKoerper) return Fehler(413, "Anfrageinhalt zu groß");
    k.Status = 200;
    k.Verbraucht = ende + trenner;
    return k;
}

} // namespace tarvik
