#pragma once

#include "editorhost.h"
#include "editorservices.h"
#include "editunit.h"
#include "helpgrid.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTableWidget>

// A main window stand-in for editor tests: an MDI area and the status panels, with a record of the
// main window's commands that the editor forwards.
class FakeHost : public EditorHost
{
public:
    FakeHost()
    {
        area.resize(800, 600);
        area.show();
        FillHelpGrid(grid);
    }
    // Windows go without being asked, as when the main window has agreed to close.
    ~FakeHost() override { qDeleteAll(area.subWindowList()); }

    TEditForm *create()
    {
        auto *editor = new TEditForm(this);
        QMdiSubWindow *sub = area.addSubWindow(editor);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area.setActiveSubWindow(sub);
        return editor;
    }

    bool isUntitled() const override { return untitled; }
    void setUntitled(bool value) override { untitled = value; }
    void setStatusText(int panel, const QString &text) override { panels[panel] = text; }
    void New1Click() override { calls << QStringLiteral("New1Click"); }
    void Open1Click() override { calls << QStringLiteral("Open1Click"); }
    void Exit1Click() override { calls << QStringLiteral("Exit1Click"); }
    void Contents1Click() override { calls << QStringLiteral("Contents1Click"); }
    void About1Click() override { calls << QStringLiteral("About1Click"); }
    void tileChildren() override { calls << QStringLiteral("tile"); }
    void cascadeChildren() override { calls << QStringLiteral("cascade"); }
    TEditForm *createEditor() override { return create(); }
    TEditForm *createOwnedEditor(TEditForm *owner) override
    {
        TEditForm *editor = create();
        owner->adopt(qobject_cast<QMdiSubWindow *>(editor->parentWidget()));
        return editor;
    }
    QString gpssPath() const override { return gpss; }
    QWidget *mainWindow() override { return &area; }
    QTableWidget *HlpGrid() const override { return &grid; }
    // The main window's own run, experiment and wizard, over this host's window.
    void startRun(TEditForm *model) override { EditorServices::startRun(model, gpss, &area); }
    void startExperiment(TEditForm *model) override { EditorServices::startExperiment(model, gpss, &area); }
    ModelSession *startSession(TEditForm *model) override
    {
        return EditorServices::startSession(model, gpss, &area);
    }
    QString functionStatement(QWidget *parent) override { return EditorServices::functionStatement(parent); }

    QMdiArea area;
    bool untitled = true;
    QString panels[3];
    QStringList calls;
    QString gpss;
    mutable QTableWidget grid{kHelpGridRows, 2};
};
