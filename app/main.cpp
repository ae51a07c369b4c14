#include "firstpaintprobe.h"
#include "helpviewer.h"
#include "mainunit.h"
#include "numberfields.h"
#include "qthelpbackend.h"
#include "recoverystart.h"
#include "resources.h"
#include "startup.h"
#include "translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvar"));
    installFirstPaintProbe();
    initZelvarResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zelvar.png")));
    // The interface is Russian, so are the buttons and dialogs that Qt draws.
    installQtTranslations();
    NumberFields::install();

    // The help viewer outlives the windows that call it and goes before the application object.
    Help::QtHelpBackend helpViewer;
    Help::setBackend(&helpViewer);

    // Recovery outlives the windows: their normal end removes their records.
    RecoveryStart recovery;
    TMainForm mainForm;
    mainForm.show();
    recovery.offer(mainForm);
    if (!openStartupFile(mainForm, QApplication::arguments()))
        return 1;
    return app.exec();
}
