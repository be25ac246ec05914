// Start-up and end: files read in order, first start, the organiser line, the windows of the
// app, exceptions in event handlers, and the end by closing, by SIGTERM and with open dialogs.

#include "core/anwendung.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/hauptfenster.h"
#include "core/konfiguration.h"
#include "core/kopfzeilen.h"
#include "core/programmstart.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

namespace {

// Returns an empty array both for an empty file and for one that cannot be opened, so a check that
// a file exists needs a size or some content to compare with.
QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A QVERIFY failing in here returns only from this helper: the failure is recorded, but the
// calling test runs on. WriteOnly truncates, so an existing file is replaced by inhalt.
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// The memory image of a record, which the tests compare directly with file contents. It takes in
// reserved bytes and whatever follows a text's NUL, so two records are equal here only if those
// agree too.
template <typename T> QByteArray Bytes(const T& satz) {
    return QByteArray(reinterpret_cast<const char*>(&satz), sizeof satz);
}

// A window that will not be closed (like a grid holding a cell it cannot read).
class Stur : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // An ignored close event makes close() return false and leaves the window visible.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    // Escape reaches a QDialog as a key press and would reject it without asking closeEvent, so
    // keys are swallowed as well.
    void keyPressEvent(QKeyEvent*) override {}
};

// Throws out of event() itself, so the exception passes through Qt's event delivery. Other events
// go on to QObject::event, so calls queued to this object still run.
class Werfer : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("Testfehler");
        return QObject::event(e);
    }
};

} // namespace

// Each test first puts its files into the temporary folder and queues in m_p an answer for each
// message it expects, then starts a Programmstart on that folder and compares its state, the
// messages and the bytes on disk. Where the end matters, Beenden or Ausfuehren comes before the
// last look at the files.
class TestProgrammstart : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The scripted platform: antworten is filled before the step that asks, fragen and ausnahmen
    // are read afterwards to see what was shown.
    SkriptPlattform m_p;

    QString Datei(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    // Runs before each test function and again before each data row. Assigning the new folder
    // destroys the previous QTemporaryDir, which deletes its files, and the fresh m_p lets counts
    // such as fragen.size() start at 0.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_p = SkriptPlattform{};
    }
    // Also runs when a test has returned early from a failed check, so the tests need not look at
    // this flag themselves.
    void cleanup() { QVERIFY(!m_p.unbeantwortet); }

    void ersterStartImLeerenOrdner();
    void speichernScheitertBisNameDa();
    void vorhandeneDateienWerdenGelesen();
    void fremdeDateienWerdenNichtUebernommen();
    void unlesbareArbeitsdatei_data();
    void unlesbareArbeitsdatei();
    void unlesbareArbeitsdateiNichtUmbenennbar();
    void unlesbareEinstellungen_data();
    void unlesbareEinstellungen();
    void unlesbareEinstellungenNichtUmbenennbar();
    void textfelderOhneNul();
    void kurzeArbeitsdatei();
    void resteGetoeteterSchreiberWeg();
    void veranstalter_data();
    void veranstalter();
    void veranstalterNurFuerNeuesFinale();
    void weitereFensterInReihenfolge();
    void ausnahmeBeimStartSchreibtDennoch();
    void ausnahmeImEreignisGehtWeiter();
    void ende_data();
    void ende();
};

