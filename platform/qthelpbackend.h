#pragma once

#include "helpviewer.h"

#include <QPointer>

#include <memory>

class HelpCollection;
class HelpPopup;
class HelpWindow;

namespace Help {

// The help viewer on Qt Help: the help file is a .qch whose keyword identifiers are the context
// numbers. What can't be shown (a missing or broken file, a number without a topic) is said in the
// viewer's own window or pop-up; the caller is never told.
class QtHelpBackend final : public Backend
{
public:
    // cacheDir holds the collection files; by default a folder in the user's cache.
    explicit QtHelpBackend(const QString &cacheDir = defaultCacheDir());
    ~QtHelpBackend() override;

    void command(QWidget *caller, const QString &helpFile, Command command, int data,
                 QPoint position) override;

    // What is on show, if anything.
    HelpWindow *window() const;
    HelpPopup *popup() const;
    const HelpCollection &collection() const { return *m_collection; }

    static QString defaultCacheDir();

private:
    bool prepare(const QString &helpFile);
    HelpWindow *shownWindow(bool withEngine);
    void showPopup(QWidget *caller, const QString &helpFile, int context);

    std::unique_ptr<HelpCollection> m_collection;
    QPointer<HelpWindow> m_window;
    QPointer<HelpPopup> m_popup;
    int m_windowGeneration = -1;
    QPoint m_popupPosition;
};

} // namespace Help
