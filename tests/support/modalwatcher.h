#pragma once

#include "callbackchecks.h"

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

// Works the modal windows that the code under test opens, from inside their own event loops: each
// expected window is queued with a handler that must end it. Nothing is waited out: a window of
// another kind is recorded and closed at once, a window its handler left open is recorded and closed
// (so the call under test returns and the test goes on to fail with a message), and an expected window
// that never came shows in problems() once the call has returned, and at the latest when the watcher goes.
class ModalWatcher : public QObject
{
public:
    ModalWatcher();
    // Fails the running test with whatever was not checked, unless it has failed already.
    ~ModalWatcher() override;

    // Expects a modal window of type T; handler works it and should close it.
    template <class T> ModalWatcher &expect(const QString &what, std::function<void(T *)> handler)
    {
        m_expected.append({what, [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                           [handler](QWidget *w) { handler(qobject_cast<T *>(w)); }});
        return *this;
    }

    // What went wrong, empty when every expected window came, was worked and closed, and no other came.
    QString problems() const;
    // Records made by handlers go here too, so that one check covers both.
    CallbackChecks &checks() { return m_checks; }

private:
    struct Expected
    {
        QString what;
        std::function<bool(QWidget *)> matches;
        std::function<void(QWidget *)> handler;
    };
    void poll();
    static QString describe(QWidget *window);
    static void closeWindow(QWidget *window);

    QList<Expected> m_expected;
    CallbackChecks m_checks;
    QTimer m_timer;
    mutable QString m_lastChecked; // what problems() last told the test
};

#define VERIFY_MODALS(watcher) QVERIFY2((watcher).problems().isEmpty(), qPrintable((watcher).problems()))
