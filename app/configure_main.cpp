// zelvar-configure DIR: stores DIR as the GPSS directory unless the stored one already holds the
// GPSS programs. Run by the installer; the workbench itself asks the user when the directory is bad.
#include "apperror.h"
#include "settingsstore.h"
#include "vpathunit.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zelvar-configure GPSS-DIRECTORY/\n");
        return 2;
    }
    QString dir = QDir(args.at(1)).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    try {
        SettingsStore store;
        QString stored;
        try {
            stored = store.readString(QStringLiteral("gpsspath"));
        } catch (const AppError &) {
            // A value of the wrong type is replaced like a missing one.
        }
        if (GpssProgramsPresent(stored)) {
            std::printf("GPSS directory kept: %s\n", qPrintable(stored));
            return 0;
        }
        if (!GpssProgramsPresent(dir)) {
            std::fprintf(stderr, "no GPSS programs in %s\n", qPrintable(dir));
            return 1;
        }
        store.writeString(QStringLiteral("gpsspath"), dir);
        std::printf("GPSS directory set: %s\n", qPrintable(dir));
        return 0;
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
