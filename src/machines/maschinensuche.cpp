/*
 * Finds out which ring-reading machine answers at which serial port by running the Test() methods
 * of the three components it is given. One function asks a single machine type at one port, the
 * other sweeps a list of ports with the three types; both return a result struct with the message
 * text already composed. The components are borrowed by reference and reused from port to port, so
 * SetPort() has to come before each Test(). A PortError thrown there passes straight through to
 * the caller.
 */
#include "maschinensuche.h"

#include <QCollator>
#include <QSerialPortInfo>

namespace tarvik {

QString MaschinenTypName(int typ) {
    switch (typ) {
    case kTypRm3:
        return QStringLiteral("Disag RM III");
    case kTypRika:
        return QStringLiteral("Rika SAG 2");
    case kTypSam:
        return QStringLiteral("SAM 4000");
    default:
        return {};
    }
}

QString RikaVersion(const QString& ziffern) {
    // The digits count hundredths: "250" becomes 2.50 and so "V2.50", while text that is no number
    // ends as "V1.00".
    const int zahl = GanzeZahl(ziffern).value_or(100);
    return QString::asprintf("V%1.2f", zahl * 0.01);
}

TestErgebnis MaschineTesten(const MaschinenTests& k, int typ, const QString& port) {
    TestErgebnis e;
    // Negative numbers take this branch too; a number above kTypSam matches none and returns the
    // default result with an empty message.
    if (typ <= kTypRm3) {
        k.rm3.SetPort(port);
        e.testErgebnis = k.rm3.Test(e.text);
        e.gefunden = e.testErgebnis;
        e.meldung = e.gefunden
                        ? QStringLiteral("Auswertmaschine Disag Modell %1\nan %2 gefunden!")
                              .arg(e.text, port)
                        : QStringLiteral("Auswertmaschine Disag \nan %1 nicht gefunden!").arg(port);
    } else if (typ == kTypRika) {
        k.rika.SetPort(port);
        k.rika.Test(e.text);
        e.testErgebnis = k.rika.Test(e.text);
        // The Rika's Test() can succeed on its poll answer alone, without version digits;
        // testErgebnis keeps that bare result, gefunden also needs the text.
        e.gefunden = e.testErgebnis && !e.text.isEmpty();
        e.meldung =
            e.gefunden
                ? QStringLiteral("Auswertmaschine Rika SAG Version %1\nan %2 gefunden!")
                      .arg(RikaVersion(e.text), port)
                : QStringLiteral("Auswertmaschine Rika SAG \nan %1 nicht gefunden!").arg(port);
    } else if (typ == kTypSam) {
        k.sam.SetPort(port);
        e.testErgebnis = k.sam.Test();
        e.gefunden = e.testErgebnis;
        e.meldung =
            e.gefunden
                ? QStringLiteral("Auswertmaschine SAM 4000\nan %1 gefunden!").arg(port)
                : QStringLiteral("Auswertmaschine SAM 4000\nan %1 nicht gefunden!").arg(port);
    }
    return e;
}

SuchErgebnis MaschineSuchen(const MaschinenTests& k, const QStringList& ports,
                            const std::function<void(int, const QString&)>& probe, int durchgaenge,
                            const std::atomic<bool>* abbruch) {
    SuchErgebnis e;
    e.meldung = QStringLiteral("Keine Maschine gefunden !");
    // True when the search must end: a stopped probe may have failed only for the stop.
    auto aus = [&] {
        if (!abbruch || !abbruch->load()) return false;
        // Resetting e drops the preset message as well, so a stopped search carries nothing but
        // abgebrochen.
        e = {};
        e.abgebrochen = true;
        return true;
    };
    auto melden = [&](int typ, const QString& p) {
        if (probe) probe(typ, p);
        // The flag is read again after the callback, since the callback itself or another thread
        // may have set it meanwhile.
        return !aus();
    };
    // Two ports and three sweeps make up to 2 * 3 * 3 = 18 probes; with no ports or no sweeps the
    // preset message stands.
    for (int d = 0; d < durchgaenge; ++d) {
        for (int i = 0; i < ports.size(); ++i) {
            const QString& p = ports[i];
            QString text;
            if (!melden(kTypRm3, p)) return e;
            k.rm3.SetPort(p);
            const bool rm3 = k.rm3.Test(text);
            if (aus()) return e;
            if (rm3) {
                // Filled by position in the order of SuchErgebnis; abgebrochen keeps its default
                // false.
                e = {
                    true,
                    kTypRm3,
                    i,
                    p,
                    text,
                    QStringLiteral("Disag Modell %1 an\n%2 gefunden !\n\nÜbernehmen ?").arg(text, p)};
                return e;
            }
            if (!melden(kTypRika, p)) return e;
            k.rika.SetPort(p);
            const bool rika = k.rika.Test(text);
            if (aus()) return e;
            // Nothing of the RM III probe is left in text, because the Rika's Test() clears it
            // first.
            if (rika && !text.isEmpty()) {
                e = {true,
                     kTypRika,
                     i,
                     p,
                     text,
                     QStringLiteral(
                         "Auswertmaschine Rika SAG Version %1\nan %2 gefunden!\n\nÜbernehmen ?")
                         .arg(text, p)};
                return e;
            }
            if (!melden(kTypSam, p)) return e;
            k.sam.SetPort(p);
            const bool sam = k.sam.Test();
            if (aus()) return e;
            if (sam) {
                e = {
                    true,
                    kTypSam,
                    i,
                    p,
                    {},
                    QStringLiteral("Auswertmaschine SAM 4000\nan %1 gefunden!\n\nÜbernehmen ?").arg(p)};
                return e;
            }
        }
    }
    return e;
}

QStringList SystemSchnittstellen() {
    QStringList namen;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        namen << info.portName();
    QCollator natuerlich;
    natuerlich.setNumericMode(true);
    // The collator itself is the comparison; in numeric mode digit runs compare as numbers, so
    // COM2 comes before COM10.
    std::sort(namen.begin(), namen.end(), natuerlich);
    return namen;
}

} // namespace tarvik
