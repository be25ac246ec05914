#include "programmstart.h"

#include "anwendung.h"
#include "ausscheidungsdatei.h"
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
#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <cstdio>

namespace tarvik {

namespace {

bool VorhandenOderLink(const QString& pfad) {
    const QFileInfo info(pfad);
    return info.exists() || info.isSymLink();
}

} // namespace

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
        // The windows it then closes must not stop at a cell that is no number: nobody is
        // there to correct it (the text is dropped and journaled).
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] {
            m_z.ProgrammEndet = true;
            DateienSchreiben();
        });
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
        // What a writer killed in the middle left beside the two files.
        ResteEntfernen(m_startverzeichnis, QStringLiteral("Finaldat.*.tmp*"));
        m_z.Veranstalter = VeranstalterLesen(
            PfadVerbinden(m_z.Arbeitsverzeichnis, QStringLiteral("Veranstalter.txt")));
        QStringList hinweise;
        if (KonfigLesen(m_z, m_z.KonfigdateiPfad)) {
            m_z.GesicherteFinaldatei = TextLesen(m_z.Konfiguration.Finaldatei);
        } else {
            KonfigVorgaben(m_z);
            if (VorhandenOderLink(m_z.KonfigdateiPfad)) hinweise << UnlesbaresBeiseite(true);
            // No file names no final; a file that cannot be read (and stays) may name any.
            if (!VorhandenOderLink(m_z.KonfigdateiPfad)) m_z.GesicherteFinaldatei = QString();
        }
        m_konfigBereit = true;
        qsizetype gelesen = 0;
        if (FinaldateiLesen(m_z, m_z.ArbeitsdateiPfad, &gelesen)) {
            // Finaldatei stays as the settings hold it.
            m_z.ArbeitsdateiAktuell = true;
            if (gelesen < qsizetype(sizeof(TWettkampfDaten)))
                hinweise << QStringLiteral("Die Datei ist unvollständig (%1 von %2 Bytes).\n%3")
                                .arg(gelesen)
                                .arg(sizeof(TWettkampfDaten))
                                .arg(m_z.ArbeitsdateiPfad);
        } else {
            if (VorhandenOderLink(m_z.ArbeitsdateiPfad)) hinweise << UnlesbaresBeiseite(false);
            NeueFinaldaten(m_z);
            // The new final is no saved one: under the settings' name, "Speichern" would
            // overwrite that final with this empty one.
            m_z.Konfiguration.Finaldatei[0] = '\0';
        }
        // A .tfinale named by the settings is its own working file and the final loaded.
        if (m_z.GesicherteFinaldatei)
            AusscheidungBeimStart(m_z, *m_z.GesicherteFinaldatei, hinweise);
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
        for (const QString& hinweis : hinweise)
            m_p.Meldung(m_hauptfenster.get(), hinweis, QStringLiteral("Meldung"), Symbol::Warnung);
        // The final just loaded is on disk from the first moment, with its name in the
        // settings; a folder that takes no files is told now, not after the first shot. A
        // working file read whole already holds it and is left as it is.
        if (m_z.ArbeitsdateiAktuell && gelesen >= qsizetype(sizeof(TWettkampfDaten))) {
            EinstellungenGeaendert(m_z, m_p);
            AenderungMelden(m_z, Aenderung::Finale);
        } else {
            FinaleGeaendert(m_z, m_p, Aenderung::Finale);
        }
        return true;
    } catch (...) {
        m_p.Ausnahme(nullptr, AusnahmeText(std::current_exception()));
        return false;
    }
}

QString Programmstart::UnlesbaresBeiseite(bool einstellungen) {
    // Kept for whoever can still make something of it; the end of the run would otherwise
    // replace it with the new final or the default settings.
    QString& pfad = einstellungen ? m_z.KonfigdateiPfad : m_z.ArbeitsdateiPfad;
    const QString datei = einstellungen ? QStringLiteral("Die Einstellungsdatei")
                                        : QStringLiteral("Die Arbeitsdatei");
    const QString stempel =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString ziel = pfad + QStringLiteral(".unlesbar-") + stempel;
    for (int n = 2; VorhandenOderLink(ziel); ++n)
        ziel = pfad + QStringLiteral(".unlesbar-%1-%2").arg(stempel).arg(n);
    if (std::rename(QFile::encodeName(pfad).constData(), QFile::encodeName(ziel).constData()) == 0)
        return QStringLiteral("%1 \"%2\" ist nicht lesbar.\nSie wurde als \"%3\" aufbewahrt; %4.")
            .arg(datei, pfad, QFileInfo(ziel).fileName(),
                 einstellungen ? QStringLiteral("es gelten die Vorgaben")
                               : QStringLiteral("ein neues Finale wurde angelegt"));
    const QString grund = FehlerGrund(errno);
    const QString alt = pfad;
    // It must not be overwritten, so this run keeps it in memory only.
    pfad.clear();
    // Under its own path, which no write clears any more, so both files can stand there.
    m_z.Melder->SchreibergebnisMerken(
        alt, QStringLiteral("%1 \"%2\" wird in diesem Lauf nicht geschrieben.").arg(datei, alt));
    return QStringLiteral("%1 \"%2\" ist nicht lesbar und konnte nicht umbenannt "
                          "werden: %3.\nSie wird in diesem Lauf nicht überschrieben; %4 "
                          "werden nicht gesichert.")
        .arg(datei, alt, grund,
             einstellungen ? QStringLiteral("die Einstellungen") : QStringLiteral("die Eingaben"));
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
    // There is nobody left to ask: a failed write goes to stderr.
    if (m_finaleBereit) {
        DateienZumSchluss(m_z);
    } else if (m_konfigBereit && !m_z.KonfigdateiPfad.isEmpty()) {
        QString grund;
        if (!KonfigSchreiben(m_z, m_z.KonfigdateiPfad, &grund))
            std::fprintf(stderr, "tarvik: Die Datei \"%s\" konnte nicht geschrieben werden: %s.\n",
                         QFile::encodeName(m_z.KonfigdateiPfad).constData(),
                         grund.toUtf8().constData());
    }
}

void Programmstart::GeordnetBeenden() {
    // From here on nobody answers: a box shown now would wait for ever.
    m_z.ProgrammEndet = true;
    if (auto* qt = dynamic_cast<QtPlattform*>(&m_p)) qt->SetzeStumm(true);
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
