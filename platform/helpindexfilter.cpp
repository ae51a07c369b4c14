#include "helpindexfilter.h"

namespace HelpIndexFilter {

QString stem(const QString &typed)
{
    QString word = typed.trimmed();
    // Short words keep their ending: "бак" is not "ба".
    static const QString endings = QStringLiteral("аеёиоуыэюяйьАЕЁИОУЫЭЮЯЙЬ");
    while (word.size() > 4 && endings.contains(word.back()))
        word.chop(1);
    return word;
}

QString wildcard(const QString &typed)
{
    const QString word = stem(typed);
    if (word.isEmpty())
        return QString();
    // The wildcard's own characters are taken as they are.
    QString literal;
    for (const QChar c : word) {
        if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\')
            literal += u'[' + QString(c) + u']';
        else
            literal += c;
    }
    return u'*' + literal + u'*';
}

} // namespace HelpIndexFilter
