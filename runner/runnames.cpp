#include "runnames.h"

#include <algorithm>

namespace RunNames {

QString filePart(const QString &documentName)
{
    qsizetype cut = documentName.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    cut = std::max({cut, documentName.lastIndexOf(u'\\'), documentName.lastIndexOf(u':')});
#endif
    return documentName.mid(cut + 1);
}

QString tempCopyName(const QString &documentName)
{
    return u'$' + filePart(documentName);
}

QString reportName(const QString &documentName)
{
    const QString file = filePart(documentName);
    const qsizetype dot = file.lastIndexOf(u'.');
    return (dot < 0 ? file : file.left(dot)) + QStringLiteral(".rpt");
}

} // namespace RunNames
