/*
 * Creates the document window before looking at the arguments, so a run with no file name, or an
 * empty one, starts with a blank window and counts as success. An AppError from loading is shown
 * in a box and gives false.
 */
#include "startup.h"

#include "apperror.h"
#include "dialogs.h"
#include "editunit.h"
#include "errorguard.h"
#include "mainunit.h"

bool openStartupFile(TMainForm &mainForm, const QStringList &arguments)
{
    TEditForm *editForm = mainForm.createEditor();
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return true;
    try {
        editForm->LoadFile(arguments.at(1));
        return true;
    } catch (const AppError &e) {
        Dialogs::provider().message(nullptr, {QMessageBox::Critical, QStringLiteral("Application Error"),
                                              ErrorGuard::defaultErrorText(e.message()), QMessageBox::Ok});
        return false;
    }
}
