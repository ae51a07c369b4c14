#pragma once

#include "searchsession.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class Document;
class DocumentRecovery;
class EditorHost;
class FindDialog;
class QAction;
class QMdiSubWindow;
class QMenu;
class ReplaceDialog;
class RichEdit;
class SearchDialog;
class SessionControl;

// A document window: one GPSS model (editable, can be run) or one report (read-only). The window
// shows its Document and carries out the commands of its menus.
class TEditForm : public QWidget
{
    Q_OBJECT
public:
    // Every command of the window; the menus and the pop-up menu only arrange them.
    struct Actions
    {
        QAction *New1 = nullptr;
        QAction *Open1 = nullptr;
        QAction *Close1 = nullptr;
        QAction *Save1 = nullptr;
        QAction *SaveAs1 = nullptr;
        QAction *Print1 = nullptr;
        QAction *PrintSetup1 = nullptr;
        QAction *Exit1 = nullptr;
        QAction *Undo1 = nullptr;
        QAction *Cut1 = nullptr;
        QAction *Copy1 = nullptr;
        QAction *Paste1 = nullptr;
        QAction *SelAll = nullptr;
        QAction *Find1 = nullptr;
        QAction *Replace1 = nullptr;
        QAction *Functions = nullptr;
        QAction *Highlight1 = nullptr;
        QAction *NextError1 = nullptr;
        QAction *Charts1 = nullptr;
        QAction *Start1 = nullptr;
        QAction *Experiment1 = nullptr;
        QAction *Tile1 = nullptr;
        QAction *Cascade1 = nullptr;
        QAction *Contents1 = nullptr;
        QAction *About1 = nullptr;
        // The pop-up menu's own items.
        QAction *PpMnuHelp = nullptr;
        QAction *PpDesign = nullptr;
        QAction *PpmnuCut = nullptr;
        QAction *PpMnuCopy = nullptr;
        QAction *PpMnuIns = nullptr;
        QAction *PpFind = nullptr;
        QAction *PpReplace = nullptr;
    };

    explicit TEditForm(EditorHost *host, QWidget *parent = nullptr);
    ~TEditForm() override;

    // Loads a file; the extension ".gps" (any letter case) makes a model, anything else a report.
    // caption defaults to the path. Throws AppError "Cannot open file <path>"; the window then keeps
    // the caption and mode of path with its text as it was.
    void LoadFile(const QString &path, const QString &caption = QString());

    // Opens a text recovered after a crash as Open would open path (an empty path: as New), the
    // document modified and the caret at caret.
    void RestoreText(const QString &path, const QString &text, int caret);
    DocumentRecovery *recovery() const { return m_recovery; }

    // The window's menus, in the order of the menu bar while this window is active.
    QList<QMenu *> menus() const;
    const Actions &actions() const { return m_actions; }
    // The watched run's commands and stop points.
    SessionControl *sessionControl() const { return m_sessionControl; }
    // The watched run this window serves: its own, or in a run's report window its model's; null
    // when none goes on.
    SessionControl *watchedSession() const;

    // Asks whether the window may close (a modified document offers to save); true to close.
    bool FormCloseQuery();

    Document *document() const { return m_document; }
    RichEdit *REdit() const { return m_edit; }
    QString fileName() const;
    bool isUntitled() const;
    bool isModelMode() const;
    bool isModified() const;

    // Report windows opened from this one; they go when it goes.
    void adopt(QMdiSubWindow *owned);

    // A report window's run: the model window it came from and the results file the run left; its
    // Document keeps them.
    void setRunSource(TEditForm *model, const QString &resultsFile);

    // Opens a new read-only window owned by this model window, showing the report at fullPath (a
    // run's, the results file beside it) under caption; throws AppError when the file can't be read
    // (the window stays, empty).
    // withResults false: a report that is no run's (an experiment's summary), with no charts.
    void openReport(const QString &fullPath, const QString &caption, bool withResults = true);

    // Puts the caret at the start of 1-based line (the last one when the text is shorter) and shows it.
    void ShowLine(int line);

    // Commands, public so that the main window and tests reach them as a user would.
    void Save1Click();
    void SaveAs1Click();
    void Close1Click();
    void Print1Click();
    void PrintSetup1Click();
    void Undo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelAllClick();
    void Edit1Click();
    void Find1Click();
    void Replace1Click();
    void FunctionsClick();
    void Highlight1Click();
    void NextError1Click();
    void Charts1Click();
    // A double-click on a report's error line leads to that line of the model; true when it did.
    bool REditDblClick(const QPoint &position);
    void Start1Click();
    void Experiment1Click();
    void Tile1Click();
    void Cascade1Click();
    void PpMnuHelpClick();

    // The window's Find and Replace dialogs, made at their first use.
    FindDialog *findDialog() const { return FindDlg; }
    ReplaceDialog *replaceDialog() const { return ReplaceDlg; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void SetModelMode(bool isModel);
    // Read-only with the caret kept, or the editor's full editing.
    void setEditable(bool editable);
    void SaveDocument();
    void ClearStatus();
    void CaretLineCol(int &line, int &column) const;
    void showCaret();
    void REditChange();
    void showModified(bool modified);
    void editShortcut(int standardKey);
    void showPopup(const QPoint &position);
    void FormClose();
    void showSearchDialog(SearchDialog *dialog);
    void FindDlgFind();
    void ReplaceDlgFind();
    void ReplaceDlgReplace();
    void SearchNext(SearchDialog *dialog);
    void searchEnded(SearchDialog *dialog);
    void ReplaceAll();
    void select(qsizetype index, qsizetype length);
    int editorPosition(int documentPosition) const;
    void goToModelLine(int line);
    // The report window opened last from this model window and still open.
    TEditForm *lastReport() const;
    void sessionActiveChanged(bool active);

    EditorHost *m_host;
    RichEdit *m_edit;
    Document *m_document;
    DocumentRecovery *m_recovery;
    Actions m_actions;
    SessionControl *m_sessionControl = nullptr;
    // The user agreed to close the window while its session ran: it goes once the session has ended.
    bool m_closeAfterSession = false;
    // The Save dialog's memory: the file name chosen last in this window.
    QString m_lastSaveName = QStringLiteral("noname");
    QList<QPointer<QMdiSubWindow>> m_owned;

    // Find and replace, shared by both dialogs.
    SearchSession m_search;
    FindDialog *FindDlg = nullptr;
    ReplaceDialog *ReplaceDlg = nullptr;

    QMenu *File1 = nullptr;
    QMenu *Edit1 = nullptr;
    QMenu *Objects = nullptr;
    QMenu *Design1 = nullptr;
    QMenu *Window1 = nullptr;
    QMenu *Help1 = nullptr;
    QMenu *PpMnu = nullptr;
};
