#pragma once
// Where a printout to a file goes when the print dialog opens.

#include <QString>

class QPrinter;

namespace tarvik {

class Druckdatei {
public:
    // "Tarvik-Ausdruck.pdf" in the system's documents folder, which is made when it is
    // missing; in the home folder where there is none or it cannot be made.
    static QString Vorgabe();

    // The printer gets the file chosen last in this run, whatever window printed it. Before
    // any was chosen, a printer keeps its own file, and without any printer to print on one
    // without a file gets the default.
    void Vorschlagen(QPrinter& drucker, bool druckerVorhanden) const;
    // After the dialog: a printout to a file is proposed again, one on paper is not.
    void Merken(const QPrinter& drucker);
    const QString& Letzte() const { return m_letzte; }

private:
    QString m_letzte;
};

} // namespace tarvik
