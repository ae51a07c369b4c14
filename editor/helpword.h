#pragma once

#include <QString>

// The word that keyword help looks up: the run of word characters around the caret in one line.
namespace HelpWord {

// Word characters are the single characters from 'A' (0x41) to 'z' (0x7A): the Latin letters and
// the six signs between them ([ \ ] ^ _ `). Digits, blanks, other signs and Cyrillic end a word.
bool isWordChar(QChar c);

// The word at column (1-based; the caret stands just before that character) of line: it starts
// at the first word character of the run that ends just before the caret, or at the caret, and
// runs to the next non-word character. May be empty.
QString wordAt(const QString &line, int column);

// 'A'..'Z' become 'a'..'z'; every other character stays.
QString lowerLatin(const QString &word);

} // namespace HelpWord
