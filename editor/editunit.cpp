#include "editunit.h"

#include "apperror.h"
#include "apptitle.h"
#include "chartdata.h"
#include "chartwindow.h"
#include "commandaction.h"
#include "commandcaptions.h"
#include "dialogs.h"
#include "document.h"
#include "documentrecovery.h"
#include "documentreplace.h"
#include "editorhost.h"
#include "errorguard.h"
#include "errorlines.h"
#include "errornavigation.h"
#include "gpssnames.h"
#include "helpgrid.h"
#include "modelcolouring.h"
#include "pathparts.h"
#include "resultsfile.h"
#include "richedit.h"
#include "searchdialogs.h"
#include "sessioncontrol.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString kNoName = QStringLiteral("noname.gps");
const QString kModified = QStringLiteral("Изменён");
const QString kWatched = QStringLiteral("Идёт наблюдение: текст модели не изменяется");

// The printer is one for the whole program, as Printer Setup chooses it for every window.
QPrinter &sharedPrinter()
{
    static QPrinter printer;
    return printer;
}

} // namespace

TEditForm::TEditForm(EditorHost *host, QWidget *parent)
    : QWidget(parent), m_host(host), m_edit(new RichEdit(this)), m_document(new Document(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    resize(478, 291);
    setFocusProxy(m_edit);
    m_edit->setDocument(m_document->textDocument());
    // A document set from outside keeps its own default font; the text is shown in the control's.
    m_document->textDocument()->setDefaultFont(m_edit->font());

    m_recovery = new DocumentRecovery(
        m_document, [this] { return m_edit->textCursor().position(); }, this);

    createActions();
    createMenus();
    new ModelColouring(m_edit, m_document, m_actions.Highlight1, this);
    watchDoubleClicks(m_edit->viewport(), this, [this](const QPoint &pos) { return REditDblClick(pos); });

    m_edit->editShortcut = [this](QKeySequence::StandardKey key) {
        ErrorGuard::run([&] { editShortcut(key); });
    };
    connect(m_document, &Document::edited, this, guarded([this] { REditChange(); }));
    connect(m_document, &Document::modificationChanged, this,
            guarded([this](bool modified) { showModified(modified); }));
    connect(m_document, &Document::kindChanged, this,
            guarded([this](Document::Kind kind) { SetModelMode(kind == Document::Kind::Model); }));
    connect(m_edit, &RichEdit::keyUp, this, guarded([this] { showCaret(); }));
    connect(m_edit, &RichEdit::mouseDown, this, guarded([this] { showCaret(); }));
    connect(m_edit, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint &pos) { showPopup(pos); }));

    // A window made while the main window's flag is clear gets its name from LoadFile.
    setWindowTitle(kNoName);
    if (m_host->isUntitled())
        m_document->setFileName(kNoName);
    m_host->setStatusText(0, QStringLiteral(" 1: 1"));
}

TEditForm::~TEditForm()
{
    for (const QPointer<QMdiSubWindow> &owned : std::as_const(m_owned)) {
        if (owned)
            owned->deleteLater();
    }
    // The text control goes first: it must not outlive the document it shows.
    delete m_edit;
}

