#include "ressourcen.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void TarvikRessourcenInitialisieren() {
    Q_INIT_RESOURCE(tarvik);
}

namespace tarvik {

void RessourcenEinbinden() {
    static const bool eingebunden = (TarvikRessourcenInitialisieren(), true);
    (void)eingebunden;
}

} // namespace tarvik
