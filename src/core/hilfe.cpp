/*
 * Shows the help pages from the resources in a browser window with buttons for contents, back,
 * forward and close. Zeigen passes a topic number to ThemaLaden, which gets the page address from
 * HilfeSeite, and then runs the window modally. A call that arrives while the window is open
 * changes the page and returns at once. The browser's history signals switch the back and forward
 * buttons.
 */
#include "hilfe.h"

#include "ressourcen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tarvik {

const QList<int>& HilfeThemen() {
    static const QList<int> themen{10, 17, 20, 21, 22, 23, 24, 25, 27};
    return themen;
}

QUrl HilfeSeite(int thema) {
    // Topic 20 is in the list and gives thema20.html; 11 is not and gives inhalt.html.
    if (HilfeThemen().contains(thema))
        return QUrl(QStringLiteral("qrc:/hilfe/thema%1.html").arg(thema));
    return QUrl(QStringLiteral("qrc:/hilfe/inhalt.html"));
}

HilfeFenster::HilfeFenster(QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    RessourcenEinbinden();
    setObjectName(QStringLiteral("HilfeFenster"));
    setWindowTitle(QStringLiteral("Tarvik – Hilfe"));
    resize(640, 560);

    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);

    auto* inhalt = new QPushButton(QStringLiteral("&Inhalt"), this);
    m_zurueck = new QPushButton(QStringLiteral("&Zurück"), this);
    m_vor = new QPushButton(QStringLiteral("&Vor"), this);
    auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    // Buttons in a QDialog are auto-default, so Enter would press one of them while the page is
    // being read.
    for (QPushButton* b : {inhalt, m_zurueck, m_vor, schliessen})
        b->setAutoDefault(false);
    connect(inhalt, &QPushButton::clicked, this, [this] { m_browser->setSource(HilfeSeite(0)); });
    connect(m_zurueck, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_vor, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_zurueck, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_vor, &QPushButton::setEnabled);
    m_zurueck->setEnabled(false);
    m_vor->setEnabled(false);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(inhalt);
    knoepfe->addWidget(m_zurueck);
    knoepfe->addWidget(m_vor);
    knoepfe->addStretch(1);
    knoepfe->addWidget(schliessen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(knoepfe);
    spalte->addWidget(m_browser, 1);
}

void HilfeFenster::ThemaLaden(int thema) {
    // The page must be set before the history is cleared: clearing keeps the current page, so in
    // the other order the previous topic would stay reachable with "Zurück".
    m_browser->setSource(HilfeSeite(thema));
    // Each call starts a fresh history: "Zurück" leads through this visit only.
    m_browser->clearHistory();
}

void HilfeFenster::Zeigen(QWidget* aufrufer, int thema) {
    ThemaLaden(thema);
    if (isVisible()) {
        // Asked again from inside the help (a window behind it): just show the new page.
        raise();
        return;
    }
    // Centres on the caller's top-level window, as aufrufer may be a widget inside it. A window at
    // (100, 100) of 800 x 600 puts a help window of 640 x 560 at (180, 120). Without a caller the
    // position is left alone.
    if (aufrufer) {
        QRect rahmen = geometry();
        rahmen.moveCenter(aufrufer->window()->geometry().center());
        move(rahmen.topLeft());
    }
    exec();
}

} // namespace tarvik
