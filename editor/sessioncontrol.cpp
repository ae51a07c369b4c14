/*
 * Turns the run commands of a model window into calls on its ModelSession and keeps the actions,
 * the toolbar text and the margin in step with it. Watch1Click() gets the session from m_start and
 * connects its signals; from then on these drive the updates, until sessionEnded() lets the
 * session go. Stop points belong to the window, not to the session: they are kept as text cursors,
 * passed to each new session and still there after it. m_session is null outside a run and can
 * become null while a dialog is open, so handlers test it.
 */
#include "sessioncontrol.h"

#include "blockmargin.h"
#include "commandaction.h"
#include "dialogs.h"
#include "document.h"
#include "errorguard.h"
#include "livechartwindow.h"
#include "modelsession.h"
#include "richedit.h"
#include "statewindow.h"
#include "stopdescription.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <limits>

// The control is a child of edit and is destroyed with it. The window and the document are held as
// plain pointers and must stay valid as long as commands can arrive.
SessionControl::SessionControl(QWidget *window, const Document *document,
                               std::function<ModelSession *()> start, RichEdit *edit)
    : QObject(edit), m_window(window), m_document(document), m_start(std::move(start)), m_edit(edit)
{
    auto make = [this](const char *name, const QString &caption, QKeySequence shortcut,
                       std::function<void()> handler) {
        return CommandAction::make(this, name, caption, shortcut, std::move(handler));
    };
    Actions &a = m_actions;
    a.Watch1 = make("Watch1", QStringLiteral("&Наблюдение"), QKeySequence(Qt::SHIFT | Qt::Key_F9),
                    [this] { Watch1Click(); });
    a.Step1 = make("Step1", QStringLiteral("&Шаг"), QKeySequence(Qt::Key_F8), [this] { Step1Click(); });
    a.StepN1 = make("StepN1", QStringLiteral("Шаг &N..."), {}, [this] { StepN1Click(); });
    a.Continue1 = make("Continue1", QStringLiteral("&Продолжить"), QKeySequence(Qt::Key_F9),
                       [this] { Continue1Click(); });
    a.Pause1 =
        make("Pause1", QStringLiteral("Па&уза"), QKeySequence(Qt::Key_Pause), [this] { Pause1Click(); });
    a.Abort1 = make("Abort1", QStringLiteral("П&рервать"), {}, [this] { Abort1Click(); });
    a.StopPoint1 = make("StopPoint1", QStringLiteral("&Точка остановки"), QKeySequence(Qt::Key_F5),
                        [this] { StopPoint1Click(); });
    // The live views; "&Старт" has the С.
    a.ModelState1 =
        make("ModelState1", QStringLiteral("Состояние &модели"), {}, [this] { ModelState1Click(); });
    a.Chart1 = make("Chart1", QStringLiteral("&График"), {}, [this] { Chart1Click(); });
    m_stopLabel = new QLabel;
    m_stopLabel->setObjectName(QStringLiteral("stopInfo"));
    m_stopLabel->setContentsMargins(8, 0, 8, 0);
    auto *info = new QWidgetAction(this);
    info->setObjectName(QStringLiteral("StopInfo"));
    // The action takes ownership of the label, which was made without a parent.
    info->setDefaultWidget(m_stopLabel);
    a.StopInfo = info;
    // Comes last, as it needs the actions and the label to exist. With no session yet, it leaves
    // Watch1 enabled and the commands of a running session disabled.
    updateActions();
}

SessionControl::~SessionControl() = default;

QList<int> SessionControl::stopPointLines() const
{
    QList<int> lines;
    // Blocks count from 0, lines from 1. The cursors stand in the order the points were set, hence
    // the sort.
    for (const QTextCursor &cursor : m_stopPoints)
        lines.append(cursor.blockNumber() + 1);
    std::sort(lines.begin(), lines.end());
    return lines;
}

void SessionControl::Watch1Click()
{
    // Only a model is watched: in a report window the menu is off, but the key still comes here.
    if (m_session || !m_document->isModel())
        return;
    m_session = m_start();
    if (!m_session)
        return;
    connect(m_session, &ModelSession::changed, this, &SessionControl::sessionChanged);
    connect(m_session, &ModelSession::ended, this, &SessionControl::sessionEnded);
    connect(m_session, &ModelSession::refused, this, &SessionControl::sessionRefused);
    // Comes after the connections, so a refused stop point reaches sessionRefused(). The loop goes
    // over a list made beforehand, which does not change when a refusal removes a stop point
    // meanwhile.
    for (int line : stopPointLines())
        m_session->setStopPoint(line, true);
    m_marginModel.setCounts({});
    updateActions();
    updateMargin();
    emit activeChanged(true);
}

