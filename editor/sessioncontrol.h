#pragma once

#include "blockmarginmodel.h"
#include "modelsession.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>

#include <functional>

class BlockMargin;
class Document;
class QAction;
class QLabel;
class QTextBlock;
class QWidget;
class RichEdit;

// The commands of a model window's watched run and its stop points. One session per window; while it
// is open the window's text must not change (the window makes itself read-only on active()).
class SessionControl : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        QAction *Watch1 = nullptr;
        QAction *Step1 = nullptr;
        QAction *Continue1 = nullptr;
        QAction *Pause1 = nullptr;
        QAction *Abort1 = nullptr;
        QAction *StopPoint1 = nullptr;
        QAction *StepN1 = nullptr;

        // The live views of the session.
        QAction *ModelState1 = nullptr;
        QAction *Chart1 = nullptr;

        // Not a command: where the run stands, on the toolbar.
        QAction *StopInfo = nullptr;
    };

    // Commands over window's text in edit, of document, whose session start() begins (null when it
    // could not start).
    SessionControl(QWidget *window, const Document *document, std::function<ModelSession *()> start,
                   RichEdit *edit);
    ~SessionControl() override;

    const Actions &actions() const { return m_actions; }
    ModelSession *session() const { return m_session; }
    bool isActive() const { return m_session != nullptr; }
    // The lines (from 1) with a stop point, in the text as it is now.
    QList<int> stopPointLines() const;

    void Watch1Click();
    void Step1Click();
    void Continue1Click();
    void Pause1Click();
    void Abort1Click();
    void StopPoint1Click();
    // The window closes: the run ends without its question and report.
    void Abandon();

    // The commands of the toolbar shown while a session is open, in its order.
    QList<QAction *> toolBarActions() const;
    void StepN1Click();
    // What the margin beside the text shows; it exists once a session or a stop point needed it.
    const BlockMarginModel &marginModel();
    BlockMargin *margin() const { return m_margin; }
    // The state window and the chart of the session, beside the model window.
    void ModelState1Click();
    void Chart1Click();
    // Where the run stands, as the toolbar says it; empty without a session.
    QString stopText() const;

signals:
    // A session opened (true) or ended (false).
    void activeChanged(bool active);

private:
    void sessionChanged();
    void sessionEnded();
    void updateActions();
    void updateViewActions();
    QString viewTitle() const;
    // The run's keys work in a window of its own too.
    void lendKeys(QWidget *window) const;

    void updateMargin();
    void toggleStopPoint(const QTextBlock &block);
    void revealLine(int line);
    void sessionRefused(const QString &message, int stopLine);
    void tellRefusals();

    QWidget *m_window;
    const Document *m_document;
    std::function<ModelSession *()> m_start;
    RichEdit *m_edit;
    Actions m_actions;
    QPointer<ModelSession> m_session;
    // A cursor at the start of each stop point's line: it moves with the line as the text is edited.
    QList<QTextCursor> m_stopPoints;

    BlockMarginModel m_marginModel;
    BlockMargin *m_margin = nullptr;
    // What "Шаг N..." proposes: the count given last.
    int m_stepCount = 10;
    // Refusals not told yet: those of one batch of events are told in one message.
    QStringList m_refusals;
    QLabel *m_stopLabel = nullptr;
};
