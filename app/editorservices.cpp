#include "editorservices.h"

#include "document.h"
#include "editunit.h"
#include "experimentrun.h"
#include "funcunit.h"
#include "gpssrun.h"
#include "livesession.h"
#include "runtarget.h"
#include "sessionend.h"
#include "statement.h"

#include <QPointer>

namespace EditorServices {
namespace {

// A model window as the run sees it.
class ModelWindow : public RunTarget
{
public:
    explicit ModelWindow(TEditForm *editor) : m_editor(editor) {}

    QString documentName() const override { return m_editor->fileName(); }
    QString modelText() const override { return m_editor->document()->text(); }
    void openReport(const QString &fullPath, const QString &caption) override
    {
        m_editor->openReport(fullPath, caption);
    }
    void openSummary(const QString &fullPath, const QString &caption) override
    {
        m_editor->openReport(fullPath, caption, false);
    }
    void tile() override { m_editor->Tile1Click(); }
    QWidget *window() override { return m_editor; }

private:
    TEditForm *m_editor;
};

} // namespace

void startRun(TEditForm *model, const QString &gpssPath, QWidget *mainWindow)
{
    ModelWindow target(model);
    StartRun(target, gpssPath, mainWindow);
}

void startExperiment(TEditForm *model, const QString &gpssPath, QWidget *mainWindow)
{
    ModelWindow target(model);
    StartExperiment(target, gpssPath, mainWindow);
}

ModelSession *startSession(TEditForm *model, const QString &gpssPath, QWidget *mainWindow)
{
    // The model window owns its session, so it outlives the end's handler.
    auto offerReport = [model, gpssPath, mainWindow = QPointer<QWidget>(mainWindow)](
                           const SessionClient &client, bool aborted) {
        ModelWindow target(model);
        EndSession(target, gpssPath, client, aborted, mainWindow);
    };
    auto *session = new LiveSession(model, model->fileName(), model->document()->text(), gpssPath,
                                    std::move(offerReport));
    if (session->started())
        return session;
    delete session;
    return nullptr;
}

QString functionStatement(QWidget *parent)
{
    TFuncForm wizard(parent);
    wizard.exec();
    if (wizard.header().isEmpty())
        return QString();
    return FunctionStatement::documentText(wizard.header(), wizard.body());
}

} // namespace EditorServices
