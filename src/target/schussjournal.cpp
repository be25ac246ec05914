/*
 * Writes the machine-shot journal and replays it at start-up. Each event becomes one line of four
 * tab-separated fields (time, machine, event, content), which Schreiben queues in m_ausstehend.
 * From there it goes to the file, at once or together with older waiting lines through Nachholen.
 * The replay half reads the same grammar back: JournalNachtragen parses the lines with patterns
 * that mirror what Gespeichert and Geloescht compose, changes the state's slots, and returns what
 * NachtragMeldung puts into words. A change to a composed text therefore needs the matching change
 * in its pattern, or lines already on disk become unreadable.
 */
#include "schussjournal.h"

#include "core/dateihilfen.h"
#include "core/text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace {

// Shared by writer and replay: a line whose first field does not parse with exactly this format
// counts as unreadable.
const QString kZeitformat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

#ifdef Q_OS_UNIX
// Appends bytes to the journal and syncs them. A line the last writer left unfinished is closed
// first, so that the next line never joins it. A write that stops half-way is taken back, so
// that the retry does not leave a line twice.
bool Anhaengen(const QString& pfad, const QByteArray& bytes, bool sync) {
    const QByteArray name = QFile::encodeName(pfad);
    // Read access only to look at the last byte; a journal we may only write is written all the
    // same.
    int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // Without read access the pread below fails, so no closing newline is put in front of the new
    // bytes.
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // errno still holds the reason from open; Nachholen shows it to the operator.
    if (fd < 0) return false;
    struct stat st {};
    QByteArray daten;
    // A journal ending in "...Lage 1" without a newline gets "\n" first. The fragment then stands
    // on a line of its own, and the replay judges it alone instead of losing the new line with it.
    // An empty or new file needs nothing.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char letztes = '\n';
        if (::pread(fd, &letztes, 1, st.st_size - 1) == 1 && letztes != '\n') daten = "\n";
    }
    daten += bytes;
    const char* p = daten.constData();
    qsizetype rest = daten.size();
    bool ok = true;
    // write may take fewer bytes than offered, so p and rest move on by what was taken. An
    // interrupted call is simply repeated; 0 or any other error ends the attempt with rest above
    // 0.
    while (rest > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(rest));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        rest -= n;
    }
    if (ok && sync && ::fdatasync(fd) != 0) ok = false;
    // Kept aside because ftruncate and close may overwrite errno, and the caller needs the reason
    // of the failed write or sync.
    const int fehler = errno;
    if (!ok && rest < daten.size() && rest > 0) [[maybe_unused]]
        auto r = ::ftruncate(fd, st.st_size);
    ::close(fd);
    errno = fehler;
    return ok;
}
#else
bool Anhaengen(const QString& pfad, const QByteArray& bytes, bool) {
    QFile datei(pfad);
    // Preset so that the caller finds a reason even where the Qt calls below fail without setting
    // errno.
    errno = EIO;
    return datei.open(QIODevice::WriteOnly | QIODevice::Append) &&
           datei.write(bytes) == bytes.size() && datei.flush();
}
#endif

} // namespace

