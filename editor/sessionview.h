#pragma once

#include <QString>
#include <QWidget>

class ModelSession;

// The windows that show a session beside its model window (the state, the chart): one of each kind
// per model window, brought back while open, replaced when a later session asks.
namespace SessionView {

void bringBack(QWidget *window);

// Makes window a top-level window of its own that stays above its owner's main window, deleted when
// closed, placed at the fractions across
// and down of its owner (kept on the screen), and shows it.
void openBeside(QWidget *owner, QWidget *window, double across, double down);

template <typename View>
View *showFor(QWidget *owner, ModelSession *session, const QString &title, double across, double down)
{
    for (View *open : owner->findChildren<View *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (open->session() == session && session) {
            bringBack(open);
            return open;
        }
        // A window of an earlier session goes when the next one's is asked for.
        delete open;
    }
    auto *window = new View(session, title, owner);
    openBeside(owner, window, across, down);
    return window;
}

} // namespace SessionView
