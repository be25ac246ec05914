// Final file, configuration file and participant import on real files.

#include "core/aenderungen.h"
#include "core/dateihilfen.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

namespace {

// The QByteArray constructor copies the bytes, so a snapshot taken before a call stays unchanged
// while the record behind p is modified. The tests rely on that for their before and after
// comparisons.
QByteArray Bytes(const void* p, std::size_t n) {
    return QByteArray(static_cast<const char*>(p), qsizetype(n));
}

// WriteOnly truncates, so a test may reuse a path with shorter content. The QFile destructor
// closes and flushes before the caller reads the file. A failing QVERIFY leaves just this helper:
// the failure is recorded, but the calling test runs on.
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// against a known content or size.
QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a final with eight filled slots and twelve empty ones. KonfigVorgaben has to come first,
// because NeueFinaldaten copies the settings into the new record. The count is set by hand at the
// end, since writing a name into a slot does not update it.
Zustand BeispielFinale() {
    Zustand z;
    KonfigVorgaben(z);
    NeueFinaldaten(z, QDate(2026, 12, 22));
    for (int i = 0; i < 8; ++i) {
        auto& t = z.WettkampfDaten.Teilnehmer[i];
        t.StartNr = i + 1;
        TextSchreiben(t.Name, QStringLiteral("Schütze %1").arg(i + 1));
        t.VorkampfErgebnis = 390 - i;
        t.VorkampfSchuss = 40;
        // Integer division drops the fraction: slot 0 gives 390 * 100 / 40 = 975, slot 1 gives
        // 38900 / 40 = 972 instead of 972.5.
        t.VorkampfSchnitt = (390 - i) * 100 / 40;
        t.Scheibentyp = i % 2;
        // The values vary with slot and shot, so swapped or shifted entries show up in a byte
        // comparison. The first runs from 1000 to 1080, for example 1070 for i = 7, s = 9. The
        // third goes down to -350 and so covers negative numbers.
        for (int s = 0; s < 10; ++s)
            t.Schuss[s] = {1000 + 10 * ((i + s) % 9), 100 * s, -50 * i, 1, {}};
    }
    z.TeilnehmerAnzahl = 8;
    return z;
}

// A participant import file with the given records.
QByteArray ImportDatei(const QList<QPair<QByteArray, int>>& saetze) {
    // The length is passed explicitly because the text holds a NUL: 16 characters, the NUL and
    // three more bytes make 20. Without the length the array would end at the NUL and the records
    // would start too early.
    QByteArray roh("FinErgFileNurTln\0XYZ", 20);
    for (const auto& [name, ergebnis] : saetze) {
        // A record is 42 bytes: 40 for the name, padded with NUL, then the result as a 16-bit
        // integer in the byte order of the machine.
        QByteArray satz(42, '\0');
        // A name of 40 bytes or more fills the field and leaves no terminating NUL. importSchnitt
        // uses this to test the cut to 39 characters.
        std::memcpy(satz.data(), name.constData(), std::min<qsizetype>(name.size(), 40));
        const int16_t wert = static_cast<int16_t>(ergebnis);
        std::memcpy(satz.data() + 40, &wert, 2);
        roh += satz;
    }
    return roh;
}

} // namespace

// QTest runs the private slots in the order of their declaration, and a slot ending in _data fills
// the table for the slot of the same name. The temporary folder belongs to the object, so files
// stay there from one test to the next. A new test should pick its own file name or accept that it
// overwrites one.
class TestDateien : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void finaleRundreiseByteGenau();
    void finaleLesenFehlschlaege_data();
    void finaleLesenFehlschlaege();
    void kurzeFinaldateiFuelltNurAnfang();
    void reservierteBytesBleiben();
    void schreibenInNichtVorhandenenOrdnerScheitert();
    void schreibenErsetztUndBehaeltRechte();
    void volleDiskBehaeltAlteDatei();
    void schreibfehlerNenntGrund_data();
    void schreibfehlerNenntGrund();
    void ersetzenBehaeltBesitzer();
    void zumSchlussFehlerAufStderr();
    void import_data();
    void import();
    void importSchnitt();
    void importFehlerAendertNichts();
    void konfigVorgabenRundreise();
    void konfigFremdeKennungUndKurzeDatei();
    void konfigKurzeDatei_data();
    void konfigKurzeDatei();
    void konfigFarbenNichtGesetzt();
};

