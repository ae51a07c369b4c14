#pragma once

#include <QString>

class QTableWidget;
class QWidget;
class TEditForm;

// What an editor window needs of the main window that holds it.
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

    // A new editor window owned by owner: it is destroyed together with it.
    virtual TEditForm *createOwnedEditor(TEditForm *owner) = 0;

    // The GPSS directory, empty when none is configured.
    virtual QString gpssPath() const = 0;
    virtual QWidget *mainWindow() = 0;

    // The keyword table of keyword help.
    virtual QTableWidget *HlpGrid() const = 0;
};
