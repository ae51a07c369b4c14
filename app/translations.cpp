#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

void install(const QString &name, const QString &folder)
{
    // Owned by the application: translators must live as long as the texts they translate.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void installQtTranslations()
{
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The last installed is asked first: our own few strings, then Qt's.
    install(QStringLiteral("qtbase"), qtFolder);
    install(QStringLiteral("qt_help"), qtFolder);
    install(QStringLiteral("zelvar_qt"), QStringLiteral(":/translations"));
}
