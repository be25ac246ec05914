#include "tastenvorschau.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tarvik {

Tastenvorschau::Tastenvorschau(QWidget* fenster, std::function<bool(QKeyEvent*)> handler)
    : QObject(fenster), m_fenster(fenster), m_handler(std::move(handler)) {
    // On the application, so that controls made later are covered too.
    qApp->installEventFilter(this);
}

bool Tastenvorschau::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() != QEvent::KeyPress || !objekt->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(objekt);
    if (widget->window() != m_fenster) return false;
    // A key the control ignores travels on to its parents as the same event; look at it only
    // when it reaches its first receiver.
    const bool weitergereicht = ereignis == m_letztes && m_letzterEmpfaenger &&
                                widget == m_letzterEmpfaenger->parentWidget();
    m_letztes = ereignis;
    m_letzterEmpfaenger = widget;
    if (weitergereicht) return false;
    return m_handler(static_cast<QKeyEvent*>(ereignis));
}

} // namespace tarvik
