/*
 * Stands in for the user during window tests: each call takes the front of its own queue, so
 * results must be queued before the click that opens the dialog.
 */
#include "skriptplattform.h"

#include <QTest>

namespace tarvik::test {

Knopf SkriptPlattform::Frage(QWidget*, const QString& text, const QString& titel, Symbol symbol, Knoepfe knoepfe,
                             Knopf standard) {
    fragen.append({text, titel, symbol, knoepfe, standard});
    // A plain OK message also uses up a queued answer if there is one, so it counts in the order.
    if (antworten.isEmpty()) {
        // Plain messages with only OK need no answer.
        if (knoepfe == KnopfOk) return KnopfOk;
        unbeantwortet = true;
        qWarning("unbeantwortete Frage: %s", qPrintable(text));
        // Declines where possible: Ja, Nein and Abbrechen offered gives Abbrechen, Ja and Nein
        // gives Nein.
        return (knoepfe & KnopfAbbrechen) ? KnopfAbbrechen : (knoepfe & KnopfNein) ? KnopfNein : KnopfOk;
    }
    return antworten.dequeue();
}

QString SkriptPlattform::DateiOeffnen(QWidget*, const DateiDialog& dialog) {
    dateiDialoge << dialog;
    // Open and save dialogs share this queue, so names are queued in the order both kinds appear.
    return dateinamen.isEmpty() ? QString() : dateinamen.dequeue();
}

QString SkriptPlattform::DateiSpeichern(QWidget*, const DateiDialog& dialog) {
    dateiDialoge << dialog;
    return dateinamen.isEmpty() ? QString() : dateinamen.dequeue();
}

bool SkriptPlattform::DruckDialog(QWidget*, QPrinter&) {
    return druckAntworten.isEmpty() ? false : druckAntworten.dequeue();
}

std::optional<QColor> SkriptPlattform::FarbeWaehlen(QWidget*, const QColor&) {
    // With nothing queued, the choice counts as cancelled.
    return farben.isEmpty() ? std::nullopt : farben.dequeue();
}

}  // namespace tarvik::test
