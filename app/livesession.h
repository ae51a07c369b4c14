#pragma once

#include "modelsession.h"

#include <QString>

#include <functional>

class QWidget;
class SessionClient;

// A model window's session: the runner's session client, seen by the window through ModelSession.
// At the end it offers the report as Start does, then says it has ended.
class LiveSession : public ModelSession
{
    Q_OBJECT

public:
    // What to do when the run is over (unless discarded): offer its report, as Start does.
    using EndHandler = std::function<void(const SessionClient &session, bool aborted)>;

    // Starts the session of a model's text, owned by its window; on failure it has said why and
    // ended (see started()).
    LiveSession(QWidget *window, const QString &fileName, const QString &text, const QString &gpssPath,
                EndHandler onEnd);
    ~LiveSession() override;

    bool started() const { return m_started; }

    View view() const override;
    void step(qint64 count) override;
    void run() override;
    void pause() override;
    void abort() override;
    void discard() override;
    void setStopPoint(int line, bool on) override;

    QJsonObject lastState() const override;
    QList<QPointF> series(const QString &attribute, qsizetype from) const override;
    void watch(const QStringList &attributes) override;
    void unwatch(const QStringList &attributes) override;
    bool isFinished() const override;

private:
    void sessionOver();
    // Tells the refusals and the answers to watch() that came since the last time.
    void tellRefusals();

    EndHandler m_onEnd;
    SessionClient *m_client;
    bool m_started = false;
    bool m_aborted = false;
    bool m_discarded = false;
    qsizetype m_refusalsTold = 0;
    qsizetype m_watchingTold = 0;
};
