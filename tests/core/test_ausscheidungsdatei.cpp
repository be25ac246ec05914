// The elimination final as the program's loaded final: "Neu" asks which kind (the classic one
// by default), every change goes to its .tfinale in one transaction while the classic working
// file stays byte for byte, the settings name the .tfinale so start-up loads it again, and
// "Öffnen" and "Speichern unter" work for it.

#include "ablauf/tfinaledatei.h"
#include "core/ausscheidungsdatei.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/hauptfenster.h"
#include "core/konfiguration.h"
#include "core/kopfzeilen.h"
#include "core/programmstart.h"
#include "core/text1252.h"
#include "support/skriptplattform.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

namespace {

// Copies the raw memory of a record, so comparing it with a file demands that the file hold
// exactly these bytes, padding included. It suits only plain records that own no pointers.
template <typename T> QByteArray Bytes(const T& satz) {
    return QByteArray(reinterpret_cast<const char*>(&satz), sizeof satz);
}

// A missing or unreadable file gives the same empty array as an empty one. Comparing two results
// proves something only when one side is known to have content, which init checks for m_klassisch.
QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the settings into a state of its own, so the answer comes from the disk and not from what
// m_z remembers. "unlesbar" equals neither a full path nor the empty name, so a failed read also
// fails the caller's comparison.
QString NameInKonfig(const QString& pfad) {
    Zustand z;
    return KonfigLesen(z, pfad) ? TextLesen(z.Konfiguration.Finaldatei)
                                : QStringLiteral("unlesbar");
}

// Loads the final from disk, independent of the one in m_z. A failed read does not end the test
// here: the reason goes to the log, and the caller compares whatever f then holds.
Ausscheidungsfinale Datei(const QString& pfad) {
    Ausscheidungsfinale f;
    QString fehler;
    if (!TFinaleLesen(pfad, f, &fehler)) qWarning("%s", qPrintable(fehler));
    return f;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and for each data row, so every
// case starts with its own folder, state, scripted platform and main window. A test queues its
// answers in m_p, runs a menu command of m_form, then compares m_z with the files on disk. m_form
// is built on m_z and m_p and is declared last, so it is destroyed before them.
class TestAusscheidungsdatei : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void neuFragtArtKlassischIstVorgabe();
    void neuAusscheidungUndJedeAenderungInDerDatei();
    void neuAbgebrochen_data();
    void neuAbgebrochen();
    void oeffnenBeideArten();
    void oeffnenKaputteDateiLaesstFinale();
    void speichernUnterKopiertUndWechselt();
    void kopfzeilenInDerDatei();
    void programmstartLaedtDieTFinale();
    void programmstartMitFehlenderTFinale();

private:
    QString Pfad(const QString& name) const { return m_dir->filePath(name); }
    // disziplin is the index in the list of disciplines that the second question offers.
    void AnlegenUeberMenue(const QString& name, int disziplin = 0);

    std::unique_ptr<QTemporaryDir> m_dir;
    Zustand m_z;
    SkriptPlattform m_p;
    std::unique_ptr<TForm1> m_form;
    QByteArray m_klassisch; // what the classic working file held before
};

// Leaves a classic final with one finalist loaded and on disk. The paths must be set before
// FinaleGeaendert writes, and the window comes last so that it starts from a finished state.
void TestAusscheidungsdatei::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_z = Zustand{};
    m_p = SkriptPlattform{};
    KonfigVorgaben(m_z);
    m_z.Arbeitsverzeichnis = m_dir->path();
    m_z.ArbeitsdateiPfad = Pfad(QStringLiteral("Finaldat.int"));
    m_z.KonfigdateiPfad = Pfad(QStringLiteral("Finaldat.cnf"));
    NeueFinaldaten(m_z);
    // "Klassik" is the mark by which later tests recognise that this classic final is still, or
    // again, the loaded one. The name goes straight into the record, so the count is set by hand
    // as well.
    TextSchreiben(m_z.WettkampfDaten.Teilnehmer[0].Name, QStringLiteral("Klassik"));
    m_z.TeilnehmerAnzahl = 1;
    TextSchreiben(m_z.Konfiguration.Finaldatei, Pfad(QStringLiteral("klassisch.fin")));
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Finale));
    m_klassisch = Lesen(m_z.ArbeitsdateiPfad);
    // Without this check a working file that could not be read would be empty here and later, and
    // each "unchanged" comparison would pass for nothing.
    QCOMPARE(m_klassisch.size(), 6484);
    m_form = std::make_unique<TForm1>(m_z, m_p);
}

