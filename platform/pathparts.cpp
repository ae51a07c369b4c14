/*
 * Cuts names and extensions out of paths by searching backwards from the end.
 */
#include "pathparts.h"

#include <algorithm>

namespace {

qsizetype lastSeparator(const QString &path)
{
    qsizetype cut = path.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    cut = std::max({cut, path.lastIndexOf(u'\\'), path.lastIndexOf(u':')});
#endif
    return cut;
}

} // namespace

namespace PathParts {

QString filePart(const QString &path)
{
    // Without a separator the search gives -1, and mid(0) returns the whole text.
    return path.mid(lastSeparator(path) + 1);
}

QString extension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // In "a.b/c" the dot at 1 lies before the slash at 3: no extension.
    if (dot < 0 || dot < lastSeparator(path))
        return {};
    return path.mid(dot);
}

} // namespace PathParts
