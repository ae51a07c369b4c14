#pragma once

#include <QString>

// The names a run derives from the model's document name.
namespace RunNames {

// What follows the last path separator of documentName ("/"; on Windows also "\" and ":").
QString filePart(const QString &documentName);

// The simulator's copy of the model: "$" before the file part.
QString tempCopyName(const QString &documentName);

// The report file: the file part with its extension (from its last ".") replaced by ".rpt", or
// ".rpt" appended when it has none.
QString reportName(const QString &documentName);

} // namespace RunNames
