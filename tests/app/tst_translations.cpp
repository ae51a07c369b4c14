// Qt's own texts in Russian, read from the widgets that show them.
#include "translations.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHelpSearchQueryWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Each data row pairs a widget to ask with the Russian text it must show, so a missing translation
// fails under its own row name.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the rows: the translators must be in place before a widget is built and
    // looks up its texts.
    void initTestCase() { installQtTranslations(); }

    void widgetsOfQt_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        // From Qt's own translations.
        QTest::newRow("help search button") << "search" << QStringLiteral("Поиск");
        // From ours: Debian's translations of Qt lack it.
        QTest::newRow("file dialog's folder type") << "folder" << QStringLiteral("Папка");
    }

    void widgetsOfQt()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QString shown;
        if (where == QLatin1String("search")) {
            QHelpSearchQueryWidget query;
            for (const QPushButton *button : query.findChildren<QPushButton *>())
                shown += button->text() + u'|';
            // The search button is not known by name, so the push buttons' texts are joined with a
            // bar after each; the bar in the search makes the match end where a button's text
            // ends.
            QVERIFY2(shown.contains(text + u'|'), qPrintable(shown));
        } else {
            QTemporaryDir dir;
            // The directory has to exist, since the icon provider tells a folder from a file by
            // asking the file system.
            QCOMPARE(QFileIconProvider().type(QFileInfo(dir.path())), text);
        }
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
