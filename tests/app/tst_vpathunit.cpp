/*
 * Tests the form that asks for the GPSS folder, the check that both programs are in it, and the
 * start-up step that takes the folder from the settings or asks for it. A fresh settings area and
 * temporary folder stand behind each data row. Message boxes and file dialogs get their answers
 * from a script, while the path form, when ResolveGpssPath() shows it, is worked by a callback
 * given to whenFormOpens(). Both block the code that opens them, so answers are queued before the
 * call under test and checked after it returns.
 */
#include "apperror.h"
#include "modalwatcher.h"
#include "scripteddialogs.h"
#include "settingsstore.h"
#include "testsettings.h"
#include "vpathunit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// The message texts queued in ScriptedDialogs by the tests below; the carriage return is the line
// break inside the text.
const QString missingPath = QStringLiteral("По указанному пути\rфайлы GPSS отсутствуют!");
const QString noPath = QStringLiteral("Укажите путь!");
const QString notConfigured = QStringLiteral("Программа не сконфигурирована для работы\rс GPSS/PC!");

// The ways of dismissing the form that cancel() tries; the outcome must be the same for the three
// of them.
enum class Close
{
    CancelButton,
    Escape,
    CloseBox
};

// Creates an empty file, or empties one that exists; it is closed when file goes out of scope.
// Returns false if it cannot be opened, for instance because its folder is missing.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

// Lets a QTest data column carry the enum. The macro specializes a Qt template, so it has to stay
// outside the namespace above.
Q_DECLARE_METATYPE(Close)

class TestVPathUnit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void programsPresent_data();
    void programsPresent();
    void form();
    void okButton_data();
    void okButton();
    void cancel_data();
    void cancel();
    void browse_data();
    void browse();
    void resolveFromStore_data();
    void resolveFromStore();
    void unreadableValue();
    void unwritableStore();

private:
    // Makes dir hold the fake programs named (a name ending in "/" becomes a directory).
    void populate(const QString &dir, const QStringList &names);
    // Acts on the path form as soon as it is shown modally; records what the form looked like. Any
    // other modal window, or a form that comes unasked or stays open, is closed and recorded.
    void whenFormOpens(std::function<void(TGetPathForm *)> act);
    // Made on first use: the tests of the form itself show it modal without one.
    ModalWatcher &modals()
    {
        if (!m_modals)
            m_modals = std::make_unique<ModalWatcher>();
        return *m_modals;
    }
    // Reads the value through TestSettings, apart from the SettingsStore under test. A missing
    // value and a stored empty text both come back empty.
    QString storedPath() const { return TestSettings::store().value(QStringLiteral("gpsspath")).toString(); }

    std::unique_ptr<TestSettings> m_settings;
    // Not dropped in cleanup(): the next init() replaces it, which deletes the old folder.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_gpss; // holds both programs; ends with "/"
    std::unique_ptr<ModalWatcher> m_modals;
    // This counter and the next two fields are filled by the callback in whenFormOpens() and
    // cleared in init().
    int m_formsSeen = 0;
    QString m_textWhenOpened;
    // Borrowed, and used for nothing but a comparison with the owner handed to ResolveGpssPath().
    QWidget *m_formOwner = nullptr;
};

// QTest calls this before each data row, not just each test function, so a row that removes a
// program or stores a path leaves nothing behind for the next. A failed check here keeps the row
// from running.
void TestVPathUnit::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("gpss")));
    // The final "/" matters: populate() joins folder and file name as plain text.
    m_gpss = m_root->path() + QStringLiteral("/gpss/");
    populate(m_gpss, {"gpsspc.exe", "gpssrept.exe"});
    m_formsSeen = 0;
    m_textWhenOpened.clear();
    m_formOwner = nullptr;
}

void TestVPathUnit::cleanup()
{
    m_modals.reset();
    // programsPresent() moves into the temporary folder, which the next init() deletes. Without
    // this step the process would be left in a folder that no longer exists.
    QDir::setCurrent(QDir::tempPath());
    m_settings.reset();
}

