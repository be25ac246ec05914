#include "bildschirmfotos.h"

#include "core/hauptfenster.h"
#include "settings/einstellungsdialog.h"

using namespace tarvik;

void BildschirmfotosEinstellungen(Zustand& z, Plattform& p, const QString& ordner) {
    TForm1 hauptfenster(z, p);
    auto* dialog = new TFormEinstellungenTimer(z, p, &hauptfenster);
    // Fixed ports, so that the picture does not depend on the machine it is made on.
    dialog->SetzeSchnittstellenQuelle([] {
        return QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    });
    bildschirmfotos::Speichern(*dialog, ordner, QStringLiteral("TFormEinstellungenTimer"));
}