void TestProgrammstart::ersterStartImLeerenOrdner() {
    {
        Programmstart start(m_p, m_dir->path());
        QVERIFY(start.Starten());
        Zustand& z = start.zustand();
        QCOMPARE(z.Arbeitsverzeichnis, QDir::toNativeSeparators(m_dir->path()));
        QCOMPARE(z.ArbeitsdateiPfad,
                 QDir::toNativeSeparators(Datei(QStringLiteral("Finaldat.int"))));
        QCOMPARE(z.KonfigdateiPfad,
                 QDir::toNativeSeparators(Datei(QStringLiteral("Finaldat.cnf"))));
        QCOMPARE(z.TeilnehmerAnzahl, 0);
        QCOMPARE(z.AktTeilnehmer, 0);
        QCOMPARE(z.AktSchuss, 0);
        QCOMPARE(z.ScheibentypNamen, QStringList({"Luftgewehr", "Luftpistole"}));
        QCOMPARE(z.TimerSchriftZahl, -200);
        QCOMPARE(z.TimerSchriftText, 30);
        QCOMPARE(start.Hauptfenster()->windowTitle(), QStringLiteral("Tarvik []"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tarvik 1"));
        QVERIFY(start.Hauptfenster()->isVisible());
        QVERIFY(start.Hauptfenster()->Aktion(Menuebefehl::Kopfzeilen)->isEnabled());
        QVERIFY(start.Hauptfenster()->Aktion(Menuebefehl::Info)->isEnabled());
        // No window has been set for this command. weitereFensterInReihenfolge sets one with
        // SetzeFenster and finds the same action enabled.
        QVERIFY(!start.Hauptfenster()->Aktion(Menuebefehl::Teilnehmer)->isEnabled());
        // The new final is on disk from the start, not only at the end.
        QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.int"))), Bytes(z.WettkampfDaten));
        // Both files are compared before Beenden, so it is Starten that must have written them.
        QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.cnf"))), Bytes(z.Konfiguration));
        start.Beenden();
    }
    // The expected bytes come from the same two steps on a state that never saw the folder.
    // Equality shows that a start and an end without any input add nothing to either file.
    Zustand erwartet;
    KonfigVorgaben(erwartet);
    NeueFinaldaten(erwartet);
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.cnf"))), Bytes(erwartet.Konfiguration));
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.int"))), Bytes(erwartet.WettkampfDaten));
}

void TestProgrammstart::speichernScheitertBisNameDa() {
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    TForm1& form = *start.Hauptfenster();
    form.Speichern1Click();
    QCOMPARE(m_p.letzterText(), QStringLiteral("Fehler beim Schreiben der Datei"));
    // Answers the one question Neu1Click asks. It has to be queued before the click, because the
    // click asks at once.
    m_p.antworten << KnopfOk;
    form.Neu1Click();
    const QString name = QDir::toNativeSeparators(Datei(QStringLiteral("Finale.fin")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarvik [%1]").arg(name));
    // The failed save and the new final have already left messages, so only an unchanged count
    // shows that this save reports nothing.
    const qsizetype meldungen = m_p.fragen.size();
    form.Speichern1Click();
    QCOMPARE(m_p.fragen.size(), meldungen);
    QCOMPARE(Lesen(name).size(), 6484);
    start.Beenden();
    // The name survives the restart through the settings.
    Programmstart zweiter(m_p, m_dir->path());
    // The first Programmstart still exists here, but it has been ended, so the second finds the
    // folder as a finished run leaves it.
    QVERIFY(zweiter.Starten());
    QCOMPARE(zweiter.Hauptfenster()->windowTitle(), QStringLiteral("Tarvik [%1]").arg(name));
}

void TestProgrammstart::vorhandeneDateienWerdenGelesen() {
    Zustand vorher;
    KonfigVorgaben(vorher);
    TextSchreiben(vorher.Konfiguration.Finaldatei, QStringLiteral("/stand/bezirk.fin"));
    TextSchreiben(vorher.Konfiguration.Programmtitel, QStringLiteral("Bezirksfinale"));
    vorher.Konfiguration.reserviert5[3] = 0x5A; // reserved bytes of a file are kept
    NeueFinaldaten(vorher);
    // Only names are set, no count. The 3 expected after the start must come from the entries in
    // the file.
    for (int i = 0; i < 3; ++i)
        TextSchreiben(vorher.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i));
    vorher.WettkampfDaten.Teilnehmer[1].Schuss[4].Ringe = 1040;
    QVERIFY(KonfigSchreiben(vorher, Datei(QStringLiteral("Finaldat.cnf"))));
    QVERIFY(FinaldateiSchreiben(vorher, Datei(QStringLiteral("Finaldat.int"))));
    // Taken before the start, because the end writes both files again. The comparison would show
    // the loss of the reserved byte 0x5A or of the 1040 in the second finalist's fifth shot.
    const QByteArray cnf = Lesen(Datei(QStringLiteral("Finaldat.cnf")));
    const QByteArray fin = Lesen(Datei(QStringLiteral("Finaldat.int")));

    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    QCOMPARE(start.zustand().TeilnehmerAnzahl, 3);
    QCOMPARE(start.Hauptfenster()->windowTitle(), QStringLiteral("Tarvik [/stand/bezirk.fin]"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Bezirksfinale"));
    start.Beenden();
    // Written back byte for byte.
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.cnf"))), cnf);
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.int"))), fin);
}

void TestProgrammstart::fremdeDateienWerdenNichtUebernommen() {
    // 800 bytes is the size of a valid settings file, so only the content can give it away.
    QByteArray fremd(800, 'x');
    Schreiben(Datei(QStringLiteral("Finaldat.cnf")), fremd);
    // 18 bytes of identifier and 6466 of filler make 6484, the full size of a working file. Only
    // V0204 in place of V0401 and the filler tell it from a good one.
    Schreiben(Datei(QStringLiteral("Finaldat.int")),
              QByteArray("FINALERGFILE V0204") + QByteArray(6466, 'y'));
    // The notices about both files (see unlesbareArbeitsdatei, unlesbareEinstellungen).
    m_p.antworten << KnopfOk << KnopfOk;
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    Zustand erwartet;
    KonfigVorgaben(erwartet);
    // Compared as whole records, so not a single byte of the foreign settings may have got into
    // the state.
    QCOMPARE(Bytes(start.zustand().Konfiguration), Bytes(erwartet.Konfiguration));
    QCOMPARE(start.zustand().TeilnehmerAnzahl, 0);
    QCOMPARE(TextLesen(start.zustand().WettkampfDaten.Kennung),
             QStringLiteral("FINALERGFILE V0401"));
    QCOMPARE(m_p.fragen.size(), 2);
}

void TestProgrammstart::unlesbareArbeitsdatei_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("ordner");
    QByteArray kennung = QByteArray("FINALERGFILE V0401") + QByteArray(6466, '\0');
    // Index 14 is the first digit after the V: FINALERGFILE V0401 becomes V5401, while the length
    // stays at 6484.
    kennung[14] = '5';
    QTest::newRow("ein byte der kennung falsch") << kennung << false;
    QTest::newRow("leere datei") << QByteArray() << false;
    QTest::newRow("fremde datei") << QByteArray("Einkaufsliste\nBrot\n") << false;
    // A folder can be renamed like a file but not read like one. inhalt is unused in this row, and
    // the test skips the comparison of contents.
    QTest::newRow("ordner dieses namens") << QByteArray() << true;
}

void TestProgrammstart::unlesbareArbeitsdatei() {
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, ordner);
    const QString arbeitsdatei = Datei(QStringLiteral("Finaldat.int"));
    if (ordner)
        QVERIFY(QDir().mkdir(arbeitsdatei));
    else
        Schreiben(arbeitsdatei, inhalt);
    // The settings name a saved final; the new final must not go by that name.
    Zustand vorher;
    KonfigVorgaben(vorher);
    // If this name survived, the title would show gespeichert.fin, and a later save could
    // overwrite that final with the new, empty one.
    TextSchreiben(vorher.Konfiguration.Finaldatei, Datei(QStringLiteral("gespeichert.fin")));
    QVERIFY(KonfigSchreiben(vorher, Datei(QStringLiteral("Finaldat.cnf"))));
    m_p.antworten << KnopfOk;
    {
        Programmstart start(m_p, m_dir->path());
        QVERIFY(start.Starten());
        QCOMPARE(start.zustand().TeilnehmerAnzahl, 0);
        QCOMPARE(start.Hauptfenster()->windowTitle(), QStringLiteral("Tarvik []"));
        start.Beenden();
    }
    // Looked up by pattern, since the digits in the name differ from run to run. Exactly one hit
    // means that neither the start nor the end set a second file aside.
    const QStringList beiseite =
        QDir(m_dir->path()).entryList({"Finaldat.int.unlesbar-*"}, QDir::AllEntries | QDir::Hidden);
    QCOMPARE(beiseite.size(), 1);
    // The suffix is eight digits, a hyphen and six digits. The anchors rule out anything after
    // them.
    QVERIFY(QRegularExpression(QStringLiteral("^Finaldat\\.int\\.unlesbar-\\d{8}-\\d{6}$"))
                .match(beiseite.constFirst())
                .hasMatch());
    // Setting aside must keep the content byte for byte, for the empty file as well.
    if (!ordner) QCOMPARE(Lesen(Datei(beiseite.constFirst())), inhalt);
    // Told once, with the new name.
    QCOMPARE(m_p.fragen.size(), 1);
    QVERIFY(m_p.letzterText().contains(QStringLiteral("nicht lesbar")));
    QVERIFY(m_p.letzterText().contains(beiseite.constFirst()));
    QCOMPARE(m_p.fragen.constLast().symbol, Symbol::Warnung);
    // The new final took the working file's place.
    QCOMPARE(Lesen(arbeitsdatei).size(), 6484);
}

namespace {

// Makes a folder immutable (or mutable again): no name in it can be added, removed or changed,
// not even by root, while its files stay writable. False where the file system or the rights
// do not allow it.
bool Unveraenderlich(const QString& ordner, bool an) {
    // The flags are changed through an open descriptor of the folder. O_DIRECTORY makes the open
    // fail if the path names anything else.
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    // SETFLAGS replaces the whole set, so the present flags are read first and only the immutable
    // bit is changed.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = an ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // Skipped when reading failed, as flags would then still hold 0 and setting it would clear the
    // folder's other attributes.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void TestProgrammstart::unlesbareArbeitsdateiNichtUmbenennbar() {
    // The unreadable file cannot be renamed aside, but could be written in place: then it must
    // not be written at all in this run, and the operator and the status bar say so.
    QByteArray inhalt = QByteArray("FINALERGFILE V0401") + QByteArray(6466, '\x07');
    // Turns the identifier into GINALERGFILE V0401, with the length still 6484. One wrong letter
    // is enough to make the file unreadable.
    inhalt[0] = 'G';
    const QString arbeitsdatei = Datei(QStringLiteral("Finaldat.int"));
    Schreiben(arbeitsdatei, inhalt);
    Zustand einstellungen;
    KonfigVorgaben(einstellungen);
    // Both files must exist before the folder is locked, since it takes no new name afterwards.
    QVERIFY(KonfigSchreiben(einstellungen, Datei(QStringLiteral("Finaldat.cnf"))));
    if (!Unveraenderlich(m_dir->path(), true))
        QSKIP("the file system cannot make a folder immutable");
    m_p.antworten << KnopfOk;
    {
        Programmstart start(m_p, m_dir->path());
        // The result is kept rather than checked here: a failing QVERIFY would leave the function
        // with the folder still immutable, and the temporary folder could not be deleted.
        const bool gestartet = start.Starten();
        const QString status = start.zustand().Melder->Schreibfehler();
        // Ends while the folder is still locked, so the writes at the end are put to the test as
        // well as those at the start.
        start.Beenden();
        Unveraenderlich(m_dir->path(), false);
        QVERIFY(gestartet);
        QVERIFY(status.contains(QStringLiteral("wird in diesem Lauf nicht geschrieben")));
    }
    QCOMPARE(m_p.fragen.size(), 1);
    // The last part is the system's German text for EPERM, the error Linux gives for a rename in
    // an immutable folder.
    QVERIFY(m_p.fragen.constFirst().text.contains(
        QStringLiteral("konnte nicht umbenannt werden: Die Operation ist nicht erlaubt")));
    QCOMPARE(Lesen(arbeitsdatei), inhalt);
    // The settings file, writable in a folder that takes no new file, was written in place.
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.cnf"))).size(), 800);
    // An attempt to write through a temporary file must leave none behind, even where the folder
    // refuses new names.
    QVERIFY(QDir(m_dir->path()).entryList({"Finaldat.*.tmp*"}, QDir::Files).isEmpty());
}

namespace {

// The file's inode: a replacing write gives the name another one.
ino_t Inode(const QString& pfad) {
    // Gives 0 if the file cannot be examined. Two failures would therefore compare equal, so the
    // callers also compare the file's contents.
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_ino : 0;
}

// A working file with three finalists, as a previous run left it.
QByteArray ArbeitsdateiMitDrei(const QString& pfad) {
    // Returns the bytes expected on disk, or an empty array if writing failed, so callers can
    // check for that.
    Zustand z;
    KonfigVorgaben(z);
    NeueFinaldaten(z);
    for (int i = 0; i < 3; ++i)
        TextSchreiben(z.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i));
    if (!FinaldateiSchreiben(z, pfad)) return {};
    return Bytes(z.WettkampfDaten);
}

} // namespace

void TestProgrammstart::unlesbareEinstellungen_data() {
    QTest::addColumn<QByteArray>("inhalt");
    Zustand z;
    KonfigVorgaben(z);
    // The defaults in full, with only byte 17 altered: everything else in the file would be
    // usable, and it must still be refused.
    QByteArray kennung = Bytes(z.Konfiguration);
    kennung[17] = '2';
    QByteArray zufall(800, '\0');
    // A xorshift generator with a fixed start value gives the same 800 bytes in each run, so a
    // failure can be repeated. The first step yields 0x2B1F4D63, whose low byte 0x63 becomes the
    // first character. The start value must not be 0, because the generator would then give
    // nothing but zeros.
    quint32 x = 2463534242u;
    for (char& c : zufall) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xFF);
    }
    QTest::newRow("zufallsbytes") << zufall;
    QTest::newRow("leere datei") << QByteArray();
    QTest::newRow("ein byte der kennung falsch") << kennung;
}

void TestProgrammstart::unlesbareEinstellungen() {
    QFETCH(QByteArray, inhalt);
    const QString cnf = Datei(QStringLiteral("Finaldat.cnf"));
    const QString arbeitsdatei = Datei(QStringLiteral("Finaldat.int"));
    Schreiben(cnf, inhalt);
    const QByteArray finale = ArbeitsdateiMitDrei(arbeitsdatei);
    QVERIFY(!finale.isEmpty());
    // Taken after the file is written and before the start, so that a replacing write during the
    // start shows up as another inode.
    const ino_t vorher = Inode(arbeitsdatei);
    m_p.antworten << KnopfOk;
    {
        Programmstart start(m_p, m_dir->path());
        QVERIFY(start.Starten());
        Zustand erwartet;
        KonfigVorgaben(erwartet);
        // The settings fall back to the defaults while the final is still read with its three
        // finalists: one unreadable file does not cost the other.
        QCOMPARE(Bytes(start.zustand().Konfiguration), Bytes(erwartet.Konfiguration));
        QCOMPARE(start.zustand().TeilnehmerAnzahl, 3);
        // The final read whole stays as it is on disk.
        QCOMPARE(Inode(arbeitsdatei), vorher);
        start.Beenden();
    }
    const QStringList beiseite =
        QDir(m_dir->path()).entryList({"Finaldat.cnf.unlesbar-*"}, QDir::AllEntries | QDir::Hidden);
    QCOMPARE(beiseite.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^Finaldat\\.cnf\\.unlesbar-\\d{8}-\\d{6}$"))
                .match(beiseite.constFirst())
                .hasMatch());
    QCOMPARE(Lesen(Datei(beiseite.constFirst())), inhalt);
    QCOMPARE(m_p.fragen.size(), 1);
    QVERIFY(m_p.letzterText().contains(QStringLiteral("Einstellungsdatei")));
    QVERIFY(m_p.letzterText().contains(QStringLiteral("nicht lesbar")));
    QVERIFY(m_p.letzterText().contains(beiseite.constFirst()));
    QCOMPARE(m_p.fragen.constLast().symbol, Symbol::Warnung);
    // The defaults took its place; the final kept its bytes.
    QCOMPARE(Lesen(cnf).size(), 800);
    QCOMPARE(Lesen(arbeitsdatei), finale);
}

void TestProgrammstart::unlesbareEinstellungenNichtUmbenennbar() {
    const QString cnf = Datei(QStringLiteral("Finaldat.cnf"));
    // The right size with the wrong content, as in fremdeDateienWerdenNichtUebernommen, but here
    // the file cannot be moved out of the way.
    const QByteArray inhalt(800, 'x');
    Schreiben(cnf, inhalt);
    QVERIFY(!ArbeitsdateiMitDrei(Datei(QStringLiteral("Finaldat.int"))).isEmpty());
    if (!Unveraenderlich(m_dir->path(), true))
        QSKIP("the file system cannot make a folder immutable");
    m_p.antworten << KnopfOk;
    QString status;
    {
        Programmstart start(m_p, m_dir->path());
        const bool gestartet = start.Starten();
        status = start.zustand().Melder->Schreibfehler();
        // Beenden would normally write the settings. It runs while the folder is locked but the
        // file itself is still writable, so only the program's own restraint keeps the old bytes.
        start.Beenden();
        // Unlocked before the first check that can leave the function, or the folder could not be
        // removed.
        Unveraenderlich(m_dir->path(), false);
        QVERIFY(gestartet);
    }
    QVERIFY(status.contains(QStringLiteral("wird in diesem Lauf nicht geschrieben")));
    QCOMPARE(m_p.fragen.size(), 1);
    QVERIFY(m_p.fragen.constFirst().text.contains(QStringLiteral("konnte nicht umbenannt werden")));
    // Not even in place.
    QCOMPARE(Lesen(cnf), inhalt);
}

void TestProgrammstart::textfelderOhneNul() {
    const QString cnf = Datei(QStringLiteral("Finaldat.cnf"));
    const QString arbeitsdatei = Datei(QStringLiteral("Finaldat.int"));
    Zustand z;
    KonfigVorgaben(z);
    // Fills the fields to the last byte, so no NUL ends the text and a careless reader would run
    // on into the next field.
    std::memset(z.Konfiguration.Finaldatei, 'G', sizeof z.Konfiguration.Finaldatei);
    std::memset(z.Konfiguration.Programmtitel, 'T', sizeof z.Konfiguration.Programmtitel);
    std::memset(z.Konfiguration.Maschine.ComPort, 'C', sizeof z.Konfiguration.Maschine.ComPort);
    QVERIFY(KonfigSchreiben(z, cnf));
    const QByteArray finale = ArbeitsdateiMitDrei(arbeitsdatei);
    const ino_t vorher = Inode(arbeitsdatei);
    {
        Programmstart start(m_p, m_dir->path());
        QVERIFY(start.Starten());
        const TKonfiguration& k = start.zustand().Konfiguration;
        // Each field holds what a field can: its width less the NUL.
        QCOMPARE(start.Hauptfenster()->windowTitle(),
                 QStringLiteral("Tarvik [%1]").arg(QString(255, QLatin1Char('G'))));
        QCOMPARE(QCoreApplication::applicationName(), QString(49, QLatin1Char('T')));
        QCOMPARE(TextLesen(k.Maschine.ComPort), QString(8, QLatin1Char('C')));
        QCOMPARE(Inode(arbeitsdatei), vorher);
        QCOMPARE(Lesen(arbeitsdatei), finale);
        start.Beenden();
    }
    // A missing NUL is put right silently; it does not make the settings file unreadable.
    QCOMPARE(m_p.fragen.size(), 0);
    // Written back with the NUL in place.
    const QByteArray neu = Lesen(cnf);
    QCOMPARE(neu.size(), 800);
    // 424 + 255 = 679 is the last byte of Finaldatei, just before the font size at 680. In the
    // same way 717 + 49 = 766 is the last byte of the 50 that Programmtitel holds.
    QCOMPARE(neu.at(424 + 255), '\0');
    QCOMPARE(neu.at(717 + 49), '\0');
}

void TestProgrammstart::kurzeArbeitsdatei() {
    // Two finalists whole, then the file ends.
    Zustand vorher;
    KonfigVorgaben(vorher);
    NeueFinaldaten(vorher);
    for (int i = 0; i < 8; ++i)
        TextSchreiben(vorher.WettkampfDaten.Teilnehmer[i].Name, QStringLiteral("T%1").arg(i));
    // Eight names are set, but the cut at 1084 of 6484 bytes leaves only two entries whole. The
    // count must become 2, so an entry that is cut off is not taken over in part.
    Schreiben(Datei(QStringLiteral("Finaldat.int")), Bytes(vorher.WettkampfDaten).left(1084));
    m_p.antworten << KnopfOk;
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    QCOMPARE(start.zustand().TeilnehmerAnzahl, 2);
    QCOMPARE(m_p.fragen.size(), 1);
    QCOMPARE(m_p.letzterText(),
             QStringLiteral("Die Datei ist unvollständig (1084 von 6484 Bytes).\n%1")
                 .arg(start.zustand().ArbeitsdateiPfad));
    QCOMPARE(m_p.fragen.constLast().knoepfe, Knoepfe(KnopfOk)); // a notice, no question
    // Compared without Beenden: the start itself has already replaced the short file with a full
    // one.
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.int"))), Bytes(start.zustand().WettkampfDaten));
}

void TestProgrammstart::resteGetoeteterSchreiberWeg() {
    const QStringList reste{"Finaldat.int.tmpA1b2C3", "Finaldat.cnf.tmpXyZ123"};
    for (const QString& name : reste)
        Schreiben(Datei(name), "halb");
    // Has the same kind of ending but another base name. The clearing up must go by the program's
    // own two file names, not by .tmp alone.
    Schreiben(Datei(QStringLiteral("Andere.int.tmpA1b2C3")), "fremd");
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    for (const QString& name : reste)
        QVERIFY2(!QFile::exists(Datei(name)), qPrintable(name));
    QVERIFY(QFile::exists(Datei(QStringLiteral("Andere.int.tmpA1b2C3"))));
}

void TestProgrammstart::veranstalter_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("vorhanden");
    QTest::addColumn<QString>("zeile1");
    QTest::newRow("keine datei") << QByteArray() << false << "";
    QTest::newRow("eine zeile") << QByteArray("SV Velmarin 1921 e.V.") << true
                                << "SV Velmarin 1921 e.V.";
    // The three bytes of the BOM must not become part of the text, the CR must go with the line
    // end, and the second line is ignored. C3 BC is the UTF-8 form of ü.
    QTest::newRow("utf8 mit bom und crlf")
        << QByteArray("\xEF\xBB\xBFSch\xC3\xBCtzengilde\r\nzweite Zeile\r\n") << true
        << QStringLiteral("Schützengilde");
    // FC on its own is not valid UTF-8, so the text has to be read as Windows-1252, where FC is ü
    // and 84 and 93 are the German quotation marks.
    QTest::newRow("windows 1252") << QByteArray("Sch\xFCtzenverein \x84Tell\x93") << true
                                  << QStringLiteral("Schützenverein „Tell“");
    QTest::newRow("leerzeichen und tab") << QByteArray("  \tSG Nord\t \n") << true << "SG Nord";
    // 80 characters are cut to 59, which with the NUL fill 60 bytes.
    QTest::newRow("zu lang") << QByteArray(80, 'L') << true << QString(59, QLatin1Char('L'));
    // An empty first line counts as the answer; the text does not move up from the second line.
    QTest::newRow("leere erste zeile") << QByteArray("\nSV Sued") << true << "";
    // E2 98 85 is valid UTF-8 for one character, a star that Windows-1252 lacks. It becomes one
    // question mark, not three.
    QTest::newRow("ohne 1252 zeichen") << QByteArray("Klub \xE2\x98\x85") << true << "Klub ?";
}

