#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvik {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that the program
// can end as if the operator had closed it (files written) instead of dying. The signal handler
// only writes the signal's number into a pipe; a QSocketNotifier reads it in the event loop.
// One instance at a time; the previous handlers come back when it is destroyed.
class Signalwaechter : public QObject {
    Q_OBJECT
public:
    explicit Signalwaechter(QObject* eltern = nullptr);
    ~Signalwaechter() override;

Q_SIGNALS:
    void BeendenAngefordert(int signal);

private:
    void Lesen();

    QSocketNotifier* m_melder = nullptr;
};

} // namespace tarvik
