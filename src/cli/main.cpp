// tarvikfinal: the command-line companion of Tarvik. It reads the program's files and speaks
// to the scoring machines without any window.

#include "ausgabe.h"
#include "ausscheidung.h"
#include "drucke.h"
#include "maschine.h"
#include "rangliste.h"
#include "scheibe.h"
#include "zeige.h"

#include "core/programmversion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <memory>

namespace {

struct Befehl {
    const char* name;
    int (*ausfuehren)(const QStringList&);
    const char* aufruf;
};

const Befehl kBefehle[] = {
    {"zeige", &tarvik::cli::BefehlZeige, "zeige DATEI"},
    {"rangliste", &tarvik::cli::BefehlRangliste,
     "rangliste DATEI --ordnung 0|1|2 --nach-schuss N [--format text|csv|json|html]"},
    {"erzeuge", &tarvik::cli::BefehlErzeuge, "erzeuge AUS.tfinale --aus FINALE.json [--ersetzen]"},
    {"maschine", &tarvik::cli::BefehlMaschine,
     "maschine test|suche|empfang [--typ 0|1|2] [--port P]..."},
    {"drucke", &tarvik::cli::BefehlDrucke,
     "drucke DATEI --art unsortiert|tabelle|grafik|startnummern [--ordnung 0|1|2] "
     "[--nach-schuss N] [--einstellungen Finaldat.cnf] --pdf AUS.pdf"},
    {"scheibe", &tarvik::cli::BefehlScheibe,
     "scheibe DATEI --teilnehmer N --schuss S [--alle] --png AUS.png"},
};

QString AufrufText() {
    QString text = QStringLiteral("Aufruf: tarvikfinal BEFEHL ...\n       tarvikfinal --version\n  "
                                  "     tarvikfinal --help\nBefehle:");
    for (const Befehl& b : kBefehle)
        text += QStringLiteral("\n  tarvikfinal ") + QString::fromUtf8(b.aufruf);
    return text;
}

// Printing and drawing the target need fonts, so "drucke" and "scheibe" run in a GUI
// application (without a screen when none is set); every other command in a plain one.
std::unique_ptr<QCoreApplication> Anwendung(int& argc, char** argv) {
    if (argc > 1 && (QByteArrayView(argv[1]) == "drucke" || QByteArrayView(argv[1]) == "scheibe")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// A wrong call: the usage on stderr.
int Aufruf() {
    tarvik::cli::Fehler(AufrufText());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const auto app = Anwendung(argc, argv);
    QStringList argumente = QCoreApplication::arguments().mid(1);
    if (argumente.isEmpty()) return Aufruf();
    const QString name = argumente.takeFirst();
    if (name == QLatin1String("--version")) {
        tarvik::cli::AusgebenZeile(
            QStringLiteral("tarvikfinal %1").arg(QLatin1String(tarvik::kProgrammversion)));
        return 0;
    }
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        tarvik::cli::AusgebenZeile(AufrufText());
        return 0;
    }
    for (const Befehl& b : kBefehle)
        if (name == QLatin1String(b.name)) return b.ausfuehren(argumente);
    return Aufruf();
}
