// Random kill -9 of the program while a machine fires a shot every 100 ms, per machine type:
// the real target window runs in a child process (tarvik-scheibenprobe), the simulated machine
// here. After the last kill the program runs until the machine has handed over every shot;
// then the working file must hold each shot fired exactly once, in firing order.
//   build/bench/bench_abschuss [KILLS] [TYP...]     (TYP: rm3 rika sam; default 40, all three)

#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "maschinensim/simulator.h"
#include "target/schussempfang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

constexpr int kFinalisten = 20;
constexpr int kSchuesse = 280; // fits the 20 x 15 slots, so no shot replaces another

bool Warten(const std::function<bool()>& bedingung, std::chrono::milliseconds grenze) {
    const auto bis = std::chrono::steady_clock::now() + grenze;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > bis) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

struct Ergebnis {
    int gefeuert = 0, gespeichert = 0, verloren = 0, doppelt = 0, falscherPlatz = 0, kills = 0;
    int nachgetragen = 0, wiederholungen = 0;
};

Ergebnis Lauf(sim::Typ typ, int maschinenTyp, int kills, const QString& probe) {
    Ergebnis e;
    QTemporaryDir ordner;
    sim::Simulator maschine(typ);
    QFile::link(maschine.Pfad(), ordner.filePath(QStringLiteral("m")));
    {
        Zustand z;
        KonfigVorgaben(z);
        NeueFinaldaten(z);
        TextSchreiben(z.Konfiguration.Maschine.ComPort, QStringLiteral("./m"));
        z.Konfiguration.Maschine.MaschinenTyp = static_cast<int8_t>(maschinenTyp);
        TextSchreiben(z.Konfiguration.Finaldatei, QStringLiteral("Dauerfeuer.fin"));
        z.TeilnehmerAnzahl = kFinalisten;
        for (int i = 0; i < kFinalisten; ++i) {
            z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
            TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i + 1));
        }
        KonfigSchreiben(z, ordner.filePath(QStringLiteral("Finaldat.cnf")));
        FinaldateiSchreiben(z, ordner.filePath(QStringLiteral("Finaldat.int")));
    }
    QRandomGenerator zufall(20261225u + static_cast<unsigned>(maschinenTyp));
    QProcess kind;
    kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto starten = [&] {
        kind.start(probe, {ordner.path()});
        kind.waitForStarted();
    };
    starten();
    Warten([&] { return maschine.Verbunden(); }, 10s);
    maschine.SetAutomatik(100ms, {}, kSchuesse);
    for (int k = 0; k < kills; ++k) {
        // Up to 1.2 s after the start: the opening, the replay and every moment of a shot.
        std::this_thread::sleep_for(std::chrono::milliseconds(zufall.bounded(150, 1200)));
        ::kill(static_cast<pid_t>(kind.processId()), SIGKILL);
        kind.waitForFinished();
        ++e.kills;
        starten();
    }
    Warten([&] { return maschine.Abgefeuert() >= kSchuesse; }, 120s);
    // The SAM takes a record every 0.3 s or so: it hands the backlog over after the last shot.
    Warten([&] { return maschine.Anzahl("abgeholt") >= kSchuesse; }, 300s);
    ::kill(static_cast<pid_t>(kind.processId()), SIGTERM);
    kind.waitForFinished();

    Zustand platte;
    FinaldateiLesen(platte, ordner.filePath(QStringLiteral("Finaldat.int")));
    const QList<QByteArray> texte = maschine.Inhalte("schuss");
    e.gefeuert = static_cast<int>(texte.size());
    QList<TSchuss> erwartet;
    for (const QByteArray& t : texte) {
        const Lesung l = MaschinentextLesen(maschinenTyp, QString::fromLatin1(t));
        erwartet.append({l.schuss.Ringe, l.schuss.X, l.schuss.Y, 1, {}});
    }
    auto gleich = [](const TSchuss& a, const TSchuss& b) {
        return a.Ringe == b.Ringe && a.X == b.X && a.Y == b.Y;
    };
    QList<TSchuss> belegt;
    for (int s = 0; s < SchussAnzahl; ++s)
        for (int t = 0; t < kFinalisten; ++t)
            if (platte.WettkampfDaten.Teilnehmer[t].Schuss[s].Ringe != 0)
                belegt.append(platte.WettkampfDaten.Teilnehmer[t].Schuss[s]);
    e.gespeichert = static_cast<int>(belegt.size());
    // Two random shots may read back to the same values: each value must be stored as often
    // as it was fired, no more (doubled), no less (lost).
    auto zaehlen = [&](const QList<TSchuss>& liste, const TSchuss& s) {
        return static_cast<int>(std::count_if(liste.begin(), liste.end(),
                                              [&](const TSchuss& b) { return gleich(b, s); }));
    };
    for (int k = 0; k < erwartet.size(); ++k) {
        bool erstes = true;
        for (int i = 0; i < k && erstes; ++i)
            erstes = !gleich(erwartet[i], erwartet[k]);
        if (erstes) {
            const int differenz = zaehlen(belegt, erwartet[k]) - zaehlen(erwartet, erwartet[k]);
            if (differenz > 0) e.doppelt += differenz;
            if (differenz < 0) {
                e.verloren -= differenz;
                if (qEnvironmentVariableIsSet("ABSCHUSS_ORDNER"))
                    std::fprintf(stderr, "verloren: %s\n",
                                 QByteArray(texte[k]).replace('\r', ';').constData());
            }
        }
        const TSchuss& platz =
            platte.WettkampfDaten.Teilnehmer[k % kFinalisten].Schuss[k / kFinalisten];
        if (!gleich(platz, erwartet[k])) ++e.falscherPlatz;
    }
    if (qEnvironmentVariableIsSet("ABSCHUSS_ORDNER")) {
        ordner.setAutoRemove(false);
        std::fprintf(stderr, "Ordner: %s, abgeholt: %d\n", qPrintable(ordner.path()),
                     maschine.Anzahl("abgeholt"));
    }
    QFile journal(ordner.filePath(QStringLiteral("Finaldat.log")));
    if (journal.open(QIODevice::ReadOnly)) {
        const QByteArray j = journal.readAll();
        e.nachgetragen = static_cast<int>(j.count("\tNACHGETRAGEN\t"));
        e.wiederholungen = static_cast<int>(j.count("\tWIEDERHOLUNG\t"));
    }
    return e;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString probe = QStringLiteral(TARVIK_SCHEIBENPROBE);
    QStringList args = app.arguments().mid(1);
    int kills = 40;
    if (!args.isEmpty() && args.first().toInt() > 0) kills = args.takeFirst().toInt();
    if (args.isEmpty())
        args = {QStringLiteral("rm3"), QStringLiteral("rika"), QStringLiteral("sam")};
    int fehler = 0;
    for (const QString& name : args) {
        const auto typ = sim::TypAusName(name);
        if (!typ || *typ == sim::Typ::Rm3Alt) continue;
        const int maschinenTyp = *typ == sim::Typ::Rm3 ? 0 : *typ == sim::Typ::Rika ? 1 : 2;
        const Ergebnis e = Lauf(*typ, maschinenTyp, kills, probe);
        std::printf("%-5s kill -9: %d  gefeuert: %d  gespeichert: %d  verloren: %d  doppelt: %d  "
                    "falscher Platz: %d  nachgetragen: %d  Wiederholungen: %d\n",
                    qPrintable(name), e.kills, e.gefeuert, e.gespeichert, e.verloren, e.doppelt,
                    e.falscherPlatz, e.nachgetragen, e.wiederholungen);
        std::fflush(stdout);
        fehler += e.verloren + e.doppelt + e.falscherPlatz + (e.gefeuert != e.gespeichert);
    }
    return fehler == 0 ? 0 : 1;
}
