#pragma once

#include <QString>

// Parts of a path as the workbench names them, on the text alone (the file need not exist).
namespace PathParts {

// What follows the last folder separator ("/"; on Windows also "\" and the drive colon).
QString filePart(const QString &path);

// From the last "." on, unless a folder separator or drive colon follows it; otherwise empty.
QString extension(const QString &path);

} // namespace PathParts
