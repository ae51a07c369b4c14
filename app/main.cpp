#include "apperror.h"
#include "dialogs.h"
#include "editunit.h"
#include "errorguard.h"
#include "mainunit.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelvar.png")));

    TMainForm mainForm;
    mainForm.show();
    TEditForm *editForm = mainForm.createEditor();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && !args.at(1).isEmpty()) {
        // A file that can't be loaded at start-up ends the program.
        try {
            editForm->LoadFile(args.at(1));
        } catch (const AppError &e) {
            Dialogs::provider().message(nullptr, {QMessageBox::Critical, QStringLiteral("Application Error"),
                                                  QStringLiteral("Exception AppError in module zelvar.\r") +
                                                      ErrorGuard::defaultErrorText(e.message()),
                                                  QMessageBox::Ok});
            return 1;
        }
    }
    return app.exec();
}
