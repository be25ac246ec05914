#include "anwendung.h"

#include "plattform.h"

#include <new>
#include <stdexcept>

namespace tarvik {

QString AusnahmeText(std::exception_ptr ausnahme) {
    try {
        if (ausnahme) std::rethrow_exception(ausnahme);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Zu wenig Arbeitsspeicher.");
    } catch (const std::exception& e) {
        return QStringLiteral("Ein unerwarteter Fehler ist aufgetreten:\n%1")
            .arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
    return QStringLiteral("Ein unbekannter Fehler ist aufgetreten.");
}

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        Melden(std::current_exception());
    }
    return false;
}

void Anwendung::Melden(std::exception_ptr ausnahme) {
    const QString text = AusnahmeText(ausnahme);
    // An error while the box of an earlier one is open (a paint handler that throws again and
    // again) must not stack up boxes.
    if (!m_plattform || m_meldet) {
        qWarning("%s", qPrintable(text));
        return;
    }
    m_meldet = true;
    try {
        m_plattform->Ausnahme(activeWindow(), text);
    } catch (...) {
        qWarning("%s", qPrintable(text));
    }
    m_meldet = false;
}

} // namespace tarvik
