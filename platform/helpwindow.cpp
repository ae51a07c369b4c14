/*
 * Builds a window with navigation tabs on the left and the page browser on the right, and keeps
 * the title in step with the page. The contents, index and search widgets belong to the engine's
 * own features and are only placed and wired here; their links end in showTopic(), which loads the
 * page and brings the window up. Without an engine the tabs are never made, so m_tabs stays null
 * and later calls test for it.
 */
#include "helpwindow.h"

#include "helpbrowser.h"
#include "helpindexfilter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Справка Zelvar");
}

HelpWindow::HelpWindow(QHelpEngine *engine, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_browser(new HelpBrowser(engine))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kTitle);
    resize(900, 620);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter);

    if (m_engine) {
        m_tabs = new QTabWidget(splitter);
        m_tabs->setObjectName(QStringLiteral("HelpTabs"));

        // Adding the engine's widget as a tab makes it a child of this window, so it is deleted
        // with the window.
        QHelpContentWidget *contents = m_engine->contentWidget();
        m_tabs->addTab(contents, QStringLiteral("Содержание"));
        connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showTopic);
        // One click on an entry shows its topic, as in every help viewer.
        connect(contents, &QTreeView::clicked, this, [this](const QModelIndex &index) {
            // A null item, as for an index without an entry, is ignored.
            if (QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index))
                showTopic(item->url());
        });
        // Long entries are shown whole: the column is as wide as they are, with a scroll bar.
        contents->setTextElideMode(Qt::ElideNone);
        // A stretched last section would be held to the pane's width, and the column could not
        // outgrow it to bring up the scroll bar.
        contents->header()->setStretchLastSection(false);
        contents->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        // The contents are read in the background; the book opens at its groups once they are there.
        connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
            contents->expandToDepth(0);
            fitContents();
        });
        // A model filled before the connection above sends no signal for it, so its groups are
        // opened here. The width is fitted at the end of the constructor, once m_splitter is set.
        if (m_engine->contentModel()->rowCount() > 0)
            contents->expandToDepth(0);

        auto *indexPage = new QWidget;
        auto *indexLayout = new QVBoxLayout(indexPage);
        auto *indexFilter = new QLineEdit(indexPage);
        indexFilter->setObjectName(QStringLiteral("HelpIndexFilter"));
        indexFilter->setPlaceholderText(QStringLiteral("Введите слово"));
        QHelpIndexWidget *index = m_engine->indexWidget();
        indexLayout->addWidget(indexFilter);
        indexLayout->addWidget(index);
        m_tabs->addTab(indexPage, QStringLiteral("Указатель"));
        connect(indexFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_engine->indexWidget()->filterIndices(text, HelpIndexFilter::wildcard(text));
        });
        // Filtering moves the current entry to the best match, so Return opens it without leaving
        // the field.
        connect(indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
        connect(index, &QHelpIndexWidget::documentActivated, this,
                [this](const QHelpLink &link, const QString &) { showTopic(link.url); });

        auto *searchPage = new QWidget;
        auto *searchLayout = new QVBoxLayout(searchPage);
        QHelpSearchEngine *search = m_engine->searchEngine();
        searchLayout->addWidget(search->queryWidget());
        searchLayout->addWidget(search->resultWidget(), 1);
        m_tabs->addTab(searchPage, QStringLiteral("Поиск"));
        // The query widget only reports that a search was asked for; its input has to be passed to
        // the engine, which fills the result widget.
        connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
                [search] { search->search(search->queryWidget()->searchInput()); });
        connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
                &HelpWindow::showTopic);
        // The engine was set up before its search engine existed, so nothing has asked for the
        // full-text index yet; it is built in the background (again only when the file changed).
        search->scheduleIndexDocumentation();
    }
    // The browser was made without a parent; the splitter takes ownership here and puts it to the
    // right of the tabs already inside.
    splitter->addWidget(m_browser);
    // Only the page has a stretch factor, so it takes the extra width when the window grows.
    splitter->setStretchFactor(splitter->indexOf(m_browser), 1);
    splitter->setSizes({260, 640});
    m_splitter = splitter;
    fitContents();
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        // A page titled "Blocks" gives "Blocks — " and the help's name; a page without a title
        // gives the name alone.
        const QString title = m_browser->documentTitle();
        // The start page carries the help's own name: said once.
        setWindowTitle(title.isEmpty() || title == kTitle ? kTitle : title + QStringLiteral(" — ") + kTitle);
    });
}

// The contents pane as wide as its longest entry, up to half the window.
void HelpWindow::fitContents()
{
    // There is nothing to measure before the model has rows; the contentsCreated handler calls
    // again when it has.
    if (!m_engine || !m_splitter || m_engine->contentModel()->rowCount() == 0)
        return;
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->resizeColumnToContents(0);
    // A column of 300 with an indentation of 20, a scroll bar of 16 and a frame of 1 asks for 300
    // + 20 + 16 + 4 = 340.
    const int wanted = contents->columnWidth(0) + contents->indentation() +
                       contents->verticalScrollBar()->sizeHint().width() + 4 * contents->frameWidth();
    const int total = m_splitter->width() > 0 ? m_splitter->width() : width();
    const int left = std::clamp(wanted, 260, total / 2);
    m_splitter->setSizes({left, total - left});
}

void HelpWindow::bringUp()
{
    // show() leaves a minimized window minimized, hence showNormal(); raising and activating then
    // put an already open window in front.
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void HelpWindow::showTopic(const QUrl &url)
{
    m_browser->setSource(url);
    bringUp();
}

void HelpWindow::showFinder(const QUrl &home)
{
    // The contents tab was added first, so it is number 0.
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    // An empty address keeps the page that is there.
    if (!home.isEmpty())
        m_browser->setSource(home);
    bringUp();
    // The tab's widget is the contents tree itself, so the arrow keys move through it at once.
    if (m_tabs)
        m_tabs->currentWidget()->setFocus();
}

void HelpWindow::showMessage(const QString &text)
{
    m_browser->showMessage(QStringLiteral("Справка недоступна"), text);
    // Set after the browser's call, so that this title stands until the next sourceChanged.
    setWindowTitle(QStringLiteral("Справка недоступна — ") + kTitle);
    bringUp();
}
