/*
 * Prepares the application object before windows are built: resources first, then translations and
 * font substitutes, and last the default font and icon that rely on them. Missing translations do
 * not stop the start.
 */
#include "desktop.h"

#include "ressourcen.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvik {

bool DeutscheDialogeLaden(QCoreApplication& anwendung) {
    // The application owns the translator, which has to outlive this call because installing it
    // does not transfer ownership.
    auto* uebersetzer = new QTranslator(&anwendung);
    if (!uebersetzer->load(QStringLiteral("qtbase_de"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete uebersetzer;
        return false;
    }
    return QCoreApplication::installTranslator(uebersetzer);
}

void SchriftenErsetzen() {
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                           QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
    for (const char* name : {"Switzerland", "SwitzerlandCondLight", "MS Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(name), sans);
}

void DesktopEinrichten(QCoreApplication& anwendung) {
    RessourcenEinbinden();
    DeutscheDialogeLaden(anwendung);
    SchriftenErsetzen();
    // Font and icon belong to a widget application; a plain QCoreApplication skips them.
    if (qobject_cast<QApplication*>(&anwendung)) {
        QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/symbole/tarvik.png")));
    }
}

} // namespace tarvik
