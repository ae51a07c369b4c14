/*
 * Opens the recovery service on construction and makes it the current one. An AppError there
 * leaves m_service null and its message in m_problem, and offer() tests for that first.
 */
#include "recoverystart.h"

#include "apperror.h"
#include "errorguard.h"
#include "mainunit.h"
#include "recoveryoffer.h"
#include "recoveryservice.h"

RecoveryStart::RecoveryStart()
{
    try {
        m_service = std::make_unique<RecoveryService>();
        RecoveryService::setCurrent(m_service.get());
    } catch (const AppError &e) {
        m_problem = e.message();
    }
}

RecoveryStart::~RecoveryStart()
{
    // Members are destroyed after this body, so the current pointer is cleared while the service
    // still exists.
    RecoveryService::setCurrent(nullptr);
}

void RecoveryStart::offer(TMainForm &mainForm)
{
    if (!m_service) {
        mainForm.showRecoveryNote(QStringLiteral("Без восстановления: %1").arg(m_problem));
        return;
    }
    ErrorGuard::run([&] { offerRecovery(*m_service, mainForm, &mainForm); });
}
