// The file a printout to a file goes to: the documents folder, made when missing, and the file
// chosen last in the run.

#include "core/druckdatei.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;

class TestDruckdatei : public QObject {
    Q_OBJECT
    QTemporaryDir m_heim;
    QByteArray m_altHeim, m_altXdg;

private Q_SLOTS:
    void initTestCase() {
        // A home of its own without any user folder settings: the documents folder is
        // HOME/Documents there, and it does not exist yet.
        m_altHeim = qgetenv("HOME");
        m_altXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_heim.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_heim.filePath(QStringLiteral(".config"))));
    }
    void cleanupTestCase() {
        qputenv("HOME", m_altHeim);
        qputenv("XDG_CONFIG_HOME", m_altXdg);
    }

    void vorgabeImDokumentordner() {
        const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(ordner.startsWith(m_heim.path()));
        QVERIFY(QDir(ordner) != QDir(m_heim.path()));
        QVERIFY(!QFileInfo::exists(ordner));
        QCOMPARE(Druckdatei::Vorgabe(),
                 QDir(ordner).filePath(QStringLiteral("Tarvik-Ausdruck.pdf")));
        QVERIFY(QFileInfo(ordner).isDir());
    }

    void ordnerNichtAnlegbar() {
        // A file stands where the folder should be: the home folder takes the printout.
        const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir(ordner).removeRecursively());
        QFile f(ordner);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(Druckdatei::Vorgabe(), m_heim.filePath(QStringLiteral("Tarvik-Ausdruck.pdf")));
        QVERIFY(QFile::remove(ordner));
    }

    void gewaehlteDateiKommtWieder() {
        Druckdatei d;
        // Without a printer the default file; with one the dialog opens on the printer.
        QPrinter ohne;
        d.Vorschlagen(ohne, false);
        QCOMPARE(ohne.outputFileName(), Druckdatei::Vorgabe());
        QCOMPARE(ohne.outputFormat(), QPrinter::PdfFormat);
        QPrinter mit;
        d.Vorschlagen(mit, true);
        QCOMPARE(mit.outputFileName(), QString());
        // A printer with its own file keeps it while nothing was chosen.
        QPrinter eigener;
        eigener.setOutputFileName(m_heim.filePath(QStringLiteral("eigen.pdf")));
        d.Vorschlagen(eigener, false);
        QCOMPARE(eigener.outputFileName(), m_heim.filePath(QStringLiteral("eigen.pdf")));

        // The operator chose another file: the next printout, on a new printer, proposes it,
        // with or without printers.
        const QString gewaehlt = m_heim.filePath(QStringLiteral("Kreis/Ergebnisse.pdf"));
        ohne.setOutputFileName(gewaehlt);
        d.Merken(ohne);
        for (bool druckerVorhanden : {false, true}) {
            QPrinter naechster;
            d.Vorschlagen(naechster, druckerVorhanden);
            QCOMPARE(naechster.outputFileName(), gewaehlt);
            QCOMPARE(naechster.outputFormat(), QPrinter::PdfFormat);
        }
        // Also for a window that keeps its printer with an older file.
        d.Vorschlagen(eigener, true);
        QCOMPARE(eigener.outputFileName(), gewaehlt);

        // Printed on paper: nothing to propose again.
        QPrinter papier;
        papier.setOutputFormat(QPrinter::NativeFormat);
        d.Merken(papier);
        QCOMPARE(d.Letzte(), QString());
        QPrinter danach;
        d.Vorschlagen(danach, true);
        QCOMPARE(danach.outputFileName(), QString());
    }
};

QTEST_MAIN(TestDruckdatei)
#include "test_druckdatei.moc"
