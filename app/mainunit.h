#pragma once

#include "editorhost.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTableWidget;
class QToolBar;
class TEditForm;

// The MDI frame: holds the document windows, the shared status bar and the hidden keyword table,
// and carries out New, Open, Exit, Contents and About.
class TMainForm : public QMainWindow, public EditorHost
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Creates a document window (an MDI child); it becomes the active one.
    TEditForm *createEditor() override;
    QList<TEditForm *> editors() const;
    TEditForm *activeEditor() const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QString statusText(int panel) const;
    QList<QMenu *> shownMenus() const;
    // The toolbar of a watched run: shown while the active window has a session.
    QToolBar *sessionBar() const { return m_sessionBar; }
    // A word about recovery files in the status line (one that could not be written, say).
    void showRecoveryNote(const QString &text);

    // EditorHost
    bool isUntitled() const override { return FUntitled; }
    void setUntitled(bool untitled) override { FUntitled = untitled; }
    void setStatusText(int panel, const QString &text) override;
    void New1Click() override;
    void Open1Click() override;
    void Exit1Click() override;
    void Contents1Click() override;
    void About1Click() override;
    void tileChildren() override;
    void cascadeChildren() override;
    TEditForm *createOwnedEditor(TEditForm *owner) override;
    QString gpssPath() const override { return GpssPath; }
    QWidget *mainWindow() override { return this; }
    QTableWidget *HlpGrid() const override { return m_hlpGrid; }
    void startRun(TEditForm *model) override;
    void startExperiment(TEditForm *model) override;
    ModelSession *startSession(TEditForm *model) override;
    QString functionStatement(QWidget *parent) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void fitFrameTo(const QRect &frame);
    void readConfiguration();
    void createMenus();
    void mergeMenus();
    void showSessionBar();
    void CloseAllChildren();
    QMdiSubWindow *addEditor(TEditForm *editor);
    QPoint freeCorner(const QMdiSubWindow *placed) const;

    QMdiArea *m_mdi;
    QLabel *m_panels[3] = {};
    QLabel *m_recoveryNote;
    QTableWidget *m_hlpGrid;
    QMenu *File1 = nullptr;
    QMenu *Help1 = nullptr;
    QToolBar *m_sessionBar = nullptr;
    bool FUntitled = false;
    QString GpssPath;
    // Where the start-up places the window's frame, until the window manager has framed it.
    QRect m_startFrame;
    QMargins m_fittedMargins;
    // The Open dialog's memory for the whole run: last file and filter chosen.
    QString m_openPath;
    QString m_openFilter;
};
