#pragma once

#include <QApplication>
#include <exception>

namespace tarvik {

class Plattform;

// The German text of the error box for an exception that reached the event loop.
QString AusnahmeText(std::exception_ptr ausnahme);

// The program's application object. An exception that escapes an event handler ends in
// notify: it is shown in the platform's error box and the program goes on with the next event.
class Anwendung : public QApplication {
public:
    Anwendung(int& argc, char** argv);

    // Where the error box is shown; without a platform the exception is only logged.
    void SetzePlattform(Plattform* plattform) { m_plattform = plattform; }

    bool notify(QObject* empfaenger, QEvent* ereignis) override;

private:
    void Melden(std::exception_ptr ausnahme);

    Plattform* m_plattform = nullptr;
    bool m_meldet = false;
};

} // namespace tarvik