void TEditForm::createActions()
{
    auto make = [this](const char *name, const QString &caption, QKeySequence shortcut,
                       std::function<void()> handler) {
        return CommandAction::make(this, name, caption, shortcut, std::move(handler));
    };
    Actions &a = m_actions;
    a.New1 = make("New1", CommandCaptions::newFile(), QKeySequence(Qt::CTRL | Qt::Key_N),
                  [this] { m_host->New1Click(); });
    a.Open1 = make("Open1", CommandCaptions::open(), QKeySequence(Qt::CTRL | Qt::Key_O),
                   [this] { m_host->Open1Click(); });
    a.Close1 = make("Close1", QStringLiteral("&Закрыть"), QKeySequence(Qt::ALT | Qt::Key_F4),
                    [this] { Close1Click(); });
    // Desktops keep Alt+F4 for themselves and close the whole workbench with it.
    a.Close1->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    a.Save1 = make("Save1", QStringLiteral("&Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
                   [this] { Save1Click(); });
    a.SaveAs1 = make("SaveAs1", QStringLiteral("Сохранить &как..."), {}, [this] { SaveAs1Click(); });
    a.Print1 = make("Print1", QStringLiteral("&Печать..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                    [this] { Print1Click(); });
    a.PrintSetup1 =
        make("PrintSetup1", QStringLiteral("Настройка пе&чати..."), {}, [this] { PrintSetup1Click(); });
    a.Exit1 = make("Exit1", CommandCaptions::exit(), {}, [this] { m_host->Exit1Click(); });
    // The editing items go through the same path as their keys: the menu is refreshed first.
    a.Undo1 = make("Undo1", QStringLiteral("&Отменить"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                   [this] { editShortcut(QKeySequence::Undo); });
    a.Cut1 = make("Cut1", QStringLiteral("&Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X),
                  [this] { editShortcut(QKeySequence::Cut); });
    a.Copy1 = make("Copy1", QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C),
                   [this] { editShortcut(QKeySequence::Copy); });
    a.Paste1 = make("Paste1", QStringLiteral("Вст&авить"), QKeySequence(Qt::CTRL | Qt::Key_V),
                    [this] { editShortcut(QKeySequence::Paste); });
    a.SelAll = make("SelAll", QStringLiteral("В&ыделить всё"), QKeySequence(Qt::CTRL | Qt::Key_A),
                    [this] { editShortcut(QKeySequence::SelectAll); });
    a.Find1 = make("Find1", QStringLiteral("&Найти..."), {}, [this] { Find1Click(); });
    a.Replace1 = make("Replace1", QStringLiteral("&Заменить..."), {}, [this] { Replace1Click(); });
    a.Functions = make("Functions", QStringLiteral("&Мастер функций..."), {}, [this] { FunctionsClick(); });
    a.Highlight1 =
        make("Highlight1", QStringLiteral("&Подсветка синтаксиса"), {}, [this] { Highlight1Click(); });
    a.NextError1 = make("NextError1", QStringLiteral("Следующая &ошибка"), QKeySequence(Qt::Key_F4),
                        [this] { NextError1Click(); });
    a.Charts1 = make("Charts1", QStringLiteral("&Графики"), {}, [this] { Charts1Click(); });
    // A new window is a model; a report's load turns this on.
    a.Charts1->setEnabled(false);
    a.Start1 = make("Start1", QStringLiteral("&Старт"), QKeySequence(Qt::CTRL | Qt::Key_F9),
                    [this] { Start1Click(); });
    a.Experiment1 =
        make("Experiment1", QStringLiteral("&Эксперимент..."), {}, [this] { Experiment1Click(); });
    a.Tile1 = make("Tile1", QStringLiteral("&Мозаика"), {}, [this] { Tile1Click(); });
    a.Cascade1 = make("Cascade1", QStringLiteral("&Каскад"), {}, [this] { Cascade1Click(); });
    a.Contents1 = make("Contents1", CommandCaptions::contents(), {}, [this] { m_host->Contents1Click(); });
    a.About1 = make("About1", CommandCaptions::about(), {}, [this] { m_host->About1Click(); });
    a.PpMnuHelp = make("PpMnuHelp", QStringLiteral("&Поиск справки..."), QKeySequence(Qt::Key_F1),
                       [this] { PpMnuHelpClick(); });
    a.PpDesign = make("PpDesign", QStringLiteral("&Моделирование"), {}, [this] { Start1Click(); });
    a.PpmnuCut = make("PpmnuCut", QStringLiteral("&Вырезать"), {}, [this] { Cut1Click(); });
    a.PpMnuCopy = make("PpMnuCopy", QStringLiteral("&Копировать"), {}, [this] { Copy1Click(); });
    a.PpMnuIns = make("PpMnuIns", QStringLiteral("Вст&авить"), {}, [this] { Paste1Click(); });
    a.PpFind = make("PpFind", QStringLiteral("&Найти..."), {}, [this] { Find1Click(); });
    a.PpReplace = make("PpReplace", QStringLiteral("&Заменить..."), {}, [this] { Replace1Click(); });
    m_sessionControl = new SessionControl(
        this, m_document, [this] { return m_host->startSession(this); }, m_edit);
    connect(m_sessionControl, &SessionControl::activeChanged, this, &TEditForm::sessionActiveChanged);
    // F1 belongs to the text control, the only place the pop-up menu serves.
    m_edit->addAction(a.PpMnuHelp);
    a.PpMnuHelp->setShortcutContext(Qt::WidgetShortcut);
}

void TEditForm::createMenus()
{
    // nullptr stands for a separator.
    auto menu = [this](const char *name, const QString &title, std::initializer_list<QAction *> items) {
        auto *m = new QMenu(title, this);
        m->setObjectName(QLatin1String(name));
        for (QAction *item : items) {
            if (item)
                m->addAction(item);
            else
                m->addSeparator();
        }
        return m;
    };
    const Actions &a = m_actions;
    File1 = menu(
        "File1", CommandCaptions::fileMenu(),
        {a.New1, a.Open1, a.Close1, a.Save1, a.SaveAs1, nullptr, a.Print1, a.PrintSetup1, nullptr, a.Exit1});
    Edit1 = menu("Edit1", QStringLiteral("&Правка"),
                 {a.Undo1, nullptr, a.Cut1, a.Copy1, a.Paste1, a.SelAll, nullptr, a.Find1, a.Replace1});
    Objects = menu("Objects", QStringLiteral("Объе&кты"),
                   {a.Functions, nullptr, a.Highlight1, nullptr, a.NextError1, a.Charts1});
    const SessionControl::Actions &s = m_sessionControl->actions();
    Design1 = menu("Design1", QStringLiteral("&Моделирование"),
                   {a.Start1, a.Experiment1, nullptr, s.Watch1, s.Step1, s.StepN1, s.Continue1, s.Pause1,
                    s.Abort1, nullptr, s.StopPoint1});
    // The session's live views close the menu.
    Design1->addSeparator();
    Design1->addActions({s.ModelState1, s.Chart1});
    Window1 = menu("Window1", QStringLiteral("&Окно"), {a.Tile1, a.Cascade1});
    Help1 = menu("Help1", CommandCaptions::helpMenu(), {a.Contents1, a.About1});
    PpMnu = menu("PpMnu", QString(),
                 {a.PpMnuHelp, nullptr, a.PpDesign, nullptr, a.PpmnuCut, a.PpMnuCopy, a.PpMnuIns, nullptr,
                  a.PpFind, a.PpReplace});
    connect(Edit1, &QMenu::aboutToShow, this, guarded([this] { Edit1Click(); }));
    connect(PpMnu, &QMenu::aboutToShow, this, guarded([this] { Edit1Click(); }));
}

QList<QMenu *> TEditForm::menus() const
{
    return {File1, Edit1, Objects, Design1, Window1, Help1};
}

QString TEditForm::fileName() const
{
    return m_document->fileName();
}

bool TEditForm::isUntitled() const
{
    return m_document->isUntitled();
}

bool TEditForm::isModelMode() const
{
    return m_document->isModel();
}

bool TEditForm::isModified() const
{
    return m_document->isModified();
}

SessionControl *TEditForm::watchedSession() const
{
    if (m_sessionControl->isActive())
        return m_sessionControl;
    if (isModelMode())
        return nullptr;
    auto *model =
        qobject_cast<TEditForm *>(windowShowing(const_cast<TEditForm *>(this), m_document->model()));
    return model && model->m_sessionControl->isActive() ? model->m_sessionControl : nullptr;
}

void TEditForm::adopt(QMdiSubWindow *owned)
{
    m_owned.append(owned);
}

void TEditForm::LoadFile(const QString &path, const QString &caption)
{
    setWindowTitle(caption.isEmpty() ? path : caption);
    m_document->load(path);
    // A fresh text is shown from its start.
    m_edit->setTextCursor(QTextCursor(m_document->textDocument()));
}

void TEditForm::RestoreText(const QString &path, const QString &text, int caret)
{
    if (!path.isEmpty())
        setWindowTitle(path);
    m_document->restore(path, text);
    QTextCursor cursor(m_document->textDocument());
    cursor.setPosition(qBound(0, caret, m_document->textDocument()->characterCount() - 1));
    m_edit->setTextCursor(cursor);
}

void TEditForm::setEditable(bool editable)
{
    m_edit->setReadOnly(!editable);
    // Read-only keeps the caret and its keys (setReadOnly would leave the mouse alone), so the caret
    // position keeps its meaning: the status line's place, the line F5 marks.
    m_edit->setTextInteractionFlags(editable ? Qt::TextEditorInteraction
                                             : Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

void TEditForm::SetModelMode(bool isModel)
{
    setEditable(isModel);
    Design1->setEnabled(isModel);
    // Charts are offered only for a run's report, which has results to draw.
    m_actions.Charts1->setEnabled(!isModel && !m_document->resultsFileName().isEmpty());
    m_actions.Start1->setEnabled(isModel);
    m_actions.Experiment1->setEnabled(isModel);
    m_actions.PpDesign->setEnabled(isModel);
    // A report has no blocks to stop at; its F5 would stand in the way of the toolbar's, which serves
    // its model's run.
    m_sessionControl->actions().StopPoint1->setEnabled(isModel);
}

void TEditForm::Save1Click()
{
    if (m_document->isUntitled())
        SaveAs1Click();
    else
        SaveDocument();
}

void TEditForm::SaveAs1Click()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить файл GPSS...");
    request.filter = QStringLiteral("Модель (*.gps);;Отчет (*.rpt)");
    request.fileName = m_lastSaveName;
    request.defaultSuffix = QStringLiteral("gps");
    const Dialogs::FileAnswer answer = Dialogs::provider().saveFile(this, request);
    if (!answer.accepted)
        return;
    m_lastSaveName = PathParts::filePart(answer.path);
    setWindowTitle(answer.path);
    m_host->setUntitled(false);
    m_document->saveAs(answer.path);
}

void TEditForm::SaveDocument()
{
    // The flag, and with it the marker, clears only once the file is safely written.
    m_document->save();
    m_host->setStatusText(1, QString());
}

bool TEditForm::FormCloseQuery()
{
    // A watched run is interrupted only when the user says so.
    // The question goes, unanswered, if the run ends while it is open.
    if (m_sessionControl->isActive() && !m_closeAfterSession &&
        Dialogs::confirm(this,
                         QStringLiteral("Идёт наблюдение за моделью ") + PathParts::filePart(fileName()) +
                             QStringLiteral(".\rПрервать его и закрыть окно?"),
                         QMessageBox::Yes | QMessageBox::No, m_sessionControl->session()) != QMessageBox::Yes)
        return false;
    if (!isModified())
        return true;
    const auto answer = Dialogs::confirm(this,
                                         QStringLiteral("Файл ") + PathParts::filePart(fileName()) +
                                             QStringLiteral(" был изменен.\rСохранить?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        Save1Click();
        // A cancelled Save As, like a failed save, keeps the window and its text.
        if (isModified())
            return false;
        ClearStatus();
        return true;
    }
    if (answer == QMessageBox::No) {
        ClearStatus();
        return true;
    }
    return false;
}

void TEditForm::closeEvent(QCloseEvent *event)
{
    if (!m_closeAfterSession) {
        bool canClose = false;
        if (!ErrorGuard::run([&] { canClose = FormCloseQuery(); }))
            canClose = false;
        if (!canClose) {
            event->ignore();
            return;
        }
    }
    if (m_sessionControl->isActive()) {
        // The session ends without asking about a report of a window that is gone; then the window
        // goes (sessionActiveChanged).
        if (!m_closeAfterSession) {
            m_closeAfterSession = true;
            m_sessionControl->Abandon();
        }
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TEditForm::FormClose()
{
    ClearStatus();
}

void TEditForm::Close1Click()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TEditForm::ClearStatus()
{
    m_host->setStatusText(0, QString());
    m_host->setStatusText(1, QString());
}

void TEditForm::Print1Click()
{
    QPrinter &printer = sharedPrinter();
    if (!Dialogs::provider().print(this, &printer))
        return;
    printer.setDocName(QString());
    // The whole text, whatever range the dialog was left with.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    m_edit->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        throw AppError(QStringLiteral("Printer error"));
}

void TEditForm::PrintSetup1Click()
{
    Dialogs::provider().printerSetup(this, &sharedPrinter());
}

void TEditForm::Undo1Click()
{
    m_edit->undo();
}
void TEditForm::Cut1Click()
{
    m_edit->cut();
}
void TEditForm::Copy1Click()
{
    m_edit->copy();
}

void TEditForm::Paste1Click()
{
    m_edit->paste();
    showCaret();
}

void TEditForm::SelAllClick()
{
    m_edit->selectAll();
}

void TEditForm::Edit1Click()
{
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    m_actions.Paste1->setEnabled(clip && clip->hasText());
    m_actions.PpMnuIns->setEnabled(m_actions.Paste1->isEnabled());
    const bool selection = m_edit->textCursor().hasSelection();
    m_actions.Cut1->setEnabled(selection);
    m_actions.PpmnuCut->setEnabled(selection);
    m_actions.Copy1->setEnabled(selection);
    m_actions.PpMnuCopy->setEnabled(selection);
    // Undo works on the text whatever the control allows: a watched run's text must stay as it runs.
    m_actions.Undo1->setEnabled(m_edit->document()->isUndoAvailable() && !m_sessionControl->isActive());
}

// The editing shortcuts refresh the Edit menu first, and a disabled item's key does nothing.
void TEditForm::editShortcut(int standardKey)
{
    Edit1Click();
    switch (standardKey) {
    case QKeySequence::Undo:
        if (m_actions.Undo1->isEnabled())
            Undo1Click();
        break;
    case QKeySequence::Cut:
        if (m_actions.Cut1->isEnabled())
            Cut1Click();
        break;
    case QKeySequence::Copy:
        if (m_actions.Copy1->isEnabled())
            Copy1Click();
        break;
    case QKeySequence::Paste:
        if (m_actions.Paste1->isEnabled())
            Paste1Click();
        break;
    case QKeySequence::SelectAll:
        SelAllClick();
        break;
    default:
        break;
    }
}

void TEditForm::showPopup(const QPoint &position)
{
    PpMnu->exec(m_edit->viewport()->mapToGlobal(position));
}

// Every edit of a modified document shows the marker, also when another window blanked it meanwhile.
void TEditForm::REditChange()
{
    if (m_document->isModified())
        m_host->setStatusText(1, kModified);
}

// The marker follows the document's own flag: set by an edit, cleared by a load, a save, or an undo
// back to the saved text.
void TEditForm::showModified(bool modified)
{
    m_host->setStatusText(1, modified ? kModified : QString());
}

void TEditForm::CaretLineCol(int &line, int &column) const
{
    const QTextCursor cursor = m_edit->textCursor();
    const QTextBlock block = m_edit->document()->findBlock(cursor.selectionStart());
    line = block.blockNumber() + 1;
    column = cursor.selectionStart() - block.position() + 1;
}

void TEditForm::showCaret()
{
    int line = 0;
    int column = 0;
    CaretLineCol(line, column);
    m_host->setStatusText(0, QStringLiteral("%1: %2").arg(line).arg(column));
    // Another window may have written over the reason since: a key or a click here says it again.
    if (m_sessionControl->isActive())
        m_host->setStatusText(1, kWatched);
}

void TEditForm::Start1Click()
{
    // The shortcut reaches here only in model mode; the menu items are disabled otherwise.
    if (!m_document->isModel() || m_sessionControl->isActive())
        return;
    m_recovery->writeNow();
    m_host->startRun(this);
}

void TEditForm::Experiment1Click()
{
    if (!m_document->isModel() || m_sessionControl->isActive())
        return;
    m_recovery->writeNow();
    m_host->startExperiment(this);
}

void TEditForm::sessionActiveChanged(bool active)
{
    // The stop points and the counts must mean the text the session runs.
    setEditable(!active && m_document->isModel());
    m_actions.Start1->setEnabled(!active);
    m_actions.Experiment1->setEnabled(!active);
    m_actions.PpDesign->setEnabled(!active);
    // Commands that change the text past its read-only state.
    m_actions.Functions->setEnabled(!active);
    m_actions.Replace1->setEnabled(!active);
    m_actions.PpReplace->setEnabled(!active);
    if (active)
        m_host->setStatusText(1, kWatched);
    else
        showModified(isModified());
    // A close the user agreed to waited for the session's end.
    if (!active && m_closeAfterSession)
        QMetaObject::invokeMethod(this, &TEditForm::Close1Click, Qt::QueuedConnection);
}

void TEditForm::Tile1Click()
{
    m_host->tileChildren();
}
void TEditForm::Cascade1Click()
{
    m_host->cascadeChildren();
}

void TEditForm::Find1Click()
{
    if (!FindDlg) {
        FindDlg = new FindDialog(this);
        connect(FindDlg, &SearchDialog::findNext, this, guarded([this] { FindDlgFind(); }));
    }
    showSearchDialog(FindDlg);
}

void TEditForm::Replace1Click()
{
    if (!ReplaceDlg) {
        ReplaceDlg = new ReplaceDialog(this);
        connect(ReplaceDlg, &SearchDialog::findNext, this, guarded([this] { ReplaceDlgFind(); }));
        connect(ReplaceDlg, &ReplaceDialog::replace, this, guarded([this] { ReplaceDlgReplace(); }));
    }
    showSearchDialog(ReplaceDlg);
}

// Both commands start from the selection: it is what to find, and where.
void TEditForm::showSearchDialog(SearchDialog *dialog)
{
    if (m_document->textDocument()->isEmpty()) {
        Dialogs::provider().message(this, {QMessageBox::NoIcon, appTitle(),
                                           QStringLiteral("Документ не содержит текста!"), QMessageBox::Ok});
        return;
    }
    const QTextCursor cursor = m_edit->textCursor();
    m_search.begin(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'),
                   editorPosition(cursor.selectionStart()));
    // An open dialog goes on showing its own text, and that is what its next Find Next looks for.
    if (!dialog->isVisible())
        dialog->setFindText(m_search.FSearchText);
    dialog->present();
}

int TEditForm::editorPosition(int documentPosition) const
{
    return documentPosition + m_document->textDocument()->findBlock(documentPosition).blockNumber();
}

void TEditForm::FindDlgFind()
{
    m_search.take(FindDlg->findText());
    SearchNext(FindDlg);
}

void TEditForm::ReplaceDlgFind()
{
    m_search.take(ReplaceDlg->findText());
    SearchNext(ReplaceDlg);
}

void TEditForm::SearchNext(SearchDialog *dialog)
{
    const qsizetype match = m_search.next(m_document->text(), dialog->options());
    if (match < 0) {
        searchEnded(dialog);
        return;
    }
    // The match is shown in the editor while the keyboard stays in the dialog: a second Enter
    // there searches on instead of typing over the match.
    select(match, m_search.FSearchText.size());
}

void TEditForm::select(qsizetype index, qsizetype length)
{
    QTextCursor cursor(m_document->textDocument());
    cursor.setPosition(int(index));
    cursor.setPosition(int(index + length), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

void TEditForm::searchEnded(SearchDialog *dialog)
{
    m_search.ended(Dialogs::confirm(dialog,
                                    QStringLiteral("Просмотр текста закончен.\rНачать поиск с начала?"),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes);
}

void TEditForm::ReplaceDlgReplace()
{
    // A dialog opened before the session began may still be there.
    if (m_sessionControl->isActive()) {
        m_host->setStatusText(1, kWatched);
        return;
    }
    m_search.FSearchEnded = false;
    if (ReplaceDlg->isReplaceAll()) {
        ReplaceAll();
        m_search.FSearchEnded = false;
        return;
    }
    m_search.FReplaceOne = true;
    ReplaceDlgFind();
    if (m_search.FSearchEnded)
        return;
    // The match is selected; replacing it is one step for Undo.
    const QString replacement = ReplaceDlg->replaceText();
    QTextCursor cursor = m_edit->textCursor();
    const int start = editorPosition(cursor.selectionStart());
    cursor.beginEditBlock();
    cursor.insertText(replacement);
    cursor.endEditBlock();
    m_edit->setTextCursor(cursor);
    m_search.replaced(start, replacement);
}

// Every match from FSearchPos to the end, each replaced and never searched again, then the question
// at the end of the text. The matches are found in one pass over the text and replaced in one edit:
// one step for Undo and one repaint, however many there are.
void TEditForm::ReplaceAll()
{
    m_search.take(ReplaceDlg->findText());
    const QString replacement = ReplaceDlg->replaceText();
    const qsizetype found = m_search.FSearchText.size();
    const TextSearch::ReplaceAllPlan plan =
        m_search.replaceAll(m_document->text(), replacement, ReplaceDlg->options());
    if (!plan.matches.isEmpty()) {
        m_host->mainWindow()->activateWindow();
        replaceInDocument(m_document->textDocument(), plan.matches, found, replacement);
        // The caret stands after the last replacement, as if each had been typed over its match.
        const qsizetype last =
            plan.matches.constLast() + (plan.matches.size() - 1) * (replacement.size() - found);
        select(last + replacement.size(), 0);
    }
    searchEnded(ReplaceDlg);
}

void TEditForm::FunctionsClick()
{
    if (m_sessionControl->isActive())
        return;
    const QString statement = m_host->functionStatement(this);
    if (statement.isEmpty())
        return;
    // Inserted before the selection, which stays in the text, as one edit the user can undo.
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(cursor.selectionStart());
    m_document->insertText(cursor, statement);
    m_edit->setTextCursor(cursor);
}

// The item is checkable: by the time this runs it shows the new choice.
void TEditForm::Highlight1Click()
{
    const bool on = m_actions.Highlight1->isChecked();
    try {
        ModelColouring::setOn(on);
    } catch (...) {
        // Not stored: the item goes back to what the windows show.
        m_actions.Highlight1->setChecked(!on);
        throw;
    }
}

void TEditForm::Charts1Click()
{
    if (isModelMode())
        return;
    const QString problem = m_document->chartsProblem();
    if (!problem.isEmpty()) {
        Dialogs::error(this, problem);
        return;
    }
    const ResultsFile::Run run = ResultsFile::read(m_document->resultsFileName());
    if (run.problem != ResultsFile::Problem::None)
        throw AppError(run.problemText);
    const QList<ChartData::Section> sections = ChartData::sections(run);
    if (sections.isEmpty()) {
        Dialogs::notice(this, QStringLiteral("Прогон не дал ни одного отчёта: графиков нет."));
        return;
    }
    ChartWindow::showFor(this, sections, windowTitle(), m_document->modelFileName());
}

void TEditForm::PpMnuHelpClick()
{
    int line = 0;
    int column = 0;
    CaretLineCol(line, column);
    const QString text = m_edit->document()->findBlockByNumber(line - 1).text();
    ShowKeywordHelp(*m_host->HlpGrid(), text, column, m_host->mainWindow());
}

void TEditForm::openReport(const QString &fullPath, const QString &caption, bool withResults)
{
    TEditForm *report = m_host->createOwnedEditor(this);
    // The results file lies beside the report, in the folder of the run.
    report->setRunSource(this, withResults ? QFileInfo(fullPath).dir().filePath(GpssNames::resultsFile())
                                           : QString());
    report->LoadFile(fullPath, caption);
}

void TEditForm::setRunSource(TEditForm *model, const QString &resultsFile)
{
    m_document->setRunSource(model ? model->document() : nullptr, resultsFile);
}

void TEditForm::ShowLine(int line)
{
    QTextDocument *text = m_document->textDocument();
    QTextBlock block = text->findBlockByNumber(qMax(0, line - 1));
    if (!block.isValid())
        block = text->lastBlock();
    m_edit->setTextCursor(QTextCursor(block));
    m_edit->centerCursor();
    m_edit->setFocus();
    showCaret();
}

bool TEditForm::REditDblClick(const QPoint &position)
{
    if (isModelMode())
        return false;
    const QTextBlock block = m_edit->cursorForPosition(position).block();
    const int line = ErrorLines::modelLine(block.text());
    if (line <= 0)
        return false;
    // The report keeps its place on the error, so F4 goes on from there.
    m_edit->setTextCursor(QTextCursor(block));
    goToModelLine(line);
    return true;
}

void TEditForm::NextError1Click()
{
    // In a model window F4 goes on through the errors of its last report.
    if (isModelMode()) {
        if (TEditForm *report = lastReport())
            report->NextError1Click();
        return;
    }
    const int block =
        ErrorLines::nextErrorBlock(*m_document->textDocument(), m_edit->textCursor().blockNumber());
    if (block < 0)
        return;
    const QTextBlock found = m_document->textDocument()->findBlockByNumber(block);
    // The report keeps its place on the error, so the next F4 goes on from there.
    m_edit->setTextCursor(QTextCursor(found));
    goToModelLine(ErrorLines::modelLine(found.text()));
}

TEditForm *TEditForm::lastReport() const
{
    for (auto it = m_owned.crbegin(); it != m_owned.crend(); ++it) {
        if (*it) {
            if (auto *report = qobject_cast<TEditForm *>((*it)->widget()))
                return report;
        }
    }
    return nullptr;
}

void TEditForm::goToModelLine(int line)
{
    Document *model = m_document->model();
    if (!model) {
        model = findModel(this, m_document->modelFileName());
        if (!model) {
            if (m_document->modelFileName().isEmpty())
                return;
            TEditForm *editor = m_host->createEditor();
            editor->LoadFile(m_document->modelFileName());
            model = editor->document();
        }
        m_document->followModel(model);
    }
    auto *editor = qobject_cast<TEditForm *>(windowShowing(this, model));
    if (!editor)
        return;
    activateEditor(editor);
    editor->ShowLine(line);
}