void TestDateien::finaleRundreiseByteGenau() {
    Zustand z = BeispielFinale();
    const QString pfad = Pfad("rund.fin");
    QVERIFY(FinaldateiSchreiben(z, pfad));
    const QByteArray geschrieben = Lesen(pfad);
    // The head takes 484 bytes and the 20 finalist slots take 300 each: 484 + 20 * 300 = 6484. The
    // file is the plain memory image of WettkampfDaten, so a change to the struct layout changes
    // the file format.
    QCOMPARE(geschrieben.size(), 6484);
    QCOMPARE(geschrieben, Bytes(&z.WettkampfDaten, 6484));

    Zustand gelesen;
    KonfigVorgaben(gelesen);
    gelesen.Konfiguration.Maschine.MaschinenTyp = 2; // other settings when reading
    QVERIFY(FinaldateiLesen(gelesen, pfad));
    QCOMPARE(gelesen.TeilnehmerAnzahl, 8);
    QVERIFY(FinaldateiSchreiben(gelesen, Pfad("rund2.fin")));
    // Equal except for the settings copies, which hold the settings at the time of writing.
    QByteArray erwartet = geschrieben;
    // The copy of the machine settings starts at offset 329 of the record, and MaschinenTyp is
    // byte 10 within it. The second write refreshes that copy from the current settings, hence the
    // 2 at offset 339.
    erwartet[329 + 10] = 2;
    QCOMPARE(Lesen(Pfad("rund2.fin")), erwartet);
    // Reading never copies the settings back.
    QCOMPARE(gelesen.Konfiguration.Maschine.MaschinenTyp, int8_t(2));
}

void TestDateien::finaleLesenFehlschlaege_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("ok");
    // The identifier has 18 characters, so two NUL bytes fill it up to 20. The rows below vary
    // this field: a NUL must follow the version directly, while the byte after that NUL is free.
    QByteArray gut("FINALERGFILE V0401\0\0", 20);
    QTest::newRow("nur kennung 20 bytes") << gut << true;
    QTest::newRow("alte version") << QByteArray("FINALERGFILE V0204\0\0", 20) << false;
    QTest::newRow("kennung ohne nul") << QByteArray("FINALERGFILE V0401X\0", 20) << false;
    QTest::newRow("kennung mit text nach nul") << QByteArray("FINALERGFILE V0401\0Z", 20) << true;
    QTest::newRow("leer") << QByteArray() << false;
    QTest::newRow("kuerzer als kennung") << QByteArray("FINALERG") << false;
    // The file has 100020 bytes, far more than a record. Reading has to succeed and take the first
    // 6484 bytes.
    QTest::newRow("zu lang") << gut + QByteArray(100000, '\x7F') << true;
}

void TestDateien::finaleLesenFehlschlaege() {
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, ok);
    const QString pfad = Pfad("f.fin");
    Schreiben(pfad, inhalt);
    // The target already holds a final, so a rejected file that had touched the record would be
    // noticed. A zeroed target could hide a partial overwrite with zeros.
    Zustand z = BeispielFinale();
    const QByteArray vorher = Bytes(&z.WettkampfDaten, 6484);
    QCOMPARE(FinaldateiLesen(z, pfad), ok);
    if (!ok) {
        QCOMPARE(Bytes(&z.WettkampfDaten, 6484), vorher);
    } else if (inhalt.size() > 6484) {
        // With 0x7F in every name, all 20 slots count as used and there is no gap to close.
        // Recounting therefore moves nothing, and the record equals the file image byte for byte.
        QCOMPARE(Bytes(&z.WettkampfDaten, 6484), inhalt.left(6484));
        QCOMPARE(z.TeilnehmerAnzahl, 20); // every name byte is 0x7F
    }
}

void TestDateien::kurzeFinaldateiFuelltNurAnfang() {
    // Start-up: a 20-byte file over a zeroed record gives an empty final.
    const QString pfad = Pfad("kurz.fin");
    Schreiben(pfad, QByteArray("FINALERGFILE V0401\0\0", 20));
    // A fresh Zustand starts with a zeroed record. The bytes the short file does not supply stay
    // zero, so no slot has a name and the count is 0.
    Zustand start;
    QVERIFY(FinaldateiLesen(start, pfad));
    QCOMPARE(start.TeilnehmerAnzahl, 0);

    // Over an existing final the finalist slots keep what they held.
    Zustand z = BeispielFinale();
    QVERIFY(FinaldateiLesen(z, pfad));
    // The file covers just the identifier. The eight names stay in memory and the recount after
    // reading finds them again.
    QCOMPARE(z.TeilnehmerAnzahl, 8);
    QCOMPARE(TextLesen(z.WettkampfDaten.Kopfzeile2), QStringLiteral("Finalschießen"));

    // A cut inside slot 3: slots 0..2 and the head of 3 come from the file.
    Zustand quelle = BeispielFinale();
    // The cut is at 484 + 900 + 10 = 1394, ten bytes into slot 3. Four of these bytes precede the
    // name, so six remain: "Schütz", with ü as a single byte in Windows-1252. The zeroed record
    // behind them supplies the terminating NUL.
    QByteArray bild = Bytes(&quelle.WettkampfDaten, 6484).left(484 + 3 * 300 + 10);
    Schreiben(pfad, bild);
    Zustand leer;
    QVERIFY(FinaldateiLesen(leer, pfad));
    QCOMPARE(leer.TeilnehmerAnzahl, 4);
    QCOMPARE(TextLesen(leer.WettkampfDaten.Teilnehmer[3].Name), QStringLiteral("Schütz"));
}

