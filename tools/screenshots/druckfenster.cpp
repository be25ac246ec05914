#include "bildschirmfotos.h"

#include "core/finaldaten.h"
#include "participants/startnummerndruck.h"
#include "participants/startnummernkarte.h"
#include "printing/druckalle.h"
#include "printing/ergebnisdruck.h"

#include <QDir>
#include <QPdfWriter>

using namespace tarvik;

namespace {

// The seven printouts and the start-number cards in both sizes of the sample final as one
// PDF at 600 dpi (turn it into pictures with pdftoppm).
void AusdruckeSchreiben(Zustand& z, const QString& pfad) {
    QPdfWriter pdf(pfad);
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    Geraeteziel ziel(pdf);
    const int K = SchussStand(z);
    DruckeUnsortiert(ziel, z);
    for (int o = 0; o < 3; ++o)
        DruckeRangliste(ziel, z, Berechne(z, o, K), o);
    for (int o = 0; o < 3; ++o)
        DruckeRanggrafik(ziel, z, Berechne(z, o, K), o);
    const TKonfiguration vorher = z.Konfiguration;
    z.Konfiguration.StNrAlle = 0;
    z.Konfiguration.StNrAb = 2;
    z.Konfiguration.StNrName = 1;
    z.Konfiguration.StNrErgebnis = 1;
    z.Konfiguration.StNrSchnitt = 1;
    z.Konfiguration.StNrScheibentyp = 1;
    for (int a4 : {1, 0}) {
        z.Konfiguration.StNrA4 = int8_t(a4);
        DruckeStartnummern(ziel, z);
    }
    z.Konfiguration = vorher;
    ziel.Abschliessen();
}

} // namespace

void BildschirmfotosDruck(Zustand& z, Plattform& p, const QString& ordner) {
    // The dialogs are only shown and hidden: closing them would write the settings file.
    for (int i = 0; i < 10; ++i)
        z.Konfiguration.DruckAuswahl[i] = i == 0 || i == 1 || i == 4 ? 1 : 0;
    TDruckAll druckAlle(z, p);
    bildschirmfotos::Speichern(druckAlle, ordner, QStringLiteral("TDruckAll"));
    z.AktTeilnehmer = 2;
    z.Konfiguration.StNrAlle = 0;
    TFormTlnStNrPrint karten(z, p);
    bildschirmfotos::Speichern(karten, ordner, QStringLiteral("TFormTlnStNrPrint"));
    AusdruckeSchreiben(z, QDir(ordner).filePath(QStringLiteral("Ausdrucke.pdf")));
}
