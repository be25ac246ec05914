/*
 * Offers seven check boxes for the result printouts and prints the ticked ones one after another.
 * A box's index is also its index in DruckAuswahl: showEvent fills the boxes from there,
 * DruckenClick writes them back, and Drucken then reads only the stored choice. When an
 * elimination final is present, boxes 0, 1 and 4 get new captions and the rest are hidden.
 * Accepting and rejecting both pass through done, which reports the settings as changed.
 */
#include "druckalle.h"

#include "ausscheidungsdruck.h"
#include "ergebnisdruck.h"

#include "core/aenderungen.h"
#include "core/finaldaten.h"
#include "ranking/ausscheidungsrang.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

namespace tarvik {

namespace {
constexpr int kHilfeThema = 27;
}

TDruckAll::TDruckAll(Zustand& z, Plattform& p, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_z(z), m_p(p) {
    setObjectName(QStringLiteral("DruckAll"));
    setWindowTitle(QStringLiteral("Ergebnisausgabe"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(272, 318);

    // The caption stands left of its box.
    auto kasten = [this](QWidget* gruppe, int i, const QString& text, int y) {
        auto* k = new QCheckBox(text, gruppe);
        k->setLayoutDirection(Qt::RightToLeft);
        k->setGeometry(10, y, 236, 19);
        // The index given here ties the box to its entry in DruckAuswahl, so the calls below fix
        // which printout a box stands for.
        m_kaesten[static_cast<std::size_t>(i)] = k;
    };
    auto* oben = new QGroupBox(this);
    oben->setGeometry(8, 6, 256, 42);
    kasten(oben, 0, QStringLiteral("Ergebnisse unsortiert"), 14);

    const QString tabelle[] = {QStringLiteral("sortiert nach Summe Vorkampf+Finale"),
                               QStringLiteral("sortiet nach Finalergebnis"),
                               QStringLiteral("sortiet nach Differenz zu Schnitt Vorkampf")};
    const QString grafik[] = {QStringLiteral("sortiert nach Summe Vorkampf+Finale"),
                              QStringLiteral("sortiet nach Finalergebnis"),
                              QStringLiteral("sortiert nach Differenz zu Schnitt Vorkampf")};
    auto* gTabelle = new QGroupBox(QStringLiteral("Tabelle"), this);
    gTabelle->setGeometry(8, 56, 256, 100);
    auto* gGrafik = new QGroupBox(QStringLiteral("Grafik"), this);
    gGrafik->setGeometry(8, 164, 256, 100);
    // One pass places the same order in both groups: i = 2 makes box 3 in the table group and box
    // 6 in the graphic group, both at y = 72.
    for (int i = 0; i < 3; ++i) {
        kasten(gTabelle, 1 + i, tabelle[i], 22 + 25 * i);
        kasten(gGrafik, 4 + i, grafik[i], 22 + 25 * i);
    }

    auto knopf = [this](const QString& text, int links, void (TDruckAll::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(links, 280, 80, 27);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_drucken = knopf(QStringLiteral("&Drucken"), 8, &TDruckAll::DruckenClick);
    m_drucken->setDefault(true);
    m_hilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    m_hilfe->setGeometry(96, 280, 80, 27);
    connect(m_hilfe, &QPushButton::clicked, this, [this] { m_p.Hilfe(this, kHilfeThema); });
    m_abbrechen = new QPushButton(QStringLiteral("A&bbrechen"), this);
    m_abbrechen->setGeometry(184, 280, 80, 27);
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TDruckAll::showEvent(QShowEvent* ereignis) {
    // The elimination final has three printouts: the start list in the first box, the result
    // list and the place graphic in the first box of each group; the choice is kept the same way.
    if (m_klassisch.isEmpty())
        for (QCheckBox* k : m_kaesten) m_klassisch << k->text();
    const bool ausscheidung = m_z.Ausscheidung.has_value();
    // Each box first gets its classic caption back, since the dialog may have been shown for an
    // elimination final before.
    for (std::size_t i = 0; i < m_kaesten.size(); ++i) {
        m_kaesten[i]->setText(m_klassisch.value(static_cast<int>(i)));
        m_kaesten[i]->setVisible(!ausscheidung || i == 0 || i == 1 || i == 4);
        m_kaesten[i]->setChecked(m_z.Konfiguration.DruckAuswahl[i] != 0);
    }
    if (ausscheidung) {
        m_kaesten[0]->setText(QStringLiteral("Startliste"));
        m_kaesten[1]->setText(QStringLiteral("Ergebnisliste mit allen Schüssen"));
        m_kaesten[4]->setText(QStringLiteral("Plätze nach jedem Schuss"));
    }
    QDialog::showEvent(ereignis);
}

void TDruckAll::DruckenClick() {
    auto& auswahl = m_z.Konfiguration.DruckAuswahl;
    bool etwas = false;
    // Copied before the clearing loop, because the hidden boxes take their old values back from
    // it.
    const std::array<int8_t, std::size(TKonfiguration{}.DruckAuswahl)> vorher = std::to_array(auswahl);
    for (std::size_t i = 0; i < std::size(auswahl); ++i)
        auswahl[i] = 0;
    for (std::size_t i = 0; i < m_kaesten.size(); ++i) {
        // The boxes the elimination final does not show keep the classic choice.
        if (!m_kaesten[i]->isVisibleTo(this)) {
            auswahl[i] = vorher[i];
            continue;
        }
        auswahl[i] = m_kaesten[i]->isChecked() ? 1 : 0;
        // Only visible boxes count here; a hidden classic choice must not open the print dialog
        // with nothing ticked on the screen.
        etwas = etwas || auswahl[i];
    }
    // With nothing ticked the dialog closes without asking for a printer, and the empty choice is
    // already stored.
    if (!etwas) {
        accept();
        return;
    }
    QPrinter drucker(QPrinter::HighResolution);
    // A cancelled print dialog leaves the choice on the screen for another try.
    if (!m_p.DruckDialog(this, drucker)) return;
    // Declared after drucker and therefore destroyed before it, so the target does not outlive the
    // printer it was built from.
    const std::unique_ptr<Druckziel> ziel = m_zielbauer(drucker);
    Drucken(*ziel);
    // The target is finished before DruckfehlerMelden looks at it, so the message covers the whole
    // run.
    ziel->Abschliessen();
    DruckfehlerMelden(m_p, this, *ziel);
    accept();
}

// The return values are not looked at, so a printout that fails does not keep the following ones
// from being tried.
void TDruckAll::Drucken(Druckziel& ziel) {
    const auto& auswahl = m_z.Konfiguration.DruckAuswahl;
    if (m_z.Ausscheidung) {
        const Ausscheidungsfinale& f = *m_z.Ausscheidung;
        const int K = LetzterVollstaendigerSchuss(f);
        if (auswahl[0]) DruckeStartliste(ziel, f);
        if (auswahl[1]) DruckeAusscheidungsliste(ziel, f, K);
        if (auswahl[4]) DruckeAusscheidungsgrafik(ziel, f, K);
        return;
    }
    const int K = SchussStand(m_z);
    if (auswahl[0]) DruckeUnsortiert(ziel, m_z);
    // The ranking is calculated anew for each order: entry 1 + ordnung chooses the table, and
    // entry 4 + ordnung below the graphic.
    for (int ordnung = 0; ordnung < 3; ++ordnung)
        if (auswahl[1 + ordnung]) DruckeRangliste(ziel, m_z, Berechne(m_z, ordnung, K), ordnung);
    for (int ordnung = 0; ordnung < 3; ++ordnung)
        if (auswahl[4 + ordnung]) DruckeRanggrafik(ziel, m_z, Berechne(m_z, ordnung, K), ordnung);
}

void TDruckAll::done(int ergebnis) {
    QDialog::done(ergebnis);
    // Runs on cancel too: after a cancelled print dialog DruckenClick has already stored the new
    // choice.
    EinstellungenGeaendert(m_z, m_p);
}

} // namespace tarvik