// dir must end with "/", since file names are appended to it directly. With "gpsspc.exe/" the last
// character is cut off and a directory gpsspc.exe is made. A failed QVERIFY returns from this
// helper alone: the test is marked as failed, but its caller runs on.
void TestVPathUnit::populate(const QString &dir, const QStringList &names)
{
    for (const QString &name : names) {
        if (name.endsWith(u'/'))
            QVERIFY(QDir(dir).mkdir(name.chopped(1)));
        else
            QVERIFY(touch(dir + name));
    }
}

// Returns at once; act runs later, inside the call that shows the form modally. The callback holds
// its own copy of act, but whatever act refers to must live until then.
void TestVPathUnit::whenFormOpens(std::function<void(TGetPathForm *)> act)
{
    modals().expect<TGetPathForm>(QStringLiteral("the GPSS path form"), [this, act](TGetPathForm *form) {
        // Noted before act runs, because act may change the text or close the form.
        ++m_formsSeen;
        m_textWhenOpened = form->EditPath->text();
        m_formOwner = form->parentWidget();
        act(form);
    });
}

void TestVPathUnit::programsPresent_data()
{
    QTest::addColumn<QStringList>("files"); // in the folder "dir" under the current directory
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("present");

    const QStringList both{"gpsspc.exe", "gpssrept.exe"};
    // The "@" becomes the absolute path of the folder "here"; the rows without it are relative to
    // the current directory.
    QTest::newRow("both, with separator") << both << "@/dir/" << true;
    QTest::newRow("both, relative") << both << "dir/" << true;
    // The text is taken as it stands: adding the separator is the form's work, which okButton()
    // tests.
    QTest::newRow("no trailing separator") << both << "@/dir" << false;
    QTest::newRow("only the simulator") << QStringList{"gpsspc.exe"} << "dir/" << false;
    QTest::newRow("only the report program") << QStringList{"gpssrept.exe"} << "dir/" << false;
    // An existence test alone would accept this row and the next; the programs have to be files.
    QTest::newRow("simulator is a directory")
        << QStringList{"gpsspc.exe/", "gpssrept.exe"} << "dir/" << false;
    QTest::newRow("report program is a directory")
        << QStringList{"gpsspc.exe", "gpssrept.exe/"} << "dir/" << false;
    QTest::newRow("empty, programs in the current directory") << both << "" << false;
    // Trimming the blanks would give the empty text, and the programs in the current directory
    // must not be found through either.
    QTest::newRow("blanks") << both << "   " << false;
}

void TestVPathUnit::programsPresent()
{
    QFETCH(QStringList, files);
    QFETCH(QString, dir);
    QFETCH(bool, present);
    const QString root = m_root->path() + QStringLiteral("/here");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/dir")));
    populate(root + QStringLiteral("/dir/"), files);
    populate(root + u'/', files); // the empty text must not find these
    // The relative rows depend on this, and so do the two rows that must not find the programs
    // lying here.
    QVERIFY(QDir::setCurrent(root));
    dir.replace(u'@', root);

    QCOMPARE(GpssProgramsPresent(dir), present);
}

void TestVPathUnit::form()
{
    QWidget owner;
    TGetPathForm form(&owner);
    form.show();
    // Focus reaches the edit field after the window is up, hence this wait and the retrying
    // comparison further down.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Путь к GPSS"));
    QCOMPARE(form.size(), QSize(335, 105));
    // Equal limits mean the user cannot resize the form, so the fixed positions checked below
    // hold.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The runs of spaces belong to the caption; the comparison is exact.
    QCOMPARE(form.Comment->text(),
             QStringLiteral("  Укажите  путь  к  файлам   'gpsspc.exe'   и    'gpssrept.exe'"));
    QCOMPARE(form.Label1->text(), QStringLiteral("(эти файлы должны находиться в одном каталоге)."));
    QCOMPARE(form.ViewBtn->text(), QStringLiteral("Обзор>>"));
    QCOMPARE(form.CnclBtn->text(), QStringLiteral("Отмена"));
    QVERIFY(form.OKBtn->isDefault());
    QVERIFY(form.EditPath->text().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), form.EditPath);
    QCOMPARE(form.EditPath->nextInFocusChain(), form.ViewBtn);
    QCOMPARE(form.EditPath->geometry(), QRect(2, 44, 249, 24));
    QCOMPARE(form.OKBtn->geometry(), QRect(66, 74, 95, 27));
    QCOMPARE(form.CnclBtn->geometry(), QRect(172, 74, 95, 27));
}

