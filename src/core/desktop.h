#pragma once
// The desktop the windows expect: German standard dialogs and the font faces they name.

#include <QString>

class QCoreApplication;

namespace tarvik {

// Installs Qt's German translations (qtbase_de.qm from Qt's translation folder), so that
// file dialogs and message-box buttons read "Ja", "Nein", "Abbrechen". False when missing.
bool DeutscheDialogeLaden(QCoreApplication& anwendung);

// "Times New Roman" becomes Liberation Serif; "Switzerland", "SwitzerlandCondLight" and
// "MS Sans Serif" become Liberation Sans (or another installed sans-serif face).
void SchriftenErsetzen();

// Both of the above, the program's icon, and "MS Sans Serif" 8 pt as the default font of
// every window, which the windows' sizes are made for.
void DesktopEinrichten(QCoreApplication& anwendung);

} // namespace tarvik
