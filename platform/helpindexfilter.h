#pragma once

#include <QString>

// What the help index looks for when the user types a word: the word anywhere in an entry, in any
// of its Russian endings ("очередь" finds "Очереди в отчёте"), letter case aside.
namespace HelpIndexFilter {

// The stem of a typed word: a word of five letters or more loses its vowel or soft sign ending.
QString stem(const QString &typed);
// The wildcard for the index (QHelpIndexWidget::filterIndices), empty for an empty text.
QString wildcard(const QString &typed);

} // namespace HelpIndexFilter
