#pragma once

#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Every modal question of the workbench goes through here: message boxes, file dialogs and the print
// dialogs. The real provider shows Qt's dialogs; tests install a scripted one.
namespace Dialogs {

struct Message
{
    Message() = default;
    Message(QMessageBox::Icon icon, QString caption, QString text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok)
        : icon(icon), caption(std::move(caption)), text(std::move(text)), buttons(buttons)
    {}

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Captions of buttons that say more than their standard ones.
    QMap<QMessageBox::StandardButton, QString> buttonTexts;
    // What the question is about: withdraw(topic) takes it back while it is open, once it no longer
    // applies.
    const QObject *topic = nullptr;
};

struct FileRequest
{
    QString title;  // empty: the dialog's own default title
    QString filter; // Qt form: "Модели (*.gps);;Отчеты (*.rpt)"
    QString selectedFilter;
    QString directory; // empty: the platform's default folder
    QString fileName;  // proposed file name, no folder
    QString defaultSuffix;
    QStringList places; // folders offered in the dialog's sidebar, after the usual ones
};

struct FileAnswer
{
    bool accepted = false;
    QString path;
    QString selectedFilter;
};

// A whole number asked of the user, within minimum..maximum.
struct NumberRequest
{
    QString caption;
    QString label;
    int value = 1; // proposed
    int minimum = 1;
    int maximum = 1;
};

struct NumberAnswer
{
    bool accepted = false;
    int value = 0;
};

class Provider
{
public:
    virtual ~Provider() = default;
    virtual QMessageBox::StandardButton message(QWidget *parent, const Message &message) = 0;
    virtual FileAnswer openFile(QWidget *parent, const FileRequest &request) = 0;
    virtual FileAnswer saveFile(QWidget *parent, const FileRequest &request) = 0;
    // A folder, existing or made in the dialog (a new one typed into it is made); the request's filter
    // and file name are not used.
    virtual FileAnswer chooseFolder(QWidget *parent, const FileRequest &request) = 0;
    virtual bool print(QWidget *parent, QPrinter *printer) = 0;
    virtual bool printerSetup(QWidget *parent, QPrinter *printer) = 0;
    virtual NumberAnswer number(QWidget *parent, const NumberRequest &request) = 0;
    // Closes the open messages about topic; each then answers QMessageBox::NoButton.
    virtual void withdraw(const QObject *topic) = 0;
};

Provider &provider();
// Installs a provider (not owned); nullptr brings back Qt's dialogs.
void setProvider(Provider *provider);

// The message kinds of the workbench.
void error(QWidget *parent, const QString &text); // "Error", one OK button
QMessageBox::StandardButton confirm(QWidget *parent, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    const QObject *topic = nullptr); // "Confirm"
void notice(QWidget *parent, const QString &text);                   // captioned with the title

// Takes back the open questions about topic (see Message::topic).
void withdraw(const QObject *topic);

// Turns the "\r" line breaks of the workbench's texts into what a Qt label shows.
QString displayText(const QString &text);

} // namespace Dialogs
