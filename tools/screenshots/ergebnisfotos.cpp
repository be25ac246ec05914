#include "ergebnisfotos.h"

#include "results/ergebnisfenster.h"
#include "results/ergebnisraster.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPixmap>

namespace tarvik {

void BildschirmfotosErgebnisse(Zustand& z, Plattform& p, const QString& ordner) {
    // Moving the cursor writes the cells back; work on a copy so the caller's final stays as
    // it is, and without paths so that closing writes no file.
    Zustand kopie = z;
    kopie.ArbeitsdateiPfad.clear();
    kopie.KonfigdateiPfad.clear();
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty())
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
    QDir().mkpath(ordner);

    TFormErgebnisse fenster(kopie, p);
    // In the program every command is wired; show them enabled as the operator sees them.
    fenster.setScheibeOeffnen([] {});
    fenster.setTimerSchusszeitOeffnen([] {});
    fenster.setUnsortiertDrucken([](QPrinter&) {});
    fenster.setSortiertAnzeigen([](int, int) {});
    fenster.setTimerVorbereitungOeffnen([] {});
    fenster.show();
    QApplication::processEvents();
    fenster.CursorSetzen(1, ErsteSchussSpalte);
    QApplication::processEvents();
    fenster.grab().save(QDir(ordner).filePath(QStringLiteral("ergebnisse.png")));

    // On the first finalist with a shoot-off shot, if there is one.
    int stechZeile = 1;
    for (int t = MaxTeilnehmer - 1; t >= 0; --t)
        if (kopie.WettkampfDaten.Teilnehmer[t].Schuss[FinalschussAnzahl].Ringe > 0)
            stechZeile = t + 1;
    fenster.CursorSetzen(stechZeile, ErsteSchussSpalte + FinalschussAnzahl);
    QApplication::processEvents();
    fenster.grab().save(QDir(ordner).filePath(QStringLiteral("ergebnisse_stechen.png")));
    fenster.hide();
}

} // namespace tarvik
