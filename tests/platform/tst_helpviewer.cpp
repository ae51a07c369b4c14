// The help viewer on the help file built with the workbench (and a second, small one).
#include "helpbrowser.h"
#include "helpcollection.h"
#include "helpindexfilter.h"
#include "helppopup.h"
#include "helpviewer.h"
#include "helpwindow.h"
#include "qthelpbackend.h"

#include <QDir>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// QStringLiteral accepts a string literal, so the build has to define both macros as quoted paths.
const QString kBuiltHelp = QStringLiteral(ZELVAR_HELP_FILE);
const QString kOtherHelp = QStringLiteral(ZELVAR_OTHER_HELP_FILE);

// Every number the workbench passes: the keyword table, the function wizard's fields and the
// numbers reached from the topics they belong to.
const int kKeywordContexts[] = {
    15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,
    34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  49,  50,  51,  52,  53,  54,  55,
    56,  57,  11,  12,  13,  14,  103, 104, 105, 106, 107, 108, 109, 300, 111, 112, 113, 114, 115,
    116, 301, 118, 302, 303, 304, 122, 123, 124, 125, 307, 305, 130, 138, 139, 140, 143, 149, 150,
    152, 153, 154, 155, 156, 162, 308, 165, 168, 176, 177, 179, 180, 182, 183, 184, 186, 188};
const int kWizardContexts[] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211};
const int kFurtherContexts[] = {128, 137, 148, 171, 174, 181};

// QFile::copy() refuses to overwrite, hence the removal first. The copy takes over the permissions
// of its source, so a read-only built file would give a copy that the tests cannot open for
// writing to set its time. A failed check returns from this helper but not from the test that
// called it.
void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    QVERIFY2(QFile::copy(from, to), qPrintable(from));
    QFile f(to);
    QVERIFY(f.setPermissions(f.permissions() | QFile::WriteOwner));
}

QString shownText(HelpBrowser *browser)
{
    return browser->toPlainText();
}

} // namespace