void TestVPathUnit::okButton_data()
{
    QTest::addColumn<QString>("text"); // "@" stands for the temporary root
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("kept"); // the field's text afterwards, what the start-up stores

    QTest::newRow("empty") << "" << noPath << false << "";
    // Blanks do not count as an empty field: the programs are looked for and reported missing, and
    // the field is left untrimmed.
    QTest::newRow("blanks") << "   " << missingPath << false << "   ";
    // Typed without the trailing separator, the folder is taken all the same, with it added.
    QTest::newRow("no trailing separator") << "@/gpss"
                                           << "" << true << "@/gpss/";
    QTest::newRow("with separator") << "@/gpss/"
                                    << "" << true << "@/gpss/";
    QTest::newRow("only the simulator") << "@/half/" << missingPath << false << "@/half/";
    // A refused text stays as typed; the separator is added only when the folder is accepted.
    QTest::newRow("only the simulator, no separator") << "@/half" << missingPath << false << "@/half";
    QTest::newRow("simulator is a directory") << "@/dirs/" << missingPath << false << "@/dirs/";
}

void TestVPathUnit::okButton()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, accepted);
    QFETCH(QString, kept);
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("half")) &&
            QDir(m_root->path()).mkdir(QStringLiteral("dirs")));
    populate(m_root->path() + QStringLiteral("/half/"), {"gpsspc.exe"});
    populate(m_root->path() + QStringLiteral("/dirs/"), {"gpsspc.exe/", "gpssrept.exe"});
    text.replace(u'@', m_root->path());
    kept.replace(u'@', m_root->path());
    ScriptedDialogs dialogs;
    // Queued before the click, since the box opens and is answered inside click(). The accepted
    // rows queue nothing.
    if (!message.isEmpty())
        dialogs.message(message);

    TGetPathForm form;
    form.show();
    form.EditPath->setText(text);
    form.OKBtn->click();

    VERIFY_DIALOGS(dialogs);
    QCOMPARE(form.isVisible(), !accepted);
    // The form is shown without exec(), and a QDialog's result starts out as Rejected. A refused
    // OK therefore leaves Rejected with the form still open, while an accepted one sets Accepted
    // and closes it.
    QCOMPARE(form.result(), accepted ? QDialog::Accepted : QDialog::Rejected);
    QCOMPARE(form.EditPath->text(), kept);
}

void TestVPathUnit::cancel_data()
{
    QTest::addColumn<Close>("how");

    QTest::newRow("Отмена") << Close::CancelButton;
    QTest::newRow("Esc") << Close::Escape;
    QTest::newRow("close box") << Close::CloseBox;
}

void TestVPathUnit::cancel()
{
    QFETCH(Close, how);
    ScriptedDialogs dialogs;
    dialogs.message(notConfigured);
    TGetPathForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A valid path is typed first, so that the empty field at the end proves that cancelling
    // clears it.
    form.EditPath->setText(m_gpss);

    switch (how) {
    case Close::CancelButton:
        form.CnclBtn->click();
        break;
    case Close::Escape:
        // A line edit does not consume Escape, so the key travels on to the dialog, which rejects
        // itself.
        QTest::keyClick(form.EditPath, Qt::Key_Escape);
        break;
    case Close::CloseBox:
        // close() returns false if the form refuses to go, which would otherwise show only in the
        // later checks.
        QVERIFY(form.close());
        break;
    }

    VERIFY_DIALOGS(dialogs);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), QDialog::Rejected);
    QCOMPARE(form.EditPath->text(), QString());
}

