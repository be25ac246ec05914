#include "taktgeber.h"

#include <algorithm>

namespace tarvik {

Taktgeber::Taktgeber(QObject* eltern) : QObject(eltern) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Taktgeber::Takt);
}

void Taktgeber::SetzeUhr(Uhr uhr, int zeitraffer) {
    m_uhr = uhr ? std::move(uhr) : Uhr(MonotoneZeit);
    m_zeitraffer = std::max(1, zeitraffer);
}

void Taktgeber::Planen(std::optional<Millisekunden> wann) {
    if (!wann) {
        m_timer.stop();
        return;
    }
    // Rounded up: woken a little early, the window would find no tick due and wait again.
    const qint64 rest = std::max<qint64>(0, (*wann - Jetzt()).count());
    m_timer.start(int(std::min<qint64>((rest + m_zeitraffer - 1) / m_zeitraffer, 60'000)));
}

} // namespace tarvik
