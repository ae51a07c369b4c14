// Qt's file dialog behind the dialogs seam: the places a request brings show in its sidebar, beside
// the usual ones, and the dialog still starts in the requested folder; the folder chooser takes a new
// folder typed into it.
#include "dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

// What the open dialog showed, read while it was up.
struct Shown
{
    bool came = false;
    QList<QUrl> sidebar;
    QString directory;
};

// Opens the real dialog for request, reads it once it is up and cancels it; gives up after five
// seconds so that a dialog that never comes fails the test instead of hanging it.
Shown openAndRead(const Dialogs::FileRequest &request)
{
    Shown shown;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (dialog && dialog->isVisible()) {
                shown.came = true;
                shown.sidebar = dialog->sidebarUrls();
                shown.directory = dialog->directory().absolutePath();
                dialog->reject();
                return;
            }
        }
        if (waited.elapsed() > 5000) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    poll.start();
    const Dialogs::FileAnswer answer = Dialogs::provider().openFile(nullptr, request);
    poll.stop();
    if (answer.accepted)
        shown.came = false;
    return shown;
}

} // namespace

class TestFileDialogPlaces : public QObject
{
    Q_OBJECT

private slots:
    void placesShowInTheSidebar_data()
    {
        QTest::addColumn<bool>("withPlace");
        QTest::newRow("a place") << true;
        QTest::newRow("no place") << false;
    }

    void placesShowInTheSidebar()
    {
        QFETCH(bool, withPlace);
        QTemporaryDir start;
        QTemporaryDir place;
        QVERIFY(start.isValid() && place.isValid());
        Dialogs::FileRequest request;
        request.title = QStringLiteral("Открыть файл GPSS...");
        request.filter = QStringLiteral("Модели (*.gps);;Отчеты (*.rpt)");
        request.directory = start.path();
        if (withPlace)
            request.places << place.path();

        const Shown shown = openAndRead(request);

        QVERIFY2(shown.came, "the file dialog did not come up, or was not cancelled");
        QCOMPARE(shown.sidebar.contains(QUrl::fromLocalFile(place.path())), withPlace);
        QCOMPARE(shown.directory, QDir(start.path()).absolutePath());
    }

    // A folder chosen may be a new one: the name typed into the chooser is made and given back.
    void folderTypedIsMade_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("existed");
        QTest::newRow("new folder") << "новая" << false;
        QTest::newRow("new folder in a new folder") << "a/b" << false;
        QTest::newRow("existing folder") << "old" << true;
    }

    void folderTypedIsMade()
    {
        QFETCH(QString, typed);
        QFETCH(bool, existed);
        QTemporaryDir start;
        QVERIFY(start.isValid());
        const QString wanted = QDir(start.path()).filePath(typed);
        if (existed)
            QVERIFY(QDir().mkpath(wanted));
        Dialogs::FileRequest request;
        request.title = QStringLiteral("Папка");
        request.directory = start.path();

        bool typedIn = false;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *edit = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!typedIn && edit && edit->isVisible()) {
                typedIn = true;
                edit->setText(typed);
                // Out of this poll, which must stay free to close a refusal's box that would wait.
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
                return;
            }
            if (waited.elapsed() > 5000) {
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            }
        });
        poll.start();
        const Dialogs::FileAnswer answer = Dialogs::provider().chooseFolder(nullptr, request);
        poll.stop();

        QVERIFY2(typedIn, "the folder dialog did not come up");
        QVERIFY2(answer.accepted, "the folder typed was refused");
        QCOMPARE(QDir(answer.path).absolutePath(), QDir(wanted).absolutePath());
        QVERIFY(QFileInfo(wanted).isDir());
    }
};

QTEST_MAIN(TestFileDialogPlaces)
#include "tst_filedialogplaces.moc"
