/*
 * Builds the courses of a final as plain data and answers look-ups on them. Both builders fill
 * Abschnitte with consecutive stretches that do not overlap, so the linear search in
 * AbschnittIndex can stop at its first hit; AbschnittVon and SchusszeitFuer rest on that search.
 * AusscheidungsAblauf takes its title from Disziplinen, so a key must be listed there before it
 * can select a preset.
 */
#include "ablauf.h"

namespace tarvik {

std::vector<int> Ablauf::AusscheidungenFuer(int n) const {
    const int anzahl = n - 2;
    if (anzahl <= 0) return {};
    if (anzahl >= static_cast<int>(Ausscheidungen.size())) return Ausscheidungen;
    // Cuts from the end: five finalists need three points, so {12, 14, 16, 18, 20, 22} gives {18,
    // 20, 22}.
    return {Ausscheidungen.end() - anzahl, Ausscheidungen.end()};
}

int Ablauf::AbschnittIndex(int schuss) const {
    for (size_t i = 0; i < Abschnitte.size(); ++i)
        if (schuss >= Abschnitte[i].ErsterSchuss && schuss <= Abschnitte[i].LetzterSchuss)
            return static_cast<int>(i);
    return -1;
}

const Abschnitt* Ablauf::AbschnittVon(int schuss) const {
    const int i = AbschnittIndex(schuss);
    return i < 0 ? nullptr : &Abschnitte[static_cast<size_t>(i)];
}

int Ablauf::SchusszeitFuer(int schuss) const {
    const Abschnitt* a = AbschnittVon(schuss);
    // In a 24-shot course shot 25 lies in no stretch and so gets the shoot-off time.
    return a ? a->Sekunden : StechschussSekunden;
}

Ablauf KlassischerAblauf() {
    Ablauf a;
    a.Art = FinalArt::Klassisch;
    a.Disziplin = QStringLiteral("KLASSISCH");
    a.Bezeichnung = QStringLiteral("Finale klassisch (10 Schuss + Vorkampf)");
    a.Schuesse = 10;
    a.Stechschuesse = 5;
    a.MitVorkampf = true;
    for (int s = 1; s <= a.Schuesse; ++s) a.Abschnitte.push_back({s, s, 0});
    a.MaxTeilnehmer = 20;
    return a;
}

namespace {

// Two series of five, then single shots up to 24; eliminations after 12, 14, ..., 22.
Ablauf Ausscheidungsform(const QString& schluessel, const QString& bezeichnung, int serie,
                         int einzel, int vorbereitung) {
    Ablauf a;
    a.Art = FinalArt::Ausscheidung;
    a.Disziplin = schluessel;
    a.Bezeichnung = bezeichnung;
    a.Schuesse = 24;
    a.Stechschuesse = 10;
    a.MitVorkampf = false;
    a.Zehntel = true;
    a.VorbereitungSekunden = vorbereitung;
    a.StechschussSekunden = einzel;
    a.Abschnitte.push_back({1, 5, serie});
    a.Abschnitte.push_back({6, 10, serie});
    // Two series and fourteen single shots make 16 stretches, which together cover shots 1 to 24
    // without a gap.
    for (int s = 11; s <= 24; ++s) a.Abschnitte.push_back({s, s, einzel});
    // Six points suit the field of eight set below: 8 - 2 = 6.
    a.Ausscheidungen = {12, 14, 16, 18, 20, 22};
    a.MaxTeilnehmer = 8;
    return a;
}

} // namespace

QList<Disziplin> Disziplinen() {
    return {
        {QStringLiteral("LG10"), QStringLiteral("Luftgewehr 10 m")},
        {QStringLiteral("LP10"), QStringLiteral("Luftpistole 10 m")},
        {QStringLiteral("LGA10"), QStringLiteral("Luftgewehr Auflage 10 m (Senioren)")},
        {QStringLiteral("KK50L"), QStringLiteral("KK-Gewehr 50 m liegend")},
    };
}

Ablauf AusscheidungsAblauf(const QString& disziplin) {
    QString bezeichnung;
    for (const Disziplin& d : Disziplinen())
        if (d.Schluessel == disziplin) bezeichnung = d.Bezeichnung;
    // The recursion ends after one step because Disziplinen lists LG10; removing that entry would
    // make it endless.
    if (bezeichnung.isEmpty())
        return AusscheidungsAblauf(QStringLiteral("LG10"));
    // The rested seniors' final keeps the 10 m structure with more time per shot; every time
    // can be changed before the first shot.
    if (disziplin == QLatin1String("KK50L"))
        return Ausscheidungsform(disziplin, bezeichnung, 150, 30, 300);
    if (disziplin == QLatin1String("LGA10"))
        return Ausscheidungsform(disziplin, bezeichnung, 300, 60, 300);
    return Ausscheidungsform(disziplin, bezeichnung, 250, 50, 300);
}

} // namespace tarvik
