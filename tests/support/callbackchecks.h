#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

// Checks made in callbacks (timers, slots, handlers of modal windows) can't end the test function:
// a QVERIFY there returns from the callback only, and one that never runs checks nothing. Callbacks
// record what went wrong here; the test body verifies the record once the code under test returns.
class CallbackChecks
{
public:
    // Records what when ok is false; returns ok, so that a callback can stop at its first fault.
    bool check(bool ok, const QString &what)
    {
        if (!ok)
            m_failures << what;
        return ok;
    }
    void fail(const QString &what) { m_failures << what; }
    bool isEmpty() const { return m_failures.isEmpty(); }
    QString problems() const { return m_failures.join(QLatin1String("; ")); }

private:
    QStringList m_failures;
};

#define VERIFY_CALLBACKS(checks) QVERIFY2((checks).isEmpty(), qPrintable((checks).problems()))
