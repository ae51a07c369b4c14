#pragma once

#include "dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A dialogs provider for tests: each expected dialog is queued with its answer. A dialog that comes
// when none is expected, or of another kind or text, fails the running test at once (so that a
// QTRY_ wait in progress stops instead of running into its timeout), is recorded, and is answered
// with Cancel. Expected dialogs that never came fail the test when the script goes, unless the test
// has already failed. Installs itself for its lifetime.
class ScriptedDialogs final : public Dialogs::Provider
{
public:
    enum class Kind
    {
        Message,
        OpenFile,
        SaveFile,
        Folder,
        Print,
        PrinterSetup,
        Number
    };

    struct Seen
    {
        Kind kind;
        Dialogs::Message message;      // for messages
        Dialogs::FileRequest request;  // for file dialogs
        Dialogs::NumberRequest number; // for number questions
        // The message was taken back while open (Dialogs::withdraw) and answered NoButton.
        bool withdrawn = false;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Expect a message box whose text is exactly text (empty: any text); answer with button.
    ScriptedDialogs &message(const QString &text, QMessageBox::StandardButton answer = QMessageBox::Ok);
    ScriptedDialogs &openFile(const QString &path); // empty path: cancelled
    ScriptedDialogs &saveFile(const QString &path); // empty path: cancelled
    ScriptedDialogs &folder(const QString &path);   // empty path: cancelled
    // The callback may set up the printer (for example a PDF file); returns the answer.
    ScriptedDialogs &print(std::function<bool(QPrinter *)> answer);
    ScriptedDialogs &printerSetup(bool accepted);
    // Expect a number question whose label is exactly label; answer with value, or cancel it when there is
    // none. A value the question's range does not allow fails the test.
    ScriptedDialogs &number(const QString &label, std::optional<int> value);
    // Runs an action while the next dialog is open (after it has been recorded). A message withdrawn
    // meanwhile answers NoButton instead of its scripted answer.
    ScriptedDialogs &during(std::function<void()> action);

    QList<Seen> seen() const { return m_seen; }
    QStringList failures() const { return m_failures; }
    bool allAnswered() const { return m_steps.isEmpty(); }
    // All expected dialogs came, and nothing else: the message for QVERIFY2, empty when fine.
    QString problems() const;

    QMessageBox::StandardButton message(QWidget *parent, const Dialogs::Message &message) override;
    Dialogs::FileAnswer openFile(QWidget *parent, const Dialogs::FileRequest &request) override;
    Dialogs::FileAnswer saveFile(QWidget *parent, const Dialogs::FileRequest &request) override;
    Dialogs::FileAnswer chooseFolder(QWidget *parent, const Dialogs::FileRequest &request) override;
    bool print(QWidget *parent, QPrinter *printer) override;
    bool printerSetup(QWidget *parent, QPrinter *printer) override;
    Dialogs::NumberAnswer number(QWidget *parent, const Dialogs::NumberRequest &request) override;
    void withdraw(const QObject *topic) override;

private:
    struct Step
    {
        Kind kind;
        QString text;
        QMessageBox::StandardButton button = QMessageBox::Cancel;
        std::function<bool(QPrinter *)> printAnswer;
        bool accepted = false;
        std::function<void()> during;
        int value = 0;
    };
    bool take(Kind kind, Step &step, const QString &what);
    void fail(const QString &problem);

    QList<Step> m_steps;
    QList<Seen> m_seen;
    QStringList m_failures;
    // The messages open now (inside their during actions), by index into m_seen, with their topics.
    QList<std::pair<qsizetype, const QObject *>> m_open;
};

// Compares dialogs seen so far, for QVERIFY2(ok, msg).
#define VERIFY_DIALOGS(d) QVERIFY2((d).problems().isEmpty(), qPrintable((d).problems()))