void TestVPathUnit::browse_data()
{
    QTest::addColumn<QString>("picked"); // empty: cancelled
    // The picked file's folder with its final separator, so "/opt/gpss/gpsspc.exe" gives
    // "/opt/gpss/". The files need not exist, since the answer is scripted.
    QTest::addColumn<QString>("expected");

    QTest::newRow("simulator picked") << "/opt/gpss/gpsspc.exe"
                                      << "/opt/gpss/";
    QTest::newRow("report program picked") << "/opt/my gpss/gpssrept.exe"
                                           << "/opt/my gpss/";
    QTest::newRow("cancelled") << ""
                               << "typed";
}

void TestVPathUnit::browse()
{
    QFETCH(QString, picked);
    QFETCH(QString, expected);
    ScriptedDialogs dialogs;
    dialogs.openFile(picked);
    TGetPathForm form;
    form.show();
    form.EditPath->setText(QStringLiteral("typed"));

    form.ViewBtn->click();

    VERIFY_DIALOGS(dialogs);
    const Dialogs::FileRequest request = dialogs.seen().constFirst().request;
    // Two semicolons separate the filters of a Qt file dialog; the simulator's filter is the one
    // selected at first.
    QCOMPARE(request.filter, QStringLiteral("gpsspc (gpsspc.exe);;gpssrept (gpssrept.exe)"));
    QCOMPARE(request.selectedFilter, QStringLiteral("gpsspc (gpsspc.exe)"));
    QCOMPARE(request.title, QString());
    QCOMPARE(form.EditPath->text(), expected);
    // Picking a file only fills the field: the form stays open until OK or Cancel.
    QVERIFY(form.isVisible());
}

void TestVPathUnit::resolveFromStore_data()
{
    QTest::addColumn<QString>("stored"); // "-": no value; "@" stands for the GPSS directory
    QTest::addColumn<bool>("removePrograms");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("first start") << "-" << false << false << true << "@";
    QTest::newRow("first start, cancelled") << "-" << false << true << true << "";
    QTest::newRow("stored path valid") << "@" << false << false << false << "@";
    // The stored text is still right but the simulator is gone, so the form must come; the
    // callback restores the file before pressing OK.
    QTest::newRow("programs removed") << "@" << true << false << true << "@";
    // The start-up check does not repair a stored path: lacking its final "/", it leads to the
    // question.
    QTest::newRow("stored without separator") << "@-" << false << false << true << "@";
}

