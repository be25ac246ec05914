#pragma once
// The audience display without any widget.
//
//   zuschauerbild.h      what the audience sees, drawn on any QPainter at any size: the
//                        standings after the last stored shot (table or graphic, in the view
//                        the operator last chose), the shoot-off notice, the running countdown
//                        and, for a few seconds after a machine shot, that finalist's target;
//                        for the elimination final its standings with the stretch's shots,
//                        eliminations, shoot-offs, the range command and the podium
//   zuschauerfenster.h   TFormZuschauer, the frameless window on the second screen
//
// Everything is computed from the state; the window only tells the picture what changed.

#include "ranking/ausscheidungsanzeige.h"
#include "ranking/rangfolge.h"

#include "core/aenderungen.h"
#include "core/zustand.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;

namespace tarvik {

// The picture of one finalist's target with the cursor on one shot (0-based slots).
using Scheibenquelle = std::function<QImage(const Zustand& z, int teilnehmer, int schuss)>;

// A machine shot shown beside the standings.
struct Zuschauerschuss {
    int Teilnehmer = -1;
    int Schuss = -1;
    QImage Scheibe;
};

class Zuschauerbild {
public:
    explicit Zuschauerbild(const Zustand& z) : m_z(z) {}

    // Ranks again after the last stored shot in the view of the sorted output.
    void Aktualisieren();
    void SetzeZeit(Zeitart art, const QString& text, bool laeuft);
    // A shot to show beside the standings; Teilnehmer -1 takes it away.
    void SetzeSchuss(const Zuschauerschuss& schuss) { m_schuss = schuss; }

    // The whole display on a surface of the given size.
    void Zeichnen(QPainter& p, QSize flaeche) const;

    int BisSchuss() const { return m_bisSchuss; }
    int Sortierung() const { return m_sortierung; }
    bool Grafik() const { return m_grafik; }
    const Rangliste& Ergebnis() const { return m_rangliste; }
    // A shoot-off is due or going on: finalists tied after the tenth shot whose tie no
    // shoot-off shot has decided yet (or who have not all fired the same shoot-off shots).
    bool StechschussFaellig() const {
        return m_af ? !m_af->Stechen.isEmpty() : !m_stechende.isEmpty();
    }
    // The elimination final's view when one is loaded.
    const AusscheidungsAnzeige* Ausscheidung() const { return m_af ? &*m_af : nullptr; }
    // The range command shown large (the elimination final's).
    QString Kommando() const;
    // The finalists (slots) of the open shoot-off in place order, and the places it is for.
    const QList<int>& Stechende() const { return m_stechende; }
    const QList<int>& Stechplaetze() const { return m_stechplaetze; }
    // The captions of the table's columns; the gaps are named on the big screen.
    QStringList Tabellenkoepfe() const;
    bool ZeitSichtbar() const { return m_zeitart != Zeitart::Keine && !m_zeit.isEmpty(); }
    bool SchussSichtbar() const { return m_schuss.Teilnehmer >= 0; }
    const Zuschauerschuss& Schuss() const { return m_schuss; }

    // The area of the standings and of the side panel (timer and target) at a size.
    QRect Standbereich(QSize flaeche) const;
    QRect Seitenbereich(QSize flaeche) const;

private:
    void Kopf(QPainter& p, const QRect& bereich) const;
    void Tabelle(QPainter& p, const QRect& bereich) const;
    void GrafikZeichnen(QPainter& p, const QRect& bereich) const;
    void Stechschuss(QPainter& p, const QRect& bereich) const;
    void StechenBestimmen();
    void Zeit(QPainter& p, const QRect& bereich) const;
    void Scheibe(QPainter& p, const QRect& bereich) const;
    void AFKopf(QPainter& p, const QRect& bereich) const;
    void AFTabelle(QPainter& p, const QRect& bereich) const;
    void AFPodest(QPainter& p, const QRect& bereich) const;
    void Band(QPainter& p, const QRect& bereich, const QColor& grund, const QString& text) const;

    const Zustand& m_z;
    Rangliste m_rangliste;
    int m_bisSchuss = 0;
    int m_sortierung = 0;
    bool m_grafik = false;
    Zeitart m_zeitart = Zeitart::Keine;
    QString m_zeit;
    bool m_zeitLaeuft = false;
    Zuschauerschuss m_schuss;
    QList<int> m_stechende;
    QList<int> m_stechplaetze;
    std::optional<AusscheidungsAnzeige> m_af;
};

} // namespace tarvik
