/*
 * Spreads a list of actions over stacked QMenuBar lines, as many as the current width needs.
 * Aufteilung only works out how many items go on each line; Verteilen compares that with the split
 * in force and moves the actions when it differs. New actions, resizes and font or style changes
 * all end in Verteilen, while heightForWidth asks Aufteilung alone, so a layout can probe widths
 * without moving anything. The first line exists from construction on and is the one the items are
 * measured against.
 */
#include "umbruchmenue.h"

#include <QAction>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// QMenuBar keeps the style option of its items to itself.
class MenueZeile : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

    // Width the bar needs for its frame and margins, and for one item, as QMenuBar lays them out.
    int Rand() const {
        const int fw = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
        const int hmargin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
        return 2 * fw + 2 * hmargin + Abstand();
    }
    int Abstand() const {
        return style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    }
    int Breite(QAction* a) const {
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, a->text());
        QStyleOptionMenuItem opt;
        initStyleOption(&opt, a);
        return style()->sizeFromContents(QStyle::CT_MenuBarItem, &opt, text, this).width() +
               Abstand();
    }
};

// A few pixels for rounding, so that a line never gets QMenuBar's extension button.
constexpr int kReserve = 4;

} // namespace

UmbruchMenue::UmbruchMenue(QWidget* eltern) : QWidget(eltern), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Aufteilung and the size hints read the first line unchecked, so it has to exist before any
    // of them is called.
    NeueZeile();
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QMenuBar* UmbruchMenue::NeueZeile() {
    auto* zeile = new MenueZeile(this);
    zeile->setNativeMenuBar(false);
    m_layout->addWidget(zeile);
    m_zeilen << zeile;
    return zeile;
}

QAction* UmbruchMenue::addAction(const QString& text) {
    auto* a = new QAction(text, this);
    m_aktionen << a;
    m_aufteilung.clear();
    Verteilen(width() > 0 ? width() : sizeHint().width());
    return a;
}

QList<int> UmbruchMenue::Aufteilung(int breite) const {
    // The cast holds because NeueZeile alone fills m_zeilen, and only with MenueZeile objects.
    const auto* mass = static_cast<const MenueZeile*>(m_zeilen.constFirst());
    const int frei = breite - mass->Rand() - kReserve;
    QList<int> anzahl{0};
    int belegt = 0;
    for (QAction* a : m_aktionen) {
        const int w = mass->Breite(a);
        // A line takes its first item whatever its width, so no line stays empty while items are
        // left. With 100 free and widths 40, 50 and 30, the third would make 120, which gives {2,
        // 1}.
        if (anzahl.constLast() > 0 && belegt + w > frei) {
            anzahl << 0;
            belegt = 0;
        }
        ++anzahl.last();
        belegt += w;
    }
    return anzahl;
}

void UmbruchMenue::Verteilen(int breite) {
    const QList<int> neu = Aufteilung(breite);
    // Leaving here when nothing changed also keeps updateGeometry below from causing another round
    // of resizing.
    if (neu == m_aufteilung) return;
    m_aufteilung = neu;
    while (m_zeilen.size() < neu.size())
        NeueZeile();
    // The lines are all emptied before the first is filled; otherwise an action changing lines
    // could sit in two bars at once.
    for (QMenuBar* zeile : std::as_const(m_zeilen)) {
        const auto alte = zeile->actions();
        for (QAction* a : alte)
            zeile->removeAction(a);
    }
    int i = 0;
    for (int z = 0; z < m_zeilen.size(); ++z) {
        const int n = z < neu.size() ? neu.at(z) : 0;
        for (int k = 0; k < n; ++k)
            m_zeilen.at(z)->addAction(m_aktionen.at(i++));
        m_zeilen.at(z)->setVisible(n > 0);
    }
    updateGeometry();
}

int UmbruchMenue::heightForWidth(int breite) const {
    return static_cast<int>(Aufteilung(breite).size()) * m_zeilen.constFirst()->sizeHint().height();
}

QSize UmbruchMenue::sizeHint() const {
    const auto* mass = static_cast<const MenueZeile*>(m_zeilen.constFirst());
    int breite = mass->Rand() + kReserve;
    for (QAction* a : m_aktionen)
        breite += mass->Breite(a);
    return {breite, m_zeilen.constFirst()->sizeHint().height()};
}

QSize UmbruchMenue::minimumSizeHint() const {
    // A minimum width of 0 lets the window become narrower than its items in one line, which is
    // when wrapping is needed.
    return {0, m_zeilen.constFirst()->sizeHint().height()};
}

void UmbruchMenue::resizeEvent(QResizeEvent* event) {
    Verteilen(event->size().width());
    QWidget::resizeEvent(event);
}

bool UmbruchMenue::event(QEvent* event) {
    // A new font or style changes the widths of the items.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_aufteilung.clear();
        Verteilen(width());
    }
    return QWidget::event(event);
}

} // namespace tarvik