void TestVPathUnit::resolveFromStore()
{
    QFETCH(QString, stored);
    QFETCH(bool, removePrograms);
    QFETCH(bool, cancel);
    QFETCH(bool, asked);
    QFETCH(QString, resolved);
    // "@-" has to be replaced first. The other way round, "@-" would turn into the full path with
    // a stray "-" after its "/". A lone "-" holds no "@" and passes through unchanged.
    stored.replace(QLatin1String("@-"), m_gpss.chopped(1)).replace(u'@', m_gpss);
    resolved.replace(u'@', m_gpss);
    const QString confFile = m_settings->path() + QStringLiteral("/Zelvar/1.0.conf");
    QByteArray confBefore;
    if (stored != QStringLiteral("-")) {
        // Written by hand, spaced as QSettings never writes it: a rewrite would show.
        QVERIFY(QDir().mkpath(m_settings->path() + QStringLiteral("/Zelvar")));
        // Flushed and closed at the end of this block, before ResolveGpssPath() runs.
        QFile conf(confFile);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        confBefore = "[General]\ngpsspath = " + stored.toUtf8() + "\n";
        conf.write(confBefore);
    }
    if (removePrograms)
        QVERIFY(QFile::remove(m_gpss + QStringLiteral("gpsspc.exe")));
    ScriptedDialogs dialogs;
    if (cancel)
        dialogs.message(notConfigured);
    // Capturing by reference works because the form opens and closes inside ResolveGpssPath(),
    // while these locals still exist. A failed touch() is recorded instead of verified on the
    // spot: QVERIFY would return from the lambda and leave the form open.
    if (asked)
        whenFormOpens([&](TGetPathForm *form) {
            if (cancel) {
                form->CnclBtn->click();
                return;
            }
            // The user puts the simulator back while the form is open.
            if (removePrograms)
                modals().checks().check(touch(m_gpss + QStringLiteral("gpsspc.exe")),
                                        QStringLiteral("cannot put the simulator back"));
            form->EditPath->setText(m_gpss);
            form->OKBtn->click();
        });
    modals(); // a form that comes unasked is closed and recorded
    QWidget owner;
    SettingsStore store;
    // A text no row expects, so the empty result of the cancelled row shows that the call really
    // wrote it.
    QString gpssPath = QStringLiteral("unset");

    ResolveGpssPath(store, &owner, gpssPath);

    VERIFY_DIALOGS(dialogs);
    VERIFY_MODALS(modals());
    QCOMPARE(m_formsSeen, asked ? 1 : 0);
    QCOMPARE(gpssPath, resolved);
    if (asked) {
        // The field opens empty even in the rows where an unusable path was stored.
        QCOMPARE(m_textWhenOpened, QString());
        QCOMPARE(m_formOwner, &owner);
        QCOMPARE(storedPath(), resolved);
        // storedPath() is empty for a missing value too. The type shows that the cancelled row
        // really stored an empty text.
        QCOMPARE(TestSettings::store().value(QStringLiteral("gpsspath")).typeId(), QMetaType::QString);
    } else {
        QFile conf(confFile);
        QVERIFY(conf.open(QIODevice::ReadOnly));
        QCOMPARE(conf.readAll(), confBefore);
    }
    // The form was a child of owner; one left alive would pile up there.
    QVERIFY(owner.findChildren<TGetPathForm *>().isEmpty());
}

void TestVPathUnit::unreadableValue()
{
    // A list cannot be read as one text, so it stands for a value of the wrong type.
    TestSettings::store().setValue(QStringLiteral("gpsspath"), QStringList{"a", "b"});
    TestSettings::store().sync();
    ScriptedDialogs dialogs;
    modals();
    SettingsStore store;
    QString gpssPath = QStringLiteral("unset");

    // Stays empty if nothing is thrown, so the comparison below catches that case as well.
    QString raised;
    try {
        ResolveGpssPath(store, nullptr, gpssPath);
    } catch (const AppError &e) {
        raised = e.message();
    }

    QCOMPARE(raised, QStringLiteral("Invalid data type for 'gpsspath'"));
    VERIFY_MODALS(modals()); // no path form either
    QCOMPARE(m_formsSeen, 0);
    // A failed read leaves the caller's variable untouched.
    QCOMPARE(gpssPath, QStringLiteral("unset"));
    VERIFY_DIALOGS(dialogs);
}

void TestVPathUnit::unwritableStore()
{
    // Tests may run as root, whom permissions don't stop: a settings folder under a plain file can't exist.
    const QString aFile = m_root->path() + QStringLiteral("/afile");
    QVERIFY(touch(aFile));
    // setPath() affects only QSettings objects made afterwards, so it must come before the
    // SettingsStore below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, aFile + QStringLiteral("/sub"));
    whenFormOpens([this](TGetPathForm *form) {
        form->EditPath->setText(m_gpss);
        form->OKBtn->click();
    });
    ScriptedDialogs dialogs;
    SettingsStore store;
    QString gpssPath;

    QString raised;
    try {
        ResolveGpssPath(store, nullptr, gpssPath);
    } catch (const AppError &e) {
        raised = e.message();
    }

    QCOMPARE(raised, QStringLiteral("Failed to set data for 'gpsspath'"));
    VERIFY_MODALS(modals());
    QCOMPARE(m_formsSeen, 1);
    // The chosen path reaches the caller although storing it failed: it is assigned before the
    // exception leaves.
    QCOMPARE(gpssPath, m_gpss);
    VERIFY_DIALOGS(dialogs);
}

QTEST_MAIN(TestVPathUnit)
#include "tst_vpathunit.moc"
