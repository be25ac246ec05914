/*
 * Tests, searches for and listens to scoring machines on serial ports. BefehlMaschine takes the
 * mode from the first argument, lets Lesen turn the rest into Optionen and passes them to Test,
 * Suche or Empfang, each of which checks for itself which options it needs. Results go out through
 * AusgebenZeile, progress and usage through Fehler. A serial::PortError thrown in any mode is
 * caught in BefehlMaschine and becomes exit code 2. Empfang stays in the event loop until a signal
 * handler wakes it through g_signalPipe.
 */
#include "maschine.h"

#include "ausgabe.h"

#include "maschinensuche.h"
#include "rm3wincom.h"
#include "target/schussempfang.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace tarvik::cli {

namespace {

// main returns these unchanged as the exit code of the process, so a new number here changes what
// callers of the program see.
constexpr int kGefunden = 0, kFalscherAufruf = 1, kPortFehler = 2, kNichtGefunden = 3;

const char kAufruf[] = "Aufruf: tarvikfinal maschine test --typ 0|1|2 --port P\n"
                       "        tarvikfinal maschine suche [--port P]...\n"
                       "        tarvikfinal maschine empfang --typ 0|1|2 --port P\n"
                       "Typen: 0 Disag RM III, 1 Rika SAG 2, 2 SAM 4000";

struct Optionen {
    // -1 stands for no --typ given: Test and Empfang refuse it, while Suche refuses everything
    // else.
    int typ = -1;
    QStringList ports;
    bool ok = true;
};

// Takes "--port=P" as well as "--port P". In "--typ=1" the sign is found at index 5, which leaves
// the name "--typ" and the value "1". Repeated ports add up in the order given, a repeated --typ
// replaces the earlier one.
Optionen Lesen(const QStringList& argumente) {
    Optionen o;
    for (int i = 0; i < argumente.size(); ++i) {
        QString name = argumente[i];
        QString wert;
        const qsizetype gleich = name.indexOf(QLatin1Char('='));
        if (gleich > 0) {
            wert = name.mid(gleich + 1);
            name.truncate(gleich);
        } else if (i + 1 < argumente.size()) {
            // Steps over the value, so that the loop does not read it as the next option. It is
            // taken as it stands, even if it begins with dashes.
            wert = argumente[++i];
        } else {
            o.ok = false;
            break;
        }
        if (name == QLatin1String("--typ")) {
            const std::optional<int> typ = GanzeZahl(wert);
            // An earlier error stays, because ok is and-ed with the new check. A 7 is still stored
            // in typ, but BefehlMaschine turns the call down before a mode sees it.
            o.ok = o.ok && typ && *typ >= kTypRm3 && *typ <= kTypSam;
            o.typ = typ.value_or(-1);
        } else if (name == QLatin1String("--port") && !wert.isEmpty()) {
            o.ports << wert;
        } else {
            o.ok = false;
        }
    }
    return o;
}

int Aufruf() {
    Fehler(QString::fromUtf8(kAufruf));
    return kFalscherAufruf;
}

QString FehlerText(int code) {
    switch (code) {
    case kFehlerKeineAntwort:
        return QStringLiteral("keine Antwort der Maschine");
    case kFehlerDsr:
        return QStringLiteral("DSR zu lange aus");
    case kFehlerSchnittstelleWeg:
        return QStringLiteral("Schnittstelle nicht mehr vorhanden");
    default:
        return QStringLiteral("unbekannt");
    }
}

int Test(const Optionen& o) {
    if (o.typ < 0 || o.ports.size() != 1) return Aufruf();
    TRm3WinCom rm3;
    TRikaCom rika;
    TSamCom sam;
    const MaschinenTests k{rm3, rika, sam};
    const TestErgebnis e = MaschineTesten(k, o.typ, o.ports.first());
    AusgebenZeile(
        QStringLiteral("Ergebnis: %1")
            .arg(e.gefunden ? QStringLiteral("gefunden") : QStringLiteral("nicht gefunden")));
    if (o.typ != kTypSam) AusgebenZeile(QStringLiteral("Text: ") + Sichtbar(e.text));
    AusgebenZeile(e.meldung);
    return e.gefunden ? kGefunden : kNichtGefunden;
}

int Suche(const Optionen& o) {
    // The search goes through the machine types itself, so a given --typ counts as a wrong call.
    // Without any --port it takes the system's own list of ports.
    if (o.typ >= 0) return Aufruf();
    const QStringList ports = o.ports.isEmpty() ? SystemSchnittstellen() : o.ports;
    TRm3WinCom rm3;
    TRikaCom rika;
    TSamCom sam;
    const MaschinenTests k{rm3, rika, sam};
    const SuchErgebnis e = MaschineSuchen(k, ports, [](int typ, const QString& port) {
        Fehler(QStringLiteral("prüfe %1 auf %2").arg(port, MaschinenTypName(typ)));
    });
    // The settings dialog's "Übernehmen ?" has nobody to answer it here.
    QString meldung = e.meldung;
    const QString frage = QStringLiteral("\n\nÜbernehmen ?");
    // Cut only at the very end, so a message without the question stays whole.
    if (meldung.endsWith(frage)) meldung.chop(frage.size());
    AusgebenZeile(meldung);
    if (!e.gefunden) return kNichtGefunden;
    AusgebenZeile(QStringLiteral("MaschinenTyp: %1\nPort: %2").arg(e.typ).arg(e.port));
    return kGefunden;
}

// Ctrl+C and SIGTERM end the event loop through a pipe, so that the component closes in order.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed, so no Qt
// call may be added here. A full pipe makes the non-blocking write fail, which can be ignored: a
// waiting byte already ends the loop.
void SignalKam(int) {
    const char c = 1;
    [[maybe_unused]] auto r = ::write(g_signalPipe[1], &c, 1);
}

int Empfang(const Optionen& o) {
    if (o.typ < 0 || o.ports.size() != 1) return Aufruf();
    std::unique_ptr<TCustomComPort> komponente;
    switch (o.typ) {
    case kTypRm3: {
        auto rm3 = std::make_unique<TRm3WinCom>();
        // A line the machine sent again after a lost ACK is not delivered twice, but shown.
        QObject::connect(rm3.get(), &TRm3WinCom::OnWiederholung, rm3.get(),
                         [](TRm3WinCom*, const QString& daten) {
                             AusgebenZeile(QStringLiteral("WIEDERHOLUNG ") + Sichtbar(daten));
                         });
        komponente = std::move(rm3);
        break;
    }
    case kTypRika:
        komponente = std::make_unique<TRikaCom>();
        break;
    default:
        komponente = std::make_unique<TSamCom>();
        break;
    }
    // The component is also the context object, so the connection ends with it and the lambda
    // cannot run after its destruction. The type is captured by value because the reading of the
    // text depends on it.
    QObject::connect(komponente.get(), &TCustomComPort::OnData, komponente.get(),
                     [typ = o.typ](TCustomComPort*, const QString& daten) {
                         AusgebenZeile(QStringLiteral("DATEN ") + Sichtbar(daten));
                         // What the target window would store, read by the same code.
                         const Lesung l = MaschinentextLesen(typ, daten);
                         if (l.art == Lesung::Art::Schuss)
                             AusgebenZeile(QStringLiteral("SCHUSS Ringe=%1 X=%2 Y=%3")
                                               .arg(l.schuss.Ringe)
                                               .arg(l.schuss.X)
                                               .arg(l.schuss.Y));
                         else if (l.art == Lesung::Art::Fehler)
                             AusgebenZeile(QStringLiteral("KEIN SCHUSS: ") + l.fehler);
                     });
    QObject::connect(komponente.get(), &TCustomComPort::OnError, komponente.get(),
                     [](TCustomComPort*, int code) {
                         AusgebenZeile(
                             QStringLiteral("FEHLER %1 (%2)").arg(code).arg(FehlerText(code)));
                     });

    // The pipe must exist before sigaction() below, or the handler would write to descriptor -1.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return kPortFehler;
    QSocketNotifier melder(g_signalPipe[0], QSocketNotifier::Read);
    // The byte is never read out, so a signal that comes before exec() still triggers the notifier
    // once the loop runs.
    QObject::connect(&melder, &QSocketNotifier::activated, &melder,
                     [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = SignalKam;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);

    // Data, error and signal handling are all connected by now, so what arrives right after the
    // connection is made already finds its receiver.
    komponente->SetPort(o.ports.first());
    komponente->SetConnected(true);
    Fehler(QStringLiteral("%1 an %2 verbunden; Ende mit Strg+C")
               .arg(MaschinenTypName(o.typ), o.ports.first()));
    // Blocks until quit(). Meanwhile the lambdas above print what comes in; an error code is
    // printed too, but does not end the loop by itself.
    QCoreApplication::exec();
    komponente->SetConnected(false);
    Fehler(QStringLiteral("Verbindung geschlossen"));
    return kGefunden;
}

} // namespace

QString Sichtbar(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            s += QString::asprintf("\\x%02X", static_cast<unsigned>(u));
        else if (u == '\\')
            s += QStringLiteral("\\\\");
        else
            s += c;
    }
    return s;
}

int BefehlMaschine(const QStringList& argumente) {
    if (argumente.isEmpty()) return Aufruf();
    const QString was = argumente.first();
    // The options are read before the mode is looked at, so a bad option gives the usage text in
    // every mode.
    const Optionen o = Lesen(argumente.mid(1));
    if (!o.ok) return Aufruf();
    try {
        if (was == QLatin1String("test")) return Test(o);
        if (was == QLatin1String("suche")) return Suche(o);
        if (was == QLatin1String("empfang")) return Empfang(o);
    } catch (const serial::PortError& e) {
        Fehler(e.meldung());
        return kPortFehler;
    }
    return Aufruf();
}

} // namespace tarvik::cli
