// tarvik-scheibenprobe ORDNER: opens the target window on the working file and settings in
// ORDNER as the program does (leftovers of a killed writer removed, both files read, the
// elimination final the settings name loaded), on the
// offscreen platform. Every message box is answered with OK and printed on stdout as one line
// "MELDUNG <text>", so a test sees what the operator would. Runs until killed or SIGTERM.

#include "ablauf/tfinaledatei.h"
#include "core/ausscheidungsdatei.h"
#include "core/dateihilfen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/plattform.h"
#include "core/signalwaechter.h"
#include "core/text1252.h"
#include "target/scheibenfenster.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QTimer>

#include <cstdio>

using namespace tarvik;

namespace {

class Antworter : public Plattform {
public:
    Knopf Frage(QWidget*, const QString& text, const QString&, Symbol, Knoepfe, Knopf) override {
        Ausgeben(QStringLiteral("MELDUNG ") + text);
        return KnopfOk;
    }
    void Ausnahme(QWidget*, const QString& text) override {
        Ausgeben(QStringLiteral("AUSNAHME ") + text);
    }
    QString DateiOeffnen(QWidget*, const DateiDialog&) override { return {}; }
    QString DateiSpeichern(QWidget*, const DateiDialog&) override { return {}; }
    bool DruckDialog(QWidget*, QPrinter&) override { return false; }
    std::optional<QColor> FarbeWaehlen(QWidget*, const QColor&) override { return std::nullopt; }
    void Spielen(Klang) override {}
    void WavSpielen(const QString&) override {}
    void Hilfe(QWidget*, int) override {}
    void WarteCursor(bool) override {}

private:
    static void Ausgeben(QString text) {
        text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        const QByteArray b = text.toUtf8() + '\n';
        std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: tarvik-scheibenprobe ORDNER\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // SIGTERM ends it as closing the window would: the window hides and writes its files.
    Signalwaechter waechter;
    QObject::connect(&waechter, &Signalwaechter::BeendenAngefordert, &app, &QCoreApplication::quit);
    const QString ordner = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir::setCurrent(ordner);

    Zustand z;
    z.Arbeitsverzeichnis = ordner;
    z.ArbeitsdateiPfad = QDir(ordner).filePath(QStringLiteral("Finaldat.int"));
    z.KonfigdateiPfad = QDir(ordner).filePath(QStringLiteral("Finaldat.cnf"));
    ResteEntfernen(ordner, QStringLiteral("Finaldat.*.tmp*"));
    if (KonfigLesen(z, z.KonfigdateiPfad))
        z.GesicherteFinaldatei = TextLesen(z.Konfiguration.Finaldatei);
    else
        KonfigVorgaben(z);
    if (FinaldateiLesen(z, z.ArbeitsdateiPfad))
        z.ArbeitsdateiAktuell = true;
    else
        NeueFinaldaten(z);
    // An elimination final the settings name is the final of this run, as at start-up.
    QStringList hinweise;
    const QString name = TextLesen(z.Konfiguration.Finaldatei);
    if (IstTFinaleName(name)) AusscheidungBeimStart(z, name, hinweise);
    for (const QString& h : hinweise)
        std::printf("MELDUNG %s\n", qPrintable(h));

    Antworter p;
    TFormScheibe fenster(z, p);
    QTimer::singleShot(0, &fenster, [&] { fenster.show(); });
    return app.exec();
}
