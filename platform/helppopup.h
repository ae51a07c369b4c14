#pragma once

#include <QFrame>
#include <QUrl>

class HelpBrowser;
class QHelpEngineCore;

// A topic shown in a small frame at a screen point; a click elsewhere or Esc closes it.
class HelpPopup : public QFrame
{
    Q_OBJECT
public:
    HelpPopup(QHelpEngineCore *engine, QWidget *parent);

    void showTopic(const QUrl &url, QPoint screenPosition);
    void showMessage(const QString &text, QPoint screenPosition);

    HelpBrowser *browser() const { return m_browser; }

private:
    void popUp(QPoint screenPosition);

    HelpBrowser *m_browser;
};
