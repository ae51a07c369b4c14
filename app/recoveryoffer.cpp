/*
 * Turns claimed recovery records into questions and then into windows. offerRecovery takes the
 * records from the service's store, asks about them in turn and has the host open a window for
 * each one that is to be restored. Asking for the difference shows it and comes back to the same
 * question. The claimed records are released as the last step, once the writer has finished, so an
 * exception that leaves the function earlier skips the release.
 */
#include "recoveryoffer.h"

#include "apperror.h"
#include "dialogs.h"
#include "editorhost.h"
#include "editunit.h"
#include "pathparts.h"
#include "recoveryservice.h"
#include "textdifference.h"
#include "textfile.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// The answers are told apart by these standard buttons alone, so the five must stay distinct.
// NoButton is kept out of them because the loop in offerRecovery uses it for "not answered yet".
constexpr auto kRestore = QMessageBox::Yes;
constexpr auto kRestoreAll = QMessageBox::YesToAll;
constexpr auto kDiscard = QMessageBox::No;
constexpr auto kDiscardAll = QMessageBox::NoToAll;
constexpr auto kDifference = QMessageBox::Open;
// The heading and the closing count come on top of this, so a long difference takes up to 42
// lines.
constexpr int kDifferenceLines = 40;
constexpr int kFirstLines = 3;
constexpr int kLineWidth = 80;

// A file to compare the text with; with none the whole text is new.
bool hasFile(const RecoveryRecord::Record &record)
{
    return !record.path.isEmpty() && QFileInfo(record.path).isFile();
}

QString question(const RecoveryRecord::Record &record)
{
    // Local time is for display only; the check against the file's time further down compares
    // record.time itself.
    const QString when =
        QLocale(QLocale::Russian).toString(record.time.toLocalTime(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QString text;
    if (record.path.isEmpty()) {
        text = QStringLiteral("Найден несохранённый текст новой модели, записанный %1.").arg(when);
    } else {
        text = QStringLiteral("Найден несохранённый текст модели %1, записанный %2.").arg(record.path, when);
        const QFileInfo disk(record.path);
        if (!disk.exists())
            text += QStringLiteral("\rФайла на диске нет.");
        else if (disk.lastModified() > record.time)
            text += QStringLiteral("\rФайл на диске новее этого текста.");
    }
    // Without a file its first lines tell which text it is.
    if (!hasFile(record) && !record.text.trimmed().isEmpty())
        text += QStringLiteral("\rОн начинается так:\r") +
                firstLines(record.text, kFirstLines, kLineWidth).replace(u'\n', u'\r');
    // firstLines joins with \n while the rest of the question breaks with \r, hence the
    // replacement above. A text of five lines shows three, then a line saying that 2 more follow.
    return text + QStringLiteral("\rВосстановить его?");
}

QMessageBox::StandardButton ask(QWidget *parent, const RecoveryRecord::Record &record)
{
    Dialogs::Message message{QMessageBox::Question, QStringLiteral("Confirm"), question(record),
                             kRestore | kRestoreAll | kDiscard | kDiscardAll};
    message.buttonTexts = {{kRestore, QStringLiteral("&Восстановить")},
                           {kRestoreAll, QStringLiteral("Восстановить в&се")},
                           {kDiscard, QStringLiteral("&Отбросить")},
                           {kDiscardAll, QStringLiteral("Отбросить вс&е")},
                           {kDifference, QStringLiteral("&Разница")}};
    // The label for this button is already in buttonTexts; the button itself joins the set here.
    message.buttons |= kDifference;
    return Dialogs::provider().message(parent, message);
}

void showDifference(QWidget *parent, const RecoveryRecord::Record &record)
{
    QString text;
    if (!hasFile(record)) {
        // A copy is shortened, so the record keeps its final break for a later restore. "A\nB\n"
        // becomes "A\nB" and gives two "+" lines instead of two and an empty third.
        QString body = record.text;
        if (body.endsWith(u'\n'))
            body.chop(1); // the last line's break starts no line of its own
        const QString lines = lineDifference(QString(), body, kDifferenceLines);
        text = record.path.isEmpty()
                   ? QStringLiteral("Текст новой модели (\"+\" его строки):\r%1").arg(lines)
                   : QStringLiteral("Файла %1 на диске нет: весь текст новый (\"+\" его строки):\r%2")
                         .arg(record.path, lines);
        Dialogs::notice(parent, text);
        return;
    }
    // A file that can't be read puts its error text in the box instead of the difference. The
    // AppError stops here, so the user still gets the question again and the remaining records are
    // still offered.
    try {
        const QString difference = lineDifference(TextFile::read(record.path), record.text, kDifferenceLines);
        text = difference.isEmpty()
                   ? QStringLiteral("Текст совпадает с файлом %1 на диске.").arg(record.path)
                   : QStringLiteral("Чем текст отличается от файла %1 на диске (\"-\" строки файла, \"+\" "
                                    "строки текста):\r%2")
                         .arg(record.path, difference);
    } catch (const AppError &e) {
        text = e.message();
    }
    Dialogs::notice(parent, text);
}

void restore(EditorHost &host, const RecoveryRecord::Record &record)
{
    // Each record gets a new window. The path may be empty, for a model that was never named, and
    // is passed on as it is.
    TEditForm *editor = host.createEditor();
    editor->RestoreText(record.path, record.text, record.caret);
}

} // namespace

void offerRecovery(RecoveryService &service, EditorHost &host, QWidget *parent)
{
    QStringList problems;
    // Records that could not be read are reported through problems; those that were returned are
    // still offered after the error box.
    const QList<RecoveryStore::Left> left = service.store().claimLeft(problems);
    if (!problems.isEmpty())
        Dialogs::error(parent, QStringLiteral("Не все несохранённые тексты удалось прочитать:\r") +
                                   problems.join(u'\r'));
    // Holds the answer for all the rest once one is given. With three records, "difference" and
    // then "restore all" on the first shows the difference, asks again and restores it; the second
    // and third start with YesToAll, skip the while loop and are restored without a box.
    QMessageBox::StandardButton forAll = QMessageBox::NoButton;
    for (const RecoveryStore::Left &one : left) {
        QMessageBox::StandardButton answer = forAll;
        while (answer == QMessageBox::NoButton || answer == kDifference) {
            if (answer == kDifference)
                showDifference(parent, one.record);
            answer = ask(parent, one.record);
        }
        if (answer == kRestoreAll || answer == kDiscardAll)
            forAll = answer;
        // Only a clear "Отбросить" loses the text: a box closed any other way restores it.
        if (answer != kDiscard && answer != kDiscardAll)
            restore(host, one.record);
    }
    // The restored texts are on disk again, in this session's records, before the old ones go.
    service.writer().finish();
    // Covers discarded records as well as restored ones, so it must stay after the loop has dealt
    // with the last of them.
    service.store().releaseLeft();
}
