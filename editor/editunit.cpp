#include "editunit.h"

#include "apperror.h"
#include "dialogs.h"
#include "editorhost.h"
#include "errorguard.h"
#include "gpssrun.h"
#include "helpviewer.h"
#include "pathparts.h"
#include "richedit.h"
#include "textfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString kNoName = QStringLiteral("noname.gps");
const QString kModified = QStringLiteral("Изменён");

// The printer is one for the whole program, as Printer Setup chooses it for every window.
QPrinter &sharedPrinter()
{
    static QPrinter printer;
    return printer;
}

} // namespace

TEditForm::TEditForm(EditorHost *host, QWidget *parent)
    : QWidget(parent), m_host(host), m_edit(new RichEdit(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    resize(478, 291);
    setFocusProxy(m_edit);

    createActions();
    createMenus();

    m_edit->editShortcut = [this](QKeySequence::StandardKey key) {
        ErrorGuard::run([&] { editShortcut(key); });
    };
    connect(m_edit, &QPlainTextEdit::textChanged, this, guarded([this] { REditChange(); }));
    connect(m_edit, &RichEdit::keyUp, this, guarded([this] { showCaret(); }));
    connect(m_edit, &RichEdit::mouseDown, this, guarded([this] { showCaret(); }));
    connect(m_edit, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint &pos) { showPopup(pos); }));

    // A window made while the main window's flag is clear gets its name from LoadFile.
    setWindowTitle(kNoName);
    if (m_host->isUntitled())
        FFileName = kNoName;
    FUntitled = true;
    m_host->setStatusText(0, QStringLiteral(" 1: 1"));
}

TEditForm::~TEditForm()
{
    for (const QPointer<QMdiSubWindow> &owned : std::as_const(m_owned)) {
        if (owned)
            owned->deleteLater();
    }
}

