/*
 * Opens the session's store on construction and keeps one global pointer to the service in use,
 * null until set.
 */
#include "recoveryservice.h"

namespace {
RecoveryService *installed = nullptr;
}

RecoveryService::RecoveryService(const QString &root) : m_store(root)
{
    m_store.open();
}

RecoveryService *RecoveryService::current()
{
    return installed;
}

void RecoveryService::setCurrent(RecoveryService *service)
{
    installed = service;
}
