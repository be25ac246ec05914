#include "teilnehmertest.h"
#include "participants/bildschirmfotos.h"
#include "support/skriptplattform.h"

#include <QImage>
#include <QTest>

using namespace tarvik;
using tarvik::test::SkriptPlattform;

class TestTeilnehmerfenster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bildschirmfotos();
};

void TestTeilnehmerfenster::bildschirmfotos() {
    QTemporaryDir dir;
    Zustand z;
    test::BeispielFinale(z, dir, 8);
    SkriptPlattform p;
    const QString ordner = qEnvironmentVariable("TARVIK_FOTOS", dir.filePath(QStringLiteral("fotos")));
    BildschirmfotosTeilnehmer(z, p, ordner);
    QCOMPARE(QImage(ordner + QStringLiteral("/teilnehmer.png")).size(), QSize(563, 326));
    QCOMPARE(QImage(ordner + QStringLiteral("/teilnehmer_neu.png")).size(), QSize(211, 313));
    QCOMPARE(QImage(ordner + QStringLiteral("/teilnehmer_bearbeiten.png")).size(), QSize(211, 313));
    QVERIFY(!QFile::exists(z.ArbeitsdateiPfad));
}

QTEST_MAIN(TestTeilnehmerfenster)
#include "test_teilnehmerfenster.moc"
