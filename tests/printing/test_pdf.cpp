// Printouts written to real PDF files and read back: through a printer that prints to a file
// (what the print dialog offers without a printer) and through tarvikfinal drucke.

#include "ranking/beispielfinale.h"

#include "participants/druckziel.h"
#include "printing/ergebnisdruck.h"

#include "core/desktop.h"
#include "core/finaldatei.h"
#include "core/finaldaten.h"
#include "core/konfiguration.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// What a test needs from a written PDF: page count, page sizes and the raw bytes. A default one
// has zero pages and no formats, so a file that could not be read fails the comparisons instead of
// passing by accident.
struct Pdf {
    int seiten = 0;
    QList<QSize> formate; // MediaBox in points, per page
    QByteArray roh;
    // Compares against the title as UTF-16 with the high byte first, after the byte order mark FE
    // FF; "E" becomes 00 45. The bytes go into the search unescaped, so a title with parentheses
    // or a backslash, which PDF strings escape, would not be found.
    bool HatTitel(const QString& titel) const {
        QByteArray utf16("\xfe\xff");
        for (QChar c : titel) {
            utf16 += char(c.unicode() >> 8);
            utf16 += char(c.unicode() & 0xff);
        }
        return roh.contains("/Title (" + utf16 + ")");
    }
};

Pdf Lesen(const QString& pfad) {
    Pdf pdf;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) return pdf;
    pdf.roh = datei.readAll();
    // Latin-1 maps every byte to one character, so the expressions can run over the binary parts
    // of the file as well.
    const QString text = QString::fromLatin1(pdf.roh);
    // The word boundary keeps the page tree's "/Type /Pages" node out of the count.
    pdf.seiten = int(text.count(QRegularExpression(QStringLiteral("/Type /Page\\b(?!s)"))));
    QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    for (auto treffer = box.globalMatch(text); treffer.hasNext();) {
        const auto m = treffer.next();
        // PDF sizes are fractions of a point; A4 is about 595.28 by 841.89 and rounds to 595 by
        // 842, which makes the exact comparison with kQuer and kHoch possible.
        pdf.formate << QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    }
    return pdf;
}

// Runs the built program and returns its exit code. A failed start, a crash or more than 60
// seconds gives -1, which matches none of the codes 0, 1 and 2 that the tests expect.
int Tarvikfinal(const QStringList& argumente) {
    QProcess prozess;
    prozess.start(QStringLiteral(TARVIKFINAL), argumente);
    if (!prozess.waitForFinished(60000)) return -1;
    return prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -1;
}

const QSize kQuer(842, 595), kHoch(595, 842);

} // namespace

// initTestCase writes the final and the settings file once; the command line tests then pass their
// paths to the program. Everything written lies in m_ordner, which is deleted together with the
// test object.
class TestPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    QString m_finale;
    QString m_einstellungen;

