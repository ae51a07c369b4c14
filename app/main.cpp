#include "mainunit.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelvar.png")));

    TMainForm mainForm;
    mainForm.show();
    if (!openStartupFile(mainForm, QApplication::arguments()))
        return 1;
    return app.exec();
}
