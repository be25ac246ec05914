// German standard dialogs, font substitutions, the signal tones and how WAV files are found.

#include "core/desktop.h"
#include "core/klaenge.h"
#include "core/plattform.h"
#include "core/ressourcen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tarvik;

namespace {

// A WAV header: RIFF, optional chunks before "fmt ", then the format.
QByteArray Wav(quint16 format, quint16 kanaele, quint32 rate, quint16 bits,
               const QByteArray& davor = {}) {
    // The fields of the 16 byte format block sit at fixed offsets and are little-endian whatever
    // the host is, so each goes through qToLittleEndian into its place. Zero channels or a zero
    // rate are written as given, because some rows need just such headers.
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(format, fmt.data());
    qToLittleEndian<quint16>(kanaele, fmt.data() + 2);
    qToLittleEndian<quint32>(rate, fmt.data() + 4);
    // Bytes per second, and below it bytes per sample frame: 22050 Hz, one channel and 16 bits
    // give 44100 and 2.
    qToLittleEndian<quint32>(rate * kanaele * bits / 8, fmt.data() + 8);
    qToLittleEndian<quint16>(quint16(kanaele * bits / 8), fmt.data() + 12);
    qToLittleEndian<quint16>(bits, fmt.data() + 14);
    QByteArray laenge(4, '\0');
    qToLittleEndian<quint32>(16, laenge.data());
    // The explicit length 12 keeps the zero bytes; without it the array would end at the first
    // zero. It makes a chunk name, the size 4 and four bytes of samples.
    QByteArray daten("data\x04\0\0\0\0\0\0\0", 12);
    QByteArray rumpf = QByteArray("WAVE") + davor + "fmt " + laenge + fmt + daten;
    QByteArray gesamt(4, '\0');
    // The RIFF size counts what follows the size field. Without an extra chunk that is 4 + 8 + 16
    // + 12 = 40, so the whole array has 48 bytes.
    qToLittleEndian<quint32>(quint32(rumpf.size()), gesamt.data());
    return QByteArray("RIFF") + gesamt + rumpf;
}

// A failed QVERIFY here leaves only this helper, while the calling test runs on with the failure
// recorded. The file is closed on return, so its content is on disk before a lookup reads it.
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QString ButtonText(QMessageBox& box, QMessageBox::StandardButton knopf) {
    // button() gives null for a button the box does not have, so the caller must set it first. The
    // ampersand only marks the access key and is no part of the wording.
    return box.button(knopf)->text().remove(QLatin1Char('&'));
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The dialog and font tests set up nothing themselves and rely on
    // this call.
    void initTestCase() { DesktopEinrichten(*QCoreApplication::instance()); }

    void deutscheKnoepfe();
    void deutscherDateidialog();
    void schriften_data();
    void schriften();
    void dateifilter_data();
    void dateifilter();

    void signaltoene();
    void wavKopf_data();
    void wavKopf();
    void wavDateiFinden();
};

void TestDesktop::deutscheKnoepfe() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                           QMessageBox::Ok);
    QCOMPARE(ButtonText(box, QMessageBox::Yes), QStringLiteral("Ja"));
    QCOMPARE(ButtonText(box, QMessageBox::No), QStringLiteral("Nein"));
    QCOMPARE(ButtonText(box, QMessageBox::Cancel), QStringLiteral("Abbrechen"));
    QCOMPARE(ButtonText(box, QMessageBox::Ok), QStringLiteral("OK"));
}

void TestDesktop::deutscherDateidialog() {
    QFileDialog dialog;
    // A native dialog has no Qt buttons among its children, so the search below would find
    // nothing.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texte;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        texte << b->text().remove(QLatin1Char('&'));
    // On a failure the message lists every button text found.
    QVERIFY2(texte.contains(QStringLiteral("Speichern")), qPrintable(texte.join(QLatin1Char('|'))));
    QVERIFY(texte.contains(QStringLiteral("Abbrechen")));
}

void TestDesktop::schriften_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ersatz");
    QTest::newRow("times new roman") << "Times New Roman"
                                     << "Liberation Serif";
    QTest::newRow("switzerland") << "Switzerland"
                                 << "Liberation Sans";
    QTest::newRow("switzerland schmal") << "SwitzerlandCondLight"
                                        << "Liberation Sans";
    QTest::newRow("ms sans serif") << "MS Sans Serif"
                                   << "Liberation Sans";
}

void TestDesktop::schriften() {
    QFETCH(QString, name);
    QFETCH(QString, ersatz);
    // The table of substitutes is compared without regard to case; value(0) gives an empty text,
    // not a crash, when a name has no entry.
    QCOMPARE(QFont::substitutes(name).value(0).toLower(), ersatz.toLower());
    // QFontInfo reports the font really used, so this also needs the Liberation fonts to be
    // installed. A table entry alone would not pass.
    QCOMPARE(QFontInfo(QFont(name, 24)).family(), ersatz);
}

void TestDesktop::dateifilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // The input alternates label and pattern, split by "|". A pattern already in the label must
    // not appear twice in the result.
    QTest::newRow("finale oeffnen") << "Finale (*.fin)|*.fin"
                                    << "Finale (*.fin)";
    // "Alle" must show names without a point too.
    QTest::newRow("finale speichern unter") << "Finale(*.fin)|*.fin|Alle (*.*)|*.*"
                                            << "Finale (*.fin);;Alle (*)";
    // Several patterns are split by ";" in the input and by a space in Qt's form.
    QTest::newRow("mehrere muster") << "Bilder|*.bmp;*.png"
                                    << "Bilder (*.bmp *.png)";
    QTest::newRow("ohne muster") << "Finale"
                                 << "";
}

