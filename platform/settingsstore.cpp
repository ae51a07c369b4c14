#include "settingsstore.h"

#include "apperror.h"

SettingsStore::SettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvar"),
                 QStringLiteral("1.0"))
{}

QString SettingsStore::readString(const QString &name) const
{
    const QVariant value = m_settings.value(name);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString)
        throw AppError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value.toString();
}

void SettingsStore::writeString(const QString &name, const QString &value)
{
    m_settings.setValue(name, value);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(name));
}
