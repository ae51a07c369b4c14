#pragma once

#include <QString>

class ModelSession;
class QTableWidget;
class QWidget;
class TEditForm;

// What an editor window needs of the main window that holds it; app/ also gives it the run, the
// experiment and the function wizard this way.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // The main window's untitled flag: a window created while it is set is named "noname.gps".
    virtual bool isUntitled() const = 0;
    virtual void setUntitled(bool untitled) = 0;

    // Status panels: 0 the caret position, 1 the modified marker.
    virtual void setStatusText(int panel, const QString &text) = 0;

    // The main window's own commands, which the editor's items of the same names call.
    virtual void New1Click() = 0;
    virtual void Open1Click() = 0;
    virtual void Exit1Click() = 0;
    virtual void Contents1Click() = 0;
    virtual void About1Click() = 0;

    virtual void tileChildren() = 0;
    virtual void cascadeChildren() = 0;

    // A new editor window of its own, the active one.
    virtual TEditForm *createEditor() = 0;
    // A new editor window owned by owner: it is destroyed together with it.
    virtual TEditForm *createOwnedEditor(TEditForm *owner) = 0;

    // The GPSS directory, empty when none is configured.
    virtual QString gpssPath() const = 0;
    virtual QWidget *mainWindow() = 0;

    // The keyword table of keyword help.
    virtual QTableWidget *HlpGrid() const = 0;

    // The run of model's text through the simulator and the report program, whose report opens
    // owned by model (TEditForm::openReport).
    virtual void startRun(TEditForm *model) = 0;
    // Replications of model's text, summed up in a report window of its own.
    virtual void startExperiment(TEditForm *model) = 0;
    // A watched run of model's text, owned by model; null when it could not start (the user was told).
    virtual ModelSession *startSession(TEditForm *model) = 0;
    // The function wizard over parent: the FUNCTION statement to insert ('\n' between lines, ending
    // in one), empty when the user made none.
    virtual QString functionStatement(QWidget *parent) = 0;
};