// The window goes first because it works on m_z, then the elimination final is unloaded while its
// folder still exists; the next init replaces that folder.
void TestAusscheidungsdatei::cleanup() {
    m_form.reset();
    AusscheidungEntladen(m_z);
    // Catches a command that asked more than the test had queued answers for. Only m_p is covered;
    // the start-up tests use a platform of their own and check its questions themselves.
    QVERIFY2(!m_p.unbeantwortet, "a question without an answer");
}

// Creates an elimination final the way a user does. Choice 1 is the second entry of the first
// question, the ISSF final; the next number picks the discipline, so 1 and 1 lead to LP10. The
// queues must be filled before the click, as the command takes its answers while it runs.
void TestAusscheidungsdatei::AnlegenUeberMenue(const QString& name, int disziplin) {
    m_p.auswahlen << 1 << disziplin;
    m_p.dateinamen << Pfad(name);
    m_form->Neu1Click();
}

void TestAusscheidungsdatei::neuFragtArtKlassischIstVorgabe() {
    // No choice queued (as every script written before): the classic final, as before.
    m_p.antworten << KnopfOk;
    m_form->Neu1Click();
    // One choice only: the question about the discipline belongs to the elimination final.
    QCOMPARE(m_p.auswahlFragen.size(), 1);
    QCOMPARE(m_p.auswahlFragen[0], (QStringList{"Finale klassisch (10 Schuss + Vorkampf)",
                                                "Finale ISSF (24 Schuss, Ausscheidung)"}));
    QVERIFY(!m_z.Ausscheidung);
    // init had left one finalist, so 0 shows that the old final was really replaced.
    QCOMPARE(m_z.TeilnehmerAnzahl, 0);
    QCOMPARE(TextLesen(m_z.Konfiguration.Finaldatei), Pfad(QStringLiteral("Finale.fin")));
    QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("LabelFinalart"))->text(),
             QStringLiteral("Finale klassisch (10 Schuss + Vorkampf)"));
    QCOMPARE(m_form->windowTitle(),
             QStringLiteral("Tarvik [%1]").arg(Pfad(QStringLiteral("Finale.fin"))));
}

