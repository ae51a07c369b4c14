#include "dialogs.h"

#include "apptitle.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>

namespace Dialogs {
namespace {

class QtProvider final : public Provider
{
public:
    QMessageBox::StandardButton message(QWidget *parent, const Message &m) override
    {
        QMessageBox box(m.icon, m.caption, displayText(m.text), m.buttons, parent);
        return QMessageBox::StandardButton(box.exec());
    }

    FileAnswer openFile(QWidget *parent, const FileRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    }

    FileAnswer saveFile(QWidget *parent, const FileRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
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

private:
    static FileAnswer run(QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode fileMode)
    {
        QFileDialog dialog(parent, request.title, request.directory, request.filter);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(fileMode);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.selectedFilter.isEmpty())
            dialog.selectNameFilter(request.selectedFilter);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        FileAnswer answer;
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            answer.accepted = true;
            answer.path = dialog.selectedFiles().constFirst();
            answer.selectedFilter = dialog.selectedNameFilter();
        }
        return answer;
    }
};

QtProvider qtProvider;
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
                                    QMessageBox::StandardButtons buttons)
{
    return provider().message(parent, {QMessageBox::Question, QStringLiteral("Confirm"), text, buttons});
}

void notice(QWidget *parent, const QString &text)
{
    provider().message(parent, {QMessageBox::Information, appTitle(), text, QMessageBox::Ok});
}

QString displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

} // namespace Dialogs