void TestDesktop::dateifilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(QtFilter(filter), qt);
}

void TestDesktop::signaltoene() {
    const Klang alle[] = {Klang::Beep, Klang::Standard, Klang::Frage, Klang::Hinweis,
                          Klang::Fehler};
    // Sets drop duplicates: if two signals shared the same bytes or the same resource name, the
    // size would fall below 5. A new signal in the list needs both counts raised.
    QSet<QByteArray> verschieden;
    QSet<QString> namen;
    for (Klang k : alle) {
        QFile datei(KlangRessource(k));
        QVERIFY2(datei.open(QIODevice::ReadOnly), qPrintable(datei.fileName()));
        const QByteArray inhalt = datei.readAll();
        QVERIFY2(IstAbspielbaresWav(inhalt), qPrintable(datei.fileName()));
        // Short enough for a beep every second, and not silence.
        QVERIFY(inhalt.size() < 64 * 1024);
        QVERIFY(inhalt.count('\0') < inhalt.size() / 2);
        verschieden << inhalt;
        namen << KlangRessource(k);
    }
    QCOMPARE(verschieden.size(), 5);
    QCOMPARE(namen.size(), 5);
}

void TestDesktop::wavKopf_data() {
    QTest::addColumn<QByteArray>("kopf");
    QTest::addColumn<bool>("abspielbar");
    QTest::newRow("pcm 16 mono") << Wav(1, 1, 22050, 16) << true;
    QTest::newRow("pcm 8 stereo") << Wav(1, 2, 8000, 8) << true;
    QTest::newRow("float 32") << Wav(3, 2, 44100, 32) << true;
    // The chunk before the format has the odd size 3 and therefore a fill byte after "abc". A
    // reader that skips only 3 bytes would look for "fmt " one byte too early.
    QTest::newRow("mit list chunk davor")
        << Wav(1, 1, 22050, 16, QByteArray("LIST\x03\0\0\0abc\0", 12)) << true;
    QTest::newRow("mp3 in wav") << Wav(0x55, 2, 44100, 0) << false;
    QTest::newRow("adpcm") << Wav(2, 1, 22050, 4) << false;
    QTest::newRow("null kanaele") << Wav(1, 0, 22050, 16) << false;
    QTest::newRow("rate null") << Wav(1, 1, 0, 16) << false;
    QTest::newRow("kein riff") << QByteArray("ID3\x03 something") << false;
    // The format block starts at byte 20 and ends at 36, so 30 bytes leave only 10 of its 16.
    QTest::newRow("abgeschnitten") << Wav(1, 1, 22050, 16).left(30) << false;
    QTest::newRow("leer") << QByteArray() << false;
    // The size 0xFFFFFFFF points far beyond the 20 bytes present. Adding it to a 32 bit position
    // would wrap round, so the search must end here with false.
    QTest::newRow("riesiger chunk")
        << QByteArray("RIFF\0\0\0\0WAVEJUNK\xFF\xFF\xFF\xFF", 20) << false;
}

void TestDesktop::wavKopf() {
    QFETCH(QByteArray, kopf);
    QFETCH(bool, abspielbar);
    QCOMPARE(IstAbspielbaresWav(kopf), abspielbar);
}

void TestDesktop::wavDateiFinden() {
    QTemporaryDir dir;
    Schreiben(dir.filePath(QStringLiteral("applaus.wav")), Wav(1, 1, 22050, 16));
    Schreiben(dir.filePath(QStringLiteral("kaputt.wav")), QByteArray("kein Klang"));
    // A folder with a fitting name exists on disk but must not count as a sound file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.wav")));
    const QString applaus = QDir(dir.path()).absoluteFilePath(QStringLiteral("applaus.wav"));
    // The sorted output asks for "Applaus.wav", the target window for "applaus.wav".
    QCOMPARE(WavDateiFinden(dir.filePath(QStringLiteral("Applaus.wav"))), applaus);
    QCOMPARE(WavDateiFinden(dir.filePath(QStringLiteral("applaus.wav"))), applaus);
    // Whatever the case asked for, the result is the name as it stands on disk.
    QCOMPARE(WavDateiFinden(dir.filePath(QStringLiteral("APPLAUS.WAV"))), applaus);
    // A name without a path is looked up in the current directory.
    const QString vorher = QDir::currentPath();
    // The current directory belongs to the whole process, so it is put back before the temporary
    // folder goes away.
    QVERIFY(QDir::setCurrent(dir.path()));
    QCOMPARE(WavDateiFinden(QStringLiteral("Applaus.wav")), applaus);
    QVERIFY(QDir::setCurrent(vorher));
    // What cannot be played gives nothing, and the caller plays the standard sound.
    QCOMPARE(WavDateiFinden(dir.filePath(QStringLiteral("fehlt.wav"))), QString());
    QCOMPARE(WavDateiFinden(dir.filePath(QStringLiteral("kaputt.wav"))), QString());
    QCOMPARE(WavDateiFinden(dir.filePath(QStringLiteral("ordner.wav"))), QString());
    QCOMPARE(WavDateiFinden(QString()), QString());
}

// The macro creates the application object that initTestCase() uses. The moc file is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