void TestDateien::reservierteBytesBleiben() {
    Zustand quelle = BeispielFinale();
    QByteArray bild = Bytes(&quelle.WettkampfDaten, 6484);
    // These offsets lie in gaps between the named fields: in the head, around the settings copies
    // and inside the slots. The last one is 484 + 5700 + 299 = 6483, the final byte of the record.
    // Code that rebuilt the file field by field would lose the 0xA5 marks.
    for (int off : {20, 54, 55, 61, 88, 429, 431, 484 + 54, 484 + 60 + 13, 484 + 19 * 300 + 299})
        bild[off] = char(0xA5);
    const QString pfad = Pfad("reserviert.fin");
    Schreiben(pfad, bild);
    Zustand z;
    // Writing renews the settings copies in the record. The state needs the same defaults that
    // BeispielFinale used, or the copies would differ from the image and the comparison would fail
    // for a reason unrelated to the reserved bytes.
    KonfigVorgaben(z);
    QVERIFY(FinaldateiLesen(z, pfad));
    QVERIFY(FinaldateiSchreiben(z, pfad));
    QCOMPARE(Lesen(pfad), bild);
}

void TestDateien::schreibenInNichtVorhandenenOrdnerScheitert() {
    Zustand z = BeispielFinale();
    QVERIFY(!FinaldateiSchreiben(z, Pfad("fehlt/x.fin")));
    QVERIFY(!FinaldateiSchreiben(z, QString()));
    QVERIFY(!KonfigSchreiben(z, Pfad("fehlt/Finaldat.cnf")));
    // A folder is no final file, and reading one fails cleanly.
    QVERIFY(!FinaldateiLesen(z, m_dir.path()));
    QVERIFY(!KonfigLesen(z, m_dir.path()));
    QVERIFY(!FinaldateiSchreiben(z, m_dir.path()));
    // Nor is a pipe: neither reading nor writing may wait for the other end.
    const QString rohr = Pfad("rohr.fin");
    // No process opens the other end, so an ordinary blocking open of this pipe would hang the
    // test instead of failing it.
    QVERIFY(::mkfifo(QFile::encodeName(rohr).constData(), 0600) == 0);
    QVERIFY(!FinaldateiSchreiben(z, rohr));
    QVERIFY(!KonfigSchreiben(z, rohr));
    QVERIFY(!FinaldateiLesen(z, rohr));
    // The pipe must still be a pipe. A write that built a new file and renamed it over the path
    // would have turned it into a regular file.
    QVERIFY(QFileInfo(rohr).exists() && !QFileInfo(rohr).isFile());
}

void TestDateien::schreibenErsetztUndBehaeltRechte() {
    Zustand z = BeispielFinale();
    const QString pfad = Pfad("rechte.fin");
    QVERIFY(FinaldateiSchreiben(z, pfad));
    // The mode is changed between two writes, so the second one has to carry it over. A file newly
    // created for the replacement would otherwise get its own default mode.
    QVERIFY(::chmod(QFile::encodeName(pfad).constData(), 0640) == 0);
    TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("neu"));
    QVERIFY(FinaldateiSchreiben(z, pfad));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(pfad).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 0777), 0640);
    QCOMPARE(Lesen(pfad), Bytes(&z.WettkampfDaten, 6484));
    // Nothing is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({"rechte.fin*"}, QDir::Files), QStringList{"rechte.fin"});

    // Through a symbolic link the target is replaced and the link stays a link.
    const QString link = Pfad("link.fin");
    // Replacing by rename on the link path itself would swap the link for a regular file and leave
    // the target old. Checking both the link and the content behind it rules that out.
    QVERIFY(QFile::link(pfad, link));
    QVERIFY(FinaldateiSchreiben(z, link));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(Lesen(pfad), Bytes(&z.WettkampfDaten, 6484));

    // A folder whose files may be written but not created: the write goes in place.
    // (Root may create files anywhere, so there this part proves nothing.)
    if (::geteuid() == 0) return;
    // A folder of its own is used because the write permission is taken away below. Doing that to
    // m_dir would disturb the other tests.
    QTemporaryDir ordner;
    const QString festPfad = ordner.filePath("fest.fin");
    QVERIFY(FinaldateiSchreiben(z, festPfad));
    QVERIFY(::chmod(QFile::encodeName(ordner.path()).constData(), 0555) == 0);
    TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("vor Ort"));
    // The result is kept and checked after the permissions are back. QVERIFY returns at once on
    // failure, and the folder would then stay at 0555 and could not be emptied by QTemporaryDir.
    const bool ok = FinaldateiSchreiben(z, festPfad);
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0755);
    QVERIFY(ok);
    QCOMPARE(Lesen(festPfad), Bytes(&z.WettkampfDaten, 6484));
}