void TestProgrammstart::veranstalter() {
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, vorhanden);
    QFETCH(QString, zeile1);
    if (vorhanden) Schreiben(Datei(QStringLiteral("Veranstalter.txt")), inhalt);
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    QCOMPARE(TextLesen(start.zustand().WettkampfDaten.Kopfzeile1), zeile1);
    // "Neu" takes it again.
    TextSchreiben(start.zustand().WettkampfDaten.Kopfzeile1, QStringLiteral("anders"));
    m_p.antworten << KnopfOk;
    start.Hauptfenster()->Neu1Click();
    QCOMPARE(TextLesen(start.zustand().WettkampfDaten.Kopfzeile1), zeile1);
}

void TestProgrammstart::veranstalterNurFuerNeuesFinale() {
    Zustand vorher;
    KonfigVorgaben(vorher);
    // NeueFinaldaten puts this text into the first header line, which then goes into the saved
    // final.
    vorher.Veranstalter = QStringLiteral("aus der Datei");
    NeueFinaldaten(vorher);
    QVERIFY(FinaldateiSchreiben(vorher, Datei(QStringLiteral("Finaldat.int"))));
    Schreiben(Datei(QStringLiteral("Veranstalter.txt")), "neu");
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    QCOMPARE(TextLesen(start.zustand().WettkampfDaten.Kopfzeile1), QStringLiteral("aus der Datei"));
    // The line from the file is still read and held in the state, although the final that was
    // loaded keeps its own header.
    QCOMPARE(start.zustand().Veranstalter, QStringLiteral("neu"));
}

