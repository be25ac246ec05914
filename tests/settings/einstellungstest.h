#pragma once
// What the settings tests share: a final and settings in a directory of their own (so that
// the files the dialog writes can be read back), and the dialog under a main window.

#include "core/finaldaten.h"
#include "core/hauptfenster.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "settings/einstellungsdialog.h"
#include "support/skriptplattform.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace tarvik::test {

struct EinstellungenUmfeld {
    QTemporaryDir dir;
    Zustand z;
    SkriptPlattform p;
    std::unique_ptr<TForm1> haupt;
    TFormEinstellungenTimer* dialog = nullptr;

    explicit EinstellungenUmfeld(QStringList ports = {QStringLiteral("ttyS0"),
                                                      QStringLiteral("ttyS1")}) {
        KonfigVorgaben(z);
        NeueFinaldaten(z, QDate(2026, 12, 24));
        z.Arbeitsverzeichnis = dir.path();
        z.ArbeitsdateiPfad = dir.filePath(QStringLiteral("Finaldat.int"));
        z.KonfigdateiPfad = dir.filePath(QStringLiteral("Finaldat.cnf"));
        // As after a start-up in an empty folder: the files hold this final and name none.
        z.GesicherteFinaldatei = QString();
        QCoreApplication::setApplicationName(TextLesen(z.Konfiguration.Programmtitel));
        haupt = std::make_unique<TForm1>(z, p);
        dialog = new TFormEinstellungenTimer(z, p, haupt.get());
        dialog->SetzeSchnittstellenQuelle([ports] { return ports; });
    }

    // Shows the dialog as the menu does (without its own event loop).
    void Zeigen() {
        dialog->show();
        QVERIFY(dialog->isVisible());
    }

    QByteArray Datei(const QString& name) const {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    // The settings file holds exactly the record in memory.
    bool KonfigGleich() const {
        const QByteArray roh = Datei(QStringLiteral("Finaldat.cnf"));
        return roh.size() == int(sizeof(TKonfiguration)) &&
               std::memcmp(roh.constData(), &z.Konfiguration, sizeof(TKonfiguration)) == 0;
    }
    bool FinaleGleich() const {
        const QByteArray roh = Datei(QStringLiteral("Finaldat.int"));
        return roh.size() == int(sizeof(TWettkampfDaten)) &&
               std::memcmp(roh.constData(), &z.WettkampfDaten, sizeof(TWettkampfDaten)) == 0;
    }
};

} // namespace tarvik::test