void TestDateien::volleDiskBehaeltAlteDatei() {
    // A file size limit makes every write past 1000 bytes fail, as a full disk does.
    Zustand z = BeispielFinale();
    const QString pfad = Pfad("voll.fin");
    QVERIFY(FinaldateiSchreiben(z, pfad));
    const QByteArray alt = Lesen(pfad);
    // The new content has to differ from the stored one. Otherwise an overwritten file would look
    // the same as one left alone.
    TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("neu"));

    struct rlimit vorher {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &vorher) == 0);
    // By default, exceeding the file size limit raises SIGXFSZ, which ends the process. With the
    // signal ignored, the write returns an error that the code under test can handle.
    auto* alterHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit eng = vorher;
    // Only the soft limit is lowered and the hard limit keeps its old value, so an unprivileged
    // process can raise it again afterwards. The record of 6484 bytes cannot fit below 1000.
    eng.rlim_cur = 1000;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &eng) == 0);
    // No check stands between lowering and restoring the limit. A QVERIFY that returned early
    // would leave the limit and the ignored signal in force for the tests that follow.
    const bool ok = FinaldateiSchreiben(z, pfad);
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, alterHandler);

    QVERIFY(!ok);
    QCOMPARE(Lesen(pfad), alt);
    QCOMPARE(QDir(m_dir.path()).entryList({"voll.fin*"}, QDir::Files), QStringList{"voll.fin"});
}

// The column fall selects the set-up in the test, and grund is the exact text DateiErsetzen has to
// report. A change of wording there must be repeated here.
void TestDateien::schreibfehlerNenntGrund_data() {
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("grund");
    QTest::newRow("datei zu gross") << "fsize"
                                    << "Die Datei ist zu groß";
    QTest::newRow("keine dateigriffe mehr") << "nofile"
                                            << "Zu viele offene Dateien";
    QTest::newRow("ordner fehlt") << "ordner"
                                  << "Datei oder Ordner nicht gefunden";
    QTest::newRow("rohr statt datei") << "rohr"
                                      << "Keine gewöhnliche Datei";
    QTest::newRow("kein name") << "leer"
                               << "Kein Dateiname";
}

void TestDateien::schreibfehlerNenntGrund() {
    // No temporary file can be made, or the bytes do not fit: the old file stays whole and
    // alone, and the reason is told (no fallback into the file itself).
    QFETCH(QString, fall);
    QFETCH(QString, grund);
    QTemporaryDir ordner;
    QString pfad = ordner.filePath("Finaldat.int");
    // Old and new content have the same size and differ in the letter, so the comparison at the
    // end depends on the bytes and not on the length.
    const QByteArray alt(6484, 'a');
    Schreiben(pfad, alt);
    // Cases that use another path still leave the original Finaldat.int in the folder. The closing
    // checks on it therefore hold for all rows.
    if (fall == "ordner") pfad = ordner.filePath("fehlt/Finaldat.int");
    if (fall == "leer") pfad.clear();
    if (fall == "rohr") {
        pfad = ordner.filePath("rohr");
        QVERIFY(::mkfifo(QFile::encodeName(pfad).constData(), 0600) == 0);
    }
    // Rows that need no limit fall to RLIMIT_NOFILE as well. It is read and later set back to the
    // same value, which changes nothing and keeps the restoring code free of branches.
    const int grenze = fall == "fsize" ? RLIMIT_FSIZE : RLIMIT_NOFILE;
    struct rlimit vorher {};
    QVERIFY(::getrlimit(grenze, &vorher) == 0);
    auto* alterHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (fall == "fsize" || fall == "nofile") {
        struct rlimit eng = vorher;
        // With a limit of 3 the highest permitted descriptor is 2. Standard input, output and
        // error occupy 0 to 2, so the next open fails, while descriptors that are already open
        // stay usable.
        eng.rlim_cur = fall == "fsize" ? 1000 : 3;
        QVERIFY(::setrlimit(grenze, &eng) == 0);
    }
    QString gemeldet;
    const bool ok = DateiErsetzen(pfad, QByteArray(6484, 'b'), &gemeldet);
    ::setrlimit(grenze, &vorher);
    std::signal(SIGXFSZ, alterHandler);

    QVERIFY(!ok);
    QCOMPARE(gemeldet, grund);
    QCOMPARE(Lesen(ordner.filePath("Finaldat.int")), alt);
    QCOMPARE(QDir(ordner.path()).entryList({"Finaldat.int*"}, QDir::Files),
             QStringList{"Finaldat.int"});
}