void TestProgrammstart::weitereFensterInReihenfolge() {
    QStringList reihe;
    QDialog* teilnehmer = nullptr;
    // The builders are written before the Programmstart exists. They capture this pointer by
    // reference and see its value when Starten calls them, so it must be set before that call.
    Programmstart* startZeiger = nullptr;
    const QList<Fensterbauer> fenster{
        [&](Fensterumfeld& u) {
            // The core's windows are there already; the main window is not yet shown.
            QVERIFY(startZeiger->Kopfzeilen() && startZeiger->Info());
            QVERIFY(!u.hauptfenster.isVisible());
            QCOMPARE(&u.z, &startZeiger->zustand());
            QCOMPARE(&u.p, static_cast<Plattform*>(&m_p));
            // The main window is the parent and deletes the dialog, so the test must not.
            teilnehmer = new QDialog(&u.hauptfenster);
            u.hauptfenster.SetzeFenster(Menuebefehl::Teilnehmer, teilnehmer);
            reihe << QStringLiteral("TFormTeilnehmer");
        },
        [&](Fensterumfeld&) { reihe << QStringLiteral("TFormErgebnisse"); },
    };
    Programmstart start(m_p, m_dir->path());
    startZeiger = &start;
    QVERIFY(start.Starten(fenster));
    QCOMPARE(reihe, QStringList({"TFormTeilnehmer", "TFormErgebnisse"}));
    QCOMPARE(teilnehmer->parentWidget(), start.Hauptfenster());
    QVERIFY(start.Hauptfenster()->Aktion(Menuebefehl::Teilnehmer)->isEnabled());
}