void SessionControl::Step1Click()
{
    if (!m_session)
        return;
    m_session->step(1);
    updateActions();
}

void SessionControl::Continue1Click()
{
    if (!m_session)
        return;
    m_session->run();
    updateActions();
}

void SessionControl::Pause1Click()
{
    // The actions are not updated here: they follow when the session reports a change or its end.
    if (m_session)
        m_session->pause();
}

void SessionControl::Abort1Click()
{
    if (m_session)
        m_session->abort();
}

void SessionControl::Abandon()
{
    if (m_session)
        m_session->discard();
}

void SessionControl::StopPoint1Click()
{
    toggleStopPoint(m_edit->textCursor().block());
}

void SessionControl::toggleStopPoint(const QTextBlock &block)
{
    const int line = block.blockNumber() + 1;
    // Compared by block: the cursors move as the text is edited, so a line number noted earlier
    // could be out of date.
    const auto found = std::find_if(m_stopPoints.begin(), m_stopPoints.end(),
                                    [&](const QTextCursor &cursor) { return cursor.block() == block; });
    const bool on = found == m_stopPoints.end();
    if (on)
        m_stopPoints.append(QTextCursor(block));
    else
        m_stopPoints.erase(found);
    if (m_session)
        m_session->setStopPoint(line, on);
    updateMargin();
}

void SessionControl::ModelState1Click()
{
    if (m_session)
        lendKeys(StateWindow::showFor(m_window, m_session, viewTitle()));
}

void SessionControl::Chart1Click()
{
    if (m_session)
        lendKeys(LiveChartWindow::showFor(m_window, m_session, viewTitle()));
}

void SessionControl::lendKeys(QWidget *window) const
{
    // The actions stay this window's: a key there is the same command as here.
    const Actions &a = m_actions;
    // Of the commands with a shortcut only Watch1 is left out, as it begins a run and one is open
    // here. When the window was already open, adding the actions again still leaves each of them
    // there once.
    window->addActions({a.Step1, a.Continue1, a.Pause1, a.StopPoint1});
}

QString SessionControl::stopText() const
{
    return m_session ? StopDescription::text(m_session->view(), m_session->isFinished()) : QString();
}

QString SessionControl::viewTitle() const
{
    return QFileInfo(m_document->fileName()).fileName();
}

void SessionControl::updateViewActions()
{
    const bool open = m_session != nullptr;
    m_actions.ModelState1->setEnabled(open);
    m_actions.Chart1->setEnabled(open);
}

void SessionControl::sessionChanged()
{
    updateActions();
    if (!m_session)
        return;
    // One snapshot for the counts and the active line, so both show the same moment of the run.
    const ModelSession::View view = m_session->view();
    m_marginModel.setCounts(view.blocks);
    // 0 stands for no active line, as while the model runs.
    const int active = view.paused ? view.activeLine : 0;
    // A new stop is brought into sight, once: the user may scroll away from it.
    if (active > 0 && active != m_marginModel.activeLine())
        revealLine(active);
    // Set after the comparison above, which needs the former line. A change reported while the
    // model runs sets it to 0, so a later stop at the same line is brought into sight again.
    m_marginModel.setActiveLine(active);
    if (m_margin)
        m_margin->refresh();
}

void SessionControl::revealLine(int line)
{
    const int first = m_edit->cursorForPosition(QPoint(0, 0)).blockNumber() + 1;
    const int last = m_edit->cursorForPosition(QPoint(0, m_edit->viewport()->height() - 1)).blockNumber() + 1;
    // The last line may be cut off at the lower edge, so it counts as out of sight.
    if (line >= first && line < last)
        return;
    // Without wrapping the scroll bar counts lines: the line goes to the middle of the view.
    m_edit->verticalScrollBar()->setValue(line - 1 - (last - first) / 2);
}

