#pragma once
// Reads the standings back out of the live page.

#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik::test {

inline QJsonObject StandAusSeite(const QByteArray& seite) {
    const QByteArray anfang = "<script type=\"application/json\" id=\"stand\">";
    const qsizetype a = seite.indexOf(anfang);
    if (a < 0) return {};
    const qsizetype von = a + anfang.size();
    const qsizetype bis = seite.indexOf("</script>", von);
    return QJsonDocument::fromJson(seite.mid(von, bis - von)).object();
}

} // namespace tarvik::test