void TestProgrammstart::ausnahmeBeimStartSchreibtDennoch() {
    const QList<Fensterbauer> fenster{
        [](Fensterumfeld&) { throw std::runtime_error("Fenster kaputt"); }};
    {
        Programmstart start(m_p, m_dir->path());
        // The exception is reported and does not leave Ausfuehren, which still returns 0 as after
        // a normal end.
        QCOMPARE(start.Ausfuehren(fenster), 0);
    }
    QCOMPARE(m_p.ausnahmen.size(), 1);
    QCOMPARE(m_p.ausnahmen.constFirst(),
             QStringLiteral("Ein unerwarteter Fehler ist aufgetreten:\nFenster kaputt"));
    // Settings and final were ready: both are written.
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.cnf"))).size(), 800);
    QCOMPARE(Lesen(Datei(QStringLiteral("Finaldat.int"))).size(), 6484);
}

void TestProgrammstart::ausnahmeImEreignisGehtWeiter() {
    // Qt's own application class lets an exception from a handler pass through to the caller of
    // sendEvent, so the test means something only with the object created in main.
    QVERIFY(dynamic_cast<Anwendung*>(QCoreApplication::instance()));
    Programmstart start(m_p, m_dir->path());
    QVERIFY(start.Starten());
    Werfer werfer;
    QEvent ereignis(QEvent::User);
    // sendEvent returns normally, and the event counts as not handled.
    QCOMPARE(QCoreApplication::sendEvent(&werfer, &ereignis), false);
    QCOMPARE(m_p.ausnahmen,
             QStringList{QStringLiteral("Ein unerwarteter Fehler ist aufgetreten:\nTestfehler")});

    // From inside the event loop, too, and the next event is handled as usual.
    bool danach = false;
    // Due at once, while the next timer waits 5 ms, so danach can only become true if the loop
    // lived through the exception.
    QTimer::singleShot(0, &werfer, [] { throw std::bad_alloc(); });
    QTimer::singleShot(5, &werfer, [&danach] { danach = true; });
    QTRY_VERIFY(danach);
    // The one from sendEvent and the one from the timer. bad_alloc has a text of its own instead
    // of the general one with what().
    QCOMPARE(m_p.ausnahmen.size(), 2);
    QCOMPARE(m_p.ausnahmen.constLast(), QStringLiteral("Zu wenig Arbeitsspeicher."));
}

