// zelvar-configure DIR [HELPFILE]: stores DIR as the GPSS directory unless the stored one already
// holds the GPSS programs, and HELPFILE, if given, as the help file. Run by the installer; the
// workbench itself asks the user when the directory is bad and only reads the help file setting.
#include "apperror.h"
#include "settingsstore.h"
#include "vpathunit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

const char kUsage[] = "usage: zelvar-configure GPSS-DIRECTORY/ [HELP-FILE]\n"
                      "       zelvar-configure --help | --version\n"
                      "  stores GPSS-DIRECTORY as the GPSS programs' folder (unless the stored one holds\n"
                      "  them already) and HELP-FILE, if given, as the help file\n";

int configureGpss(SettingsStore &store, const QString &argument)
{
    QString dir = QDir(argument).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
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
}

// The installed help file is the help file, as the installer of a new version sets it.
int configureHelp(SettingsStore &store, const QString &argument)
{
    const QFileInfo file(argument);
    if (!file.isFile()) {
        std::fprintf(stderr, "no help file %s\n", qPrintable(argument));
        return 1;
    }
    store.writeString(QStringLiteral("ZVHelpDir"), file.absoluteFilePath());
    std::printf("Help file set: %s\n", qPrintable(file.absoluteFilePath()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args.at(1) == u"--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 2 && args.at(1) == u"--version") {
        std::puts("zelvar-configure " ZELVAR_VERSION);
        return 0;
    }
    // An option is never taken for a folder: "--help" once became the GPSS directory.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i).startsWith(u'-')) {
            std::fprintf(stderr, "zelvar-configure: unknown option %s\n", qPrintable(args.at(i)));
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (args.size() != 2 && args.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        SettingsStore store;
        int status = configureGpss(store, args.at(1));
        if (args.size() == 3)
            status = qMax(status, configureHelp(store, args.at(2)));
        return status;
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