void TestAusscheidungsdatei::neuAusscheidungUndJedeAenderungInDerDatei() {
    // Must be set before the final is created, which takes it over as the first header line.
    m_z.Veranstalter = QStringLiteral("SV Tell");
    AnlegenUeberMenue(QStringLiteral("kreis"), 1); // the extension is added
    const QString pfad = Pfad(QStringLiteral("kreis.tfinale"));
    QVERIFY(m_p.fragen.isEmpty());
    QCOMPARE(m_p.auswahlFragen.size(), 2);
    QCOMPARE(m_p.auswahlFragen[1].size(), Disziplinen().size());
    // A reference into the list in m_p, so it is read here before another command can add a
    // dialog.
    const DateiDialog& dialog = m_p.dateiDialoge.constFirst();
    QCOMPARE(dialog.filter, QStringLiteral("Finale ISSF (*.tfinale)|*.tfinale"));
    QCOMPARE(dialog.standardEndung, QStringLiteral("tfinale"));
    // The file dialog itself has to ask before overwriting; the command put no question of its
    // own, as the empty fragen above shows.
    QVERIFY(dialog.ueberschreibenFragen);

    QVERIFY(m_z.Ausscheidung);
    QCOMPARE(m_z.AusscheidungsPfad, pfad);
    QCOMPARE(m_z.Ausscheidung->Kurs.Disziplin, QStringLiteral("LP10"));
    QCOMPARE(Datei(pfad).Kopfzeilen[0], QStringLiteral("SV Tell"));
    QCOMPARE(Datei(pfad).Kurs.Disziplin, QStringLiteral("LP10"));
    // The settings name it; the classic working file is as it was.
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), pfad);
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), m_klassisch);
    QCOMPARE(m_form->windowTitle(),
             QStringLiteral("Tarvik [%1] – Finale ISSF (24 Schuss, Ausscheidung) – "
                            "Luftpistole 10 m")
                 .arg(pfad));
    QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("LabelFinalart"))->text(),
             QStringLiteral("Finale ISSF (24 Schuss, Ausscheidung) – Luftpistole 10 m"));

    // Changes go through FinaleGeaendert, as for the classic final.
    AFTeilnehmer t;
    t.StartNr = 7;
    t.Name = QStringLiteral("Anna");
    // The list is changed directly, so Ausrichten is called by hand before a shot is set. The
    // other tests keep the same order.
    m_z.Ausscheidung->Teilnehmer.push_back(t);
    m_z.Ausscheidung->Ausrichten();
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Teilnehmer));
    m_z.Ausscheidung->Teilnehmer[0].Schuesse[0].Ringe = 1045;
    // The two numbers are the indexes of the finalist and the shot, both from 0, while Wert counts
    // shots from 1: Schuesse[0] is read back as Wert(1).
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 0));
    QCOMPARE(Datei(pfad).Teilnehmer.at(0).Wert(1), 1045);
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), m_klassisch);
    QVERIFY(m_z.Melder->Schreibfehler().isEmpty());

    // Removed while open (a stick pulled, a file moved away): written anew, nothing lost.
    QVERIFY(QFile::remove(pfad));
    // Only the third shot is reported as changed, yet the first must be in the new file too. That
    // holds only if the whole final is written again and not just the one change.
    m_z.Ausscheidung->Teilnehmer[0].Schuesse[2].Ringe = 1001;
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 2));
    QCOMPARE(Datei(pfad).Teilnehmer.at(0).Wert(1), 1045);
    QCOMPARE(Datei(pfad).Teilnehmer.at(0).Wert(3), 1001);

    // A file that fails is told once and kept in the status, as for the classic files.
    QVERIFY(QFile::remove(pfad));
    QVERIFY(QDir().mkdir(pfad)); // in the way: cannot be made again
    m_z.Ausscheidung->Teilnehmer[0].Schuesse[1].Ringe = 990;
    QVERIFY(!FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 1));
    // The second failure returns false as well but adds no message, so the count below stays at 1.
    QVERIFY(!FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 1));
    QCOMPARE(m_p.fragen.size(), 1);
    QVERIFY(m_z.Melder->Schreibfehler().contains(pfad));
    QVERIFY(QDir().rmdir(pfad));
    // The value 990 was only in memory while both writes failed. One successful call brings it to
    // disk and clears the error in the status.
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 1));
    QVERIFY(m_z.Melder->Schreibfehler().isEmpty());
    QCOMPARE(Datei(pfad).Teilnehmer.at(0).Wert(2), 990);

    // Back to a classic final: the classic files take over again.
    m_p.antworten << KnopfOk;
    m_form->Neu1Click();
    QVERIFY(!m_z.Ausscheidung);
    // The model and its open file must both be released, or the program would still hold a file
    // that is no longer its final.
    QVERIFY(!m_z.AusscheidungsDatei);
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), Pfad(QStringLiteral("Finale.fin")));
    // The comparison is now with the new classic final in memory, no longer with m_klassisch: the
    // working file is being written again.
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), Bytes(m_z.WettkampfDaten));
    QCOMPARE(Datei(pfad).Teilnehmer.at(0).Wert(1), 1045); // its file stays
}

// Each row stops the command one step later: -1 cancels a choice, an empty name cancels the file
// dialog, and the last row gets through all questions but names a folder that does not exist.
void TestAusscheidungsdatei::neuAbgebrochen_data() {
    QTest::addColumn<QList<int>>("auswahlen");
    QTest::addColumn<QStringList>("dateinamen");
    QTest::newRow("art") << QList<int>{-1} << QStringList();
    QTest::newRow("disziplin") << QList<int>{1, -1} << QStringList();
    QTest::newRow("dateiname") << QList<int>{1, 0} << QStringList{QString()};
    QTest::newRow("unschreibbar") << QList<int>{1, 0} << QStringList{"/nicht/da/x.tfinale"};
}

