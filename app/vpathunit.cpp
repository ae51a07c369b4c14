/*
 * Settles which directory the GPSS programs are run from. ResolveGpssPath tries the stored value
 * and, if the programs aren't there, runs the dialog and takes the text of its edit field as the
 * result, whichever way it was closed. That works because OKBtnClick accepts only a checked
 * directory, written back with its separator, and a cancel empties the field. The programs' names
 * are appended directly to the directory, so the separator matters throughout.
 */
#include "vpathunit.h"

#include "dialogs.h"
#include "errorguard.h"
#include "gpssnames.h"
#include "settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <memory>

namespace {

const QString gpssPathKey = QStringLiteral("gpsspath");

// Everything up to and including the last separator of a chosen file's name.
QString directoryPart(const QString &fileName)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(fileName);
    // The colon counts as a separator for names like "C:gpsspc.exe", which gives "C:". With
    // neither character found, cut is -1 and the result is empty.
    const qsizetype cut = std::max(native.lastIndexOf(u'\\'), native.lastIndexOf(u':'));
    return native.left(cut + 1);
#else
    return fileName.left(fileName.lastIndexOf(u'/') + 1);
#endif
}

// Not for an empty folder, which would turn into the root directory; OKBtnClick turns that away
// first.
QString withSeparator(const QString &folder)
{
#ifdef Q_OS_WIN
    // "C:" stays as it is: a backslash after it would change the meaning from the drive's current
    // directory to its root.
    if (folder.endsWith(u'\\') || folder.endsWith(u'/') || folder.endsWith(u':'))
        return folder;
    return folder + u'\\';
#else
    return folder.endsWith(u'/') ? folder : folder + u'/';
#endif
}

QFont labelFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    return font;
}

} // namespace

bool GpssProgramsPresent(const QString &dir)
{
    // Without the test for an empty dir the bare names would be looked up in the current
    // directory.
    return !dir.isEmpty() && QFileInfo(dir + GpssNames::simulator()).isFile() &&
           QFileInfo(dir + GpssNames::reportProgram()).isFile();
}

void ResolveGpssPath(SettingsStore &store, QWidget *owner, QString &gpssPath)
{
    const QString stored = store.readString(gpssPathKey);
    if (GpssProgramsPresent(stored)) {
        gpssPath = stored;
        return;
    }
    const std::unique_ptr<TGetPathForm> form(new TGetPathForm(owner));
    form->exec();
    // The result of exec() isn't needed: after a cancel the field is empty, and that is what gets
    // stored. GpssProgramsPresent refuses an empty value, so the next start asks again.
    gpssPath = form->EditPath->text();
    store.writeString(gpssPathKey, gpssPath);
}

TGetPathForm::TGetPathForm(QWidget *owner)
    : QDialog(owner), EditPath(new QLineEdit(this)),
      ViewBtn(new QPushButton(QStringLiteral("Обзор>>"), this)),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      Comment(new QLabel(QStringLiteral("  Укажите  путь  к  файлам   'gpsspc.exe'   и    'gpssrept.exe'"),
                         this)),
      CnclBtn(new QPushButton(QStringLiteral("Отмена"), this)),
      Label1(new QLabel(QStringLiteral("(эти файлы должны находиться в одном каталоге)."), this))
{
    setObjectName(QStringLiteral("GetPathForm"));
    setWindowTitle(QStringLiteral("Путь к GPSS"));
    setFixedSize(335, 105);

    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setGeometry(2, 44, 249, 24);
    ViewBtn->setObjectName(QStringLiteral("ViewBtn"));
    ViewBtn->setGeometry(256, 44, 75, 25);
    // A push button in a dialog otherwise becomes the default while it has the focus, and Enter
    // would press it instead of OK. The cancel button is treated the same way.
    ViewBtn->setAutoDefault(false);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(66, 74, 95, 27);
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setDefault(true);
    Comment->setObjectName(QStringLiteral("Comment"));
    Comment->setGeometry(2, 6, 329, 15);
    Comment->setWordWrap(true);
    Comment->setFont(labelFont());
    CnclBtn->setObjectName(QStringLiteral("CnclBtn"));
    CnclBtn->setGeometry(172, 74, 95, 27);
    CnclBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    CnclBtn->setAutoDefault(false);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(2, 22, 278, 15);
    Label1->setFont(labelFont());

    setTabOrder(EditPath, ViewBtn);
    setTabOrder(ViewBtn, OKBtn);
    setTabOrder(OKBtn, CnclBtn);
    EditPath->setFocus();

    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connect(ViewBtn, &QPushButton::clicked, this, guarded([this](bool) { ViewBtnClick(); }));
    connect(OKBtn, &QPushButton::clicked, this, guarded([this](bool) { OKBtnClick(); }));
    connect(CnclBtn, &QPushButton::clicked, this, &TGetPathForm::reject);
}

void TGetPathForm::reject()
{
    // Cancel, Esc and the close box all end here; the close is never refused.
    ErrorGuard::run([this] { FormCloseQuery(); });
    QDialog::reject();
}

void TGetPathForm::ViewBtnClick()
{
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("gpsspc (gpsspc.exe);;gpssrept (gpssrept.exe)");
    request.selectedFilter = QStringLiteral("gpsspc (gpsspc.exe)");
    const Dialogs::FileAnswer answer = Dialogs::provider().openFile(this, request);
    // Either program may be picked, since only its directory is kept. Nothing is checked here;
    // OKBtnClick looks for both files.
    if (answer.accepted)
        EditPath->setText(directoryPart(answer.path));
}

void TGetPathForm::OKBtnClick()
{
    const QString path = EditPath->text();
    if (path.isEmpty()) {
        Dialogs::error(this, QStringLiteral("Укажите путь!"));
        return;
    }
    // A folder typed without its trailing separator is the same folder: it is kept with the
    // separator, since the programs' names are appended to it directly.
    const QString folder = withSeparator(path);
    if (GpssProgramsPresent(folder)) {
        // ResolveGpssPath reads the field after the dialog closes, so the completed form must be
        // in it before accept(): "/opt/gpss" typed by the user is stored as "/opt/gpss/".
        EditPath->setText(folder);
        accept();
    } else {
        // The dialog stays open with the text as typed, so the user can correct it.
        Dialogs::error(this, QStringLiteral("По указанному пути\rфайлы GPSS отсутствуют!"));
    }
}

void TGetPathForm::FormCloseQuery()
{
    // Drops whatever was typed or browsed to, so an unchecked path can't reach ResolveGpssPath as
    // the answer.
    EditPath->clear();
    Dialogs::error(this, QStringLiteral("Программа не сконфигурирована для работы\rс GPSS/PC!"));
}
