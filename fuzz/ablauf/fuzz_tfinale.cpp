// Any bytes as a .tfinale: the reader refuses or reads, never crashes or hangs, and what it
// reads holds the course's shape, so that the ranking after every shot holds too. The input
// is written to a file in memory (/dev/shm when there is one) and read like an opened file.
#include "ablauf/tfinaledatei.h"
#include "ranking/ausscheidungsrang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

namespace {

QString g_pfad;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    const QString ordner =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_pfad = QStringLiteral("%1/fuzz_tfinale-%2.tfinale").arg(ordner).arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
    for (const char* beiwerk : {"", "-wal", "-shm"})
        QFile::remove(g_pfad + QLatin1String(beiwerk));
    {
        QFile datei(g_pfad);
        if (!datei.open(QIODevice::WriteOnly)) __builtin_trap();
        datei.write(reinterpret_cast<const char*>(daten), static_cast<qint64>(laenge));
    }
    tarvik::Ausscheidungsfinale f;
    QString fehler;
    const bool gelesen = tarvik::TFinaleLesen(g_pfad, f, &fehler);
    if (!gelesen) {
        if (fehler.isEmpty()) __builtin_trap(); // every refusal says why
        return 0;
    }
    if (f.Anzahl() > 100 || f.Kurs.Schuesse < 1 || f.Kurs.Schuesse > 60) __builtin_trap();
    for (const tarvik::AFTeilnehmer& t : f.Teilnehmer)
        if (static_cast<int>(t.Schuesse.size()) != f.Kurs.Schuesse) __builtin_trap();
    for (int k = 0; k <= f.Kurs.Schuesse; ++k) {
        const tarvik::AusscheidungsStand st = tarvik::BerechneAusscheidung(f, k);
        if (static_cast<int>(st.Plaetze.size()) != f.Anzahl()) __builtin_trap();
    }
    (void)tarvik::LetzterVollstaendigerSchuss(f);
    // Writing on it either works or says why (a damaged schema may refuse writes).
    tarvik::TFinaleDatei d;
    fehler.clear();
    if (!(d.Oeffnen(g_pfad, &fehler) && d.Abgleichen(f, &fehler)) && fehler.isEmpty())
        __builtin_trap();
    return 0;
}
