#include "scripteddialogs.h"

#include <QTest>

namespace {
const char *kindName(ScriptedDialogs::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::Message:
        return "message box";
    case ScriptedDialogs::Kind::OpenFile:
        return "open dialog";
    case ScriptedDialogs::Kind::SaveFile:
        return "save dialog";
    case ScriptedDialogs::Kind::Folder:
        return "folder dialog";
    case ScriptedDialogs::Kind::Print:
        return "print dialog";
    case ScriptedDialogs::Kind::PrinterSetup:
        return "printer setup dialog";
    case ScriptedDialogs::Kind::Number:
        return "number question";
    }
    return "?";
}
} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setProvider(this);
}
ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setProvider(nullptr);
    // A script left with answers nobody asked for is a test that checked less than it meant to.
    if (!m_steps.isEmpty() && QTest::runningTest() && !QTest::currentTestFailed()) {
        QStringList missing;
        for (const Step &s : std::as_const(m_steps))
            missing << QStringLiteral("expected %1 \"%2\" never came")
                           .arg(QLatin1String(kindName(s.kind)), s.text);
        QTest::qFail(qPrintable(missing.join(QLatin1String("; "))), __FILE__, __LINE__);
    }
}

void ScriptedDialogs::fail(const QString &problem)
{
    m_failures << problem;
    if (QTest::runningTest())
        QTest::qFail(qPrintable(QStringLiteral("scripted dialogs: ") + problem), __FILE__, __LINE__);
}

ScriptedDialogs &ScriptedDialogs::message(const QString &text, QMessageBox::StandardButton answer)
{
    m_steps.append({Kind::Message, text, answer, {}, false, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::openFile(const QString &path)
{
    m_steps.append({Kind::OpenFile, path, QMessageBox::NoButton, {}, !path.isEmpty(), {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::saveFile(const QString &path)
{
    m_steps.append({Kind::SaveFile, path, QMessageBox::NoButton, {}, !path.isEmpty(), {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::folder(const QString &path)
{
    m_steps.append({Kind::Folder, path, QMessageBox::NoButton, {}, !path.isEmpty(), {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::print(std::function<bool(QPrinter *)> answer)
{
    m_steps.append({Kind::Print, {}, QMessageBox::NoButton, std::move(answer), false, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::printerSetup(bool accepted)
{
    m_steps.append({Kind::PrinterSetup, {}, QMessageBox::NoButton, {}, accepted, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::number(const QString &label, std::optional<int> value)
{
    m_steps.append(
        {Kind::Number, label, QMessageBox::NoButton, {}, value.has_value(), {}, value.value_or(0)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::during(std::function<void()> action)
{
    if (!m_steps.isEmpty())
        m_steps.last().during = std::move(action);
    return *this;
}

QString ScriptedDialogs::problems() const
{
    QStringList all = m_failures;
    for (const Step &s : m_steps)
        all << QStringLiteral("expected %1 \"%2\" never came").arg(QLatin1String(kindName(s.kind)), s.text);
    return all.join(QLatin1String("; "));
}

bool ScriptedDialogs::take(Kind kind, Step &step, const QString &what)
{
    if (m_steps.isEmpty()) {
        fail(QStringLiteral("unexpected %1 \"%2\"").arg(QLatin1String(kindName(kind)), what));
        return false;
    }
    step = m_steps.takeFirst();
    if (step.kind != kind) {
        fail(QStringLiteral("expected %1, got %2 \"%3\"")
                 .arg(QLatin1String(kindName(step.kind)), QLatin1String(kindName(kind)), what));
        return false;
    }
    if (step.during)
        step.during();
    return true;
}

QMessageBox::StandardButton ScriptedDialogs::message(QWidget *, const Dialogs::Message &message)
{
    const qsizetype seen = m_seen.size();
    m_seen.append({Kind::Message, message, {}, {}});
    Step step;
    m_open.append({seen, message.topic});
    const bool taken = take(Kind::Message, step, message.text);
    m_open.removeIf([seen](const auto &open) { return open.first == seen; });
    if (!taken)
        return QMessageBox::Cancel;
    if (!step.text.isEmpty() && step.text != message.text) {
        fail(QStringLiteral("expected message \"%1\", got \"%2\"").arg(step.text, message.text));
    }
    return m_seen.at(seen).withdrawn ? QMessageBox::NoButton : step.button;
}

void ScriptedDialogs::withdraw(const QObject *topic)
{
    for (const auto &[seen, openTopic] : std::as_const(m_open)) {
        if (openTopic == topic)
            m_seen[seen].withdrawn = true;
    }
}

Dialogs::FileAnswer ScriptedDialogs::openFile(QWidget *, const Dialogs::FileRequest &request)
{
    m_seen.append({Kind::OpenFile, {}, request, {}});
    Step step;
    if (!take(Kind::OpenFile, step, request.title) || !step.accepted)
        return {};
    return {true, step.text, request.selectedFilter};
}

Dialogs::FileAnswer ScriptedDialogs::saveFile(QWidget *, const Dialogs::FileRequest &request)
{
    m_seen.append({Kind::SaveFile, {}, request, {}});
    Step step;
    if (!take(Kind::SaveFile, step, request.title) || !step.accepted)
        return {};
    return {true, step.text, request.selectedFilter};
}

Dialogs::FileAnswer ScriptedDialogs::chooseFolder(QWidget *, const Dialogs::FileRequest &request)
{
    m_seen.append({Kind::Folder, {}, request, {}});
    Step step;
    if (!take(Kind::Folder, step, request.title) || !step.accepted)
        return {};
    return {true, step.text, QString()};
}

bool ScriptedDialogs::print(QWidget *, QPrinter *printer)
{
    m_seen.append({Kind::Print, {}, {}, {}});
    Step step;
    if (!take(Kind::Print, step, QString()))
        return false;
    return step.printAnswer ? step.printAnswer(printer) : false;
}

bool ScriptedDialogs::printerSetup(QWidget *, QPrinter *)
{
    m_seen.append({Kind::PrinterSetup, {}, {}, {}});
    Step step;
    if (!take(Kind::PrinterSetup, step, QString()))
        return false;
    return step.accepted;
}

Dialogs::NumberAnswer ScriptedDialogs::number(QWidget *, const Dialogs::NumberRequest &request)
{
    m_seen.append({Kind::Number, {}, {}, request});
    Step step;
    if (!take(Kind::Number, step, request.label))
        return {};
    if (step.text != request.label) {
        fail(QStringLiteral("expected number question \"%1\", got \"%2\"").arg(step.text, request.label));
        return {};
    }
    if (!step.accepted)
        return {};
    if (step.value < request.minimum || step.value > request.maximum) {
        fail(QStringLiteral("number %1 outside the question's range %2..%3")
                 .arg(step.value)
                 .arg(request.minimum)
                 .arg(request.maximum));
        return {};
    }
    return {true, step.value};
}
