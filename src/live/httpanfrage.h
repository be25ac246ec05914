#pragma once
// The head of one HTTP/1.x request, read from what a client has sent so far. Pure, so that
// it can be tested and fuzzed without sockets.

#include <QByteArray>

namespace tarvik {

struct HttpAnfrage {
    QByteArray Methode;
    QByteArray Pfad;         // from the target, without the query
    qint64 Laenge = 0;       // body bytes that follow the head
    bool Schliessen = false; // the client wants the connection closed after the answer
};

struct Anfragekopf {
    // 0: the head is not complete yet; 200: Anfrage holds it; else the error status to answer
    // with (400, 405, 413, 431, 505) and Text the reason.
    int Status = 0;
    const char* Text = "";
    HttpAnfrage Anfrage;
    qsizetype Verbraucht = 0; // bytes of the head, including the empty line
};

// Only GET and HEAD of HTTP/1.0 and 1.1 pass, with an origin-form target ("/pfad") or an
// absolute one ("http://host/pfad"); a body is allowed up to maxKoerper bytes (with one
// Content-Length of digits only, not chunked), a head up to maxKopf bytes.
Anfragekopf AnfragekopfLesen(const QByteArray& eingang, qsizetype maxKopf, qsizetype maxKoerper);

} // namespace tarvik
