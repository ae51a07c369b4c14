#include "modalwatcher.h"

#include <QDialog>
#include <QTest>

ModalWatcher::ModalWatcher()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

ModalWatcher::~ModalWatcher()
{
    const QString told = m_lastChecked;
    const QString left = problems();
    if (!left.isEmpty() && left != told && QTest::runningTest() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(QStringLiteral("modal windows: ") + left), __FILE__, __LINE__);
}

QString ModalWatcher::problems() const
{
    CallbackChecks all = m_checks;
    for (const Expected &e : m_expected)
        all.fail(QStringLiteral("expected %1 never came").arg(e.what));
    m_lastChecked = all.problems();
    return m_lastChecked;
}

QString ModalWatcher::describe(QWidget *window)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(window->metaObject()->className()), window->windowTitle());
}

void ModalWatcher::closeWindow(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

void ModalWatcher::poll()
{
    QPointer<QWidget> window = QApplication::activeModalWidget();
    if (!window)
        return;
    if (m_expected.isEmpty() || !m_expected.constFirst().matches(window)) {
        m_checks.fail(
            m_expected.isEmpty()
                ? QStringLiteral("unexpected %1").arg(describe(window))
                : QStringLiteral("expected %1, got %2").arg(m_expected.constFirst().what, describe(window)));
        closeWindow(window);
        return;
    }
    const Expected expected = m_expected.takeFirst();
    const QString description = describe(window);
    // The handler may run nested event loops, in which this timer must not work the window again.
    m_timer.stop();
    expected.handler(window);
    if (window && window->isVisible()) {
        m_checks.fail(QStringLiteral("%1 stayed open after its handler").arg(description));
        closeWindow(window);
    }
    m_timer.start();
}
