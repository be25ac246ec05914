#include "teilnehmerfotos.h"

#include "participants/teilnehmerfenster.h"
#include "participants/teilnehmerliste.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableWidget>

namespace tarvik {

namespace {

// Shows a window without a modal loop, takes its picture and hides it again; hiding does not
// go through done(), so no file is written.
void Foto(QWidget& fenster, const QString& pfad) {
    fenster.show();
    QApplication::processEvents();
    fenster.grab().save(pfad);
    fenster.hide();
}

} // namespace

void BildschirmfotosTeilnehmer(Zustand& z, Plattform& p, const QString& ordner) {
    QDir().mkpath(ordner);
    const QDir dir(ordner);
    const int aktTeilnehmer = z.AktTeilnehmer;
    const auto konfiguration = z.Konfiguration;

    TFormTeilnehmer liste(z, p);
    liste.setDruckenHandler([](QWidget*) {});
    liste.setVorbereitungsTimerHandler([](QWidget*) {});
    liste.show();
    QApplication::processEvents();
    // A line further down is selected, as the operator would have it while reordering.
    const int zeilen = liste.listViewTln()->rowCount();
    if (zeilen > 2) liste.listViewTln()->selectRow(2);
    QApplication::processEvents();
    liste.grab().save(dir.filePath(QStringLiteral("teilnehmer.png")));

    TFormTlnNeu& dialog = liste.formTlnNeu();
    dialog.setModus(TFormTlnNeu::Modus::Neu);
    Foto(dialog, dir.filePath(QStringLiteral("teilnehmer_neu.png")));

    // Edit mode for a finalist who has shot, if there is one: his target type is locked.
    int bearbeiten = 0;
    for (int i = 0; i < zeilen && i < MaxTeilnehmer; ++i)
        if (HatGeschossen(z.WettkampfDaten.Teilnehmer[i])) {
            bearbeiten = i;
            break;
        }
    dialog.setModus(TFormTlnNeu::Modus::Bearbeiten, bearbeiten);
    Foto(dialog, dir.filePath(QStringLiteral("teilnehmer_bearbeiten.png")));

    liste.hide();
    z.AktTeilnehmer = aktTeilnehmer;
    z.Konfiguration = konfiguration;
}

} // namespace tarvik