void TestDateien::ersetzenBehaeltBesitzer() {
    // A skipped test is reported as skipped, not as passed, so a normal run shows that ownership
    // was not covered.
    if (::geteuid() != 0) QSKIP("only root may give a file to someone else");
    const QString pfad = Pfad("besitz.fin");
    Schreiben(pfad, QByteArray(6484, 'a'));
    const QByteArray name = QFile::encodeName(pfad);
    // User and group get different numbers, so mixing them up would be noticed. No account has to
    // exist for them, since chown takes any numeric id from root.
    QVERIFY(::chown(name.constData(), 1234, 5678) == 0);
    // A file newly created under a common umask of 022 would lack the group write bit, so 0664
    // shows that the mode is set explicitly on the replacement.
    QVERIFY(::chmod(name.constData(), 0664) == 0);
    QVERIFY(DateiErsetzen(pfad, QByteArray(6484, 'b')));
    struct stat st {};
    QVERIFY(::stat(name.constData(), &st) == 0);
    QCOMPARE(int(st.st_uid), 1234);
    QCOMPARE(int(st.st_gid), 5678);
    QCOMPARE(int(st.st_mode & 0777), 0664);
    QCOMPARE(Lesen(pfad), QByteArray(6484, 'b'));
}

void TestDateien::zumSchlussFehlerAufStderr() {
    // At the end nobody can be asked: the failure goes to stderr, not into a message box.
    Zustand z = BeispielFinale();
    // The first path points into a folder that does not exist and the second one is writable. One
    // failure must not keep the other file from being written, which the size check at the end
    // confirms.
    z.ArbeitsdateiPfad = Pfad("fehlt/Finaldat.int");
    z.KonfigdateiPfad = Pfad("Finaldat.cnf");
    QTemporaryFile mitschrift;
    QVERIFY(mitschrift.open());
    // Text still buffered for stderr has to leave before the descriptor is switched, or it would
    // land in the temporary file.
    std::fflush(stderr);
    // This duplicate keeps the real stderr open while descriptor 2 points to the temporary file.
    // It is the way back after the call.
    const int gesichert = ::dup(STDERR_FILENO);
    ::dup2(mitschrift.handle(), STDERR_FILENO);
    const bool ok = DateienZumSchluss(z);
    // The same holds in the other direction: the message must reach the temporary file before
    // descriptor 2 is restored.
    std::fflush(stderr);
    ::dup2(gesichert, STDERR_FILENO);
    ::close(gesichert);
    QVERIFY(!ok);
    // The duplicated descriptor shares its file offset with mitschrift. After the message has been
    // written the offset stands at the end, so reading without this seek would return nothing.
    mitschrift.seek(0);
    const QString text = QString::fromUtf8(mitschrift.readAll());
    QVERIFY2(text.contains(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: "
                                          "Datei oder Ordner nicht gefunden.")
                               .arg(z.ArbeitsdateiPfad)),
             qPrintable(text));
    // The failure is also kept in the Melder, so it can be queried besides being printed.
    QVERIFY(z.Melder->Schreibfehler().contains(QStringLiteral("fehlt")));
    QCOMPARE(Lesen(z.KonfigdateiPfad).size(), 800);
}

void TestDateien::import_data() {
    QTest::addColumn<int>("vorhanden");
    QTest::addColumn<int>("antwort"); // Knopf, or 0 when no question is expected
    QTest::addColumn<int>("saetze");
    QTest::addColumn<QStringList>("namen"); // slots afterwards, up to the last used

    const auto alte = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("Schütze %1").arg(i);
        return l;
    };
    const auto neue = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("Neu %1").arg(i);
        return l;
    };
    // Without participants there is nothing to overwrite, so the import must not ask.
    QTest::newRow("leer ohne frage") << 0 << 0 << 3 << neue(3);
    QTest::newRow("ja ersetzt") << 8 << int(KnopfJa) << 2 << neue(2);
    QTest::newRow("nein haengt an") << 8 << int(KnopfNein) << 2 << alte(8) + neue(2);
    QTest::newRow("abbrechen aendert nichts") << 8 << int(KnopfAbbrechen) << 2 << alte(8);
    // Two slots are free behind the 18 used ones, so the first two of the five records are taken
    // and the other three are dropped.
    QTest::newRow("18 plus 5 fuellt 18 und 19") << 18 << int(KnopfNein) << 5 << alte(18) + neue(2);
    QTest::newRow("20 ja ersetzt") << 20 << int(KnopfJa) << 1 << neue(1);
    // In a full final "no" cannot mean append. It leaves the list as it is, as cancelling does
    // with fewer participants.
    QTest::newRow("20 nein aendert nichts") << 20 << int(KnopfNein) << 1 << alte(20);
    // Replacing clears the old slots even if the file brings no record, so the list ends up empty.
    QTest::newRow("ja mit 0 saetzen leert") << 8 << int(KnopfJa) << 0 << QStringList();
    QTest::newRow("nein mit 0 saetzen") << 8 << int(KnopfNein) << 0 << alte(8);
    QTest::newRow("mehr als 20 saetze") << 0 << 0 << 25 << neue(20);
}