// Wherever the command stops, the loaded final, its name and the settings must be as before.
void TestAusscheidungsdatei::neuAbgebrochen() {
    QFETCH(QList<int>, auswahlen);
    QFETCH(QStringList, dateinamen);
    const QString name = TextLesen(m_z.Konfiguration.Finaldatei);
    for (int a : auswahlen)
        m_p.auswahlen << a;
    for (const QString& d : dateinamen)
        m_p.dateinamen << d;
    // Tied to the row name in neuAbgebrochen_data; rename both together.
    const bool fehler = QTest::currentDataTag() == QByteArray("unschreibbar");
    m_form->Neu1Click();
    QVERIFY(!m_z.Ausscheidung);
    QCOMPARE(TextLesen(m_z.Konfiguration.Finaldatei), name);
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Teilnehmer[0].Name), QStringLiteral("Klassik"));
    // Cancelling is silent, and only the failed write shows a message. No answer is queued for it,
    // and cleanup still requires that no question went unanswered.
    QCOMPARE(m_p.fragen.size(), fehler ? 1 : 0);
    if (fehler)
        QVERIFY(m_p.letzterText().startsWith(QStringLiteral("Fehler beim Schreiben der Datei")));
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), name);
}

// Opens one kind after the other with the same command, so the change from an elimination final
// back to a classic one is covered too.
void TestAusscheidungsdatei::oeffnenBeideArten() {
    Ausscheidungsfinale f = NeuesAusscheidungsfinale(QStringLiteral("KK50L"));
    f.Kopfzeilen[1] = QStringLiteral("Landesfinale");
    QString fehler;
    QVERIFY(TFinaleSchreiben(Pfad("land.tfinale"), f, &fehler));
    m_p.dateinamen << Pfad("land.tfinale");
    m_p.antworten << KnopfOk;
    m_form->Oeffnen1Click();
    QVERIFY(m_z.Ausscheidung);
    QCOMPARE(m_z.Ausscheidung->Kurs.Disziplin, QStringLiteral("KK50L"));
    m_form->StartseiteAktualisieren(); // as the next paint does
    // Empty header lines keep their line breaks, so the second line stays in its place.
    QCOMPARE(m_form->LabelKopfzeilen()->text(), QStringLiteral("\n\nLandesfinale\n\n"));
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), Pfad("land.tfinale"));
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), m_klassisch);
    // Speichern: the file is kept current; nothing to ask.
    m_form->Speichern1Click();
    // The one question came from opening; saving added none.
    QCOMPARE(m_p.fragen.size(), 1);

    // And a classic .fin from the same command.
    Zustand k;
    // Built in a separate state, so m_z knows this final only through the file.
    KonfigVorgaben(k);
    NeueFinaldaten(k);
    TextSchreiben(k.WettkampfDaten.Kopfzeile2, QStringLiteral("Vereinsmeister"));
    QVERIFY(FinaldateiSchreiben(k, Pfad("verein.fin")));
    m_p.dateinamen << Pfad("verein.fin");
    m_p.antworten << KnopfOk;
    m_form->Oeffnen1Click();
    QVERIFY(!m_z.Ausscheidung);
    QCOMPARE(TextLesen(m_z.WettkampfDaten.Kopfzeile2), QStringLiteral("Vereinsmeister"));
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), Pfad("verein.fin"));
}

