#include "helpbrowser.h"

#include <QHelpEngineCore>

HelpBrowser::HelpBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
    // The text browser does not follow a page's <link> to its style sheet: the help file's own
    // style sheet is made the default of every page instead.
    if (m_engine) {
        const QStringList namespaces = m_engine->registeredDocumentations();
        const QList<QUrl> sheets =
            namespaces.isEmpty() ? QList<QUrl>()
                                 : m_engine->files(namespaces.first(), QString(), QStringLiteral("css"));
        if (!sheets.isEmpty())
            document()->setDefaultStyleSheet(QString::fromUtf8(m_engine->fileData(sheets.first())));
    }
}

void HelpBrowser::showMessage(const QString &title, const QString &text)
{
    clearHistory();
    setHtml(QStringLiteral("<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p></body></html>")
                .arg(title.toHtmlEscaped(), text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))));
    setDocumentTitle(title);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (m_engine && name.scheme() == QStringLiteral("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}
