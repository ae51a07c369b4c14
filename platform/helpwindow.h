#pragma once

#include <QUrl>
#include <QWidget>

class HelpBrowser;
class QHelpEngine;
class QSplitter;
class QTabWidget;

// The help window: contents, index and full-text search on the left, the page on the right.
// Without an engine it only shows messages.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QHelpEngine *engine, QWidget *parent = nullptr);

    void showTopic(const QUrl &url);
    // The finder: the contents tab beside the start page.
    void showFinder(const QUrl &home);
    void showMessage(const QString &text);

    HelpBrowser *browser() const { return m_browser; }
    QTabWidget *tabs() const { return m_tabs; }

private:
    void bringUp();
    void fitContents();

    QHelpEngine *m_engine;
    HelpBrowser *m_browser;
    QTabWidget *m_tabs = nullptr;
    QSplitter *m_splitter = nullptr;
};