private Q_SLOTS:
    void initTestCase() {
        SchriftenErsetzen();
        Zustand z;
        KonfigVorgaben(z);
        NeueFinaldaten(z);
        BeispielFinale(z);
        m_finale = m_ordner.filePath(QStringLiteral("kreis.fin"));
        // Written before the card settings below are changed, so the final cannot carry them; the
        // start-number run gets them through the settings file.
        QVERIFY(FinaldateiSchreiben(z, m_finale));
        // Eight finalists, two cards a sheet.
        z.Konfiguration.StNrA4 = 0;
        z.Konfiguration.StNrAlle = 1;
        m_einstellungen = m_ordner.filePath(QStringLiteral("Finaldat.cnf"));
        QVERIFY(KonfigSchreiben(z, m_einstellungen));
    }

    // A4 at 600 dpi is 7016 by 4961 pixels in landscape, and the integer divisions give 7016 / 215
    // = 32 and 4961 / 35 = 141.
    void pdfWriterSeite() {
        // The whole A4 sheet at 600 dpi, landscape: u = 32, v = 141.
        QPdfWriter pdf(m_ordner.filePath(QStringLiteral("seite.pdf")));
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The device's width and height leave out the margins, so any margin here would shrink
        // both and could change the units.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        Geraeteziel ziel(pdf);
        QPainter* p = ziel.Beginne(QStringLiteral("Probe"), QPageLayout::Landscape);
        QVERIFY(p);
        QCOMPARE(p->device()->width() / 215, 32);
        QCOMPARE(p->device()->height() / 35, 141);
        QVERIFY(ziel.Beende());
        QVERIFY(ziel.Abschliessen());
    }

    void druckerInDateiSammeltAuftraege() {
        // A printer that prints to a file gets every job of a run as a page of that one file.
        Zustand z;
        KonfigVorgaben(z);
        BeispielFinale(z);
        const QString pfad = m_ordner.filePath(QStringLiteral("drucker.pdf"));
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pfad);
        Geraeteziel ziel(drucker);
        // Both printouts go through the same target before Abschliessen, and the file is read only
        // after that. The title looked for is that of the first job.
        QVERIFY(DruckeUnsortiert(ziel, z));
        QVERIFY(DruckeRanggrafik(ziel, z, Berechne(z, 1, 11), 1));
        QVERIFY(ziel.Abschliessen());
        QVERIFY(ziel.Fehler().isEmpty());
        const Pdf pdf = Lesen(pfad);
        QCOMPARE(pdf.seiten, 2);
        QCOMPARE(pdf.formate, (QList<QSize>{kQuer, kQuer}));
        QVERIFY(pdf.HatTitel(QStringLiteral("Ergebnisse unsortiert")));
    }

    void unbeschreibbareDateiWirdGemeldet() {
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        // The folder "fehlt" is never created, so the file cannot be opened. The printout has to
        // return false and leave its own title in the list of errors.
        drucker.setOutputFileName(m_ordner.filePath(QStringLiteral("fehlt/da.pdf")));
        Zustand z;
        KonfigVorgaben(z);
        Geraeteziel ziel(drucker);
        QVERIFY(!DruckeUnsortiert(ziel, z));
        QCOMPARE(ziel.Fehler(), QStringList{TitelUnsortiert()});
    }

    // The format holds for all pages of a row. Options appear both as "--art grafik" style pairs
    // and in the "--art=grafik" form, so both spellings stay covered. The eight finalists at two
    // cards a sheet make the four portrait pages of the last row.
    void kommandozeile_data() {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("seiten");
        QTest::addColumn<QSize>("format");
        QTest::addColumn<QString>("titel");
        QTest::newRow("unsortiert")
            << QStringList{"--art", "unsortiert"} << 1 << kQuer << "Ergebnisse unsortiert";
        QTest::newRow("Tabelle Ordnung 2")
            << QStringList{"--art", "tabelle", "--ordnung", "2", "--nach-schuss", "5"} << 1 << kQuer
            << "FinErg Tab sortiert nach Differnz zu VK";
        QTest::newRow("Grafik") << QStringList{"--art=grafik", "--ordnung=1"} << 1 << kQuer
                                << "FinErg Grafik sortiert nach Finalerg";
        QTest::newRow("Startnummern A4/2")
            << QStringList{"--art", "startnummern", "--einstellungen", "@cnf"} << 4 << kHoch
            << "TarvikStartnrAlle";
    }
    void kommandozeile() {
        QFETCH(QStringList, argumente);
        QFETCH(int, seiten);
        QFETCH(QSize, format);
        QFETCH(QString, titel);
        argumente.replaceInStrings(QStringLiteral("@cnf"), m_einstellungen);
        // The row's name becomes the file name, which keeps the outputs apart. The slash in
        // "Startnummern A4/2" has to go, as it would point into a folder that does not exist.
        const QString aus = m_ordner.filePath(
            QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char('/'), '-') + ".pdf");
        QCOMPARE(Tarvikfinal(QStringList{"drucke", m_finale} << argumente << "--pdf" << aus), 0);
        const Pdf pdf = Lesen(aus);
        QCOMPARE(pdf.seiten, seiten);
        QCOMPARE(pdf.formate, QList<QSize>(seiten, format));
        QVERIFY(pdf.HatTitel(titel));
    }

    // Exit code 1 stands for arguments the program rejects, 2 for a file it cannot read or write.
    // The words with @ are placeholders that the test replaces with paths in the temporary folder.
    void kommandozeileFehler_data() {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("code");
        QTest::newRow("ohne --pdf") << QStringList{"drucke", "@fin", "--art", "grafik"} << 1;
        QTest::newRow("unbekannte Art")
            << QStringList{"drucke", "@fin", "--art", "bunt", "--pdf", "@aus"} << 1;
        QTest::newRow("Ordnung 3")
            << QStringList{"drucke", "@fin", "--art", "tabelle", "--ordnung", "3", "--pdf", "@aus"}
            << 1;
        QTest::newRow("Finale fehlt")
            << QStringList{"drucke", "@leer", "--art", "grafik", "--pdf", "@aus"} << 2;
        QTest::newRow("Einstellungen fehlen")
            << QStringList{"drucke",          "@fin",  "--art", "startnummern",
                           "--einstellungen", "@leer", "--pdf", "@aus"}
            << 2;
        // The folder x is missing below the temporary one, so the arguments are valid and the
        // failure comes from writing.
        QTest::newRow("Ziel unbeschreibbar")
            << QStringList{"drucke", "@fin", "--art", "grafik", "--pdf", "@ordner/x/y.pdf"} << 2;
    }
    void kommandozeileFehler() {
        QFETCH(QStringList, argumente);
        QFETCH(int, code);
        argumente.replaceInStrings(QStringLiteral("@fin"), m_finale);
        // No test creates "gibtsnicht", so this path stands for a missing final as well as for
        // missing settings.
        argumente.replaceInStrings(QStringLiteral("@leer"), m_ordner.filePath("gibtsnicht"));
        argumente.replaceInStrings(QStringLiteral("@aus"), m_ordner.filePath("fehler.pdf"));
        argumente.replaceInStrings(QStringLiteral("@ordner"), m_ordner.path());
        QCOMPARE(Tarvikfinal(argumente), code);
    }
};

QTEST_MAIN(TestPdf)
#include "test_pdf.moc"