void TEditForm::createActions()
{
    // Every command of the window; the menus below only arrange them.
    struct ActionEntry
    {
        const char *name;
        QString caption;
        QKeySequence shortcut;
        std::function<void()> handler;
    };
    const ActionEntry entries[] = {
        {"New1", QStringLiteral("&Новый"), QKeySequence(Qt::CTRL | Qt::Key_N),
         [this] { m_host->New1Click(); }},
        {"Open1", QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O),
         [this] { m_host->Open1Click(); }},
        {"Close1", QStringLiteral("&Закрыть"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { Close1Click(); }},
        {"Save1", QStringLiteral("&Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save1Click(); }},
        {"SaveAs1", QStringLiteral("Сохранить &как..."), {}, [this] { SaveAs1Click(); }},
        {"Print1", QStringLiteral("&Печать..."), QKeySequence(Qt::CTRL | Qt::Key_P),
         [this] { Print1Click(); }},
        {"PrintSetup1", QStringLiteral("Настройка пе&чати..."), {}, [this] { PrintSetup1Click(); }},
        {"Exit1", QStringLiteral("В&ыход"), {}, [this] { m_host->Exit1Click(); }},
        {"Undo1", QStringLiteral("&Отменить"), QKeySequence(Qt::CTRL | Qt::Key_Z),
         [this] { editShortcut(QKeySequence::Undo); }},
        {"Cut1", QStringLiteral("&Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X),
         [this] { editShortcut(QKeySequence::Cut); }},
        {"Copy1", QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C),
         [this] { editShortcut(QKeySequence::Copy); }},
        {"Paste1", QStringLiteral("Вст&авить"), QKeySequence(Qt::CTRL | Qt::Key_V),
         [this] { editShortcut(QKeySequence::Paste); }},
        {"SelAll", QStringLiteral("В&ыделить всё"), QKeySequence(Qt::CTRL | Qt::Key_A),
         [this] { editShortcut(QKeySequence::SelectAll); }},
        {"Find1", QStringLiteral("&Найти..."), {}, [] {}},
        {"Replace1", QStringLiteral("&Заменить..."), {}, [] {}},
        {"Functions", QStringLiteral("&Мастер функций..."), {}, [] {}},
        {"Start1", QStringLiteral("&Старт"), QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { Start1Click(); }},
        {"Tile1", QStringLiteral("&Мозаика"), {}, [this] { Tile1Click(); }},
        {"Cascade1", QStringLiteral("&Каскад"), {}, [this] { Cascade1Click(); }},
        {"Contents1", QStringLiteral("&Содержание"), {}, [this] { m_host->Contents1Click(); }},
        {"About1", QStringLiteral("&О программе..."), {}, [this] { m_host->About1Click(); }},
        // The pop-up menu's own items.
        {"PpMnuHelp", QStringLiteral("&Поиск справки..."), QKeySequence(Qt::Key_F1),
         [this] { PpMnuHelpClick(); }},
        {"PpDesign", QStringLiteral("&Моделирование"), {}, [this] { Start1Click(); }},
        {"PpmnuCut", QStringLiteral("&Вырезать"), {}, [this] { Cut1Click(); }},
        {"PpMnuCopy", QStringLiteral("&Копировать"), {}, [this] { Copy1Click(); }},
        {"PpMnuIns", QStringLiteral("Вст&авить"), {}, [this] { Paste1Click(); }},
        {"PpFind", QStringLiteral("&Найти..."), {}, [] {}},
        {"PpReplace", QStringLiteral("&Заменить..."), {}, [] {}},
    };
    for (const ActionEntry &entry : entries) {
        auto *act = new QAction(entry.caption, this);
        act->setObjectName(QLatin1String(entry.name));
        act->setShortcut(entry.shortcut);
        connect(act, &QAction::triggered, this, guarded([handler = entry.handler] { handler(); }));
    }
    Undo1 = action(QStringLiteral("Undo1"));
    Cut1 = action(QStringLiteral("Cut1"));
    Copy1 = action(QStringLiteral("Copy1"));
    Paste1 = action(QStringLiteral("Paste1"));
    SelAll = action(QStringLiteral("SelAll"));
    Start1 = action(QStringLiteral("Start1"));
    PpDesign = action(QStringLiteral("PpDesign"));
    PpmnuCut = action(QStringLiteral("PpmnuCut"));
    PpMnuCopy = action(QStringLiteral("PpMnuCopy"));
    PpMnuIns = action(QStringLiteral("PpMnuIns"));
    // F1 belongs to the text control, the only place the pop-up menu serves.
    m_edit->addAction(action(QStringLiteral("PpMnuHelp")));
    action(QStringLiteral("PpMnuHelp"))->setShortcutContext(Qt::WidgetShortcut);
}

QAction *TEditForm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

void TEditForm::createMenus()
{
    auto menu = [this](const char *name, const QString &title, const QStringList &items) {
        auto *m = new QMenu(title, this);
        m->setObjectName(QLatin1String(name));
        for (const QString &item : items) {
            if (item == u'-')
                m->addSeparator();
            else
                m->addAction(action(item));
        }
        return m;
    };
    File1 = menu("File1", QStringLiteral("&Файл"),
                 {QStringLiteral("New1"), QStringLiteral("Open1"), QStringLiteral("Close1"),
                  QStringLiteral("Save1"), QStringLiteral("SaveAs1"), QStringLiteral("-"),
                  QStringLiteral("Print1"), QStringLiteral("PrintSetup1"), QStringLiteral("-"),
                  QStringLiteral("Exit1")});
    Edit1 = menu("Edit1", QStringLiteral("&Правка"),
                 {QStringLiteral("Undo1"), QStringLiteral("-"), QStringLiteral("Cut1"),
                  QStringLiteral("Copy1"), QStringLiteral("Paste1"), QStringLiteral("SelAll"),
                  QStringLiteral("-"), QStringLiteral("Find1"), QStringLiteral("Replace1")});
    Objects = menu("Objects", QStringLiteral("Объе&кты"), {QStringLiteral("Functions")});
    Design1 = menu("Design1", QStringLiteral("&Моделирование"), {QStringLiteral("Start1")});
    Window1 = menu("Window1", QStringLiteral("&Окно"), {QStringLiteral("Tile1"), QStringLiteral("Cascade1")});
    Help1 = menu("Help1", QStringLiteral("&?"), {QStringLiteral("Contents1"), QStringLiteral("About1")});
    PpMnu = menu("PpMnu", QString(),
                 {QStringLiteral("PpMnuHelp"), QStringLiteral("-"), QStringLiteral("PpDesign"),
                  QStringLiteral("-"), QStringLiteral("PpmnuCut"), QStringLiteral("PpMnuCopy"),
                  QStringLiteral("PpMnuIns"), QStringLiteral("-"), QStringLiteral("PpFind"),
                  QStringLiteral("PpReplace")});
    connect(Edit1, &QMenu::aboutToShow, this, guarded([this] { Edit1Click(); }));
    connect(PpMnu, &QMenu::aboutToShow, this, guarded([this] { Edit1Click(); }));
}

QList<QMenu *> TEditForm::menus() const
{
    return {File1, Edit1, Objects, Design1, Window1, Help1};
}

bool TEditForm::isModified() const
{
    return m_edit->document()->isModified();
}

void TEditForm::adopt(QMdiSubWindow *owned)
{
    m_owned.append(owned);
}

void TEditForm::LoadFile(const QString &path, const QString &caption)
{
    FLoading = true;
    FFileName = path;
    setWindowTitle(caption.isEmpty() ? path : caption);
    SetModelMode(PathParts::extension(path).toLower() == QLatin1String(".gps"));
    const QString text = TextFile::read(path);
    m_edit->setPlainText(text);
    // Loading raises its own change notifications; none of them is an edit.
    FLoading = false;
    FUntitled = false;
    m_edit->document()->setModified(false);
}

void TEditForm::SetModelMode(bool isModel)
{
    m_modelMode = isModel;
    m_edit->setReadOnly(!isModel);
    // Read-only still shows the caret, so the caret position keeps its meaning.
    m_edit->setTextInteractionFlags(isModel ? Qt::TextEditorInteraction
                                            : Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Design1->setEnabled(isModel);
    Start1->setEnabled(isModel);
    PpDesign->setEnabled(isModel);
}

void TEditForm::Save1Click()
{
    if (FUntitled)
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
    FFileName = answer.path;
    m_host->setUntitled(false);
    FUntitled = false;
    SaveDocument();
}

void TEditForm::SaveDocument()
{
    // The flag and the marker change only once the file is safely written.
    TextFile::write(FFileName, m_edit->rawText());
    m_edit->document()->setModified(false);
    m_host->setStatusText(1, QString());
}

bool TEditForm::FormCloseQuery()
{
    if (!isModified())
        return true;
    const auto answer = Dialogs::confirm(this,
                                         QStringLiteral("Файл ") + PathParts::filePart(FFileName) +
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
    bool canClose = false;
    if (!ErrorGuard::run([&] { canClose = FormCloseQuery(); }))
        canClose = false;
    if (!canClose) {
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
    Paste1->setEnabled(clip && clip->hasText());
    PpMnuIns->setEnabled(Paste1->isEnabled());
    const bool selection = m_edit->textCursor().hasSelection();
    Cut1->setEnabled(selection);
    PpmnuCut->setEnabled(selection);
    Copy1->setEnabled(selection);
    PpMnuCopy->setEnabled(selection);
    Undo1->setEnabled(m_edit->document()->isUndoAvailable());
}

// The editing shortcuts refresh the Edit menu first, and a disabled item's key does nothing.
void TEditForm::editShortcut(int standardKey)
{
    Edit1Click();
    switch (standardKey) {
    case QKeySequence::Undo:
        if (Undo1->isEnabled())
            Undo1Click();
        break;
    case QKeySequence::Cut:
        if (Cut1->isEnabled())
            Cut1Click();
        break;
    case QKeySequence::Copy:
        if (Copy1->isEnabled())
            Copy1Click();
        break;
    case QKeySequence::Paste:
        if (Paste1->isEnabled())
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

void TEditForm::REditChange()
{
    if (!FLoading)
        m_host->setStatusText(1, kModified);
    FLoading = false;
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
}

void TEditForm::Start1Click()
{
    // The shortcut reaches here only in model mode; the menu items are disabled otherwise.
    if (!m_modelMode)
        return;
    StartRun(*this, m_host->gpssPath(), m_host->mainWindow());
}

void TEditForm::Tile1Click()
{
    m_host->tileChildren();
}
void TEditForm::Cascade1Click()
{
    m_host->cascadeChildren();
}

void TEditForm::PpMnuHelpClick()
{
    Help::showFinder(m_host->mainWindow());
}

QString TEditForm::modelText() const
{
    return m_edit->rawText();
}

void TEditForm::openReport(const QString &fullPath, const QString &caption)
{
    TEditForm *report = m_host->createOwnedEditor(this);
    report->LoadFile(fullPath, caption);
}
