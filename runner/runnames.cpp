/*
 * Derives a run's file names from the document's path, which is first cut to its file part, so no
 * folder gets into them.
 */
#include "runnames.h"

#include "pathparts.h"

namespace RunNames {

QString filePart(const QString &documentName)
{
    return PathParts::filePart(documentName);
}

QString tempCopyName(const QString &documentName)
{
    return u'$' + filePart(documentName);
}

QString reportName(const QString &documentName)
{
    const QString file = filePart(documentName);
    // Only the last extension goes: "line.v2.gps" gives "line.v2.rpt".
    const qsizetype dot = file.lastIndexOf(u'.');
    return (dot < 0 ? file : file.left(dot)) + QStringLiteral(".rpt");
}

} // namespace RunNames