void TestDateien::import() {
    QFETCH(int, vorhanden);
    QFETCH(int, antwort);
    QFETCH(int, saetze);
    QFETCH(QStringList, namen);

    Zustand z;
    KonfigVorgaben(z);
    for (int i = 0; i < vorhanden; ++i) {
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("Schütze %1").arg(i + 1));
        z.WettkampfDaten.Teilnehmer[i].StartNr = i + 1;
    }
    z.TeilnehmerAnzahl = vorhanden;
    QList<QPair<QByteArray, int>> liste;
    for (int i = 1; i <= saetze; ++i)
        liste.append({QByteArray("Neu ") + QByteArray::number(i), 380 + i});
    const QString pfad = Pfad("t.ftn");
    // The 17 extra bytes are shorter than a record of 42, so they must not turn into another
    // participant.
    Schreiben(pfad, ImportDatei(liste) + QByteArray(17, 'x')); // a trailing piece is ignored

    SkriptPlattform p;
    // Zero stands for no question at all. Nothing is queued then, and the count of questions is
    // expected to be 0.
    if (antwort) p.antworten.enqueue(Knopf(antwort));
    QVERIFY(TeilnehmerImportieren(z, p, nullptr, pfad));
    QCOMPARE(p.fragen.size(), antwort ? 1 : 0);
    if (antwort) {
        QCOMPARE(p.fragen[0].titel, QStringLiteral("Abrage"));
        QCOMPARE(p.fragen[0].symbol, Symbol::Frage);
        // With 20 participants appending is impossible, so the question has its own text, offers
        // no cancel button and defaults to "no".
        if (vorhanden == 20) {
            QCOMPARE(p.fragen[0].text, QStringLiteral("Vorhandene Teilnehmer überschreiben ?"));
            QCOMPARE(p.fragen[0].knoepfe, KnopfJa | KnopfNein);
            QCOMPARE(p.fragen[0].standard, KnopfNein);
        } else {
            QCOMPARE(p.fragen[0].knoepfe, KnopfJa | KnopfNein | KnopfAbbrechen);
        }
    }
    QStringList ergebnis;
    // The slots are read directly, because the import leaves TeilnehmerAnzahl alone and the count
    // would be out of date here.
    for (const auto& t : z.WettkampfDaten.Teilnehmer)
        if (SlotBenutzt(t)) ergebnis << TextLesen(t.Name);
    QCOMPARE(ergebnis, namen);
    for (int i = 0; i < namen.size(); ++i)
        QCOMPARE(z.WettkampfDaten.Teilnehmer[i].StartNr, i + 1);
}

void TestDateien::importSchnitt() {
    Zustand z;
    KonfigVorgaben(z);
    z.Konfiguration.Maschine.VorgabeScheibentyp = 1;
    const QString pfad = Pfad("schnitt.ftn");
    // Names of 40 bytes without NUL are cut to 39; empty names are skipped.
    Schreiben(pfad, ImportDatei(
                        {{"A", 390}, {"", 300}, {"B", 389}, {QByteArray(40, 'L'), 0}, {"D", -5}}));
    SkriptPlattform p;
    QVERIFY(TeilnehmerImportieren(z, p, nullptr, pfad));
    const auto& t = z.WettkampfDaten.Teilnehmer;
    QCOMPARE(t[0].VorkampfSchnitt, 975);
    QCOMPARE(t[0].VorkampfSchuss, 40);
    QCOMPARE(t[0].Scheibentyp, int8_t(1));
    QCOMPARE(t[0].Markiert, int8_t(1));
    QCOMPARE(TextLesen(t[1].Name), QStringLiteral("B"));
    // 389 * 100 / 40 is 972.5 and is cut to 972. D keeps its result of -5, but its average is 0
    // and not a negative number.
    QCOMPARE(t[1].VorkampfSchnitt, 972);
    QCOMPARE(TextLesen(t[2].Name), QString(39, 'L'));
    QCOMPARE(t[2].VorkampfSchnitt, 0);
    QCOMPARE(t[3].VorkampfErgebnis, -5);
    QCOMPARE(t[3].VorkampfSchnitt, 0);
    // The count is the participant list's business.
    QCOMPARE(z.TeilnehmerAnzahl, 0);

    // Names far behind many empty records are still found.
    QList<QPair<QByteArray, int>> saetze(5000, {QByteArray(), 0});
    saetze.append({"Spaet", 377});
    Schreiben(pfad, ImportDatei(saetze));
    Zustand spaet;
    KonfigVorgaben(spaet);
    QVERIFY(TeilnehmerImportieren(spaet, p, nullptr, pfad));
    QCOMPARE(TextLesen(spaet.WettkampfDaten.Teilnehmer[0].Name), QStringLiteral("Spaet"));
    QCOMPARE(spaet.WettkampfDaten.Teilnehmer[0].VorkampfErgebnis, 377);
}

