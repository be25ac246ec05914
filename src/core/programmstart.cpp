#include "programmstart.h"

#include "anwendung.h"
#include "dateibefehle.h"
#include "dateihilfen.h"
#include "finaldatei.h"
#include "finaldaten.h"
#include "hilfe.h"
#include "info.h"
#include "konfiguration.h"
#include "kopfzeilen.h"
#include "qtplattform.h"
#include "ressourcen.h"
#include "signalwaechter.h"
#include "text1252.h"

#include <QApplication>
#include <QStringDecoder>
#include <QTimer>

namespace tarvik {

QString VeranstalterLesen(const QString& pfad) {
    QByteArray roh;
    if (!DateiAnfangLesen(pfad, 4096, roh)) return {};
    const qsizetype zeilenende = roh.indexOf('\n');
    if (zeilenende >= 0) roh.truncate(zeilenende);
    if (roh.startsWith("\xEF\xBB\xBF")) roh.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(roh);
    if (utf8.hasError()) {
        // Written by an editor in the Windows code page.
        text.clear();
        for (const char byte : roh)
            text += QChar(Zeichen1252(static_cast<unsigned char>(byte)));
    }
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return text.trimmed().left(59);
}

Programmstart::Programmstart(Plattform& plattform, const QString& startverzeichnis)
    : m_p(plattform), m_startverzeichnis(startverzeichnis) {
    RessourcenEinbinden();
    // As early as possible: a request to end that comes during start-up waits for the loop.
    m_waechter = new Signalwaechter(this);
    connect(m_waechter, &Signalwaechter::BeendenAngefordert, this, &Programmstart::GeordnetBeenden);
    if (auto* anwendung = dynamic_cast<Anwendung*>(QCoreApplication::instance()))
        anwendung->SetzePlattform(&m_p);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
#ifndef QT_NO_SESSIONMANAGER
        // The session may end the process right after this; what is in memory must be on disk.
        connect(gui, &QGuiApplication::commitDataRequest, this, &Programmstart::DateienSchreiben);
#endif
        connect(gui, &QCoreApplication::aboutToQuit, this, &Programmstart::Beenden);
    }
}

Programmstart::~Programmstart() {
    if (auto* qt = dynamic_cast<QtPlattform*>(&m_p)) qt->SetzeHilfeAnzeige({});
    if (auto* anwendung = dynamic_cast<Anwendung*>(QCoreApplication::instance()))
        anwendung->SetzePlattform(nullptr);
    m_hauptfenster.reset();
}

bool Programmstart::Starten(const QList<Fensterbauer>& weitereFenster) {
    m_z = Zustand{};
    m_z.Arbeitsverzeichnis = QDir::toNativeSeparators(m_startverzeichnis);
    // Fixed for the whole run, whatever a file dialog does to the current directory.
    m_z.ArbeitsdateiPfad = PfadVerbinden(m_z.Arbeitsverzeichnis, QStringLiteral("Finaldat.int"));
    m_z.KonfigdateiPfad = PfadVerbinden(m_z.Arbeitsverzeichnis, QStringLiteral("Finaldat.cnf"));
    try {
        m_z.Veranstalter = VeranstalterLesen(
            PfadVerbinden(m_z.Arbeitsverzeichnis, QStringLiteral("Veranstalter.txt")));
        if (!KonfigLesen(m_z, m_z.KonfigdateiPfad)) KonfigVorgaben(m_z);
        m_konfigBereit = true;
        // Finaldatei stays as the settings hold it.
        if (!FinaldateiLesen(m_z, m_z.ArbeitsdateiPfad)) NeueFinaldaten(m_z);
        m_finaleBereit = true;

        // The program's title names the application; it is not added to the window titles
        // (as a display name would be on Linux), so every caption stays as the windows set it.
        QCoreApplication::setApplicationName(TextLesen(m_z.Konfiguration.Programmtitel));

        m_hauptfenster = std::make_unique<TForm1>(m_z, m_p);
        m_kopfzeilen = new TFormKopfzeilen(m_z, m_p, m_hauptfenster.get());
        m_hauptfenster->SetzeFenster(Menuebefehl::Kopfzeilen, m_kopfzeilen);
        m_info = new TFormInfo(m_z, m_hauptfenster.get());
        m_hauptfenster->SetzeFenster(Menuebefehl::Info, m_info);
        m_hilfe = new HilfeFenster(m_hauptfenster.get());
        if (auto* qt = dynamic_cast<QtPlattform*>(&m_p)) {
            QPointer<HilfeFenster> hilfe = m_hilfe;
            qt->SetzeHilfeAnzeige([hilfe](QWidget* aufrufer, int thema) {
                if (hilfe) hilfe->Zeigen(aufrufer, thema);
            });
        }
        Fensterumfeld umfeld{m_z, m_p, *m_hauptfenster};
        for (const Fensterbauer& bauer : weitereFenster)
            if (bauer) bauer(umfeld);
        m_hauptfenster->show();
        return true;
    } catch (...) {
        m_p.Ausnahme(nullptr, AusnahmeText(std::current_exception()));
        return false;
    }
}

int Programmstart::Ausfuehren(const QList<Fensterbauer>& weitereFenster) {
    if (Starten(weitereFenster)) QApplication::exec();
    Beenden();
    return 0;
}

void Programmstart::Beenden() {
    if (m_beendet) return;
    m_beendet = true;
    DateienSchreiben();
}

void Programmstart::DateienSchreiben() {
    // A failed write at the end is silent; there is nobody left to tell.
    if (m_konfigBereit) KonfigSchreiben(m_z, m_z.KonfigdateiPfad);
    if (m_finaleBereit) FinaldateiSchreiben(m_z, m_z.ArbeitsdateiPfad);
}

void Programmstart::GeordnetBeenden() {
    // The loop ends in any case; the windows get a few chances to close first.
    constexpr int kHoechstens = 30;
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && m_schliessVersuche < kHoechstens) {
        ++m_schliessVersuche;
        if (modal == m_schliesst && m_schliessVersuche > 1) {
            // It refused (a message box without a cancel button, a grid with a bad cell).
            // exit, not quit: quit asks the windows again and may be refused.
            QCoreApplication::exit(0);
            return;
        }
        m_schliesst = modal;
        modal->close();
        // Go on once the closed window's own loop has returned to its caller.
        QTimer::singleShot(0, this, &Programmstart::GeordnetBeenden);
        return;
    }
    if (m_hauptfenster) m_hauptfenster->close();
    QCoreApplication::exit(0);
}

} // namespace tarvik
