#include "schussjournal.h"

#include "core/text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tarvik {

QString Sichtbar(const QString& text) {
    QString aus = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\') ||
            c == QLatin1Char('"'))
            aus += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            aus += c;
    }
    return aus + QLatin1Char('"');
}

QString SchussWerte(const TSchuss& s) {
    return QStringLiteral("Ringe %1 X %2 Y %3 Lage %4")
        .arg(s.Ringe)
        .arg(s.X)
        .arg(s.Y)
        .arg(int(s.LageGueltig));
}

QString SlotText(const Zustand& z, int teilnehmer, int schuss) {
    QString name;
    if (teilnehmer >= 0 && teilnehmer < MaxTeilnehmer)
        name = TextLesen(z.WettkampfDaten.Teilnehmer[teilnehmer].Name);
    return QStringLiteral("Tln %1 (%2) %3")
        .arg(teilnehmer + 1)
        .arg(name, SchussBezeichnung(schuss));
}

Schussjournal::Schussjournal(Plattform& p) : m_p(p) {}

QString Schussjournal::PfadZu(const QString& arbeitsdatei) {
    return QFileInfo(arbeitsdatei).absoluteDir().filePath(QStringLiteral("Finaldat.log"));
}

bool Schussjournal::Schreiben(const QString& ereignis, const QString& maschine,
                              const QString& inhalt) {
    const QDateTime jetzt = m_uhr ? m_uhr() : QDateTime::currentDateTime();
    const QString zeile = jetzt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                          QLatin1Char('\t') + maschine + QLatin1Char('\t') + ereignis +
                          QLatin1Char('\t') + inhalt + QLatin1Char('\n');
    const QByteArray bytes = zeile.toUtf8();
    // Opened for every line: a journal that was moved away or deleted comes back with the next.
    QFile datei(m_pfad);
    bool gut = !m_pfad.isEmpty() &&
               datei.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) &&
               datei.write(bytes) == bytes.size();
#ifdef Q_OS_UNIX
    // On the disk, not only in the system's cache: a power cut must not take the last shots.
    if (gut) gut = ::fdatasync(datei.handle()) == 0;
#endif
    const QString grund = datei.errorString();
    datei.close();
    if (gut) {
        m_fehlerGemeldet = false;
        return true;
    }
    if (!m_fehlerGemeldet) {
        m_fehlerGemeldet = true;
        m_p.Meldung(m_eltern,
                    QStringLiteral("Fehler beim Schreiben des Schussprotokolls\n%1\n%2")
                        .arg(m_pfad.isEmpty() ? QStringLiteral("(kein Pfad)") : m_pfad, grund),
                    QStringLiteral("Fehler"), Symbol::Fehler);
    }
    return false;
}

bool Schussjournal::Gespeichert(const Zustand& z, const QString& maschine, const QString& text,
                                const Speicherung& s) {
    QString inhalt = Sichtbar(text) + QStringLiteral(" -> ") + SlotText(z, s.teilnehmer, s.schuss) +
                     QStringLiteral(": ") + SchussWerte(s.nachher) + QStringLiteral("; vorher ") +
                     SchussWerte(s.vorher);
    if (s.maschinenschussErsetzt) inhalt += QStringLiteral("; Maschinenschuss ersetzt");
    return Schreiben(QStringLiteral("SCHUSS"), maschine, inhalt);
}

bool Schussjournal::NichtGespeichert(const QString& maschine, const QString& text,
                                     const QString& grund) {
    return Schreiben(QStringLiteral("EMPFANG"), maschine,
                     Sichtbar(text) + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund));
}

bool Schussjournal::Umwandlungsfehler(const QString& maschine, const QString& text,
                                      const QString& meldung) {
    return Schreiben(QStringLiteral("FEHLER"), maschine,
                     Sichtbar(text) + QStringLiteral(": ") + meldung);
}

bool Schussjournal::Wiederholung(const QString& maschine, const QString& text) {
    return Schreiben(QStringLiteral("WIEDERHOLUNG"), maschine,
                     Sichtbar(text) + QStringLiteral(": nicht noch einmal gespeichert"));
}

bool Schussjournal::Geloescht(const Zustand& z, int teilnehmer, int schuss, const TSchuss& vorher) {
    return Schreiben(QStringLiteral("GELOESCHT"), QStringLiteral("-"),
                     SlotText(z, teilnehmer, schuss) + QStringLiteral(": vorher ") +
                         SchussWerte(vorher));
}

} // namespace tarvik
