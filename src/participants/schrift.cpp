/*
 * Builds the window font from two family names, tried in order, at 8 points.
 */
#include "schrift.h"

#include <QStringList>

namespace tarvik {

QFont FensterSchrift() {
    QFont schrift;
    schrift.setFamilies(
        QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    schrift.setPointSize(8);
    return schrift;
}

} // namespace tarvik
