#pragma once
// Taktgeber wakes a countdown window at the instant its next tick is due, read from the
// clock each time, instead of firing every 1000 ms: an interval timer that fires late under
// load shifts every later tick, and the preparation time runs 20 minutes.

#include "zeituhren.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace tarvik {

class Taktgeber : public QObject {
    Q_OBJECT
public:
    explicit Taktgeber(QObject* eltern = nullptr);

    // zeitraffer > 1: the clock runs that many times faster than real time, so a benchmark
    // can run 20 minutes of countdown in less; the windows always use 1.
    void SetzeUhr(Uhr uhr, int zeitraffer = 1);
    Millisekunden Jetzt() const { return m_uhr(); }

    // Fires Takt once at (or just after) wann by the clock; empty stops.
    void Planen(std::optional<Millisekunden> wann);
    bool Aktiv() const { return m_timer.isActive(); }

Q_SIGNALS:
    void Takt();

private:
    QTimer m_timer;
    Uhr m_uhr = MonotoneZeit;
    int m_zeitraffer = 1;
};

} // namespace tarvik
