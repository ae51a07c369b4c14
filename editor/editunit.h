#pragma once

#include "runtarget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class EditorHost;
class QAction;
class QMdiSubWindow;
class QMenu;
class RichEdit;

// A document window: one GPSS model (editable, can be run) or one report (read-only).
class TEditForm : public QWidget, private RunTarget
{
    Q_OBJECT
public:
    explicit TEditForm(EditorHost *host, QWidget *parent = nullptr);
    ~TEditForm() override;

    // Loads a file; the extension ".gps" (any letter case) makes a model, anything else a report.
    // caption defaults to the path. Throws AppError "Cannot open file <path>".
    void LoadFile(const QString &path, const QString &caption = QString());

    // The window's menus, in the order of the menu bar while this window is active.
    QList<QMenu *> menus() const;

    // Asks whether the window may close (a modified document offers to save); true to close.
    bool FormCloseQuery();

    RichEdit *REdit() const { return m_edit; }
    QString fileName() const { return FFileName; }
    bool isUntitled() const { return FUntitled; }
    bool isModelMode() const { return m_modelMode; }
    bool isModified() const;

    // Report windows opened from this one; they go when it goes.
    void adopt(QMdiSubWindow *owned);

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
    void Start1Click();
    void Tile1Click();
    void Cascade1Click();
    void PpMnuHelpClick();

    QAction *action(const QString &objectName) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void SetModelMode(bool isModel);
    void SaveDocument();
    void ClearStatus();
    void CaretLineCol(int &line, int &column) const;
    void showCaret();
    void REditChange();
    void editShortcut(int standardKey);
    void showPopup(const QPoint &position);
    void FormClose();

    // RunTarget
    QString documentName() const override { return FFileName; }
    QString modelText() const override;
    void openReport(const QString &fullPath, const QString &caption) override;
    void tile() override { Tile1Click(); }
    QWidget *window() override { return this; }

    EditorHost *m_host;
    RichEdit *m_edit;
    QString FFileName;
    bool FUntitled = false; // no file of its own yet: Save asks for a name
    bool FLoading = false;
    bool m_modelMode = true;
    QString m_lastSaveName = QStringLiteral("noname");
    QList<QPointer<QMdiSubWindow>> m_owned;

    QMenu *File1 = nullptr;
    QMenu *Edit1 = nullptr;
    QMenu *Objects = nullptr;
    QMenu *Design1 = nullptr;
    QMenu *Window1 = nullptr;
    QMenu *Help1 = nullptr;
    QMenu *PpMnu = nullptr;
    QAction *Undo1 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *SelAll = nullptr;
    QAction *Start1 = nullptr;
    QAction *PpDesign = nullptr;
    QAction *PpmnuCut = nullptr;
    QAction *PpMnuCopy = nullptr;
    QAction *PpMnuIns = nullptr;
};
