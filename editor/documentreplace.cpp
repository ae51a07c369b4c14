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
    // Back to front, so the indexes still ahead are not moved by the replacements already made.
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        cursor.setPosition(int(*it));
        cursor.setPosition(int(*it + length), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
}
