// tarvik-maschinensim: a ring-reading machine on a pseudo-terminal, for tests and for
// rehearsing a final without a machine. Prints the device path on the first line, then what
// happens, until Ctrl+C.

#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace tarvik::sim;

namespace {

// The flush matters when stdout is a pipe: it is then block buffered, and a program waiting for
// the device path on the first line would not get it until the buffer filled.
void Zeile(const QString& text) {
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fflush(stdout);
}

// Returns 1 so that main can report a message and end with the failing exit code in one statement.
int Fehler(const QString& text) {
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Ctrl+C and SIGTERM are taken by sigwait below; every thread inherits the mask.
    sigset_t signale;
    sigemptyset(&signale);
    sigaddset(&signale, SIGINT);
    sigaddset(&signale, SIGTERM);
    // Must come before any thread is created. A thread started earlier would keep the signals
    // unblocked, and Ctrl+C could then end the process at once instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &signale, nullptr);

    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simuliert eine Ringlesemaschine an einem Pseudoterminal. Die erste Zeile der Ausgabe "
        "ist der Gerätepfad, den das Programm als Schnittstelle öffnet."));
    p.addHelpOption();
    const QCommandLineOption typ(
        QStringLiteral("typ"), QStringLiteral("rm3, rika, sam oder rm3alt"), QStringLiteral("TYP"));
    const QCommandLineOption schuesse(QStringLiteral("schuesse"),
                                      QStringLiteral("Datei mit Schüssen, je Zeile „RING X Y“ "
                                                     "(X, Y in 1/100 mm)"),
                                      QStringLiteral("DATEI"));
    const QCommandLineOption intervall(
        QStringLiteral("intervall"),
        QStringLiteral("Abstand der Schüsse in ms (Vorgabe 5000; 0: keine)"), QStringLiteral("MS"),
        QStringLiteral("5000"));
    const QCommandLineOption anzahl(QStringLiteral("anzahl"),
                                    QStringLiteral("Zahl der Schüsse (Vorgabe: die Datei einmal, "
                                                   "zufällige ohne Ende)"),
                                    QStringLiteral("N"));
    const QCommandLineOption modell(QStringLiteral("modell"), QStringLiteral("RM III: Modellname"),
                                    QStringLiteral("TEXT"), QStringLiteral("RM III"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Rika: Version in Hundertsteln (201)"),
                                     QStringLiteral("ZIFFERN"), QStringLiteral("201"));
    const QCommandLineOption ackVerlieren(
        QStringLiteral("ack-verlieren"),
        QStringLiteral("RM III: so viele ACKs des Programms gehen verloren (die Meldung kommt "
                       "dann noch einmal)"),
        QStringLiteral("N"), QStringLiteral("0"));
    p.addOptions({typ, schuesse, intervall, anzahl, modell, version, ackVerlieren});
    // Ends the process itself after --help or on an unknown option, so the code below sees only
    // options that parsed.
    p.process(app);

    const std::optional<Typ> t = TypAusName(p.value(typ));
    if (!t) return Fehler(QStringLiteral("--typ rm3|rika|sam|rm3alt fehlt"));
    QList<Schuss> liste;
    if (p.isSet(schuesse)) {
        QString fehler;
        const auto gelesen = SchuesseLesen(p.value(schuesse), &fehler);
        if (!gelesen) return Fehler(fehler);
        liste = *gelesen;
    }
    bool ok = true;
    const int ms = p.value(intervall).toInt(&ok);
    if (!ok || ms < 0) return Fehler(QStringLiteral("--intervall: ganze Zahl ab 0 erwartet"));
    // -1 stands for no limit and applies to random shots. A file with 12 shots gives 12, and
    // --anzahl replaces either number.
    int n = p.isSet(schuesse) ? static_cast<int>(liste.size()) : -1;
    if (p.isSet(anzahl)) {
        n = p.value(anzahl).toInt(&ok);
        if (!ok || n < 0) return Fehler(QStringLiteral("--anzahl: ganze Zahl ab 0 erwartet"));
    }

    const int verlieren = p.value(ackVerlieren).toInt(&ok);
    if (!ok || verlieren < 0)
        return Fehler(QStringLiteral("--ack-verlieren: ganze Zahl ab 0 erwartet"));

    // The settings come before SetAutomatik, so they are in place when the first automatic shot is
    // due.
    Simulator sim(*t);
    sim.SetAckVerlieren(verlieren);
    sim.SetModell(p.value(modell).toLatin1());
    sim.SetVersion(p.value(version).toLatin1());
    sim.SetProtokoll(Zeile);
    // Readers take the first line of stdout as the device path, so main must write nothing there
    // before this.
    Zeile(sim.Pfad());
    // Uses Fehler only for its stream: the hint goes to stderr, out of the way of those reading
    // stdout, and the returned 1 is dropped.
    Fehler(QStringLiteral("%1 an %2; Ende mit Strg+C").arg(TypName(*t), sim.Pfad()));
    // With an interval of 0 no automatic shots are set up, but the simulator still stays open
    // until a signal arrives.
    if (ms > 0) sim.SetAutomatik(std::chrono::milliseconds(ms), liste, n);

    int signal = 0;
    // Blocks the main thread here; no Qt event loop runs in it. Either signal leads to a normal
    // return with 0, so sim is destroyed properly on the way out.
    sigwait(&signale, &signal);
    return 0;
}
