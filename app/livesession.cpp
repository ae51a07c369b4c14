#include "livesession.h"

#include "dialogs.h"
#include "errorguard.h"
#include "sessionclient.h"

#include <QWidget>

LiveSession::LiveSession(QWidget *window, const QString &fileName, const QString &text,
                         const QString &gpssPath, EndHandler onEnd)
    : ModelSession(window), m_onEnd(std::move(onEnd)), m_client(new SessionClient(this))
{
    connect(m_client, &SessionClient::changed, this, &LiveSession::tellRefusals);
    connect(m_client, &SessionClient::changed, this, &ModelSession::changed);
    m_started = m_client->start(gpssPath, fileName, text);
    if (!m_started) {
        Dialogs::error(window, m_client->error());
        return;
    }
    // After the start: a program that could not start has been told of already.
    connect(m_client, &SessionClient::over, this, &LiveSession::sessionOver);
}

LiveSession::~LiveSession() = default;

ModelSession::View LiveSession::view() const
{
    const SessionState &state = m_client->state();
    View view;
    view.paused = state.phase == SessionState::Phase::Paused;
    view.activeLine = view.paused ? state.stopLine : 0;
    view.activeTransaction = view.paused ? state.stopTransaction : 0;
    if (view.paused)
        view.stopReason = state.stopReason;
    view.clock = state.clock;
    view.blocks.reserve(state.blocks.size());
    for (const SessionBlock &block : state.blocks)
        view.blocks.append({block.line, block.current, block.entries});
    return view;
}

void LiveSession::step(qint64 count)
{
    m_client->step(count);
}

void LiveSession::run()
{
    m_client->run();
}

void LiveSession::pause()
{
    m_client->pause();
}

void LiveSession::abort()
{
    m_aborted = true;
    m_client->halt();
}

void LiveSession::discard()
{
    m_discarded = true;
    m_client->halt();
}

void LiveSession::setStopPoint(int line, bool on)
{
    m_client->setStopPoint(line, on);
}

void LiveSession::tellRefusals()
{
    const QList<SessionRefusal> &refusals = m_client->state().refusals;
    for (; m_refusalsTold < refusals.size(); ++m_refusalsTold) {
        const SessionRefusal &refusal = refusals.at(m_refusalsTold);
        // A refused watch is the chart's to tell; a stop point cleared where the simulator had none
        // was never there: nothing to tell.
        if (!refusal.watchAttribute.isEmpty())
            emit watchAnswered(refusal.watchAttribute, refusal.message);
        else if (!refusal.clearsStopPoint)
            emit refused(refusal.message, refusal.stopPointLine);
    }
    const QStringList &watching = m_client->state().watching;
    for (; m_watchingTold < watching.size(); ++m_watchingTold)
        emit watchAnswered(watching.at(m_watchingTold), QString());
}

QJsonObject LiveSession::lastState() const
{
    return m_client->state().lastState;
}

QList<QPointF> LiveSession::series(const QString &attribute, qsizetype from) const
{
    const auto &all = m_client->state().series;
    const auto found = all.constFind(attribute);
    if (found == all.constEnd())
        return {};
    const QList<SessionSeriesPoint> &points = *found;
    QList<QPointF> out;
    out.reserve(qMax<qsizetype>(0, points.size() - from));
    for (qsizetype i = qMax<qsizetype>(0, from); i < points.size(); ++i)
        out.append(QPointF(points.at(i).time, points.at(i).value));
    return out;
}

void LiveSession::watch(const QStringList &attributes)
{
    m_client->watch(attributes);
}

void LiveSession::unwatch(const QStringList &attributes)
{
    m_client->unwatch(attributes);
}

bool LiveSession::isFinished() const
{
    return m_client->state().phase == SessionState::Phase::Finished || m_client->isOver();
}

void LiveSession::sessionOver()
{
    // A question asked about the run (may its window close?) no longer applies: it goes before the
    // end's own question comes.
    Dialogs::withdraw(this);
    if (!m_discarded) {
        ErrorGuard::run([this] { m_onEnd(*m_client, m_aborted); });
    }
    emit ended();
}
