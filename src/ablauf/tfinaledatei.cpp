/*
 * Stores an elimination final in a SQLite database and keeps in stand a copy of what the file
 * holds. Opening checks the file's identity, version and integrity before Lesen fills a final,
 * which then becomes stand. Changes to an open file pass through Abgleichen: Normalform,
 * FinalePruefen, then Schreiben writes the rows that differ from stand in one transaction, and
 * stand moves on after the commit. Anlegen and KopieSpeichern build a complete file under a
 * temporary name and rename it over the target. The comparison is right only while stand equals
 * the file's content.
 */
#include "tfinaledatei.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

namespace tarvik {

namespace {

// What the reader accepts; the writer refuses anything beyond, so every file it writes can
// be read again.
constexpr int kMaxSchuesse = 60;
// Counted per finalist and per elimination point, not over the whole final.
constexpr int kMaxStechschuesse = 100;
constexpr int kMaxTeilnehmer = 100;
// Counted per finalist. Lesen multiplies it by the number of finalists to bound its query.
constexpr int kMaxAbzuege = 50;
constexpr int32_t kMaxRinge = 1090;   // 10.9 in hundredths
constexpr int32_t kMaxAbzug = 100000; // 1000 rings
constexpr int kMaxSekunden = 24 * 3600;
// Length in QString units (UTF-16), applied to each text on its own by both the checks and the
// reader.
constexpr int kMaxText = 1000;

// Schreiben inserts without naming columns, so the order of the columns here must match the order
// of its bound values. Numbering differs between tables: teilnehmer.pos and stechschuss.nr count
// from 0, schuss.nr and abschnitt.nr from 1. The column teilnehmer in the last three tables holds
// teilnehmer.pos, not the start number. Anlegen cuts this text at every semicolon, so none may
// stand inside a statement.
const char kSchema[] = R"(
CREATE TABLE tarvik (schluessel TEXT PRIMARY KEY, wert TEXT NOT NULL);
CREATE TABLE finale (id INTEGER PRIMARY KEY CHECK (id = 1), art INTEGER NOT NULL,
  disziplin TEXT NOT NULL, bezeichnung TEXT NOT NULL, kopfzeile1 TEXT NOT NULL,
  kopfzeile2 TEXT NOT NULL, kopfzeile3 TEXT NOT NULL, kopfzeile4 TEXT NOT NULL);
CREATE TABLE ablauf (id INTEGER PRIMARY KEY CHECK (id = 1), schuesse INTEGER NOT NULL,
  stechschuesse INTEGER NOT NULL, mit_vorkampf INTEGER NOT NULL, zehntel INTEGER NOT NULL,
  vorbereitung_s INTEGER NOT NULL, stechschuss_s INTEGER NOT NULL,
  max_teilnehmer INTEGER NOT NULL);
CREATE TABLE abschnitt (nr INTEGER PRIMARY KEY, erster INTEGER NOT NULL,
  letzter INTEGER NOT NULL, sekunden INTEGER NOT NULL);
CREATE TABLE ausscheidung (punkt INTEGER PRIMARY KEY);
CREATE TABLE teilnehmer (pos INTEGER PRIMARY KEY, startnr INTEGER NOT NULL, name TEXT NOT NULL,
  verein TEXT NOT NULL, vorkampf INTEGER NOT NULL, scheibentyp INTEGER NOT NULL);
CREATE TABLE schuss (teilnehmer INTEGER NOT NULL, nr INTEGER NOT NULL, ringe INTEGER NOT NULL,
  x INTEGER NOT NULL, y INTEGER NOT NULL, lage INTEGER NOT NULL, quelle TEXT NOT NULL,
  zeit TEXT, ersetzt INTEGER NOT NULL, PRIMARY KEY (teilnehmer, nr)) WITHOUT ROWID;
CREATE TABLE stechschuss (teilnehmer INTEGER NOT NULL, punkt INTEGER NOT NULL,
  nr INTEGER NOT NULL, ringe INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL,
  lage INTEGER NOT NULL, quelle TEXT NOT NULL, zeit TEXT, ersetzt INTEGER NOT NULL,
  PRIMARY KEY (teilnehmer, punkt, nr)) WITHOUT ROWID;
CREATE TABLE abzug (teilnehmer INTEGER NOT NULL, lfd INTEGER NOT NULL, schuss INTEGER NOT NULL,
  ringe INTEGER NOT NULL, grund TEXT NOT NULL, PRIMARY KEY (teilnehmer, lfd)) WITHOUT ROWID;
)";

// Counts the connection names handed out in this process. Its current value also goes into the
// names of temporary files.
QAtomicInt g_verbindungen;

// Qt keeps connections in a registry by name, and adding one under a name in use would replace the
// other. The atomic increment gives two callers different names even when they run at the same
// time.
QString Verbindungsname() {
    return QStringLiteral("tarvik-tfinale-%1").arg(g_verbindungen.fetchAndAddRelaxed(1));
}

// A text for a NOT NULL column: Qt binds a null QString as NULL.
QString T(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

// UTC with milliseconds, so the stored text does not depend on the computer's time zone. An
// invalid time gives a null string; Schreiben stores NULL in that case.
QString ZeitText(const QDateTime& t) {
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime ZeitAusText(const QString& s) {
    if (s.isEmpty()) return {};
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    // Text that cannot be parsed yields an invalid time, so a shot with an unreadable time is
    // still loaded, just without its time.
    return t.isValid() ? t.toUTC() : QDateTime();
}

// Decides whether Schreiben touches a shot's row. Qt treats a null and an empty QString as equal
// and compares QDateTime values as instants, so neither a missing source text nor another time
// zone counts as a change.
bool SchussGleich(const AFSchuss& a, const AFSchuss& b) {
    if (a.Ringe != b.Ringe) return false;
    if (!a.Abgegeben()) return true; // nothing else of a shot not fired is kept
    return a.X == b.X && a.Y == b.Y && a.LageGueltig == b.LageGueltig && a.Quelle == b.Quelle &&
           a.Zeit == b.Zeit && a.Ersetzt == b.Ersetzt;
}

// Covers what the tables ablauf, abschnitt and ausscheidung hold. Disziplin and Bezeichnung are
// left to KopfGleich because they are stored in the table finale, as is Art. A field added to
// those three tables has to be compared here too, or a change to it alone would not be written.
bool KursGleich(const Ablauf& a, const Ablauf& b) {
    if (a.Art != b.Art || a.Schuesse != b.Schuesse || a.Stechschuesse != b.Stechschuesse ||
        a.MitVorkampf != b.MitVorkampf || a.Zehntel != b.Zehntel ||
        a.VorbereitungSekunden != b.VorbereitungSekunden ||
        a.StechschussSekunden != b.StechschussSekunden || a.MaxTeilnehmer != b.MaxTeilnehmer ||
        a.Ausscheidungen != b.Ausscheidungen || a.Abschnitte.size() != b.Abschnitte.size())
        return false;
    for (size_t i = 0; i < a.Abschnitte.size(); ++i) {
        const Abschnitt& x = a.Abschnitte[i];
        const Abschnitt& y = b.Abschnitte[i];
        if (x.ErsterSchuss != y.ErsterSchuss || x.LetzterSchuss != y.LetzterSchuss ||
            x.Sekunden != y.Sekunden)
            return false;
    }
    return true;
}

bool KopfGleich(const Ausscheidungsfinale& a, const Ausscheidungsfinale& b) {
    return a.Kopfzeilen == b.Kopfzeilen && a.Kurs.Art == b.Kurs.Art &&
           a.Kurs.Disziplin == b.Kurs.Disziplin && a.Kurs.Bezeichnung == b.Kurs.Bezeichnung;
}

// Compares the columns of the table teilnehmer only; shots, shoot-off shots and deductions have
// tables of their own and are compared separately.
bool PersonGleich(const AFTeilnehmer& a, const AFTeilnehmer& b) {
    return a.StartNr == b.StartNr && a.Name == b.Name && a.Verein == b.Verein &&
           a.Vorkampf == b.Vorkampf && a.Scheibentyp == b.Scheibentyp;
}

// Order matters: the same deductions in another sequence count as different, because lfd stores
// their position.
bool AbzuegeGleich(const std::vector<AFAbzug>& a, const std::vector<AFAbzug>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Schuss != b[i].Schuss || a[i].Ringe != b[i].Ringe || a[i].Grund != b[i].Grund)
            return false;
    return true;
}

// The shape a final has after a round trip through the file: every finalist with exactly
// Kurs.Schuesse shots, nothing but the value of a shot not fired, no trailing empty
// shoot-off shots, no empty shoot-off lists.
void Normalform(Ausscheidungsfinale& f) {
    f.Ausrichten();
    auto leeren = [](AFSchuss& s) {
        // Any negative ring value counts as not fired, so the whole shot falls back to its
        // defaults, and with it a leftover position, source or time.
        if (!s.Abgegeben()) s = AFSchuss{};
        if (s.Zeit.isValid()) s.Zeit = s.Zeit.toUTC();
    };
    for (AFTeilnehmer& t : f.Teilnehmer) {
        for (AFSchuss& s : t.Schuesse)
            leeren(s);
        for (auto it = t.Stechschuesse.begin(); it != t.Stechschuesse.end();) {
            auto& liste = it->second;
            for (AFSchuss& s : liste)
                leeren(s);
            // Only the end is trimmed. A list of 1040, not fired, 1010, not fired keeps three
            // entries, because the gap in the middle fixes the index of the shot after it.
            while (!liste.empty() && !liste.back().Abgegeben())
                liste.pop_back();
            // erase returns the iterator after the removed entry; advancing the erased one would
            // be invalid. That is why the loop header has no increment.
            it = liste.empty() ? t.Stechschuesse.erase(it) : std::next(it);
        }
    }
}

// Returns an empty string when the course is acceptable, otherwise the reason. Writer and reader
// both call it, so they hold a course to the same rules.
QString KursPruefen(const Ablauf& k) {
    if (k.Art != FinalArt::Ausscheidung) return QStringLiteral("keine Ausscheidungsfinale");
    if (k.Schuesse < 1 || k.Schuesse > kMaxSchuesse)
        return QStringLiteral("Schusszahl %1 außerhalb 1..%2").arg(k.Schuesse).arg(kMaxSchuesse);
    if (k.Stechschuesse < 0 || k.Stechschuesse > kMaxStechschuesse)
        return QStringLiteral("Stechschusszahl %1").arg(k.Stechschuesse);
    if (k.MaxTeilnehmer < 1 || k.MaxTeilnehmer > kMaxTeilnehmer)
        return QStringLiteral("Teilnehmerzahl %1").arg(k.MaxTeilnehmer);
    for (int s : {k.VorbereitungSekunden, k.StechschussSekunden})
        if (s < 0 || s > kMaxSekunden) return QStringLiteral("Zeit %1 s").arg(s);
    // The next shot a stretch has to begin with. For {1, 5}, {6, 10}, {11, 11} it runs 1, 6, 11,
    // 12; a gap or an overlap shows up as a first shot that differs from it.
    int naechster = 1;
    for (const Abschnitt& a : k.Abschnitte) {
        if (a.ErsterSchuss != naechster || a.LetzterSchuss < a.ErsterSchuss || a.Sekunden < 0 ||
            a.Sekunden > kMaxSekunden)
            return QStringLiteral("Abschnitt ab Schuss %1").arg(a.ErsterSchuss);
        naechster = a.LetzterSchuss + 1;
    }
    // After the last stretch the counter must stand one past the last shot, 25 for a course of 24.
    // This also refuses an empty list of stretches, which leaves it at 1.
    if (naechster != k.Schuesse + 1)
        return QStringLiteral("die Abschnitte decken nicht die Schüsse 1..%1").arg(k.Schuesse);
    // The last two always fire the last shot: a larger field would leave places undecided.
    if (k.MaxTeilnehmer > static_cast<int>(k.Ausscheidungen.size()) + 2)
        return QStringLiteral("%1 Teilnehmer bei %2 Ausscheidungen")
            .arg(k.MaxTeilnehmer)
            .arg(k.Ausscheidungen.size());
    int vorher = 0;
    for (int p : k.Ausscheidungen) {
        // Points must rise strictly and lie before the last shot. The number of the last shot is
        // reserved as the key of the shoot-off for gold, so it cannot also be an elimination
        // point.
        if (p <= vorher || p >= k.Schuesse)
            return QStringLiteral("Ausscheidung nach Schuss %1").arg(p);
        vorher = p;
    }
    for (const QString* t : {&k.Disziplin, &k.Bezeichnung})
        if (t->size() > kMaxText) return QStringLiteral("zu langer Text");
    return {};
}

// Returns an empty string when the shot can be stored. A shot not fired passes only with exactly
// KeinWert as its value.
QString SchussPruefen(const AFSchuss& s) {
    if (!s.Abgegeben())
        return s.Ringe == KeinWert ? QString() : QStringLiteral("Ringwert %1").arg(s.Ringe);
    if (s.Ringe > kMaxRinge) return QStringLiteral("Ringwert %1").arg(s.Ringe);
    // KeinWert is allowed here and means that the shot replaced no earlier value.
    if (s.Ersetzt < KeinWert || s.Ersetzt > kMaxRinge)
        return QStringLiteral("ersetzter Ringwert %1").arg(s.Ersetzt);
    if (s.Quelle.size() > kMaxText) return QStringLiteral("zu langer Text");
    return {};
}

// Empty when f can be written and read back; otherwise what is wrong.
QString FinalePruefen(const Ausscheidungsfinale& f) {
    // The course comes first because the checks below use its number of shots, its elimination
    // points and its largest field as limits.
    if (QString k = KursPruefen(f.Kurs); !k.isEmpty()) return k;
    for (const QString& z : f.Kopfzeilen)
        if (z.size() > kMaxText) return QStringLiteral("zu lange Kopfzeile");
    if (f.Anzahl() > f.Kurs.MaxTeilnehmer)
        return QStringLiteral("%1 Teilnehmer (höchstens %2)")
            .arg(f.Anzahl())
            .arg(f.Kurs.MaxTeilnehmer);
    // The keys a shoot-off may have: the elimination points and, for gold, the last shot. For the
    // presets these are 12, 14, 16, 18, 20, 22 and 24.
    std::vector<int> punkte = f.Kurs.Ausscheidungen;
    punkte.push_back(f.Kurs.Schuesse);
    for (const AFTeilnehmer& t : f.Teilnehmer) {
        if (t.Name.size() > kMaxText || t.Verein.size() > kMaxText)
            return QStringLiteral("zu langer Name");
        if (t.Scheibentyp < 0 || t.Scheibentyp > 1)
            return QStringLiteral("Scheibentyp %1").arg(t.Scheibentyp);
        const int n = std::min<int>(static_cast<int>(t.Schuesse.size()), f.Kurs.Schuesse);
        for (int i = 0; i < n; ++i)
            if (QString s = SchussPruefen(t.Schuesse[static_cast<size_t>(i)]); !s.isEmpty())
                return QStringLiteral("Startnummer %1, Schuss %2: %3")
                    .arg(t.StartNr)
                    .arg(i + 1)
                    .arg(s);
        for (const auto& [punkt, liste] : t.Stechschuesse) {
            if (std::find(punkte.begin(), punkte.end(), punkt) == punkte.end() && !liste.empty())
                return QStringLiteral("Stechen nach Schuss %1").arg(punkt);
            if (static_cast<int>(liste.size()) > kMaxStechschuesse)
                return QStringLiteral("%1 Stechschüsse").arg(liste.size());
            for (const AFSchuss& s : liste)
                if (QString e = SchussPruefen(s); !e.isEmpty())
                    return QStringLiteral("Startnummer %1, Stechschuss: %2").arg(t.StartNr).arg(e);
        }
        if (static_cast<int>(t.Abzuege.size()) > kMaxAbzuege)
            return QStringLiteral("zu viele Abzüge");
        for (const AFAbzug& a : t.Abzuege)
            if (a.Schuss < 1 || a.Schuss > f.Kurs.Schuesse || a.Ringe < 0 || a.Ringe > kMaxAbzug ||
                a.Grund.size() > kMaxText)
                return QStringLiteral("Startnummer %1: Abzug bei Schuss %2")
                    .arg(t.StartNr)
                    .arg(a.Schuss);
    }
    return {};
}

// Makes a file's new name and content durable: the file's data, then its directory entry.
bool DateiSpuelen(const QString& pfad) {
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // fsync works on the file and not just on what this descriptor wrote, so it also covers data
    // written earlier through SQLite's own descriptor.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename is durable only once the directory holding the name has been synced. Nothing is
// reported on failure, since the new file is already in place when this runs.
void OrdnerSpuelen(const QString& pfad) {
    const QByteArray ordner = QFile::encodeName(QFileInfo(pfad).absolutePath());
    const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

void Entfernen(const QString& pfad) {
    (void)std::remove(QFile::encodeName(pfad).constData());
}

// A database's own file and what SQLite keeps beside it.
void MitBeiwerkEntfernen(const QString& pfad) {
    // Used on temporary names before building and after a failure. Files that do not exist are no
    // error here, as the result of the removal is ignored.
    Entfernen(pfad);
    Entfernen(pfad + QStringLiteral("-wal"));
    Entfernen(pfad + QStringLiteral("-shm"));
    Entfernen(pfad + QStringLiteral("-journal"));
}

// Puts fertig (a complete database without a WAL) in place of ziel. The old WAL and index of
// ziel go first: SQLite would otherwise apply the old file's log to the new one.
bool AnStelleVon(const QString& fertig, const QString& ziel, QString* grund) {
    // The data must reach the disk before the rename. In the other order a power cut could leave
    // the final name pointing at incomplete content. On failure fertig is left to the caller to
    // remove.
    if (!DateiSpuelen(fertig)) {
        *grund = QStringLiteral("die Datei kann nicht auf den Datenträger geschrieben werden");
        return false;
    }
    Entfernen(ziel + QStringLiteral("-wal"));
    Entfernen(ziel + QStringLiteral("-shm"));
    // rename replaces an existing target in one step, so a program opening ziel finds either the
    // old file or the new one. It needs both names on one file system, which the callers ensure by
    // forming the temporary name from the target's own path.
    if (std::rename(QFile::encodeName(fertig).constData(), QFile::encodeName(ziel).constData()) !=
        0) {
        *grund = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    OrdnerSpuelen(ziel);
    return true;
}

} // namespace

bool IstTFinaleName(const QString& pfad) {
    return pfad.endsWith(QLatin1String(".tfinale"), Qt::CaseInsensitive);
}

namespace detail {
// One SQLite connection together with the final last read from or committed to its file. A name
// that is not empty marks the connection as set up; Trennen clears it. Schreiben works from the
// difference between stand and the new final, so stand may change only together with the file.
struct TFinaleIntern {
    QString name;
    QString pfad;
    QSqlDatabase db;
    Ausscheidungsfinale stand;
    dev_t geraet = 0; // the open file, to notice it being replaced under its name
    ino_t knoten = 0;

    ~TFinaleIntern() { Trennen(); }

    bool Verbinden(const QString& datei, bool nurLesen, QString* grund) {
        // Drops an earlier connection first, so one object never holds two. On every failure below
        // Trennen runs again and leaves the object closed.
        Trennen();
        name = Verbindungsname();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(datei);
        // A reader that finds the file busy (another process committing) waits briefly,
        // never for ever.
        db.setConnectOptions(nurLesen
                                 ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.isValid()) {
            *grund = QStringLiteral("der SQLite-Treiber von Qt (QSQLITE) fehlt");
            Trennen();
            return false;
        }
        if (!db.open()) {
            *grund = db.lastError().text();
            Trennen();
            return false;
        }
        return true;
    }

    // May be called repeatedly, since an empty name makes it return at once. The order counts: db
    // must let go of the connection before removeDatabase, because Qt regards a connection with a
    // live handle as still in use and warns about it.
    void Trennen() {
        if (name.isEmpty()) return;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }

    // Runs one statement; false with the driver's text in grund.
    bool Ausfuehren(const QString& sql, QString* grund) {
        QSqlQuery q(db);
        if (q.exec(sql)) return true;
        *grund = q.lastError().text();
        return false;
    }

    std::optional<qint64> Pragma(const QString& name) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA ") + name) || !q.next()) return std::nullopt;
        bool ok = false;
        const qint64 wert = q.value(0).toLongLong(&ok);
        if (!ok) return std::nullopt;
        return wert;
    }

    // Prepares a connection for writing and returns an empty string on success. Switching to WAL
    // changes the file, so OeffnenUndLesen calls this only after its checks and not at all for
    // reading.
    QString Einrichten() {
        QString grund;
        QSqlQuery q(db);
        // Every committed shot must survive a power cut: each commit syncs the log.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
            q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("der WAL-Modus lässt sich nicht einschalten");
        q.finish();
        if (!Ausfuehren(QStringLiteral("PRAGMA synchronous=FULL"), &grund)) return grund;
        // Nothing stored in a file may run as SQL of its own.
        (void)Ausfuehren(QStringLiteral("PRAGMA trusted_schema=OFF"), &grund);
        return {};
    }

    bool Lesen(Ausscheidungsfinale& f, QString* grund);
    bool Schreiben(const Ausscheidungsfinale* alt, const Ausscheidungsfinale& neu, QString* grund);
    bool InTransaktion(const std::function<bool(QString*)>& arbeit, QString* grund);
};
} // namespace detail

namespace {

// Reads one whole-number column within [min, max]; nullopt for anything else.
std::optional<qint64> Zahl(const QSqlQuery& q, int spalte, qint64 min, qint64 max) {
    const QVariant v = q.value(spalte);
    // SQLite columns are loosely typed: text or a blob can sit in a column declared INTEGER.
    // QVariant would turn the text "12" into 12, so such types are refused before the conversion.
    if (v.isNull() || v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    const qint64 wert = v.toLongLong(&ok);
    if (!ok || wert < min || wert > max) return std::nullopt;
    return wert;
}

// Reads one text column of at most kMaxText units; nullopt means unusable. NULL is accepted only
// with leerErlaubt and gives a null string, which the nullable column zeit relies on.
std::optional<QString> Text(const QSqlQuery& q, int spalte, bool leerErlaubt = false) {
    const QVariant v = q.value(spalte);
    if (v.isNull()) return leerErlaubt ? std::optional<QString>(QString()) : std::nullopt;
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    QString s = v.toString();
    if (s.size() > kMaxText) return std::nullopt;
    return s;
}

} // namespace

bool detail::TFinaleIntern::Lesen(Ausscheidungsfinale& f, QString* grund) {
    // Starts from a fresh final, so nothing of the caller's earlier content can mix with the rows.
    // When reading fails, f is left partly filled and must not be used.
    f = Ausscheidungsfinale{};
    auto kaputt = [grund](const QString& was) {
        *grund = was;
        return false;
    };
    // One query object serves all tables in turn. The tables are read in order of dependence: the
    // course first, as it sets the number of shots, then the finalists, then the rows that refer
    // to both.
    QSqlQuery q(db);
    q.setForwardOnly(true);

    if (!q.exec(QStringLiteral("SELECT art, disziplin, bezeichnung, kopfzeile1, kopfzeile2, "
                               "kopfzeile3, kopfzeile4 FROM finale WHERE id = 1")) ||
        !q.next())
        return kaputt(QStringLiteral("die Angaben zum Finale fehlen"));
    {
        const auto art = Zahl(q, 0, 0, 1);
        const auto diszi = Text(q, 1);
        const auto bez = Text(q, 2);
        if (!art || !diszi || !bez) return kaputt(QStringLiteral("die Angaben zum Finale"));
        if (*art != static_cast<int>(FinalArt::Ausscheidung))
            return kaputt(QStringLiteral("das Finale ist keine Ausscheidungsfinale"));
        // A new Ausscheidungsfinale already carries the LG10 course. Without this reset the rows
        // read below would be appended to its 16 stretches and six elimination points.
        f.Kurs = Ablauf{};
        f.Kurs.Art = FinalArt::Ausscheidung;
        f.Kurs.Disziplin = *diszi;
        f.Kurs.Bezeichnung = *bez;
        for (int i = 0; i < 4; ++i) {
            const auto z = Text(q, 3 + i);
            if (!z) return kaputt(QStringLiteral("die Kopfzeilen"));
            f.Kopfzeilen[static_cast<size_t>(i)] = *z;
        }
    }
    q.finish();

    if (!q.exec(QStringLiteral("SELECT schuesse, stechschuesse, mit_vorkampf, zehntel, "
                               "vorbereitung_s, stechschuss_s, max_teilnehmer FROM ablauf "
                               "WHERE id = 1")) ||
        !q.next())
        return kaputt(QStringLiteral("der Ablauf fehlt"));
    {
        const auto schuesse = Zahl(q, 0, 1, kMaxSchuesse);
        const auto stech = Zahl(q, 1, 0, kMaxStechschuesse);
        const auto vorkampf = Zahl(q, 2, 0, 1);
        const auto zehntel = Zahl(q, 3, 0, 1);
        const auto vorb = Zahl(q, 4, 0, kMaxSekunden);
        const auto stechzeit = Zahl(q, 5, 0, kMaxSekunden);
        const auto maxt = Zahl(q, 6, 1, kMaxTeilnehmer);
        if (!schuesse || !stech || !vorkampf || !zehntel || !vorb || !stechzeit || !maxt)
            return kaputt(QStringLiteral("der Ablauf"));
        f.Kurs.Schuesse = static_cast<int>(*schuesse);
        f.Kurs.Stechschuesse = static_cast<int>(*stech);
        f.Kurs.MitVorkampf = *vorkampf != 0;
        f.Kurs.Zehntel = *zehntel != 0;
        f.Kurs.VorbereitungSekunden = static_cast<int>(*vorb);
        f.Kurs.StechschussSekunden = static_cast<int>(*stechzeit);
        f.Kurs.MaxTeilnehmer = static_cast<int>(*maxt);
    }
    q.finish();

    // Each limit is one row above what a valid file can hold. An overfull table therefore delivers
    // one row too many and fails a check instead of being cut off unnoticed, while the number of
    // rows read stays bounded.
    const QString grenze = QStringLiteral(" LIMIT %1");
    if (!q.exec(QStringLiteral("SELECT erster, letzter, sekunden FROM abschnitt ORDER BY nr") +
                grenze.arg(kMaxSchuesse + 1)))
        return kaputt(QStringLiteral("die Abschnitte"));
    while (q.next()) {
        const auto erster = Zahl(q, 0, 1, kMaxSchuesse);
        const auto letzter = Zahl(q, 1, 1, kMaxSchuesse);
        const auto sek = Zahl(q, 2, 0, kMaxSekunden);
        if (!erster || !letzter || !sek) return kaputt(QStringLiteral("die Abschnitte"));
        f.Kurs.Abschnitte.push_back(
            {static_cast<int>(*erster), static_cast<int>(*letzter), static_cast<int>(*sek)});
    }
    q.finish();
    if (!q.exec(QStringLiteral("SELECT punkt FROM ausscheidung ORDER BY punkt") +
                grenze.arg(kMaxSchuesse + 1)))
        return kaputt(QStringLiteral("die Ausscheidungen"));
    while (q.next()) {
        const auto p = Zahl(q, 0, 1, kMaxSchuesse);
        if (!p) return kaputt(QStringLiteral("die Ausscheidungen"));
        f.Kurs.Ausscheidungen.push_back(static_cast<int>(*p));
    }
    q.finish();
    // The columns were checked one by one; this checks how they fit together, for example that the
    // stretches cover all shots. From here on the course can be relied on for sizes and indexes.
    if (QString k = KursPruefen(f.Kurs); !k.isEmpty())
        return kaputt(QStringLiteral("Ablauf: ") + k);
    const int schuesse = f.Kurs.Schuesse;

    if (!q.exec(QStringLiteral("SELECT pos, startnr, name, verein, vorkampf, scheibentyp FROM "
                               "teilnehmer ORDER BY pos") +
                grenze.arg(kMaxTeilnehmer + 1)))
        return kaputt(QStringLiteral("die Teilnehmer"));
    while (q.next()) {
        const auto pos = Zahl(q, 0, 0, kMaxTeilnehmer - 1);
        const auto startnr = Zahl(q, 1, INT32_MIN, INT32_MAX);
        const auto name = Text(q, 2);
        const auto verein = Text(q, 3);
        const auto vorkampf = Zahl(q, 4, INT32_MIN, INT32_MAX);
        const auto typ = Zahl(q, 5, 0, 1);
        // Positions must run 0, 1, 2 and so on without a gap, so that a position equals the index
        // in f.Teilnehmer. The tables below refer to finalists by this number.
        if (!pos || *pos != f.Anzahl() || !startnr || !name || !verein || !vorkampf || !typ)
            return kaputt(QStringLiteral("die Teilnehmer"));
        AFTeilnehmer t;
        t.StartNr = static_cast<int32_t>(*startnr);
        t.Name = *name;
        t.Verein = *verein;
        t.Vorkampf = static_cast<int32_t>(*vorkampf);
        t.Scheibentyp = static_cast<int8_t>(*typ);
        // Room for every shot, all not fired. Rows of the table schuss then fill single places,
        // and a shot without a row stays not fired.
        t.Schuesse.resize(static_cast<size_t>(schuesse));
        f.Teilnehmer.push_back(std::move(t));
    }
    q.finish();
    const int n = f.Anzahl();
    if (n > f.Kurs.MaxTeilnehmer)
        return kaputt(
            QStringLiteral("%1 Teilnehmer (höchstens %2)").arg(n).arg(f.Kurs.MaxTeilnehmer));

    // The columns a shot and a shoot-off shot share, from spalte on.
    auto schussLesen = [&](int spalte, AFSchuss& s) {
        // The lower bound is 0 and not KeinWert: a shot not fired has no row, so a stored row
        // always needs a real value.
        const auto ringe = Zahl(q, spalte, 0, kMaxRinge);
        const auto x = Zahl(q, spalte + 1, INT32_MIN, INT32_MAX);
        const auto y = Zahl(q, spalte + 2, INT32_MIN, INT32_MAX);
        const auto lage = Zahl(q, spalte + 3, 0, 1);
        const auto quelle = Text(q, spalte + 4);
        const auto zeit = Text(q, spalte + 5, true);
        const auto ersetzt = Zahl(q, spalte + 6, KeinWert, kMaxRinge);
        if (!ringe || !x || !y || !lage || !quelle || !zeit || !ersetzt) return false;
        s.Ringe = static_cast<int32_t>(*ringe);
        s.X = static_cast<int32_t>(*x);
        s.Y = static_cast<int32_t>(*y);
        s.LageGueltig = *lage != 0;
        s.Quelle = *quelle;
        s.Zeit = ZeitAusText(*zeit);
        s.Ersetzt = static_cast<int32_t>(*ersetzt);
        return true;
    };

    if (!q.exec(QStringLiteral("SELECT teilnehmer, nr, ringe, x, y, lage, quelle, zeit, ersetzt "
                               "FROM schuss ORDER BY teilnehmer, nr") +
                grenze.arg(n * schuesse + 1)))
        return kaputt(QStringLiteral("die Schüsse"));
    while (q.next()) {
        // The upper bound follows the finalists actually read. With none it is -1, so any row left
        // over is refused before it could index an empty vector.
        const auto t = Zahl(q, 0, 0, n - 1);
        const auto nr = Zahl(q, 1, 1, schuesse);
        if (!t || !nr) return kaputt(QStringLiteral("ein Schuss ohne Teilnehmer oder Nummer"));
        // nr counts from 1 and the vector from 0, so row 24 goes to index 23.
        AFSchuss& s = f.Teilnehmer[static_cast<size_t>(*t)].Schuesse[static_cast<size_t>(*nr - 1)];
        if (!schussLesen(2, s)) return kaputt(QStringLiteral("ein Schuss"));
    }
    q.finish();

    std::vector<int> punkte = f.Kurs.Ausscheidungen;
    punkte.push_back(schuesse);
    // An upper bound for the whole table. A full field of 8 with 7 possible points gives 8 * 7 *
    // 100 = 5600 rows, and the query asks for 5601.
    const qint64 hoechstensStech = qint64(n) * qint64(punkte.size()) * kMaxStechschuesse;
    if (!q.exec(QStringLiteral("SELECT teilnehmer, punkt, nr, ringe, x, y, lage, quelle, zeit, "
                               "ersetzt FROM stechschuss ORDER BY teilnehmer, punkt, nr") +
                grenze.arg(hoechstensStech + 1)))
        return kaputt(QStringLiteral("die Stechschüsse"));
    while (q.next()) {
        const auto t = Zahl(q, 0, 0, n - 1);
        const auto punkt = Zahl(q, 1, 1, schuesse);
        const auto nr = Zahl(q, 2, 0, kMaxStechschuesse - 1);
        if (!t || !punkt || !nr ||
            std::find(punkte.begin(), punkte.end(), static_cast<int>(*punkt)) == punkte.end())
            return kaputt(QStringLiteral("ein Stechschuss ohne Teilnehmer, Stechen oder Nummer"));
        auto& liste = f.Teilnehmer[static_cast<size_t>(*t)].Stechschuesse[static_cast<int>(*punkt)];
        // Here nr counts from 0. If the first row has nr 3, the list grows to four entries and the
        // first three stay not fired, so gaps survive being stored.
        if (liste.size() <= static_cast<size_t>(*nr)) liste.resize(static_cast<size_t>(*nr + 1));
        if (!schussLesen(3, liste[static_cast<size_t>(*nr)]))
            return kaputt(QStringLiteral("ein Stechschuss"));
    }
    q.finish();

    if (!q.exec(QStringLiteral("SELECT teilnehmer, schuss, ringe, grund FROM abzug ORDER BY "
                               "teilnehmer, lfd") +
                grenze.arg(qint64(n) * kMaxAbzuege + 1)))
        return kaputt(QStringLiteral("die Abzüge"));
    while (q.next()) {
        const auto t = Zahl(q, 0, 0, n - 1);
        const auto schuss = Zahl(q, 1, 1, schuesse);
        const auto ringe = Zahl(q, 2, 0, kMaxAbzug);
        const auto grund_ = Text(q, 3);
        if (!t || !schuss || !ringe || !grund_) return kaputt(QStringLiteral("ein Abzug"));
        auto& abzuege = f.Teilnehmer[static_cast<size_t>(*t)].Abzuege;
        // The column lfd is used only for sorting and may have gaps, so the limit per finalist is
        // checked on the list itself.
        if (static_cast<int>(abzuege.size()) >= kMaxAbzuege)
            return kaputt(QStringLiteral("die Abzüge"));
        abzuege.push_back({static_cast<int>(*schuss), static_cast<int32_t>(*ringe), *grund_});
    }
    q.finish();
    // Leaves the final in the shape Abgleichen gives to new states, so the later comparison finds
    // real changes only.
    Normalform(f);
    return true;
}

// Runs arbeit between BEGIN and COMMIT, so its statements take effect together or not at all.
// arbeit has to fill the reason itself when it returns false; here it is passed on unchanged.
bool detail::TFinaleIntern::InTransaktion(const std::function<bool(QString*)>& arbeit,
                                          QString* grund) {
    if (!db.transaction()) {
        *grund = db.lastError().text();
        return false;
    }
    if (!arbeit(grund)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *grund = db.lastError().text();
        // A commit that fails because the database is busy leaves the transaction open in SQLite.
        // Without the rollback the next attempt to begin one would fail.
        db.rollback();
        return false;
    }
    return true;
}

bool detail::TFinaleIntern::Schreiben(const Ausscheidungsfinale* alt,
                                      const Ausscheidungsfinale& neu, QString* grund) {
    // Writes what differs between alt and neu; a null alt writes everything, as a new file needs.
    // It opens no transaction itself and has to run inside InTransaktion, because a failure
    // halfway leaves the earlier statements executed. Finalists are matched by position and not by
    // start number, so removing the first one rewrites the rows of those who move up.
    QSqlQuery q(db);
    // Prepares, binds and runs one statement. The number and order of werte must match the
    // placeholders.
    auto ausf = [&](const QString& sql, const QVariantList& werte) {
        if (!q.prepare(sql)) {
            *grund = q.lastError().text();
            return false;
        }
        for (const QVariant& w : werte)
            q.addBindValue(w);
        if (q.exec()) return true;
        *grund = q.lastError().text();
        return false;
    };

    if (!alt || !KopfGleich(*alt, neu)) {
        if (!ausf(QStringLiteral("INSERT OR REPLACE INTO finale VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                  {static_cast<int>(neu.Kurs.Art), T(neu.Kurs.Disziplin), T(neu.Kurs.Bezeichnung),
                   T(neu.Kopfzeilen[0]), T(neu.Kopfzeilen[1]), T(neu.Kopfzeilen[2]),
                   T(neu.Kopfzeilen[3])}))
            return false;
    }
    // The stretches and elimination points are deleted and inserted again, as a shorter new list
    // would otherwise leave old rows behind. The table ablauf has a single row, which is replaced.
    if (!alt || !KursGleich(alt->Kurs, neu.Kurs)) {
        const Ablauf& k = neu.Kurs;
        if (!ausf(QStringLiteral("INSERT OR REPLACE INTO ablauf VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                  {k.Schuesse, k.Stechschuesse, int(k.MitVorkampf), int(k.Zehntel),
                   k.VorbereitungSekunden, k.StechschussSekunden, k.MaxTeilnehmer}) ||
            !ausf(QStringLiteral("DELETE FROM abschnitt"), {}) ||
            !ausf(QStringLiteral("DELETE FROM ausscheidung"), {}))
            return false;
        // Numbered from 1 in list order; Lesen sorts by this number to get the sequence back.
        for (size_t i = 0; i < k.Abschnitte.size(); ++i) {
            const Abschnitt& a = k.Abschnitte[i];
            if (!ausf(QStringLiteral("INSERT INTO abschnitt VALUES (?, ?, ?, ?)"),
                      {int(i + 1), a.ErsterSchuss, a.LetzterSchuss, a.Sekunden}))
                return false;
        }
        for (int p : k.Ausscheidungen)
            if (!ausf(QStringLiteral("INSERT INTO ausscheidung VALUES (?)"), {p})) return false;
    }

    auto schussSetzen = [&](const QString& tabelle, const QVariantList& schluessel,
                            const AFSchuss& s) {
        // A shot not fired is stored as the absence of its row, so taking back a shot deletes it.
        // schluessel must hold as many values as the condition has placeholders: two for schuss,
        // three for stechschuss.
        if (!s.Abgegeben()) {
            const QString wo = tabelle == QLatin1String("schuss")
                                   ? QStringLiteral("teilnehmer = ? AND nr = ?")
                                   : QStringLiteral("teilnehmer = ? AND punkt = ? AND nr = ?");
            return ausf(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabelle, wo), schluessel);
        }
        // The key columns come first, then the seven columns both tables share, in the order of
        // the schema. An invalid time is bound as a NULL of type string.
        QVariantList werte = schluessel;
        werte << s.Ringe << s.X << s.Y << int(s.LageGueltig) << T(s.Quelle)
              << (s.Zeit.isValid() ? QVariant(ZeitText(s.Zeit))
                                   : QVariant(QMetaType(QMetaType::QString)))
              << s.Ersetzt;
        // One placeholder per value: 2 + 7 = 9 for schuss and 3 + 7 = 10 for stechschuss.
        QString platz;
        for (qsizetype i = 0; i < werte.size(); ++i)
            platz += i ? QStringLiteral(", ?") : QStringLiteral("?");
        return ausf(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (%2)").arg(tabelle, platz),
                    werte);
    };

    static const AFSchuss leer;
    static const AFTeilnehmer niemand;
    const int altN = alt ? alt->Anzahl() : 0;
    for (int pos = 0; pos < neu.Anzahl(); ++pos) {
        const AFTeilnehmer& b = neu.Teilnehmer[static_cast<size_t>(pos)];
        const AFTeilnehmer& a = pos < altN ? alt->Teilnehmer[static_cast<size_t>(pos)] : niemand;
        // The position is tested as well because a new finalist whose fields all have their
        // default values would equal niemand and get no row.
        if (pos >= altN || !PersonGleich(a, b)) {
            if (!ausf(QStringLiteral("INSERT OR REPLACE INTO teilnehmer VALUES (?, ?, ?, ?, ?, ?)"),
                      {pos, b.StartNr, T(b.Name), T(b.Verein), b.Vorkampf, int(b.Scheibentyp)}))
                return false;
        }
        // Runs to the longer list. If the course shrinks from 24 to 20 shots, shots 21 to 24 are
        // compared with leer and their rows deleted if they had been fired.
        const size_t schuesse = std::max(a.Schuesse.size(), b.Schuesse.size());
        for (size_t i = 0; i < schuesse; ++i) {
            const AFSchuss& sa = i < a.Schuesse.size() ? a.Schuesse[i] : leer;
            const AFSchuss& sb = i < b.Schuesse.size() ? b.Schuesse[i] : leer;
            if (!SchussGleich(sa, sb) &&
                !schussSetzen(QStringLiteral("schuss"), {pos, int(i + 1)}, sb))
                return false;
        }
        // Collects the points of both sides, so that shoot-offs that exist only in the old state
        // are visited too and their rows removed. Sorting first is needed because unique drops
        // only neighbouring duplicates.
        std::vector<int> punkte;
        for (const auto& [p, l] : a.Stechschuesse)
            punkte.push_back(p);
        for (const auto& [p, l] : b.Stechschuesse)
            punkte.push_back(p);
        std::sort(punkte.begin(), punkte.end());
        punkte.erase(std::unique(punkte.begin(), punkte.end()), punkte.end());
        for (int p : punkte) {
            const auto ia = a.Stechschuesse.find(p);
            const auto ib = b.Stechschuesse.find(p);
            const size_t na = ia == a.Stechschuesse.end() ? 0 : ia->second.size();
            const size_t nb = ib == b.Stechschuesse.end() ? 0 : ib->second.size();
            // na and nb are 0 when a side lacks the point, so the iterators ia and ib are not
            // dereferenced at their end.
            for (size_t i = 0; i < std::max(na, nb); ++i) {
                const AFSchuss& sa = i < na ? ia->second[i] : leer;
                const AFSchuss& sb = i < nb ? ib->second[i] : leer;
                if (!SchussGleich(sa, sb) &&
                    !schussSetzen(QStringLiteral("stechschuss"), {pos, p, int(i)}, sb))
                    return false;
            }
        }
        // Deductions are few and have no identity beyond their place in the list, so any
        // difference replaces all of the finalist's rows.
        if (!AbzuegeGleich(a.Abzuege, b.Abzuege)) {
            if (!ausf(QStringLiteral("DELETE FROM abzug WHERE teilnehmer = ?"), {pos}))
                return false;
            for (size_t i = 0; i < b.Abzuege.size(); ++i) {
                const AFAbzug& z = b.Abzuege[i];
                if (!ausf(QStringLiteral("INSERT INTO abzug VALUES (?, ?, ?, ?, ?)"),
                          {pos, int(i), z.Schuss, z.Ringe, T(z.Grund)}))
                    return false;
            }
        }
    }
    // If the field shrinks from 8 to 6, the rows of positions 6 and 7 go from all four tables.
    // Shots left behind would refer to missing finalists, and Lesen would then refuse the file.
    if (altN > neu.Anzahl()) {
        // Table and column names cannot be bound as values; they are put into the SQL text from
        // this fixed list.
        for (const char* tabelle : {"teilnehmer", "schuss", "stechschuss", "abzug"}) {
            const QString spalte = QLatin1String(tabelle) == QLatin1String("teilnehmer")
                                       ? QStringLiteral("pos")
                                       : QStringLiteral("teilnehmer");
            if (!ausf(QStringLiteral("DELETE FROM %1 WHERE %2 >= ?")
                          .arg(QLatin1String(tabelle), spalte),
                      {neu.Anzahl()}))
                return false;
        }
    }
    return true;
}

// m is created with the object and stays for its lifetime, so the methods use it without a null
// check, also while no file is open.
TFinaleDatei::TFinaleDatei() : m(std::make_unique<detail::TFinaleIntern>()) {}
TFinaleDatei::~TFinaleDatei() = default;

bool TFinaleDatei::IstOffen() const {
    return !m->name.isEmpty();
}

QString TFinaleDatei::Pfad() const {
    return m->pfad;
}

bool TFinaleDatei::NochDa() const {
    // Asks the file system anew on each call. The result is false when nothing is open, when the
    // path leads nowhere or to something other than a regular file, and when device or inode
    // differ from those noted at opening.
    struct stat st {};
    return IstOffen() && ::stat(QFile::encodeName(m->pfad).constData(), &st) == 0 &&
           S_ISREG(st.st_mode) && st.st_dev == m->geraet && st.st_ino == m->knoten;
}

const Ausscheidungsfinale& TFinaleDatei::Stand() const {
    return m->stand;
}

// Also resets stand, so Stand() gives an empty final with the default course afterwards and not
// the content of the file just closed.
void TFinaleDatei::Schliessen() {
    m->Trennen();
    m->pfad.clear();
    m->stand = Ausscheidungsfinale{};
}

namespace {

// Opens and reads; the shared part of TFinaleDatei::Oeffnen and TFinaleLesen.
bool OeffnenUndLesen(detail::TFinaleIntern& m, const QString& pfad, bool nurLesen,
                     QString* fehler) {
    // Every failure leaves the connection closed. fehler may be null when the caller does not want
    // the text.
    auto fehlschlag = [&](const QString& text) {
        m.Trennen();
        if (fehler) *fehler = text;
        return false;
    };
    // Existence is checked before connecting because SQLite creates a missing file when it opens
    // one for writing.
    const QFileInfo info(pfad);
    if (!info.exists())
        return fehlschlag(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(pfad));
    if (!info.isFile()) return fehlschlag(QStringLiteral("\"%1\" ist keine Datei.").arg(pfad));
    const QString keine = QStringLiteral("Die Datei \"%1\" ist keine Tarvik-Finaldatei.").arg(pfad);
    {
        // SQLite takes an empty file for an empty database and would start writing to it.
        QFile datei(pfad);
        if (!datei.open(QIODevice::ReadOnly))
            return fehlschlag(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.")
                                  .arg(pfad, datei.errorString()));
        // The signature is 16 bytes long including its closing zero byte. The length is passed
        // explicitly, as QByteArray would otherwise stop before that byte and the comparison would
        // never match.
        if (datei.read(16) != QByteArray("SQLite format 3\0", 16)) return fehlschlag(keine);
    }
    QString grund;
    if (!m.Verbinden(pfad, nurLesen, &grund))
        return fehlschlag(
            QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.").arg(pfad, grund));
    const auto kennung = m.Pragma(QStringLiteral("application_id"));
    if (!kennung) {
        return fehlschlag(QStringLiteral("Die Datei \"%1\" ist beschädigt: %2.")
                              .arg(pfad, QSqlQuery(m.db).lastError().text()));
    }
    // The application id tells this program's files from other SQLite databases. It is compared
    // before the version, which means something only in a file of the right kind.
    if (*kennung != TFinaleKennung) return fehlschlag(keine);
    const auto version = m.Pragma(QStringLiteral("user_version"));
    if (!version || *version < 1) return fehlschlag(keine);
    // Refused before any table is read and before Einrichten, so a file in a newer format is not
    // changed by the attempt.
    if (*version > TFinaleVersion)
        return fehlschlag(QStringLiteral("Die Datei \"%1\" hat das Dateiformat %2 einer neueren "
                                         "Tarvik-Version; dieses Programm kennt nur das "
                                         "Dateiformat %3 und öffnet sie nicht.")
                              .arg(pfad)
                              .arg(*version)
                              .arg(TFinaleVersion));
    {
        // Triggers and views would run SQL of the file's own on our reads and writes.
        QSqlQuery q(m.db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN "
                                   "('trigger', 'view')")) ||
            !q.next())
            return fehlschlag(QStringLiteral("Die Datei \"%1\" ist beschädigt: %2.")
                                  .arg(pfad, q.lastError().text()));
        if (q.value(0).toLongLong() != 0)
            return fehlschlag(QStringLiteral("Die Datei \"%1\" ist beschädigt: sie enthält "
                                             "Trigger oder Sichten.")
                                  .arg(pfad));
        q.finish();
        // quick_check returns the single row "ok" for an intact database and otherwise a
        // description of the problem; the argument 1 ends it at the first finding. When the query
        // itself fails, the driver's text takes the place of the finding.
        const bool geprueft = q.exec(QStringLiteral("PRAGMA quick_check(1)")) && q.next();
        const QString befund = geprueft ? q.value(0).toString() : q.lastError().text();
        if (befund != QLatin1String("ok"))
            return fehlschlag(
                QStringLiteral("Die Datei \"%1\" ist beschädigt (Prüfung: %2).").arg(pfad, befund));
    }
    // The first step that may change the file, hence after all the checks above. A read-only
    // connection skips it and leaves the journal mode as it is.
    if (!nurLesen) {
        if (QString e = m.Einrichten(); !e.isEmpty())
            return fehlschlag(
                QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.").arg(pfad, e));
    }
    // Read into a local final and moved to m.stand only at the end, so a damaged file does not
    // leave half its content there.
    Ausscheidungsfinale f;
    if (!m.Lesen(f, &grund))
        return fehlschlag(QStringLiteral("Die Datei \"%1\" ist beschädigt: %2.").arg(pfad, grund));
    // Remembers which file the path named at opening; NochDa compares against these two numbers.
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) == 0) {
        m.geraet = st.st_dev;
        m.knoten = st.st_ino;
    }
    m.pfad = pfad;
    m.stand = std::move(f);
    return true;
}

} // namespace

bool TFinaleDatei::Oeffnen(const QString& pfad, QString* fehler) {
    // The earlier file is closed before the new one is tried. If opening fails, the object is
    // closed and does not return to the earlier file.
    Schliessen();
    return OeffnenUndLesen(*m, pfad, false, fehler);
}

bool TFinaleDatei::Anlegen(const QString& pfad, const Ausscheidungsfinale& f, QString* fehler) {
    Schliessen();
    auto fehlschlag = [&](const QString& grund) {
        if (fehler)
            *fehler =
                QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2.").arg(pfad, grund);
        return false;
    };
    Ausscheidungsfinale neu = f;
    // Normalise first, then check, so that leftovers in shots not fired cannot cause a refusal.
    // Both happen before a file is created, and an unsuitable final leaves the target as it was.
    Normalform(neu);
    if (QString e = FinalePruefen(neu); !e.isEmpty()) return fehlschlag(e);

    // Built complete beside the target, then renamed over it.
    const QString temp =
        pfad + QStringLiteral(".neu-%1-%2").arg(::getpid()).arg(g_verbindungen.loadRelaxed());
    // Clears leftovers under the same name, since the CREATE TABLE statements below would fail on
    // a database that already has these tables.
    MitBeiwerkEntfernen(temp);
    QString grund;
    {
        // The build connection does not call Einrichten: without WAL everything committed is in
        // the one file, and that file alone is what the rename moves.
        detail::TFinaleIntern bau;
        bool ok =
            bau.Verbinden(temp, false, &grund) &&
            bau.Ausfuehren(QStringLiteral("PRAGMA synchronous=FULL"), &grund) &&
            bau.Ausfuehren(QStringLiteral("PRAGMA application_id=%1").arg(TFinaleKennung),
                           &grund) &&
            bau.Ausfuehren(QStringLiteral("PRAGMA user_version=%1").arg(TFinaleVersion), &grund);
        if (ok)
            ok = bau.InTransaktion(
                [&](QString* g) {
                    // exec runs a single statement per call with SQLite, so the schema is cut at
                    // its semicolons. The piece after the last one is only a line break and is
                    // skipped.
                    for (const QString& satz :
                         QString::fromLatin1(kSchema).split(QLatin1Char(';'))) {
                        if (satz.trimmed().isEmpty()) continue;
                        if (!bau.Ausfuehren(satz, g)) return false;
                    }
                    // Notes the format and the program version in the table tarvik. Opening does
                    // not consult these rows; it goes by application_id and user_version.
                    QSqlQuery q(bau.db);
                    q.prepare(QStringLiteral("INSERT INTO tarvik VALUES (?, ?)"));
                    for (const auto& [k, w] :
                         {std::pair{QStringLiteral("format"), QString::number(TFinaleVersion)},
                          std::pair{QStringLiteral("programm"),
                                    QStringLiteral("Tarvik %1")
                                        .arg(QCoreApplication::applicationVersion())}}) {
                        q.addBindValue(k);
                        q.addBindValue(w);
                        if (!q.exec()) {
                            *g = q.lastError().text();
                            return false;
                        }
                    }
                    // In the same transaction as the schema, so a database with tables but without
                    // a final cannot be committed.
                    return bau.Schreiben(nullptr, neu, g);
                },
                &grund);
        // Closed before the file is renamed or deleted, so that no connection still refers to the
        // temporary name.
        bau.Trennen();
        if (!ok) {
            MitBeiwerkEntfernen(temp);
            return fehlschlag(grund);
        }
    }
    if (!AnStelleVon(temp, pfad, &grund)) {
        MitBeiwerkEntfernen(temp);
        return fehlschlag(grund);
    }
    // Reads the new file back through the normal path. This applies all checks to what was
    // written, turns on WAL, and sets stand and the file's identity for later changes.
    return Oeffnen(pfad, fehler);
}

bool TFinaleDatei::Abgleichen(const Ausscheidungsfinale& f, QString* fehler) {
    if (!IstOffen()) {
        if (fehler) *fehler = QStringLiteral("die Datei ist nicht geöffnet");
        return false;
    }
    // Works on a copy, so f stays as it is and may even be this object's own Stand().
    Ausscheidungsfinale neu = f;
    Normalform(neu);
    QString grund;
    if (QString e = FinalePruefen(neu); !e.isEmpty()) {
        if (fehler) *fehler = e;
        return false;
    }
    // The comparison base is the last committed state. If anything fails, the transaction is
    // rolled back and stand stays as it was, so both still agree and the call can be repeated.
    if (!m->InTransaktion([&](QString* g) { return m->Schreiben(&m->stand, neu, g); }, &grund)) {
        if (fehler) *fehler = grund;
        return false;
    }
    m->stand = std::move(neu);
    return true;
}

bool TFinaleDatei::SchussSchreiben(int teilnehmer, int schuss, const AFSchuss& s, QString* fehler) {
    // teilnehmer counts from 0 and schuss from 1. stand is in normal form, so each finalist has
    // exactly Kurs.Schuesse shots and the index below is in range once this test has passed.
    if (teilnehmer < 0 || teilnehmer >= m->stand.Anzahl() || schuss < 1 ||
        schuss > m->stand.Kurs.Schuesse) {
        if (fehler)
            *fehler =
                QStringLiteral("kein Schuss %1 des Teilnehmers %2").arg(schuss).arg(teilnehmer + 1);
        return false;
    }
    // Goes through Abgleichen with a changed copy: the new shot gets the same checks as a whole
    // final, and the comparison reduces the writing to this one row. Passing a shot not fired
    // deletes the row.
    Ausscheidungsfinale neu = m->stand;
    neu.Teilnehmer[static_cast<size_t>(teilnehmer)].Schuesse[static_cast<size_t>(schuss - 1)] = s;
    return Abgleichen(neu, fehler);
}

bool TFinaleDatei::StechschussSchreiben(int teilnehmer, int punkt, int i, const AFSchuss& s,
                                        QString* fehler) {
    // Bounds i before the list is resized to reach it. punkt is not tested here: for a fired shot
    // FinalePruefen refuses a point the course does not have.
    if (teilnehmer < 0 || teilnehmer >= m->stand.Anzahl() || i < 0 || i >= kMaxStechschuesse) {
        if (fehler)
            *fehler = QStringLiteral("kein Stechschuss %1 des Teilnehmers %2")
                          .arg(i + 1)
                          .arg(teilnehmer + 1);
        return false;
    }
    Ausscheidungsfinale neu = m->stand;
    auto& liste = neu.Teilnehmer[static_cast<size_t>(teilnehmer)].Stechschuesse[punkt];
    // Writing index 2 into an empty list makes three entries, the first two not fired. If s itself
    // is not fired, Normalform trims the list again.
    if (liste.size() <= static_cast<size_t>(i)) liste.resize(static_cast<size_t>(i + 1));
    liste[static_cast<size_t>(i)] = s;
    return Abgleichen(neu, fehler);
}

bool TFinaleDatei::KopieSpeichern(const QString& ziel, QString* fehler) const {
    auto fehlschlag = [&](const QString& grund) {
        if (fehler) *fehler = grund;
        return false;
    };
    if (!IstOffen()) return fehlschlag(QStringLiteral("die Datei ist nicht geöffnet"));
    // The absolute paths catch the same name written differently; the canonical ones also follow
    // symbolic links. canonicalFilePath is empty for a file that does not exist, hence the test
    // for existence first.
    if (QFileInfo(ziel).absoluteFilePath() == QFileInfo(m->pfad).absoluteFilePath() ||
        (QFileInfo::exists(ziel) &&
         QFileInfo(ziel).canonicalFilePath() == QFileInfo(m->pfad).canonicalFilePath()))
        return true; // the file itself is always up to date
    const QString temp =
        ziel + QStringLiteral(".neu-%1-%2").arg(::getpid()).arg(g_verbindungen.loadRelaxed());
    // VACUUM INTO refuses a target file that already has content, so a leftover under this name
    // has to go first.
    MitBeiwerkEntfernen(temp);
    QSqlQuery q(m->db);
    // Recent commits may still be only in the WAL, where a plain copy of the main file would miss
    // them. VACUUM INTO writes the complete committed state through the open connection and keeps
    // application_id and user_version, which opening the copy requires.
    if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) return fehlschlag(q.lastError().text());
    q.addBindValue(temp);
    if (!q.exec()) {
        const QString grund = q.lastError().text();
        MitBeiwerkEntfernen(temp);
        return fehlschlag(grund);
    }
    QString grund;
    if (!AnStelleVon(temp, ziel, &grund)) {
        MitBeiwerkEntfernen(temp);
        return fehlschlag(grund);
    }
    return true;
}

bool TFinaleLesen(const QString& pfad, Ausscheidungsfinale& f, QString* fehler) {
    // A connection of its own, closed by the destructor on every way out. f is assigned only after
    // everything has been read, so on failure the caller's final is unchanged.
    detail::TFinaleIntern m;
    if (!OeffnenUndLesen(m, pfad, true, fehler)) return false;
    f = m.stand;
    return true;
}

bool TFinaleSchreiben(const QString& pfad, const Ausscheidungsfinale& f, QString* fehler) {
    // Anlegen leaves the new file open; the local object closes it again on return.
    TFinaleDatei d;
    return d.Anlegen(pfad, f, fehler);
}

} // namespace tarvik
