#pragma once
// The qualification average of the participant dialog: computing it from result and shot
// count, reading it back from its field, and the field's own key handling.

#include <QChar>
#include <QString>
#include <cstdint>

namespace tarvik {

// Average of `ergebnis` rings over `schuss` shots as the dialog shows it ("%1.2f"); empty
// unless both are greater than 0. 390 over 40 gives "9.75".
QString RingschnittText(int ergebnis, int schuss);

// Hundredths of an average text, read as a decimal number as far as it is one: times 100,
// rounded to single precision, truncated toward zero. No number gives 0; values beyond the
// field's range are clamped.
int32_t RingschnittHundertstel(const QString& text);

// Text of an average as the dialog fills it in ("%1.2f"); empty for 0.
QString RingschnittAusHundertstel(int32_t hundertstel);

struct RingschnittFeld {
    QString text;
    int cursor = 0;
};

inline constexpr QChar RingschnittRuecktaste{u'\b'};

// One key typed into the average field (RingschnittRuecktaste for Backspace): a comma counts
// as a point, characters from '*' to '?' are appended, Backspace removes the character
// before the cursor; with the cursor after the fourth character or further the character
// before it goes as well, so that the field keeps four characters. Any other key changes
// nothing.
RingschnittFeld RingschnittTaste(const RingschnittFeld& feld, QChar taste);

} // namespace tarvik
