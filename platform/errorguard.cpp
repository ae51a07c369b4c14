/*
 * Runs a handler, turns whatever it throws into a message text and shows that in an error box
 * through the dialogs provider.
 */
#include "errorguard.h"

#include "apperror.h"
#include "apptitle.h"
#include "dialogs.h"

#include <QApplication>
#include <exception>

namespace ErrorGuard {

QString defaultErrorText(const QString &message)
{
    // "Failed" becomes "Failed."; "Done." and "Done!" stay as they are, since neither last
    // character sorts after the full stop.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void showDefaultError(const QString &message)
{
    Dialogs::provider().message(QApplication::activeWindow(), {QMessageBox::Critical, appTitle(),
                                                               defaultErrorText(message), QMessageBox::Ok});
}

bool run(const std::function<void()> &fn) noexcept
{
    QString message;
    try {
        fn();
        return true;
    } catch (const AppError &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The box can throw too, and an exception leaving this noexcept function would terminate the
    // program.
    try {
        showDefaultError(message);
    } catch (...) {
        // Nothing sensible is left to do if even the error box fails.
    }
    return false;
}

} // namespace ErrorGuard
