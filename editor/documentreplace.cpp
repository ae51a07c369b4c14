#include "documentreplace.h"

#include <QTextCursor>
#include <QTextDocument>

void replaceInDocument(QTextDocument *document, const QList<qsizetype> &indexes, qsizetype length,
                       const QString &replacement)
{
    if (indexes.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // Front to back, each index moved by what the replacements before it added or took away; the
    // document edits faster in this order than back to front.
    const qsizetype shift = replacement.size() - length;
    qsizetype moved = 0;
    for (qsizetype index : indexes) {
        cursor.setPosition(int(index + moved));
        cursor.setPosition(int(index + moved + length), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        moved += shift;
    }
    cursor.endEditBlock();
}
