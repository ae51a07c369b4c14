#pragma once

#include <QSettings>
#include <QString>

// The workbench's per-user configuration: organisation "Zelvar", application "1.0" in the native
// format (on Windows the registry key HKEY_CURRENT_USER\SOFTWARE\Zelvar\1.0, elsewhere the file
// Zelvar/1.0.conf in the user's configuration folder). Values are strings, read and written as they
// stand: no trimming, no separator added.
class SettingsStore
{
public:
    SettingsStore();

    // A missing value reads as the empty string; a value of any other type than a string throws
    // AppError "Invalid data type for '<name>'".
    QString readString(const QString &name) const;

    // Throws AppError "Failed to set data for '<name>'" when the value does not reach the store.
    void writeString(const QString &name, const QString &value);

private:
    mutable QSettings m_settings;
};