void SessionControl::sessionEnded()
{
    ModelSession *ended = m_session;
    // Cleared first, so that the updates below and the slots of activeChanged() find no session.
    // The object itself goes later: this runs inside a signal of the session, which must not be
    // destroyed before the emit returns.
    m_session = nullptr;
    if (ended)
        ended->deleteLater();
    m_marginModel.clearCounts();
    updateActions();
    updateMargin();
    emit activeChanged(false);
}

void SessionControl::updateActions()
{
    const bool open = m_session != nullptr;
    const bool paused = open && m_session->view().paused;
    // Three states: without a session only Watch1 is on; paused, the steps, Continue1 and Abort1;
    // running, Pause1 and Abort1.
    m_actions.Watch1->setEnabled(!open);
    m_actions.Step1->setEnabled(paused);
    m_actions.StepN1->setEnabled(paused);
    m_actions.Continue1->setEnabled(paused);
    m_actions.Pause1->setEnabled(open && !paused);
    m_actions.Abort1->setEnabled(open);
    m_stopLabel->setText(stopText());
    updateViewActions();
}

QList<QAction *> SessionControl::toolBarActions() const
{
    const Actions &a = m_actions;
    // Watch1 is not among them: this toolbar shows while a session is open, when that command is
    // disabled.
    return {a.Step1,      a.StepN1,      a.Continue1, a.Pause1,  a.Abort1,
            a.StopPoint1, a.ModelState1, a.Chart1,    a.StopInfo};
}

void SessionControl::StepN1Click()
{
    if (!m_session || !m_session->view().paused)
        return;
    const Dialogs::NumberAnswer answer = Dialogs::provider().number(
        m_window, {QStringLiteral("Шаг N"), QStringLiteral("Число входов транзактов в блоки:"), m_stepCount,
                   1, std::numeric_limits<int>::max()});
    // The session may have ended while the question was open.
    if (!answer.accepted || !m_session)
        return;
    // Remembered only when accepted: a cancelled question leaves the former proposal, 10 at first.
    m_stepCount = answer.value;
    m_session->step(answer.value);
    updateActions();
}

const BlockMarginModel &SessionControl::marginModel()
{
    // The stop points move with their lines as the text is edited: taken as they are now.
    m_marginModel.setStopPoints(stopPointLines());
    return m_marginModel;
}

// The margin is made when first needed; without a session and stop points it is hidden and idle.
void SessionControl::updateMargin()
{
    const bool wanted = m_session || !m_stopPoints.isEmpty();
    if (!m_margin) {
        if (!wanted)
            return;
        // The margin gets a callback, not the model itself: each call goes through marginModel(),
        // which takes the stop points afresh.
        m_margin = new BlockMargin(m_edit, [this]() -> const BlockMarginModel & { return marginModel(); });
        connect(m_margin, &BlockMargin::clicked, this, guarded([this](int line) {
                    const QTextBlock block = m_edit->document()->findBlockByNumber(line - 1);
                    // A line number beyond the end of the text gives an invalid block, and the
                    // click is ignored.
                    if (block.isValid())
                        toggleStopPoint(block);
                }));
    }
    m_margin->setShown(wanted);
}

void SessionControl::sessionRefused(const QString &message, int stopLine)
{
    // A line above 0 means a stop point was refused; otherwise it was a command.
    if (stopLine > 0) {
        // The simulator has no stop point there: neither does the margin.
        const QTextBlock block = m_edit->document()->findBlockByNumber(stopLine - 1);
        // The session is not told of the removal, as it never took this stop point.
        m_stopPoints.removeIf([&](const QTextCursor &cursor) { return cursor.block() == block; });
        updateMargin();
        m_refusals << QStringLiteral("Точка остановки не поставлена: %1.").arg(message);
    } else {
        m_refusals << QStringLiteral("Команда не выполнена: %1.").arg(message);
    }
    // Told once the events at hand are read, and all of them in one message.
    if (m_refusals.size() == 1)
        QMetaObject::invokeMethod(this, &SessionControl::tellRefusals, Qt::QueuedConnection);
}

void SessionControl::tellRefusals()
{
    const QString text = m_refusals.join(u'\r');
    // Emptied before the message opens, because its event loop can bring further refusals. The
    // first of them finds the list empty and so queues a message of its own.
    m_refusals.clear();
    ErrorGuard::run([&] { Dialogs::error(m_window, text); });
}
