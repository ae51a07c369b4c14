#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The parts of one line of a GPSS model, as the model window colours them. A line is read on its own:
// "[line number] [label] OPERATION [condition] [operands] [comment]", or a comment line starting with
// "*"; text after ";" or after the operand field is a comment. Knows no widget.
namespace GpssSyntax {

enum class Role
{
    Label,
    Keyword, // block and statement words, and the condition word of TEST, GATE and COUNT
    Operand, // a name or other word in the operands
    Sna,     // a standard numerical attribute or entity reference: FN$EXPO, Q$LINE, X$N, P1
    Number,
    Comment
};

struct Span
{
    int start = 0;
    int length = 0;
    Role role = Role::Operand;
    bool operator==(const Span &other) const = default;
};

// The coloured parts of line, left to right; blanks and punctuation belong to none.
QList<Span> spans(QStringView line);

// The block and statement words, upper case.
QStringList keywords();

// Whether word (any letter case) is a GPSS block or statement word.
bool isKeyword(QStringView word);

} // namespace GpssSyntax