void TestDateien::importFehlerAendertNichts() {
    Zustand z = BeispielFinale();
    const QByteArray vorher = Bytes(&z.WettkampfDaten, 6484);
    const QString falsch = Pfad("falsch.ftn");
    // The identifier differs in its 16th character, and a complete record follows. The file can
    // thus be refused just for its identifier and not for its length.
    Schreiben(falsch, QByteArray("FinErgFileNurTlX\0\0\0\0", 20) + QByteArray(42, 'a'));
    for (const QString& pfad : {falsch, Pfad("gibtsnicht.ftn")}) {
        SkriptPlattform p;
        p.antworten.enqueue(KnopfJa); // replace, yet nothing may go
        QVERIFY(!TeilnehmerImportieren(z, p, nullptr, pfad));
        QCOMPARE(Bytes(&z.WettkampfDaten, 6484), vorher);
        QCOMPARE(z.TeilnehmerAnzahl, 8);
    }
}

void TestDateien::konfigVorgabenRundreise() {
    Zustand z;
    KonfigVorgaben(z);
    const QString pfad = Pfad("Finaldat.cnf");
    QVERIFY(KonfigSchreiben(z, pfad));
    const QByteArray roh = Lesen(pfad);
    // The settings file is a memory image like the final, here of 800 bytes, so the offsets below
    // are struct offsets. Moving a field breaks existing settings files.
    QCOMPARE(roh.size(), 800);
    // A few defaults at their offsets.
    QCOMPARE(roh.left(20), QByteArray("Tarvik_cnfdat_V0301\0", 20));
    QCOMPARE(roh.mid(20, 35), QByteArray("Configurationsdatei f\xFCr Tarvik.exe\0", 35));
    // 0x4B is 75, the default of TimerStartwert, stored as four bytes with the lowest first.
    QCOMPARE(roh.mid(264, 5), QByteArray("\x4B\0\0\0\x03", 5));
    QCOMPARE(roh.mid(269, 5), QByteArray("COM1\0", 5));
    QCOMPARE(roh.mid(282, 7), QByteArray("Finale\0", 7));
    QCOMPARE(roh.mid(372, 9), QByteArray("\x28\0\0\0\x01\x01\x02\x00\x02", 9));
    QCOMPARE(roh.mid(680, 8), QByteArray("\x20\0\x01\x01\0\0\x01\x01", 8));
    QCOMPARE(roh.mid(691, 15), QByteArray("\0\x01\0\x01\x01\0\0\0\0\0\0\0\0\x0A\0", 15));
    // The two colours are stored lowest byte first: 00 7F 00 00 is 0x007F00 for the background, FF
    // FF 00 00 is 0x00FFFF for the font. The last byte is FarbenGesetzt.
    QCOMPARE(roh.mid(708, 9), QByteArray("\0\x7F\0\0\xFF\xFF\0\0\x01", 9));
    QCOMPARE(roh.mid(717, 9), QByteArray("Tarvik 1\0", 9));
    QCOMPARE(roh.mid(767), QByteArray(33, '\0'));

    Zustand gelesen;
    QVERIFY(KonfigLesen(gelesen, pfad));
    QCOMPARE(Bytes(&gelesen.Konfiguration, 800), roh);
}

void TestDateien::konfigFremdeKennungUndKurzeDatei() {
    Zustand z;
    KonfigVorgaben(z);
    const QByteArray vorher = Bytes(&z.Konfiguration, 800);
    const QString pfad = Pfad("fremd.cnf");
    // The file has the full 800 bytes and differs in the version, so accepting it would replace
    // the settings with 0x11 bytes.
    Schreiben(pfad, QByteArray("Tarvik_cnfdat_V0300\0", 20) + QByteArray(780, '\x11'));
    QVERIFY(!KonfigLesen(z, pfad));
    QCOMPARE(Bytes(&z.Konfiguration, 800), vorher);
    QVERIFY(!KonfigLesen(z, Pfad("fehlt.cnf")));
}