void TestProgrammstart::ende_data() {
    QTest::addColumn<QString>("weg");
    QTest::newRow("hauptfenster geschlossen") << "schliessen";
    QTest::newRow("sigterm") << "sigterm";
    QTest::newRow("sigterm mit offenem dialog") << "dialog";
    QTest::newRow("sigterm dialog schliesst nicht") << "stur";
    QTest::newRow("sighup") << "sighup";
}

void TestProgrammstart::ende() {
    QFETCH(QString, weg);
    // The main window owns the dialog; the QPointer turns null when it is deleted.
    QPointer<QDialog> stur;
    const QList<Fensterbauer> fenster{[&](Fensterumfeld& u) { stur = new Stur(&u.hauptfenster); }};
    Programmstart start(m_p, m_dir->path());
    bool dialogZu = false;
    // Queued before Ausfuehren and fired once an event loop runs, so the end is set off from
    // inside the running program.
    QTimer::singleShot(0, &start, [&] {
        Zustand& z = start.zustand();
        // Both changes are made in memory only. They can reach the files only through the writing
        // at the end.
        TextSchreiben(z.WettkampfDaten.Kopfzeile3, QStringLiteral("im Speicher"));
        z.Konfiguration.Schriftgroesse = 61;
        if (weg == QStringLiteral("schliessen")) {
            start.Hauptfenster()->close();
        } else if (weg == QStringLiteral("sigterm") || weg == QStringLiteral("sighup")) {
            ::raise(weg == QStringLiteral("sighup") ? SIGHUP : SIGTERM);
        } else {
            QDialog* modal = weg == QStringLiteral("dialog")
                                 ? static_cast<QDialog*>(start.Kopfzeilen())
                                 : stur.data();
            // Fires inside the event loop of exec(), so the signal arrives while the dialog is
            // open. Without a handler SIGTERM would end the test process itself.
            QTimer::singleShot(20, modal, [] { ::raise(SIGTERM); });
            modal->exec();
            // exec() has returned by now. The value is checked only in the row dialog, as Stur
            // refuses to close.
            dialogZu = !modal->isVisible();
        }
    });
    QCOMPARE(start.Ausfuehren(fenster), 0);
    if (weg == QStringLiteral("dialog")) QVERIFY(dialogZu);
    // A window that will not close may keep the main window visible, yet the program must end and
    // write its files all the same.
    QVERIFY(!start.Hauptfenster()->isVisible() || weg == QStringLiteral("stur"));

    Zustand& z = start.zustand();
    QCOMPARE(Lesen(z.KonfigdateiPfad), Bytes(z.Konfiguration));
    QCOMPARE(Lesen(z.ArbeitsdateiPfad), Bytes(z.WettkampfDaten));
    // Offset 680 holds the font size set above, 61, which fits in its first byte. This shows the
    // file has the new value rather than merely agreeing with the state.
    QCOMPARE(Lesen(z.KonfigdateiPfad).at(680), char(61));
    QVERIFY(Lesen(z.ArbeitsdateiPfad).contains("im Speicher"));
}

int main(int argc, char** argv) {
    // Created before the tests, which need an application object for their windows, and of the
    // program's own class, so that exceptions in handlers are caught as in the real program.
    tarvik::Anwendung anwendung(argc, argv);
    TestProgrammstart test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_programmstart.moc"
