// The program as main.cpp starts it, with one operator step played in: the results grid
// open, 9,8 typed and confirmed in one cell, 10,,4 typed in the next and refused, the error
// box closed. Then it prints "bereit" and waits to be ended from outside.

#include "app/fensterliste.h"
#include "core/anwendung.h"
#include "core/programmstart.h"
#include "core/qtplattform.h"
#include "results/ergebnisfenster.h"

#include <QApplication>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace tarvik;

namespace {

void Tippen(const char* text) {
    for (const char* c = text; *c; ++c) {
        QTest::keyClick(QApplication::focusWidget(), *c);
        QCoreApplication::processEvents();
    }
}

void Taste(Qt::Key taste) {
    QTest::keyClick(QApplication::focusWidget(), taste);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    Anwendung anwendung(argc, argv);
    QtPlattform plattform;
    Programmstart start(plattform, QString::fromLocal8Bit(argv[1]));
    QTimer::singleShot(0, [&start] {
        QTimer::singleShot(0, [] {
            auto* gitter = qobject_cast<TFormErgebnisse*>(QApplication::activeModalWidget());
            if (!gitter) std::exit(3);
            QApplication::setActiveWindow(gitter);
            if (!QTest::qWaitForWindowActive(gitter)) std::exit(5);
            gitter->CursorSetzen(2, 4);
            gitter->Gitter()->setFocus();
            Tippen("9,8");
            Taste(Qt::Key_Tab);
            Tippen("10,,4");
            // The error box has its own loop; it is closed from within it, as the operator would.
            QTimer::singleShot(50, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) std::exit(4);
                box->accept();
                QTimer::singleShot(50, [] {
                    std::fputs("bereit\n", stdout);
                    std::fflush(stdout);
                });
            });
            Taste(Qt::Key_Tab);
        });
        start.Hauptfenster()->Aktion(Menuebefehl::Ergebnisse)->trigger();
    });
    return start.Ausfuehren(AlleFenster());
}