void TestDateien::konfigKurzeDatei_data() {
    // Where the file ends, and which of the changed fields it still holds whole.
    QTest::addColumn<int>("laenge");
    QTest::addColumn<QList<bool>>("ausDatei"); // timer, port, drucktext, schuesse, pfad, schrift
    QTest::newRow("nur kennung") << 20 << QList<bool>{false, false, false, false, false, false};
    // Drucktext starts at offset 282, so "Bezirk" and its NUL end at 289 and lie within the 300
    // bytes. The field as a whole is cut, though, and so the default counts.
    QTest::newRow("300 bytes, drucktext angeschnitten")
        << 300 << QList<bool>{true, true, false, false, false, false};
    QTest::newRow("pfad angeschnitten") << 500 << QList<bool>{true, true, true, true, false, false};
    QTest::newRow("bis vor schriftgroesse")
        << 680 << QList<bool>{true, true, true, true, true, false};
    QTest::newRow("ganz") << 800 << QList<bool>{true, true, true, true, true, true};
}

void TestDateien::konfigKurzeDatei() {
    QFETCH(int, laenge);
    QFETCH(QList<bool>, ausDatei);
    Zustand datei;
    KonfigVorgaben(datei);
    auto& k = datei.Konfiguration;
    // Each changed value differs from its default, so the checks can tell for each field whether
    // it came from the file.
    k.TimerStartwert = 60;
    TextSchreiben(k.Maschine.ComPort, QStringLiteral("COM3"));
    TextSchreiben(k.Maschine.Drucktext, QStringLiteral("Bezirk"));
    k.Vorgaben.VorgabeSchussanzahl = 60;
    TextSchreiben(k.Finaldatei, QStringLiteral("/stand/bezirk.fin"));
    k.Schriftgroesse = 50;
    const QString pfad = Pfad("kurz.cnf");
    Schreiben(pfad, Bytes(&k, 800).left(laenge));

    // The defaults are not set here on purpose: KonfigLesen itself has to supply them for what the
    // file lacks.
    Zustand z;
    QVERIFY(KonfigLesen(z, pfad));
    // A field the file does not hold whole keeps its default; nothing comes out zero.
    const auto& g = z.Konfiguration;
    QCOMPARE(g.TimerStartwert, ausDatei[0] ? 60 : 75);
    QCOMPARE(TextLesen(g.Maschine.ComPort), ausDatei[1] ? "COM3" : "COM1");
    QCOMPARE(TextLesen(g.Maschine.Drucktext), ausDatei[2] ? "Bezirk" : "Finale");
    QCOMPARE(g.Vorgaben.VorgabeSchussanzahl, ausDatei[3] ? 60 : 40);
    QCOMPARE(TextLesen(g.Finaldatei), ausDatei[4] ? "/stand/bezirk.fin" : "");
    QCOMPARE(int(g.Schriftgroesse), ausDatei[5] ? 50 : 32);
    QCOMPARE(TextLesen(g.Programmtitel), QStringLiteral("Tarvik 1"));
    QCOMPARE(g.FarbenGesetzt, int8_t(1));
    QCOMPARE(g.Hintergrundfarbe, 0x007F00);
}

void TestDateien::konfigFarbenNichtGesetzt() {
    // Zero and negative values count as not set, and a positive one as set. In the first two
    // rounds both stored colours give way to the defaults, and reading sets the flag to 1 in all
    // three.
    for (int8_t gesetzt : {int8_t(0), int8_t(-3), int8_t(1)}) {
        Zustand z;
        KonfigVorgaben(z);
        z.Konfiguration.Hintergrundfarbe = 0x123456;
        z.Konfiguration.Schriftfarbe = 0x654321;
        z.Konfiguration.FarbenGesetzt = gesetzt;
        const QString pfad = Pfad("farben.cnf");
        QVERIFY(KonfigSchreiben(z, pfad));
        Zustand gelesen;
        QVERIFY(KonfigLesen(gelesen, pfad));
        QCOMPARE(gelesen.Konfiguration.Hintergrundfarbe, gesetzt > 0 ? 0x123456 : 0x007F00);
        QCOMPARE(gelesen.Konfiguration.Schriftfarbe, gesetzt > 0 ? 0x654321 : 0x00FFFF);
        QCOMPARE(gelesen.Konfiguration.FarbenGesetzt, int8_t(1));
    }
    QCOMPARE(FarbeAusWert(0x007F00), QColor(0, 0x7F, 0));
    // Red sits in the lowest byte: 0x12, 0x34, 0x56 becomes 0x563412. The line above cannot show
    // this order, since its colour is the same in both directions.
    QCOMPARE(WertAusFarbe(QColor(0x12, 0x34, 0x56)), 0x563412);
}

// The guiless main creates no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDateien)
#include "test_dateien.moc"
