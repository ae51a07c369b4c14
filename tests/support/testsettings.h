#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Points the workbench's settings at a fresh temporary folder for the lifetime of the object, so
// tests never read or write the user's own configuration.
class TestSettings
{
public:
    TestSettings()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        // Defaults of a system-wide install (/etc/xdg) must not leak into the tests either.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           m_dir.path() + QStringLiteral("/system"));
    }
    QString path() const { return m_dir.path(); }
    // The settings the workbench's store sees.
    static QSettings store()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvar"),
                         QStringLiteral("1.0"));
    }

private:
    QTemporaryDir m_dir;
};
