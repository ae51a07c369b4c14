#include "sessioncontrol.h"

#include "editorhost.h"
#include "editunit.h"
#include "errorguard.h"
#include "livechartwindow.h"
#include "modelsession.h"
#include "statewindow.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <functional>

SessionControl::SessionControl(TEditForm *window, EditorHost *host, QPlainTextEdit *edit)
    : QObject(edit), m_window(window), m_host(host), m_edit(edit)
{
    auto make = [this](const char *name, const QString &caption, QKeySequence shortcut,
                       std::function<void()> handler) {
        auto *act = new QAction(caption, this);
        act->setObjectName(QLatin1String(name));
        act->setShortcut(shortcut);
        connect(act, &QAction::triggered, this, guarded([handler = std::move(handler)] { handler(); }));
        return act;
    };
    Actions &a = m_actions;
    a.Watch1 = make("Watch1", QStringLiteral("&Наблюдение"), QKeySequence(Qt::SHIFT | Qt::Key_F9),
                    [this] { Watch1Click(); });
    a.Step1 = make("Step1", QStringLiteral("&Шаг"), QKeySequence(Qt::Key_F8), [this] { Step1Click(); });
    a.Continue1 = make("Continue1", QStringLiteral("&Продолжить"), QKeySequence(Qt::Key_F9),
                       [this] { Continue1Click(); });
    a.Pause1 = make("Pause1", QStringLiteral("Па&уза"), {}, [this] { Pause1Click(); });
    a.Abort1 = make("Abort1", QStringLiteral("П&рервать"), {}, [this] { Abort1Click(); });
    a.StopPoint1 = make("StopPoint1", QStringLiteral("&Точка остановки"), QKeySequence(Qt::Key_F5),
                        [this] { StopPoint1Click(); });

    a.ModelState1 =
        make("ModelState1", QStringLiteral("&Состояние модели"), {}, [this] { ModelState1Click(); });
    a.Chart1 = make("Chart1", QStringLiteral("&График"), {}, [this] { Chart1Click(); });
    updateActions();
}

SessionControl::~SessionControl() = default;

QList<int> SessionControl::stopPointLines() const
{
    QList<int> lines;
    for (const QTextCursor &cursor : m_stopPoints)
        lines.append(cursor.blockNumber() + 1);
    std::sort(lines.begin(), lines.end());
    return lines;
}

void SessionControl::Watch1Click()
{
    // Only a model is watched: in a report window the menu is off, but the key still comes here.
    if (m_session || !m_window->isModelMode())
        return;
    m_session = m_host->startSession(m_window);
    if (!m_session)
        return;
    connect(m_session, &ModelSession::changed, this, &SessionControl::sessionChanged);
    connect(m_session, &ModelSession::ended, this, &SessionControl::sessionEnded);
    for (int line : stopPointLines())
        m_session->setStopPoint(line, true);
    updateActions();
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
    if (m_session)
        m_session->pause();
}

void SessionControl::Abort1Click()
{
    if (m_session)
        m_session->abort();
}

void SessionControl::StopPoint1Click()
{
    const QTextBlock block = m_edit->textCursor().block();
    const int line = block.blockNumber() + 1;
    const auto found = std::find_if(m_stopPoints.begin(), m_stopPoints.end(),
                                    [&](const QTextCursor &cursor) { return cursor.block() == block; });
    const bool on = found == m_stopPoints.end();
    if (on)
        m_stopPoints.append(QTextCursor(block));
    else
        m_stopPoints.erase(found);
    if (m_session)
        m_session->setStopPoint(line, on);
}

void SessionControl::ModelState1Click()
{
    if (m_session)
        StateWindow::showFor(m_window, m_session, viewTitle());
}

void SessionControl::Chart1Click()
{
    if (m_session)
        LiveChartWindow::showFor(m_window, m_session, viewTitle());
}

QString SessionControl::viewTitle() const
{
    return QFileInfo(m_window->fileName()).fileName();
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
}

void SessionControl::sessionEnded()
{
    ModelSession *ended = m_session;
    m_session = nullptr;
    if (ended)
        ended->deleteLater();
    updateActions();
    emit activeChanged(false);
}

void SessionControl::updateActions()
{
    const bool open = m_session != nullptr;
    const bool paused = open && m_session->view().paused;
    m_actions.Watch1->setEnabled(!open);
    m_actions.Step1->setEnabled(paused);
    m_actions.Continue1->setEnabled(paused);
    m_actions.Pause1->setEnabled(open && !paused);
    m_actions.Abort1->setEnabled(open);
    updateViewActions();
}
