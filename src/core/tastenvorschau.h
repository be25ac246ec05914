#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace tarvik {

// Lets a window see every key press before the control that has the focus, as the program's
// windows expect (F2 confirms, Enter moves on, Esc closes...). Menu shortcuts still come
// first: Qt resolves them before the key is delivered. The handler returns true when it has
// used the key; the control then never sees it.
class Tastenvorschau : public QObject {
public:
    Tastenvorschau(QWidget* fenster, std::function<bool(QKeyEvent*)> handler);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    QWidget* m_fenster;
    const QEvent* m_letztes = nullptr;
    QPointer<QWidget> m_letzterEmpfaenger;
    std::function<bool(QKeyEvent*)> m_handler;
};

} // namespace tarvik
