#pragma once
// QT (sub-audible tone) and DQT (digital code) tables of a channel.
// A channel's tone code is 0 for none, 1..38 for a QT tone and 38 + position
// for a DQT code, which is also the position in ToneCodeTexts().

#include "document/RadioLimits.h"

#include <QString>
#include <QStringList>

namespace vl {

int QtToneTenthsHz(int position);   // 1..38; 0 outside
int DqtCodeOctal(int position);     // 1..104, the octal digits read as decimal (23 for 023); 0 outside
QString QtToneText(int position);   // "C_001(67.0Hz)"
QString DqtCodeText(int position);  // "D_001(023N)"

QStringList QtListTexts(const QString &offText);  // "Off" + the 38 QT texts
QStringList DqtListTexts();                      // the 104 DQT texts
QStringList ToneCodeTexts(const QString &offText); // 143 texts, index = tone code

} // namespace vl