// The tests drive the viewer through the Help functions, as the program does, and then read the
// result from the windows of the backend. They share one cache folder, while the backend is new
// for each data row.
class TestHelpViewer : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, QtTest runs none of the test functions, so a missing help file gives
    // one message with its path instead of a failure for each number.
    void initTestCase() { QVERIFY2(QFile::exists(kBuiltHelp), qPrintable(kBuiltHelp)); }

    // Runs before each data row too. Tests that expect no window or no pop-up rely on starting
    // with a backend that has shown nothing yet.
    void init()
    {
        m_backend = std::make_unique<Help::QtHelpBackend>(m_cache.path());
        Help::setBackend(m_backend.get());
        Help::setHelpFile(kBuiltHelp);
    }

    void cleanup()
    {
        m_backend.reset();
        Help::setHelpFile(QString());
    }

    void everyContextNumberShowsItsTopic_data()
    {
        // Each number gets a row of its own, named for instance "keyword 24", so a failure names
        // the number and the other rows still run.
        QTest::addColumn<int>("context");
        for (int c : kKeywordContexts)
            QTest::addRow("keyword %d", c) << c;
        for (int c : kWizardContexts)
            QTest::addRow("wizard %d", c) << c;
        for (int c : kFurtherContexts)
            QTest::addRow("further %d", c) << c;
    }

    void everyContextNumberShowsItsTopic()
    {
        QFETCH(int, context);
        Help::showContext(nullptr, context);
        HelpWindow *window = m_backend->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        const QUrl topic = m_backend->collection().topic(context);
        // Checked before the comparison below: an empty address on both sides would compare equal
        // and hide a missing topic.
        QVERIFY2(!topic.isEmpty(), "no topic with this number");
        QCOMPARE(window->browser()->source(), topic);
        QVERIFY(!window->browser()->documentTitle().isEmpty());
        QVERIFY(window->windowTitle().startsWith(window->browser()->documentTitle()));
        QVERIFY(!shownText(window->browser()).contains(QStringLiteral("Справка недоступна")));
    }

    // The test above compares the viewer with the collection's own table and would pass even if
    // two numbers were swapped there. These rows tie some numbers to the heading the reader must
    // see.
    void topicsOfTheWordsTheyNameAreTheirs_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("heading");
        QTest::newRow("generate") << 24 << "GENERATE";
        QTest::newRow("queue") << 11 << "QUEUE";
        QTest::newRow("queues in the report") << 128 << "Очереди в отчёте";
        QTest::newRow("m1") << 181 << "M1";
        QTest::newRow("std.dev") << 150 << "STD.DEV.";
        QTest::newRow("wizard name") << 200 << "Имя функции";
    }

    void topicsOfTheWordsTheyNameAreTheirs()
    {
        QFETCH(int, context);
        QFETCH(QString, heading);
        Help::showContext(nullptr, context);
        QVERIFY(shownText(m_backend->window()->browser()).startsWith(heading));
    }

    void numberWithoutTopicIsSaidInTheWindow()
    {
        // A real topic is shown first, so the message about 999 has to replace a page already open
        // in the window. 999 is in none of the number tables above.
        Help::showContext(nullptr, 24);
        Help::showContext(nullptr, 999);
        HelpWindow *window = m_backend->window();
        QVERIFY(window->isVisible());
        QVERIFY2(shownText(window->browser()).contains(QStringLiteral("нет раздела с номером 999")),
                 qPrintable(shownText(window->browser())));
        // The viewer still works afterwards.
        Help::showContext(nullptr, 33);
        QCOMPARE(window->browser()->source(), m_backend->collection().topic(33));
    }

    void finderHasContentsIndexAndSearch()
    {
        Help::showFinder(nullptr);
        HelpWindow *window = m_backend->window();
        QVERIFY(window && window->isVisible());
        QTabWidget *tabs = window->tabs();
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Содержание"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Указатель"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Поиск"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(window->browser()->source().fileName(), QStringLiteral("index.html"));
        // The start page is the help's own: its name once in the caption.
        QCOMPARE(window->windowTitle(), QStringLiteral("Справка Zelvar"));

        // Contents: one book with the groups.
        QHelpEngine *engine = m_backend->collection().engine();
        QHelpContentModel *contents = engine->contentModel();
        // Qt Help fills the contents in the background, so the model may be empty at first. The
        // wait covers both the single book and its children, because the rows are read right after
        // it.
        QTRY_VERIFY2_WITH_TIMEOUT(contents->rowCount() == 1 && contents->rowCount(contents->index(0, 0)) > 0,
                                  "the contents never filled in", 20000);
        const QModelIndex book = contents->index(0, 0);
        QStringList groups;
        for (int i = 0; i < contents->rowCount(book); ++i)
            groups << contents->index(i, 0, book).data().toString();
        // The comparison fixes the order of the groups as well as their names.
        QCOMPARE(
            groups,
            (QStringList{QStringLiteral("Работа в Zelvar"), QStringLiteral("Наблюдение за моделированием"),
                         QStringLiteral("Эксперимент"), QStringLiteral("Операторы"), QStringLiteral("Блоки"),
                         QStringLiteral("Стандартные числовые атрибуты"), QStringLiteral("Отчёт"),
                         QStringLiteral("Мастер функций")}));

        // Every group's name is shown whole, and one click on an entry shows its topic.
        QHelpContentWidget *tree = engine->contentWidget();
        // visualRect() gives an empty rectangle for an entry under a collapsed parent, so the
        // widths below mean something only once the book is expanded.
        QTRY_VERIFY(tree->isVisible() && tree->isExpanded(tree->model()->index(0, 0)));
        for (int i = 0; i < contents->rowCount(book); ++i) {
            const QModelIndex group = contents->index(i, 0, book);
            // The first check compares the row's width with the pixels its text needs. The second
            // wants the row to end inside the viewport, since a wide row could still run out of
            // sight.
            const int needed = tree->fontMetrics().horizontalAdvance(group.data().toString());
            QVERIFY2(tree->visualRect(group).width() >= needed, qPrintable(group.data().toString()));
            QVERIFY2(tree->visualRect(group).right() <= tree->viewport()->width(),
                     qPrintable(group.data().toString() + QStringLiteral(" reaches past the pane")));
        }
        // The list was filled in row order, so a position in it is also a row in the model:
        // "Блоки" is the fifth name and gives row 4. The comparison above has made sure that the
        // name is there.
        const QModelIndex blocks = contents->index(int(groups.indexOf(QStringLiteral("Блоки"))), 0, book);
        // An item view takes mouse events on its viewport, and visualRect() uses the viewport's
        // coordinates too.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(blocks).center());
        QCOMPARE(window->browser()->source().fileName(), QStringLiteral("blocks.html"));

        // Index: typing a word narrows it and Enter opens the topic.
        QHelpIndexModel *index = engine->indexModel();
        // The index is filled in the background like the contents. Filtering before it is there
        // would leave no row to find.
        QTRY_VERIFY2_WITH_TIMEOUT(
            index->rowCount() > 100,
            qPrintable(QStringLiteral("the index holds %1 words").arg(index->rowCount())), 20000);
        auto *filter = window->findChild<QLineEdit *>(QStringLiteral("HelpIndexFilter"));
        QVERIFY(filter);
        filter->setText(QStringLiteral("TERMINATE"));
        QTRY_COMPARE(index->data(index->index(0, 0)).toString(), QStringLiteral("TERMINATE"));
        // The row is made current in the list, but Enter goes to the filter field, so the field
        // has to act on the list's current row. The topic of TERMINATE is number 25.
        engine->indexWidget()->setCurrentIndex(index->index(0, 0));
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(window->browser()->source(), m_backend->collection().topic(25));

        // A word is found anywhere in an entry, in its other endings too.
        filter->setText(QStringLiteral("очередь"));
        // "очередь" is not part of "Очереди в отчёте". The entry is found because the filter
        // searches for "*очеред*", without the soft sign, and takes no notice of case.
        QTRY_VERIFY(index->stringList().contains(QStringLiteral("Очереди в отчёте")));
    }

    void indexFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("wildcard");
        // The pattern has a star on both sides, so the word may stand anywhere in an entry. A soft
        // sign or a vowel at the end of a Russian word is dropped and the case of the rest is
        // kept, while TERMINATE keeps its last E.
        QTest::newRow("soft sign") << QStringLiteral("очередь") << QStringLiteral("*очеред*");
        QTest::newRow("vowels") << QStringLiteral("Очереди") << QStringLiteral("*Очеред*");
        QTest::newRow("short word kept") << QStringLiteral("бак") << QStringLiteral("*бак*");
        QTest::newRow("Latin") << QStringLiteral("TERMINATE") << QStringLiteral("*TERMINATE*");
        // A star or question mark that was typed is put in brackets, so that it stands for itself
        // and does not match other text.
        QTest::newRow("wildcard characters") << QStringLiteral("a*b?") << QStringLiteral("*a[*]b[?]*");
        QTest::newRow("blanks around") << QStringLiteral("  seize ") << QStringLiteral("*seize*");
        // An empty field gives an empty pattern, not "**".
        QTest::newRow("empty") << QString() << QString();
    }

    void indexFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, wildcard);
        QCOMPARE(HelpIndexFilter::wildcard(typed), wildcard);
    }

    void searchFindsWordsOfTheTopics()
    {
        Help::showFinder(nullptr);
        QHelpSearchEngine *search = m_backend->collection().engine()->searchEngine();
        // The window has the index built in the background; ask until it answers.
        auto finds = [search](const QString &words, const QString &page) {
            // The spy exists before the search starts, so a signal sent from within search() is
            // counted as well. In that case the list is not empty and the wait is skipped, which
            // would otherwise sit out its ten seconds.
            QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
            search->search(words);
            if (searched.isEmpty() && !searched.wait(10000))
                return false;
            for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount())) {
                // Only the file name is compared, which leaves the test independent of the
                // namespace and folder in the address.
                if (result.url().fileName() == page)
                    return true;
            }
            return false;
        };
        // The macro evaluates its expression again on each try, so each try is a new search. A
        // search that ends without the page counts as "not yet" while the index is being built.
        QTRY_VERIFY2_WITH_TIMEOUT(finds(QStringLiteral("ENTRY_COUNT"), QStringLiteral("entry_count.html")),
                                  "the search never found ENTRY_COUNT in its topic", 60000);
        // By now the index has answered, so one search has to be enough.
        QVERIFY(finds(QStringLiteral("транзакт"), QStringLiteral("generate.html")));
    }

    void popupShowsTheTopicAtThePoint()
    {
        QWidget caller;
        caller.show();
        Help::showPopup(&caller, 200, QPoint(40, 50));
        // QPointer turns null when the pop-up is destroyed, which lets the test see below that the
        // first one is gone and not just hidden.
        QPointer<HelpPopup> popup = m_backend->popup();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->pos(), QPoint(40, 50));
        QCOMPARE(popup->browser()->source(), m_backend->collection().topic(200));
        QVERIFY(shownText(popup->browser()).startsWith(QStringLiteral("Имя функции")));
        // As tall as its few lines need, not the most a pop-up may take.
        QVERIFY2(popup->height() < 300, qPrintable(QString::number(popup->height())));
        // The next pop-up takes the place of this one.
        Help::showPopup(&caller, 999, QPoint(60, 70));
        // The test handles no events between the call and this check, so the old pop-up has to be
        // destroyed by the time showPopup() returns.
        QVERIFY(popup.isNull());
        QVERIFY(m_backend->popup()->isVisible());
        QVERIFY(
            shownText(m_backend->popup()->browser()).contains(QStringLiteral("нет раздела с номером 999")));
        // Pop-ups do without the main help window: neither the topic found nor the missing one may
        // create it.
        QVERIFY(!m_backend->window());
    }

    void unusableFileIsSaidByTheViewer_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QByteArray() << "Файл справки не найден";
        // The second row writes a file that exists and can be read but is no help file, so it must
        // get a message of its own, not the one for a missing file.
        QTest::newRow("not a help file") << QByteArray("{\\rtf1 WinHelp}") << "повреждён";
    }

    void unusableFileIsSaidByTheViewer()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelvar.qch"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Replaces the good file that init() has set. The backend has opened nothing yet, so the
        // first command meets the bad file.
        Help::setHelpFile(path);

        Help::showContext(nullptr, 24);
        QVERIFY(m_backend->window()->isVisible());
        QVERIFY2(shownText(m_backend->window()->browser()).contains(said),
                 qPrintable(shownText(m_backend->window()->browser())));
        // The message names the path, so the user can see which file was tried.
        QVERIFY(shownText(m_backend->window()->browser()).contains(path));
        // The contents window and the pop-up take other ways to the file than a topic number, and
        // each has to give the same explanation.
        Help::showFinder(nullptr);
        QVERIFY(shownText(m_backend->window()->browser()).contains(said));
        QWidget caller;
        Help::showPopup(&caller, 200, QPoint(10, 10));
        QVERIFY(m_backend->popup()->isVisible());
        QVERIFY(shownText(m_backend->popup()->browser()).contains(said));

        // Once the file is there, the same viewer shows it.
        Help::setHelpFile(kBuiltHelp);
        // The failure must not be remembered: the same backend and window have to open the new
        // file and get their tabs.
        Help::showContext(nullptr, 24);
        QCOMPARE(m_backend->window()->browser()->source(), m_backend->collection().topic(24));
        QVERIFY(m_backend->window()->tabs());
    }

    void emptySettingShowsNothing()
    {
        // An empty path means that no help is set up. Unlike a missing file it gives no message,
        // so neither window may be created.
        Help::setHelpFile(QString());
        QWidget caller;
        Help::showContext(&caller, 24);
        Help::showFinder(&caller);
        Help::showPopup(&caller, 200, QPoint(10, 10));
        QVERIFY(!m_backend->window());
        QVERIFY(!m_backend->popup());
    }

    void collectionStaysOutOfTheUsersFolders()
    {
        QTemporaryDir cache;
        QTemporaryDir user;
        const QString helpFile = user.filePath(QStringLiteral("zelvar.qch"));
        copyFile(kBuiltHelp, helpFile);
        // Has a cache folder of its own, so the collection found below was made by this test. The
        // backend is declared after both folders and so is destroyed before they are removed.
        Help::QtHelpBackend backend(cache.path());
        Help::setBackend(&backend);
        Help::setHelpFile(helpFile);
        Help::showFinder(nullptr);
        QVERIFY(backend.window()->isVisible());
        // Hidden entries are listed too, so a lock or journal file left beside the help file would
        // fail the comparison.
        QCOMPARE(QDir(user.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("zelvar.qch")});
        // The name follows from the cache folder and the help file alone, which lets a test work
        // it out without asking the backend.
        const QString collection = HelpCollection::collectionFileFor(cache.path(), helpFile);
        QCOMPARE(backend.collection().collectionFile(), collection);
        QVERIFY(QFile::exists(collection));
        // Help was given the address of the local backend, so the shared one is put back before
        // the local one goes out of scope.
        Help::setBackend(m_backend.get());
    }

    void brokenCollectionIsMadeAnew()
    {
        QTemporaryDir cache;
        {
            // The junk is put exactly where the backend will look for its collection. The inner
            // block closes the file, so the bytes are on disk before the backend starts.
            QFile junk(HelpCollection::collectionFileFor(cache.path(), kBuiltHelp));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(4096, 'x'));
        }
        Help::QtHelpBackend backend(cache.path());
        Help::setBackend(&backend);
        Help::showContext(nullptr, 24);
        QVERIFY2(shownText(backend.window()->browser()).startsWith(QStringLiteral("GENERATE")),
                 qPrintable(shownText(backend.window()->browser())));
        Help::setBackend(m_backend.get());
    }

    void changedHelpFileIsShownAsItNowIs()
    {
        QTemporaryDir cache;
        QTemporaryDir user;
        const QString helpFile = user.filePath(QStringLiteral("zelvar.qch"));
        copyFile(kBuiltHelp, helpFile);
        Help::setHelpFile(helpFile);
        {
            // The block stands for one run of the program: its end destroys the backend but leaves
            // the collection in the cache for the next one.
            Help::QtHelpBackend backend(cache.path());
            Help::setBackend(&backend);
            Help::showContext(nullptr, 24);
            QVERIFY(shownText(backend.window()->browser()).startsWith(QStringLiteral("GENERATE")));

            // Reinstalled while the program runs: the next command shows the new file.
            copyFile(kOtherHelp, helpFile);
            QFile f(helpFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The time is moved a minute ahead because both copies may be made within the
            // resolution of the file system's clock. Opening for reading and writing leaves the
            // content as it is.
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
            f.close();
            Help::showContext(nullptr, 24);
            QVERIFY2(shownText(backend.window()->browser()).startsWith(QStringLiteral("Другая справка")),
                     qPrintable(shownText(backend.window()->browser())));
            // The other help file has no topic 25, so finding one here would mean that topics of
            // the old file were still in use.
            Help::showContext(nullptr, 25);
            QVERIFY(
                shownText(backend.window()->browser()).contains(QStringLiteral("нет раздела с номером 25")));
        }
        // Changed between two runs: the collection left in the cache is not trusted.
        copyFile(kBuiltHelp, helpFile);
        {
            QFile f(helpFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Two minutes ahead, to differ from the one minute stamped on the file before.
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
        }
        Help::QtHelpBackend backend(cache.path());
        Help::setBackend(&backend);
        // The cached collection was last made from the file without topic 25, so this text can
        // appear only if the collection was brought up to date.
        Help::showContext(nullptr, 25);
        QVERIFY(shownText(backend.window()->browser()).startsWith(QStringLiteral("TERMINATE")));
        Help::setBackend(m_backend.get());
    }

private:
    // Declared before m_backend and so destroyed after it: the folder must not go while a backend
    // has files open in it.
    QTemporaryDir m_cache;
    std::unique_ptr<Help::QtHelpBackend> m_backend;
};

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
