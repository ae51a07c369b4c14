#pragma once

#include "extended.h"

#include <QChar>
#include <QString>

// Numbers as the user types and reads them in the wizard: with the locale's decimal separator,
// which callers pass in (the statement itself always uses a point, see CommaToPoint).
namespace NumberText {

// Reads text of the form: blanks, an optional sign, digits with at most one separator among them,
// an optional exponent (E or e, an optional sign, digits), blanks. The value is the correctly rounded
// extended number. False for any other text and for values beyond the extended range.
bool read(const QString &text, QChar separator, Extended &value);

// The general format: at most 15 significant digits, trailing zeros dropped; fixed notation for
// magnitudes from 0.0001 up to below 10^15, otherwise scientific ("1,5E15", "1E-5"). Zero, also a
// negative one, is "0".
QString general(Extended value, QChar separator);

// general(k * 0.001L) for a whole number k, as Trunc3 gives it, without the rounding to 15 digits:
// below 10^15 thousandths the product rounds to k / 1000 itself, which is written directly.
QString thousandths(Extended k, QChar separator);

} // namespace NumberText

// Replaces the first comma of s, if any, by a point: the statement's number form.
void CommaToPoint(QString &s);
