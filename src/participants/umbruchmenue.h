#pragma once
// A menu bar that wraps its items onto further lines when the window is too narrow for them,
// as the desktop's own menu bars do; Qt's QMenuBar would hide them behind an extension
// button instead. Each line is a QMenuBar of its own, so mnemonics and shortcuts work as usual.

#include <QList>
#include <QMenuBar>
#include <QWidget>

class QVBoxLayout;

namespace tarvik {

class UmbruchMenue : public QWidget {
    Q_OBJECT
public:
    explicit UmbruchMenue(QWidget* eltern = nullptr);

    QAction* addAction(const QString& text);
    const QList<QMenuBar*>& zeilen() const { return m_zeilen; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<int> Aufteilung(int breite) const; // items per line
    void Verteilen(int breite);
    QMenuBar* NeueZeile();

    QList<QAction*> m_aktionen;
    QList<QMenuBar*> m_zeilen;
    QList<int> m_aufteilung;
    QVBoxLayout* m_layout;
};

} // namespace tarvik