// A failed opening must leave the loaded final, the settings and the broken file itself untouched.
void TestAusscheidungsdatei::oeffnenKaputteDateiLaesstFinale() {
    AnlegenUeberMenue(QStringLiteral("a.tfinale"));
    QFile kaputt(Pfad("kaputt.tfinale"));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Finale");
    kaputt.close();
    m_p.dateinamen << Pfad("kaputt.tfinale");
    // Opening asks one question even when it works; the second answer is for the error message.
    m_p.antworten << KnopfOk << KnopfOk;
    m_form->Oeffnen1Click();
    QVERIFY(m_p.letzterText().contains(QStringLiteral("keine Tarvik-Finaldatei")));
    QCOMPARE(m_z.AusscheidungsPfad, Pfad("a.tfinale"));
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), Pfad("a.tfinale"));
    QCOMPARE(Lesen(Pfad("kaputt.tfinale")), QByteArray("kein Finale"));
}

void TestAusscheidungsdatei::speichernUnterKopiertUndWechselt() {
    AnlegenUeberMenue(QStringLiteral("a.tfinale"));
    AFTeilnehmer t;
    t.StartNr = 1;
    m_z.Ausscheidung->Teilnehmer.push_back(t);
    m_z.Ausscheidung->Ausrichten();
    m_z.Ausscheidung->Teilnehmer[0].Schuesse[0].Ringe = 1000;
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 0));

    m_p.dateinamen << Pfad("b.tfinale");
    m_form->Speichernunter1Click();
    // The last dialog, because the first one in the list came from creating a.tfinale.
    const DateiDialog& d = m_p.dateiDialoge.last();
    QCOMPARE(d.dateiname, QStringLiteral("a.tfinale"));
    QCOMPARE(d.standardEndung, QStringLiteral("tfinale"));
    QCOMPARE(m_z.AusscheidungsPfad, Pfad("b.tfinale"));
    QCOMPARE(NameInKonfig(m_z.KonfigdateiPfad), Pfad("b.tfinale"));
    QCOMPARE(Datei(Pfad("b.tfinale")).Teilnehmer.at(0).Wert(1), 1000);
    // From now on the copy takes the changes, the first file stays as it was.
    m_z.Ausscheidung->Teilnehmer[0].Schuesse[1].Ringe = 950;
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 1));
    QCOMPARE(Datei(Pfad("b.tfinale")).Teilnehmer.at(0).Wert(2), 950);
    // The second shot was entered after the change of file, so a.tfinale must still have no value
    // there, while b.tfinale has 950.
    QCOMPARE(Datei(Pfad("a.tfinale")).Teilnehmer.at(0).Wert(2), KeinWert);
    QVERIFY(m_p.fragen.isEmpty());

    // Under another name it stays a .tfinale, so start-up knows it again.
    m_p.dateinamen << Pfad("c.fin");
    m_form->Speichernunter1Click();
    // The ending is appended, not exchanged: c.fin becomes c.fin.tfinale, and no file with the
    // bare name may appear.
    QCOMPARE(m_z.AusscheidungsPfad, Pfad("c.fin.tfinale"));
    QVERIFY(!QFile::exists(Pfad("c.fin")));

    // And a classic final is not saved under the elimination final's name.
    m_p.antworten << KnopfOk;
    m_form->Neu1Click();
    m_p.dateinamen << Pfad("d.tfinale");
    m_p.antworten << KnopfOk;
    // The refusal leaves no file behind and keeps the name Finale.fin that the new classic final
    // got.
    m_form->Speichernunter1Click();
    QVERIFY(m_p.letzterText().contains(QStringLiteral("nicht als .tfinale")));
    QVERIFY(!QFile::exists(Pfad("d.tfinale")));
    QCOMPARE(TextLesen(m_z.Konfiguration.Finaldatei), Pfad(QStringLiteral("Finale.fin")));
}

