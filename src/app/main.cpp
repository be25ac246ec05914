// tarvik: the desktop program.

#include "fensterliste.h"
#include "startordner.h"

#include "core/anwendung.h"
#include "core/desktop.h"
#include "core/programmstart.h"
#include "core/programmversion.h"
#include "core/qtplattform.h"
#include "live/livesteuerung.h"

#include <QDir>

#include <cstdio>
#include <vector>

namespace {

// The byte count comes from the converted array, not from text, because an umlaut can take more
// than one byte in the local encoding.
void Ausgeben(std::FILE* wohin, const QString& text) {
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), wohin);
}

} // namespace

// Version, help and a faulty command line end the program before an application object is built;
// the first two return 0, the last returns 1. Otherwise the working folder has to be entered
// before Programmstart gets control.
int main(int argc, char** argv) {
    QStringList argumente;
    for (int i = 0; i < argc; ++i)
        argumente.append(QString::fromLocal8Bit(argv[i]));
    const tarvik::Startaufruf aufruf =
        tarvik::StartaufrufLesen(argumente, QDir::currentPath(), QDir::homePath());
    switch (aufruf.art) {
    case tarvik::Startaufruf::Art::Version:
        Ausgeben(stdout,
                 QStringLiteral("tarvik %1\n").arg(QLatin1String(tarvik::kProgrammversion)));
        return 0;
    case tarvik::Startaufruf::Art::Hilfe:
        Ausgeben(stdout, tarvik::StartaufrufHilfe());
        return 0;
    case tarvik::Startaufruf::Art::Fehler:
        Ausgeben(stderr, aufruf.fehler + QLatin1Char('\n') + tarvik::StartaufrufHilfe());
        return 1;
    case tarvik::Startaufruf::Art::Starten:
        break;
    }

    // Qt sees only what is not ours.
    std::vector<char*> fuerQt;
    // The indexes fit argv because argumente was filled with one entry for each argv element, in
    // the same order.
    for (int i : aufruf.fuerQt)
        fuerQt.push_back(argv[i]);
    // Counted before the closing nullptr is added, since argc does not include it. Qt's
    // application object keeps using both, so qtArgc and fuerQt must be declared before anwendung
    // and outlive it.
    int qtArgc = static_cast<int>(fuerQt.size());
    fuerQt.push_back(nullptr);

    tarvik::Anwendung anwendung(qtArgc, fuerQt.data());
    tarvik::DesktopEinrichten(anwendung);
    tarvik::QtPlattform plattform;
    // A menu start has no terminal: the operator learns of a bad folder from a box.
    if (const QString fehler = tarvik::StartordnerEinrichten(aufruf.ordner); !fehler.isEmpty()) {
        Ausgeben(stderr, fehler + QLatin1Char('\n'));
        plattform.Meldung(nullptr, fehler, QStringLiteral("Fehler"), tarvik::Symbol::Fehler);
        return 1;
    }
    tarvik::Programmstart start(plattform, aufruf.ordner);
    // tarvik --live [PORT]: with the live results on from the start.
    return start.Ausfuehren(tarvik::AlleFenster(tarvik::LiveAusArgumenten(argumente)));
}
