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
    const QList<QByteArray> teile = zeilen.takeFirst().trimmed().split(' ');
    if (teile.size() != 3 || !teile[1].startsWith('/') || !teile[2].startsWith("HTTP/1."))
        return Fehler(400, "Ungültige Anfrage");

    Anfragekopf k;
    HttpAnfrage& a = k.Anfrage;
    a.Methode = teile[0];
    a.Pfad = teile[1];
    const qsizetype frage = a.Pfad.indexOf('?');
    if (frage >= 0) a.Pfad.truncate(frage);
    a.Schliessen = teile[2] == "HTTP/1.0";
    bool chunked = false;
    for (const QByteArray& roh : std::as_const(zeilen)) {
        const qsizetype doppelpunkt = roh.indexOf(':');
        if (doppelpunkt <= 0) continue;
        const QByteArray name = roh.left(doppelpunkt).trimmed().toLower();
        const QByteArray wert = roh.mid(doppelpunkt + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            a.Laenge = wert.toLongLong(&ok);
            if (!ok || a.Laenge < 0) return Fehler(400, "Ungültige Länge");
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