// The escaping keeps the journal's structure intact: a tab or newline in a received text would
// otherwise split a field or a line. The quote becomes \x22, so the next bare quote is surely the
// end of the text, which the replay patterns rely on. A tab between a and b gives "a\x09b". The
// escaped codes are at most 0x7F, so two hex digits are enough.
QString JournalText(const QString& text) {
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

// Inverse of JournalText. The surrounding quotes are required, and a backslash must begin a
// complete \xNN; anything else gives nullopt rather than a partly decoded text.
std::optional<QString> JournalTextLesen(const QString& t) {
    if (t.size() < 2 || !t.startsWith(QLatin1Char('"')) || !t.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString aus;
    for (qsizetype i = 1; i < t.size() - 1; ++i) {
        if (t[i] != QLatin1Char('\\')) {
            aus += t[i];
            continue;
        }
        bool ok = false;
        const int code = t.mid(i + 2, 2).toInt(&ok, 16);
        // Both hex digits must lie before the closing quote. In "\x4" the backslash is at 1 and
        // the quote at 4, so i + 3 reaches the quote and the text is refused. The range test comes
        // first because t[i + 1] is only read once it has passed.
        if (i + 3 >= t.size() - 1 || t[i + 1] != QLatin1Char('x') || !ok) return std::nullopt;
        aus += QChar(code);
        // Together with the loop's own ++i this passes the four characters of \xNN.
        i += 3;
    }
    return aus;
}

// The values are written as the raw integers, without rounding, so that the replay can compare
// them exactly with a slot. WerteLesen reads the four numbers back in this order.
QString SchussWerte(const TSchuss& s) {
    return QStringLiteral("Ringe %1 X %2 Y %3 Lage %4")
        .arg(s.Ringe)
        .arg(s.X)
        .arg(s.Y)
        .arg(int(s.LageGueltig));
}

// Participant numbers are written from 1, while the index counts from 0; SlotLesen undoes this. An
// index outside the array gives an empty name instead of reading beyond it. The name goes into the
// line so that the replay can tell whether the slot still belongs to the same person.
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

// The line is queued before any write is tried, so a failure leaves it in memory behind the older
// ones. With sync, true means that the whole queue was written and synced; without it, the line
// may only have been handed to the file.
bool Schussjournal::Schreiben(const QString& ereignis, const QString& maschine,
                              const QString& inhalt, bool sync) {
    const QDateTime jetzt = m_uhr ? m_uhr() : QDateTime::currentDateTime();
    const QString zeile = jetzt.toString(kZeitformat) + QLatin1Char('\t') + maschine +
                          QLatin1Char('\t') + ereignis + QLatin1Char('\t') + inhalt +
                          QLatin1Char('\n');
    m_ausstehend.append(zeile.toUtf8());
    // The unsynced way is open only when nothing older waits; otherwise the line would overtake
    // the queue. An earlier failure leaves its line queued, so m_fehlerGemeldet is false whenever
    // this branch is taken and needs no reset here. If the write fails, Nachholen tries again with
    // a sync and reports a further failure.
    if (!sync && m_ausstehend.size() == 1) {
        // Not worth a sync of its own (an acknowledgement, a checkpoint): the next synced line
        // takes it to the disk.
        errno = 0;
        const bool ok = m_pfad.isEmpty() ? false
                        : m_schreiber    ? m_schreiber(m_pfad, m_ausstehend.front(), false)
                                         : Anhaengen(m_pfad, m_ausstehend.front(), false);
        if (ok) {
            m_ausstehend.clear();
            return true;
        }
    }
    return Nachholen();
}

// Writes the whole queue as one block, so it succeeds or stays in memory as a whole and the order
// is kept. Without a path the attempt counts as failed with ENOENT, and the lines wait for
// SetPfad.
bool Schussjournal::Nachholen() {
    if (m_ausstehend.isEmpty()) return true;
    const QByteArray bytes = m_ausstehend.join();
    errno = 0;
    bool ok = false;
    if (m_pfad.isEmpty())
        errno = ENOENT;
    else
        ok = m_schreiber ? m_schreiber(m_pfad, bytes, true) : Anhaengen(m_pfad, bytes, true);
    // Read before anything else runs, since later calls may change errno. A writer that fails
    // without setting it leaves 0, which is reported as EIO.
    const int fehler = errno;
    if (ok) {
        m_ausstehend.clear();
        m_fehlerGemeldet = false;
        return true;
    }
    // Only a success clears the flag, so ten failing shots in a row show one message, and a
    // failure after a success shows a new one. It is set before the message goes out, so a further
    // failed write during the message would not raise a second.
    if (!m_fehlerGemeldet) {
        m_fehlerGemeldet = true;
        m_p.Meldung(m_eltern,
                    QStringLiteral("Fehler beim Schreiben des Schussprotokolls\n%1\n%2.\n"
                                   "Die Zeilen bleiben im Speicher, bis ein Schreiben wieder "
                                   "gelingt.")
                        .arg(m_pfad.isEmpty() ? QStringLiteral("(kein Pfad)") : m_pfad,
                             FehlerGrund(fehler == 0 ? EIO : fehler)),
                    QStringLiteral("Fehler"), Symbol::Fehler);
    }
    return false;
}

// The order of the parts is the one schussMuster expects: text, slot, new values, old values, the
// optional replacement mark, the final. The old values let the replay see whether the slot is
// still untouched, and the final's file name keeps the shot from being replayed into another
// final.
bool Schussjournal::Gespeichert(const Zustand& z, const QString& maschine, const QString& text,
                                const Speicherung& s) {
    QString inhalt = JournalText(text) + QStringLiteral(" -> ") +
                     SlotText(z, s.teilnehmer, s.schuss) + QStringLiteral(": ") +
                     SchussWerte(s.nachher) + QStringLiteral("; vorher ") + SchussWerte(s.vorher);
    if (s.maschinenschussErsetzt) inhalt += QStringLiteral("; Maschinenschuss ersetzt");
    inhalt += QStringLiteral("; Finale ") + JournalText(TextLesen(z.Konfiguration.Finaldatei));
    return Schreiben(QStringLiteral("SCHUSS"), maschine, inhalt);
}

bool Schussjournal::NichtGespeichert(const QString& maschine, const QString& text,
                                     const QString& grund) {
    return Schreiben(QStringLiteral("EMPFANG"), maschine,
                     JournalText(text) +
                         (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund));
}

bool Schussjournal::Umwandlungsfehler(const QString& maschine, const QString& text,
                                      const QString& meldung) {
    return Schreiben(QStringLiteral("FEHLER"), maschine,
                     JournalText(text) + QStringLiteral(": ") + meldung);
}

bool Schussjournal::Wiederholung(const QString& maschine, const QString& text) {
    return Schreiben(QStringLiteral("WIEDERHOLUNG"), maschine,
                     JournalText(text) + QStringLiteral(": nicht noch einmal gespeichert"));
}

// vorher must be the value from before the deletion: the replay clears the slot only if it still
// holds exactly this.
bool Schussjournal::Geloescht(const Zustand& z, int teilnehmer, int schuss, const TSchuss& vorher) {
    return Schreiben(QStringLiteral("GELOESCHT"), QStringLiteral("-"),
                     SlotText(z, teilnehmer, schuss) + QStringLiteral(": vorher ") +
                         SchussWerte(vorher));
}

// Written without a sync of its own. The text must be the one given to Gespeichert, because the
// replay takes a record as acknowledged only when both escaped texts are equal.
bool Schussjournal::Quittiert(const QString& maschine, const QString& text) {
    return Schreiben(QStringLiteral("QUITTIERT"), maschine, JournalText(text), false);
}

// The checkpoint from which the replay starts, so it belongs after the working file has been
// saved; written earlier, it would hide shots that the file does not hold. If the unsynced line is
// lost, the replay starts at an older checkpoint and leaves slots that already hold the new value.
bool Schussjournal::Gesichert() {
    return Schreiben(QStringLiteral("GESICHERT"), QStringLiteral("-"),
                     QStringLiteral("Finaldat.int"), false);
}

// ---- replay

namespace {

// A slot as read from a line, with both indexes counted from 0 and the name still to be compared
// with the state.
struct Slotangabe {
    int teilnehmer = -1;
    int schuss = -1;
    QString name;
};

std::optional<int> Zahl(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Turns the printed slot back into indexes: "Tln 2", "E 3" gives participant 1, shot 2, and "S 1"
// gives shot FinalschussAnzahl, the first after the final shots. The separate limit for E keeps a
// number beyond the final shots from landing in a shoot-off column. The participant is checked
// only against the array size here; the caller compares with the number taking part.
std::optional<Slotangabe> SlotLesen(const QString& tln, const QString& name, const QString& art,
                                    const QString& nr) {
    const auto t = Zahl(tln);
    const auto n = Zahl(nr);
    if (!t || !n || *t < 1 || *t > MaxTeilnehmer || *n < 1) return std::nullopt;
    const int schuss = art == QLatin1String("E") ? *n - 1 : FinalschussAnzahl + *n - 1;
    if ((art == QLatin1String("E") && *n > FinalschussAnzahl) || schuss >= SchussAnzahl)
        return std::nullopt;
    return Slotangabe{*t - 1, schuss, name};
}

// Reads four consecutive groups starting at erstes. The pattern guarantees digits but not their
// range, so a number too large for int fails here. Lage is limited to 0..255 because it is stored
// in a uint8_t, where 256 would turn into 0.
std::optional<TSchuss> WerteLesen(const QRegularExpressionMatch& m, int erstes) {
    const auto r = Zahl(m.captured(erstes));
    const auto x = Zahl(m.captured(erstes + 1));
    const auto y = Zahl(m.captured(erstes + 2));
    const auto l = Zahl(m.captured(erstes + 3));
    if (!r || !x || !y || !l || *l < 0 || *l > 255) return std::nullopt;
    TSchuss s{};
    s.Ringe = *r;
    s.X = *x;
    s.Y = *y;
    s.LageGueltig = static_cast<uint8_t>(*l);
    return s;
}

// Compares just the four values a journal line carries, since nothing else could be checked
// against it.
bool Gleich(const TSchuss& a, const TSchuss& b) {
    return a.Ringe == b.Ringe && a.X == b.X && a.Y == b.Y && a.LageGueltig == b.LageGueltig;
}

} // namespace

Nachtrag JournalNachtragen(Zustand& z, const QByteArray& journal) {
    static const QString werte = QStringLiteral("Ringe (-?\\d+) X (-?\\d+) Y (-?\\d+) Lage (\\d+)");
    // Groups: 1 text, 2 to 5 slot, 6 to 9 new values, 10 to 13 old values, 14 replacement mark, 16
    // final. The code below uses these numbers, so a new group shifts them. The name is matched
    // greedily, so it may contain brackets itself.
    static const QRegularExpression schussMuster(
        QStringLiteral("^(\"[^\"]*\") -> Tln (\\d+) \\((.*)\\) ([ES]) (\\d+): ") + werte +
        QStringLiteral("; vorher ") + werte +
        QStringLiteral("(; Maschinenschuss ersetzt)?(; Finale (\"[^\"]*\"))?$"));
    static const QRegularExpression loeschMuster(
        QStringLiteral("^Tln (\\d+) \\((.*)\\) ([ES]) (\\d+): vorher ") + werte +
        QStringLiteral("$"));
    static const QRegularExpression textMuster(QStringLiteral("^(\"[^\"]*\")"));

    Nachtrag n;
    const QList<QByteArray> zeilen = journal.split('\n');
    // The last element is what follows the last newline: empty, or a line cut in the middle.
    const qsizetype anzahl = zeilen.size();
    // Without a checkpoint this stays 0 and the whole journal is replayed. A received text cannot
    // pass for a checkpoint, because JournalText escapes its tabs.
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < anzahl; ++i)
        if (zeilen[i].contains("\tGESICHERT\t")) anfang = i + 1;

    // Limits the count to the array, so that a check against tln also protects the index into
    // Teilnehmer.
    const int tln = std::clamp(z.TeilnehmerAnzahl, 0, MaxTeilnehmer);
    const QString finale = JournalText(TextLesen(z.Konfiguration.Finaldatei));
    auto ablehnen = [&](qsizetype i, const QString& grund) {
        n.abgelehnt << QStringLiteral("Zeile %1: %2").arg(i + 1).arg(grund);
    };
    // Starting at anfang would lose records that were stored before the checkpoint but never
    // acknowledged.
    for (qsizetype i = 0; i < anzahl; ++i) {
        const QByteArray& roh = zeilen[i];
        if (roh.isEmpty()) continue;
        const bool nachtragen = i >= anfang;
        // An intact journal ends in an empty element, which was skipped above. Whatever arrives
        // here has no newline and is not applied, even if it looks complete.
        if (i == anzahl - 1) {
            if (nachtragen) ablehnen(i, QStringLiteral("abgeschnitten"));
            break;
        }
        const QStringList teile = QString::fromUtf8(roh).split(QLatin1Char('\t'));
        const bool form = teile.size() == 4 &&
                          QDateTime::fromString(teile[0], kZeitformat).isValid() &&
                          !teile[1].isEmpty() && !teile[2].isEmpty();
        if (!form) {
            if (nachtragen) ablehnen(i, QStringLiteral("unlesbar"));
            continue;
        }
        const QString& maschine = teile[1];
        const QString& ereignis = teile[2];
        const QString& inhalt = teile[3];
        // Later lines overwrite earlier ones, so the last text remains. Repeats count too, since
        // they were received just as well.
        if (maschine == MaschinenName(0) &&
            (ereignis == QLatin1String("SCHUSS") || ereignis == QLatin1String("WIEDERHOLUNG"))) {
            if (const auto m = textMuster.match(inhalt); m.hasMatch()) {
                if (const auto text = JournalTextLesen(m.captured(1))) {
                    n.rm3Zeile = *text;
                    n.rm3Zeit = QDateTime::fromString(teile[0], kZeitformat);
                }
            }
        }
        if (ereignis == QLatin1String("QUITTIERT")) {
            const auto m = textMuster.match(inhalt);
            // Only the acknowledgement of the latest stored record closes it. One with a different
            // text leaves the entry open.
            if (m.hasMatch() && n.offen.value(maschine) == m.captured(1)) n.offen.remove(maschine);
            continue;
        }
        if (ereignis == QLatin1String("GELOESCHT")) {
            if (!nachtragen) continue;
            n.gelesen = true;
            const auto m = loeschMuster.match(inhalt);
            const auto slot =
                m.hasMatch() ? SlotLesen(m.captured(1), m.captured(2), m.captured(3), m.captured(4))
                             : std::nullopt;
            const auto vorher = m.hasMatch() ? WerteLesen(m, 5) : std::nullopt;
            if (!slot || !vorher) {
                ablehnen(i, QStringLiteral("unlesbar"));
                continue;
            }
            // The count is tested first, so the name is only read for a participant who takes
            // part. A different name means that the slot now belongs to someone else.
            if (slot->teilnehmer >= tln ||
                TextLesen(z.WettkampfDaten.Teilnehmer[slot->teilnehmer].Name) != slot->name) {
                ablehnen(i, QStringLiteral("anderes Finale"));
                continue;
            }
            // A slot that holds anything else was typed in since: the operator's value stays,
            // and nothing needs telling.
            TSchuss& ziel = z.WettkampfDaten.Teilnehmer[slot->teilnehmer].Schuss[slot->schuss];
            if (Gleich(ziel, vorher.value_or(TSchuss{}))) {
                ziel.Ringe = 0;
                ziel.X = 0;
                ziel.Y = 0;
                ziel.LageGueltig = 0;
                ++n.geloescht;
            }
            continue;
        }
        if (ereignis != QLatin1String("SCHUSS")) continue;
        const auto m = schussMuster.match(inhalt);
        // A shot of the elimination final (slot "Schuss 16" or "St16/1"): its own file stores
        // it before the machine is told, so there is nothing to replay; the record counts for
        // the repeat rule all the same.
        static const QRegularExpression ausscheidungMuster(
            QStringLiteral("^(\"[^\"]*\") -> Tln \\d+ \\(.*\\) (Schuss \\d+|St\\d+/\\d+): "));
        // Only the repeat rule is served here; a line that fits neither pattern goes on and is
        // refused below if it lies after the checkpoint.
        if (!m.hasMatch()) {
            if (const auto a = ausscheidungMuster.match(inhalt); a.hasMatch()) {
                n.offen.insert(maschine, a.captured(1));
                continue;
            }
        }
        const auto slot =
            m.hasMatch() ? SlotLesen(m.captured(2), m.captured(3), m.captured(4), m.captured(5))
                         : std::nullopt;
        const auto nachher = m.hasMatch() ? WerteLesen(m, 6) : std::nullopt;
        const auto vorher = m.hasMatch() ? WerteLesen(m, 10) : std::nullopt;
        if (!slot || !nachher || !vorher) {
            // A broken line before the checkpoint is passed over silently, since the working file
            // already covers it.
            if (nachtragen) {
                n.gelesen = true;
                ablehnen(i, QStringLiteral("unlesbar"));
            }
            continue;
        }
        const TSchuss neu = nachher.value_or(TSchuss{});
        const TSchuss alt = vorher.value_or(TSchuss{});
        // Comes before the tests below, so a shot counts as unacknowledged whether or not it is
        // replayed. A machine has one entry, and a newer record replaces the older.
        n.offen.insert(maschine, m.captured(1));
        // A line of an earlier version of the program names no final; it is not replayed.
        if (!nachtragen || !m.hasCaptured(16)) continue;
        n.gelesen = true;
        // Both sides are in JournalText form, quotes included, so they can be compared without
        // decoding.
        if (m.captured(16) != finale || slot->teilnehmer >= tln ||
            TextLesen(z.WettkampfDaten.Teilnehmer[slot->teilnehmer].Name) != slot->name) {
            ablehnen(i, QStringLiteral("anderes Finale"));
            continue;
        }
        TSchuss& ziel = z.WettkampfDaten.Teilnehmer[slot->teilnehmer].Schuss[slot->schuss];
        if (Gleich(ziel, neu)) continue; // the working file has it
        // The slot holds neither the new nor the old value, so something else was entered after
        // the line was written. That value stays, and the operator is told.
        if (!Gleich(ziel, alt)) {
            ablehnen(i, QStringLiteral("%1 inzwischen anders belegt")
                            .arg(SlotText(z, slot->teilnehmer, slot->schuss)));
            continue;
        }
        Speicherung s;
        s.gespeichert = true;
        s.teilnehmer = slot->teilnehmer;
        s.schuss = slot->schuss;
        // Taken before the assignments below overwrite the slot.
        s.vorher = ziel;
        ziel.Ringe = neu.Ringe;
        ziel.X = neu.X;
        ziel.Y = neu.Y;
        ziel.LageGueltig = neu.LageGueltig;
        s.nachher = ziel;
        s.maschinenschussErsetzt = m.hasCaptured(14);
        n.uebernommen.append(s);
    }
    return n;
}

// Builds up to three paragraphs: shots taken over, deletions, refused lines. With none of them the
// result is empty, so the caller can test for that.
QString NachtragMeldung(const Zustand& z, const Nachtrag& n) {
    QStringList teile;
    if (!n.uebernommen.isEmpty()) {
        QStringList schuesse;
        // Ring values are hundredths and are shown with one decimal and a comma: 1040 becomes
        // "10,4".
        for (const Speicherung& s : n.uebernommen)
            schuesse << QStringLiteral("%1: %2").arg(
                SlotText(z, s.teilnehmer, s.schuss),
                QString::number(s.nachher.Ringe / 100.0, 'f', 1)
                    .replace(QLatin1Char('.'), QLatin1Char(',')));
        // In the plural form the first arg fills %1 with the count and leaves %2 for the list; the
        // singular has only %1, which takes the list directly.
        teile << (n.uebernommen.size() == 1
                      ? QStringLiteral("1 Schuss aus dem Schussprotokoll übernommen: %1")
                      : QStringLiteral("%1 Schüsse aus dem Schussprotokoll übernommen: %2")
                            .arg(n.uebernommen.size()))
                     .arg(schuesse.join(QStringLiteral("; ")));
    }
    if (n.geloescht > 0)
        teile << QStringLiteral("%1 Löschung(en) aus dem Schussprotokoll übernommen.")
                     .arg(n.geloescht);
    if (!n.abgelehnt.isEmpty())
        teile << QStringLiteral("Nicht übernommen (Schussprotokoll %1):\n%2")
                     .arg(QStringLiteral("Finaldat.log"), n.abgelehnt.join(QLatin1Char('\n')));
    return teile.join(QStringLiteral("\n\n"));
}

} // namespace tarvik