// The final is given its header lines before the dialog is built, since the dialog fills its
// fields from them.
void TestAusscheidungsdatei::kopfzeilenInDerDatei() {
    AnlegenUeberMenue(QStringLiteral("k.tfinale"));
    m_z.Ausscheidung->Kopfzeilen = {QStringLiteral("Verein"), QStringLiteral("Alt"), {}, {}};
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Kopfzeilen));
    TFormKopfzeilen dialog(m_z, m_p, m_form.get());
    dialog.show();
    // The test relies on the fields being found in the order of the header lines, index 0 being
    // the first.
    const QList<QLineEdit*> zeilen = dialog.findChildren<QLineEdit*>();
    QCOMPARE(zeilen.size(), 4);
    QCOMPARE(zeilen[0]->text(), QStringLiteral("Verein"));
    QCOMPARE(zeilen[1]->text(), QStringLiteral("Alt"));
    zeilen[1]->setText(QStringLiteral("Kreisfinale"));
    zeilen[3]->setText(QStringLiteral("Halle 2"));
    // F2 is what saves. The untouched first and third lines must come back unchanged, so all four
    // are written and not only the edited ones.
    QTest::keyClick(&dialog, Qt::Key_F2);
    QCOMPARE(Datei(Pfad("k.tfinale")).Kopfzeilen,
             (std::array<QString, 4>{"Verein", "Kreisfinale", "", "Halle 2"}));
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), m_klassisch);
}

// Ends one run and starts a second one that gets nothing but the folder. It can find the final
// only through the name in the settings there.
void TestAusscheidungsdatei::programmstartLaedtDieTFinale() {
    AnlegenUeberMenue(QStringLiteral("lauf.tfinale"));
    AFTeilnehmer t;
    t.StartNr = 4;
    m_z.Ausscheidung->Teilnehmer.push_back(t);
    m_z.Ausscheidung->Ausrichten();
    m_z.Ausscheidung->Teilnehmer[0].Schuesse[4].Ringe = 1077;
    QVERIFY(FinaleGeaendert(m_z, m_p, Aenderung::Schuss, 0, 4));
    // The first run must let go of window and file before the second one opens the same .tfinale.
    m_form.reset();
    AusscheidungEntladen(m_z); // as the end of the run does

    SkriptPlattform p;
    Programmstart start(p, m_dir->path());
    QVERIFY(start.Starten());
    // A reference into start, so it is valid only as long as start lives.
    Zustand& z = start.zustand();
    QVERIFY(z.Ausscheidung);
    QCOMPARE(z.AusscheidungsPfad, Pfad("lauf.tfinale"));
    QCOMPARE(z.Ausscheidung->Teilnehmer.at(0).Wert(5), 1077);
    QCOMPARE(TextLesen(z.Konfiguration.Finaldatei), Pfad("lauf.tfinale"));
    // No answer was queued, because a normal start has nothing to ask.
    QVERIFY(p.fragen.isEmpty());
    QVERIFY(start.Hauptfenster()->windowTitle().contains(QStringLiteral("Finale ISSF")));
    QCOMPARE(Lesen(m_z.ArbeitsdateiPfad), m_klassisch);
}

// The settings name a file that is gone. The program must still start, say so once and fall back
// to the classic working file.
void TestAusscheidungsdatei::programmstartMitFehlenderTFinale() {
    AnlegenUeberMenue(QStringLiteral("weg.tfinale"));
    m_form.reset();
    AusscheidungEntladen(m_z);
    // Removed only after unloading; a change to a final that is still loaded would write the file
    // anew.
    QVERIFY(QFile::remove(Pfad("weg.tfinale")));

    SkriptPlattform p;
    p.antworten << KnopfOk;
    Programmstart start(p, m_dir->path());
    QVERIFY(start.Starten());
    Zustand& z = start.zustand();
    QVERIFY(!z.Ausscheidung);
    QCOMPARE(p.fragen.size(), 1);
    QVERIFY2(p.letzterText().contains(QStringLiteral("gibt es nicht")),
             qPrintable(p.letzterText()));
    // The classic final of the working file, under no name.
    QCOMPARE(TextLesen(z.WettkampfDaten.Teilnehmer[0].Name), QStringLiteral("Klassik"));
    QCOMPARE(TextLesen(z.Konfiguration.Finaldatei), QString());
    // The empty name must reach the settings on disk too, not only the memory of this run.
    QCOMPARE(NameInKonfig(z.KonfigdateiPfad), QString());
    QVERIFY(!QFile::exists(Pfad("weg.tfinale"))); // not made up again
}

// The tests build real windows, so they need the QApplication that this macro sets up; the variant
// without a GUI would not do.
QTEST_MAIN(TestAusscheidungsdatei)
#include "test_ausscheidungsdatei.moc"
