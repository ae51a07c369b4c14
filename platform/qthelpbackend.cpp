#include "qthelpbackend.h"

#include "helpcollection.h"
#include "helppopup.h"
#include "helpwindow.h"

#include <QHelpEngine>
#include <QStandardPaths>

namespace Help {
namespace {

QString noTopicText(int context)
{
    return QStringLiteral("В файле справки нет раздела с номером %1.").arg(context);
}

} // namespace

QtHelpBackend::QtHelpBackend(const QString &cacheDir)
    : m_collection(std::make_unique<HelpCollection>(cacheDir))
{}

// The windows go before the engine whose widgets they hold.
QtHelpBackend::~QtHelpBackend()
{
    releaseBackend(this);
    delete m_popup;
    delete m_window;
}

HelpWindow *QtHelpBackend::window() const
{
    return m_window;
}
HelpPopup *QtHelpBackend::popup() const
{
    return m_popup;
}

QString QtHelpBackend::defaultCacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
}

// Opens the help file (again, if it changed). A window holds widgets of the engine it was made
// with, so it goes when the engine is replaced.
bool QtHelpBackend::prepare(const QString &helpFile)
{
    const bool ok = m_collection->open(helpFile);
    if (m_window && m_windowGeneration != m_collection->generation())
        delete m_window;
    return ok;
}

HelpWindow *QtHelpBackend::shownWindow(bool withEngine)
{
    if (!m_window) {
        m_window = new HelpWindow(withEngine ? m_collection->engine() : nullptr);
        m_windowGeneration = m_collection->generation();
    }
    return m_window;
}

void QtHelpBackend::command(QWidget *caller, const QString &helpFile, Command command, int data,
                            QPoint position)
{
    switch (command) {
    case Context: {
        const bool ok = prepare(helpFile);
        const QUrl url = ok ? m_collection->topic(data) : QUrl();
        if (!ok)
            shownWindow(false)->showMessage(m_collection->error());
        else if (url.isEmpty())
            shownWindow(true)->showMessage(noTopicText(data));
        else
            shownWindow(true)->showTopic(url);
        return;
    }
    case Finder:
        if (prepare(helpFile))
            shownWindow(true)->showFinder(m_collection->home());
        else
            shownWindow(false)->showMessage(m_collection->error());
        return;
    case SetPopupPos:
        m_popupPosition = position;
        return;
    case ContextPopup:
        showPopup(caller, helpFile, data);
        return;
    }
}

void QtHelpBackend::showPopup(QWidget *caller, const QString &helpFile, int context)
{
    delete m_popup;
    const bool ok = prepare(helpFile);
    // Made inside the caller's window, so that a modal dialog asking for it does not block it.
    m_popup = new HelpPopup(ok ? m_collection->engine() : nullptr, caller ? caller->window() : nullptr);
    if (!ok) {
        m_popup->showMessage(m_collection->error(), m_popupPosition);
        return;
    }
    const QUrl url = m_collection->topic(context);
    if (url.isEmpty())
        m_popup->showMessage(noTopicText(context), m_popupPosition);
    else
        m_popup->showTopic(url, m_popupPosition);
}

} // namespace Help
