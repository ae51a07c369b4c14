#include "helpbrowser.h"

#include <QHelpEngineCore>

HelpBrowser::HelpBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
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
