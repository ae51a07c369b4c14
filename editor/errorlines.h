#pragma once

#include <QStringView>

class QTextDocument;

// The lines of a report (and of the simulator's console) that name a line of the model:
// "Строка N: message", blanks before it allowed. Knows no widget.
namespace ErrorLines {

// N of an error line; 0 when text is no error line.
int modelLine(QStringView text);

// The block number of the first error line after block `after`, going round to the top; -1 when the
// text has none.
int nextErrorBlock(const QTextDocument &text, int after);

} // namespace ErrorLines
