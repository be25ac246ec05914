/*
 * Renders the main window, the header and info dialogs and two help topics. The dialogs are
 * created with the main window as parent and are registered with it before its first picture; they
 * are only shown and hidden by Speichern. The main window is taken a second time with a write
 * error reported through z.Melder.
 */
#include "bildschirmfotos.h"

#include "core/hauptfenster.h"
#include "core/hilfe.h"
#include "core/info.h"
#include "core/kopfzeilen.h"

#include <QApplication>

using namespace tarvik;

void BildschirmfotosKern(Zustand& z, Plattform& p, const QString& ordner) {
    TForm1 hauptfenster(z, p);
    // The header dialog is never closed here: closing writes the working files.
    auto* kopfzeilen = new TFormKopfzeilen(z, p, &hauptfenster);
    hauptfenster.SetzeFenster(Menuebefehl::Kopfzeilen, kopfzeilen);
    auto* info = new TFormInfo(z, &hauptfenster);
    hauptfenster.SetzeFenster(Menuebefehl::Info, info);
    bildschirmfotos::Speichern(hauptfenster, ordner, QStringLiteral("TForm1"));
    bildschirmfotos::Speichern(*kopfzeilen, ordner, QStringLiteral("TFormKopfzeilen"));
    bildschirmfotos::Speichern(*info, ordner, QStringLiteral("TFormInfo"));
    // The status bar while the working file cannot be written.
    z.Melder->SchreibergebnisMerken(
        QStringLiteral("/media/stick/Finaldat.int"),
        QStringLiteral("Die Datei \"/media/stick/Finaldat.int\" konnte nicht geschrieben werden: "
                       "Kein Speicherplatz auf dem Gerät."));
    bildschirmfotos::Speichern(hauptfenster, ordner, QStringLiteral("TForm1_Schreibfehler"));
    // An empty text for the same path reports a successful write and so takes the error back
    // before the help pictures.
    z.Melder->SchreibergebnisMerken(QStringLiteral("/media/stick/Finaldat.int"), QString());

    auto* hilfe = new HilfeFenster(&hauptfenster);
    hilfe->ThemaLaden(0);
    bildschirmfotos::Speichern(*hilfe, ordner, QStringLiteral("HilfeFenster"));
    hilfe->ThemaLaden(24);
    bildschirmfotos::Speichern(*hilfe, ordner, QStringLiteral("HilfeFenster_Thema24"));
}
