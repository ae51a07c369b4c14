/*
 * Sends the program's modal questions to a replaceable provider and supplies the default one,
 * built on Qt's dialogs. The free functions fill in a message and pass it to whichever provider is
 * current, so an installed replacement sees those calls too. The default provider runs each dialog
 * in a nested event loop and copies the result into a plain answer struct. Messages with a topic
 * are listed while their loop runs, which is how withdraw can reach and end them from code running
 * inside that loop.
 */
#include "dialogs.h"

#include "apptitle.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QUrl>

namespace Dialogs {
namespace {

// Qt's folder dialog refuses a name that does not exist yet ("not found"); a folder may be new, so
// the one typed is made, as the dialog's own "new folder" would.
class FolderDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // Only a single path that does not exist is made, missing parents included; whatever
        // exists already goes straight to the base class's own checks.
        if (chosen.size() == 1 && !chosen.constFirst().isEmpty() && !QFileInfo::exists(chosen.constFirst()))
            QDir().mkpath(chosen.constFirst()); // one that can't be made is still refused below
        QFileDialog::accept();
    }
};

class QtProvider final : public Provider
{
public:
    QMessageBox::StandardButton message(QWidget *parent, const Message &m) override
    {
        QMessageBox box(m.icon, m.caption, displayText(m.text), m.buttons, parent);
        // A caption for a button that the box was not given finds no button and is skipped.
        for (auto it = m.buttonTexts.cbegin(); it != m.buttonTexts.cend(); ++it) {
            if (QAbstractButton *button = box.button(it.key()))
                button->setText(it.value());
        }
        // Listed just before the nested loop starts, since withdraw can only be called for this
        // box from code that runs during exec.
        if (m.topic)
            m_open.append({m.topic, &box});
        const int answer = box.exec();
        // Removed by box and not by topic, as nested messages may share a topic and the outer one
        // must stay listed. The entry has to go before box leaves scope.
        m_open.removeIf([&](const OpenMessage &open) { return open.box == &box; });
        return QMessageBox::StandardButton(answer);
    }

    void withdraw(const QObject *topic) override
    {
        // The box's own loop returns once the code that withdrew it has returned to it.
        for (const OpenMessage &open : std::as_const(m_open)) {
            // This ends the box's exec with NoButton, which message then returns. The entry is not
            // removed here: message does that itself after its exec returns, so this loop's list
            // is left alone.
            if (open.topic == topic && open.box)
                open.box->done(QMessageBox::NoButton);
        }
    }

    FileAnswer openFile(QWidget *parent, const FileRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    }

    FileAnswer saveFile(QWidget *parent, const FileRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    }

    FileAnswer chooseFolder(QWidget *parent, const FileRequest &request) override
    {
        FolderDialog dialog(parent, request.title, request.directory);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        FileAnswer answer;
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            // When the dialog is cancelled, the answer keeps its defaults: not accepted, with an
            // empty path.
            answer.accepted = true;
            answer.path = dialog.selectedFiles().constFirst();
        }
        return answer;
    }

    bool print(QWidget *parent, QPrinter *printer) override
    {
        QPrintDialog dialog(printer, parent);
        // The workbench always prints whole documents.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    }

    bool printerSetup(QWidget *parent, QPrinter *printer) override
    {
        QPageSetupDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    NumberAnswer number(QWidget *parent, const NumberRequest &request) override
    {
        QInputDialog dialog(parent);
        dialog.setInputMode(QInputDialog::IntInput);
        dialog.setWindowTitle(request.caption);
        dialog.setLabelText(request.label);
        // The range goes before the value, because a value is clamped to the range in force when
        // it is set. With a range of 1 to 1000, a proposed 500 set first would be cut to the spin
        // box's default maximum of 99.
        dialog.setIntRange(request.minimum, request.maximum);
        dialog.setIntValue(request.value);
        NumberAnswer answer;
        if (dialog.exec() == QDialog::Accepted) {
            answer.accepted = true;
            answer.value = dialog.intValue();
        }
        return answer;
    }

private:
    struct OpenMessage
    {
        const QObject *topic;
        // Does not own the box, and turns null by itself if the box is destroyed.
        QPointer<QMessageBox> box;
    };
    // Messages with a topic whose exec is still running; more than one when a message opens while
    // another waits.
    QList<OpenMessage> m_open;

    // Shared by openFile and saveFile, which differ only in the two modes. Optional request fields
    // are applied only when filled, so empty ones leave the dialog's own choice in place.
    static FileAnswer run(QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode fileMode)
    {
        QFileDialog dialog(parent, request.title, request.directory, request.filter);
        // The desktop's own dialogs have no room for places of ours, so a request that brings some
        // gets Qt's dialog, where they show; the option goes first, before the other properties.
        if (!request.places.isEmpty())
            dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(fileMode);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.selectedFilter.isEmpty())
            dialog.selectNameFilter(request.selectedFilter);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (!request.places.isEmpty())
            addPlaces(dialog, request.places);
        FileAnswer answer;
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            answer.accepted = true;
            answer.path = dialog.selectedFiles().constFirst();
            answer.selectedFilter = dialog.selectedNameFilter();
        }
        return answer;
    }

    static void addPlaces(QFileDialog &dialog, const QStringList &places)
    {
        // setSidebarUrls replaces the whole list, so it is built from the present entries, with
        // new places added behind them. A place already there is not added twice.
        QList<QUrl> urls = dialog.sidebarUrls();
        for (const QString &place : places) {
            const QUrl url = QUrl::fromLocalFile(place);
            if (!urls.contains(url))
                urls << url;
        }
        dialog.setSidebarUrls(urls);
    }
};

QtProvider qtProvider;
// Never null: it starts at the Qt provider, and setProvider puts that back when given nullptr. The
// provider function relies on this when it dereferences the pointer.
Provider *current = &qtProvider;

} // namespace

Provider &provider()
{
    return *current;
}

void setProvider(Provider *p)
{
    current = p ? p : &qtProvider;
}

void error(QWidget *parent, const QString &text)
{
    provider().message(parent, {QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok});
}

QMessageBox::StandardButton confirm(QWidget *parent, const QString &text,
                                    QMessageBox::StandardButtons buttons, const QObject *topic)
{
    Message question(QMessageBox::Question, QStringLiteral("Confirm"), text, buttons);
    question.topic = topic;
    return provider().message(parent, question);
}

void withdraw(const QObject *topic)
{
    // Messages without a topic carry a null one, so a null topic names no particular question and
    // is not passed on.
    if (topic)
        provider().withdraw(topic);
}

void notice(QWidget *parent, const QString &text)
{
    provider().message(parent, {QMessageBox::Information, appTitle(), text, QMessageBox::Ok});
}

QString displayText(const QString &text)
{
    QString shown = text;
    // The pair must go first: if single returns were replaced before it, "a\r\nb" would end up
    // with two line breaks instead of one.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

} // namespace Dialogs
