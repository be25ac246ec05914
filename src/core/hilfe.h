#pragma once
// The program's help: German HTML pages in the resources, one per topic number the windows
// ask for, and a contents page (topic 0), shown in a help window of the program.

#include <QDialog>
#include <QList>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace tarvik {

// The topic numbers that have a page of their own.
const QList<int>& HilfeThemen();

// The page of a topic; 0 and numbers without a page give the contents page.
QUrl HilfeSeite(int thema);

class HilfeFenster : public QDialog {
    Q_OBJECT
public:
    explicit HilfeFenster(QWidget* eltern = nullptr);

    // Shows the page of the topic over the calling window; modal, so that it can be read
    // from inside the modal windows that ask for it.
    void Zeigen(QWidget* aufrufer, int thema);
    // The page without showing the window.
    void ThemaLaden(int thema);

    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_zurueck = nullptr;
    QPushButton* m_vor = nullptr;
};

} // namespace tarvik
