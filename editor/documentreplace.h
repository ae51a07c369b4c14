#pragma once

#include <QList>
#include <QString>

class QTextDocument;

// Replaces the pieces of a document at the given indexes (ascending, each length characters long,
// counted as the document counts them) by replacement, as one edit: one step for Undo, one change
// notification and one relayout however many pieces there are.
void replaceInDocument(QTextDocument *document, const QList<qsizetype> &indexes, qsizetype length,
                       const QString &replacement);
