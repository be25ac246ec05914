/*
 * Gives bounds-checked access to a finalist's shots and shoot-off shots, and sizes the shot lists
 * to the course the final carries.
 */
#include "ausscheidungsfinale.h"

namespace tarvik {

int32_t AFTeilnehmer::Wert(int schuss) const {
    if (schuss < 1 || schuss > static_cast<int>(Schuesse.size())) return KeinWert;
    return Schuesse[static_cast<size_t>(schuss - 1)].Ringe;
}

int32_t AFTeilnehmer::Stechwert(int punkt, int i) const {
    // A look-up with find leaves the map as it is, where operator[] would add an empty list.
    const auto it = Stechschuesse.find(punkt);
    if (it == Stechschuesse.end() || i < 0 || i >= static_cast<int>(it->second.size()))
        return KeinWert;
    return it->second[static_cast<size_t>(i)].Ringe;
}

void Ausscheidungsfinale::Ausrichten() {
    for (AFTeilnehmer& t : Teilnehmer) t.Schuesse.resize(static_cast<size_t>(Kurs.Schuesse));
}

Ausscheidungsfinale NeuesAusscheidungsfinale(const QString& disziplin) {
    Ausscheidungsfinale f;
    f.Kurs = AusscheidungsAblauf(disziplin);
    return f;
}

} // namespace tarvik
