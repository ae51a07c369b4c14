#include "mainunit.h"

#include "aboutunit.h"
#include "cascadelayout.h"
#include "commandcaptions.h"
#include "dialogs.h"
#include "editorservices.h"
#include "editunit.h"
#include "errorguard.h"
#include "gpssexamples.h"
#include "helpgrid.h"
#include "helplocation.h"
#include "helpviewer.h"
#include "recoveryservice.h"
#include "resources.h"
#include "sessioncontrol.h"
#include "settingsstore.h"
#include "vpathunit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace {
const QString kOpenFilter = QStringLiteral("Модели (*.gps);;Отчеты (*.rpt)");

// The width a status panel needs to show text whole, its frame and a little air included.
int panelWidthFor(const QLabel *panel, const QString &text)
{
    const int air = panel->fontMetrics().horizontalAdvance(u' ');
    return panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() + 2 * air;
}
} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_hlpGrid(new QTableWidget(110, 2, this))
{
    initZelvarResources();
    setWindowTitle(QStringLiteral("Zelvar"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelvar.png")));
    resize(510, 406);
    setCentralWidget(m_mdi);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The design widths, widened to what the panels usually show in the font in use.
    const int widths[3] = {55, 75, 50};
    const QString usual[3] = {QStringLiteral("9999: 999"), QStringLiteral("Изменён"), QString()};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("MainStBarPanel%1").arg(i));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setFixedWidth(std::max(widths[i], panelWidthFor(m_panels[i], usual[i])));
        statusBar()->addWidget(m_panels[i]);
    }
    statusBar()->setObjectName(QStringLiteral("MainStBar"));
    m_recoveryNote = new QLabel(this);
    m_recoveryNote->setObjectName(QStringLiteral("RecoveryNote"));
    statusBar()->addWidget(m_recoveryNote, 1);
    if (RecoveryService *recovery = RecoveryService::current()) {
        // Said once, not for every write that fails; the documents themselves are not touched.
        connect(&recovery->writer(), &RecoveryWriter::failed, this, [this](const QString &message) {
            showRecoveryNote(QStringLiteral("Несохранённый текст не записан: %1").arg(message));
        });
        connect(&recovery->writer(), &RecoveryWriter::recovered, this, [this] { showRecoveryNote({}); });
    }

    m_hlpGrid->setObjectName(QStringLiteral("HlpGrid"));
    m_hlpGrid->hide();
    m_hlpGrid->setFocusPolicy(Qt::NoFocus);

    createMenus();
    // The commands of a watched run, for the active window while it has one.
    m_sessionBar = addToolBar(QStringLiteral("Наблюдение"));
    m_sessionBar->setObjectName(QStringLiteral("SessionBar"));
    m_sessionBar->setMovable(false);
    m_sessionBar->hide();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { mergeMenus(); });
    mergeMenus();

    ErrorGuard::run([this] { FormCreate(); });
}

// The MDI area outlives the menu bar's layout while the window is torn down.
TMainForm::~TMainForm()
{
    disconnect(m_mdi, nullptr, this, nullptr);
}

void TMainForm::createMenus()
{
    auto add = [this](QMenu *menu, const char *name, const QString &caption, QKeySequence shortcut,
                      void (TMainForm::*handler)()) {
        auto *act = menu->addAction(caption);
        act->setObjectName(QLatin1String(name));
        act->setShortcut(shortcut);
        connect(act, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
    };
    File1 = new QMenu(CommandCaptions::fileMenu(), this);
    File1->setObjectName(QStringLiteral("File1"));
    add(File1, "New1", CommandCaptions::newFile(), QKeySequence(Qt::CTRL | Qt::Key_N), &TMainForm::New1Click);
    add(File1, "Open1", CommandCaptions::open(), QKeySequence(Qt::CTRL | Qt::Key_O), &TMainForm::Open1Click);
    File1->addSeparator()->setObjectName(QStringLiteral("N2"));
    // Alt+F4 closes the program here; in a document window it closes that window.
    add(File1, "Exit1", CommandCaptions::exit(), QKeySequence(Qt::ALT | Qt::Key_F4), &TMainForm::Exit1Click);
    Help1 = new QMenu(CommandCaptions::helpMenu(), this);
    Help1->setObjectName(QStringLiteral("Help1"));
    add(Help1, "Contents1", CommandCaptions::contents(), {}, &TMainForm::Contents1Click);
    add(Help1, "About1", CommandCaptions::about(), {}, &TMainForm::About1Click);
}

// The active document window's menus stand in the bar in place of the main window's own File and Help.
void TMainForm::mergeMenus()
{
    const QList<QMenu *> wanted = shownMenus();
    QList<QMenu *> current;
    for (QAction *a : menuBar()->actions())
        current << a->menu();
    if (current != wanted) {
        menuBar()->clear();
        for (QMenu *menu : wanted)
            menuBar()->addMenu(menu);
    }
    showSessionBar();
}

// The bar serves the run of the active window, also while it is one of that run's model's reports.
void TMainForm::showSessionBar()
{
    TEditForm *editor = activeEditor();
    SessionControl *watched = editor ? editor->watchedSession() : nullptr;
    if (watched && m_sessionBar->actions() != watched->toolBarActions()) {
        m_sessionBar->clear();
        m_sessionBar->addActions(watched->toolBarActions());
    }
    m_sessionBar->setVisible(watched != nullptr);
}

QList<QMenu *> TMainForm::shownMenus() const
{
    if (TEditForm *editor = activeEditor())
        return editor->menus();
    return {File1, Help1};
}

void TMainForm::FormCreate()
{
    readConfiguration();
    // The whole primary screen less a margin, centred on it: that is the frame's place, title bar and
    // borders included, so it is fitted again once the window manager has framed the window.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_startFrame = QRect(screen.x() + 10, screen.y() + 15, screen.width() - 20, screen.height() - 30);
    fitFrameTo(m_startFrame);
    FUntitled = true;
    setStatusText(1, QString());
    FillHelpGrid(*m_hlpGrid);
}

void TMainForm::readConfiguration()
{
    SettingsStore store;
    ResolveGpssPath(store, this, GpssPath);
    const HelpLocation help =
        LocateHelpFile(store.readString(QStringLiteral("ZVHelpDir")), QCoreApplication::applicationDirPath());
    Help::setHelpFile(help.file);
    Help::setMissingHelpFile(help.missing);
}

void TMainForm::fitFrameTo(const QRect &frame)
{
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(frame.marginsRemoved(margins));
}

bool TMainForm::event(QEvent *event)
{
    // The frame's size is known only once the window is on the screen (and may come later still).
    const QEvent::Type type = event->type();
    const bool placed = type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize ||
                        type == QEvent::WindowActivate || type == QEvent::UpdateRequest;
    if (m_startFrame.isValid() && placed && windowHandle() && windowHandle()->isExposed()) {
        const QMargins margins = windowHandle()->frameMargins();
        if (margins != m_fittedMargins) {
            m_fittedMargins = margins;
            fitFrameTo(m_startFrame);
        }
        if (!margins.isNull())
            m_startFrame = QRect(); // framed and fitted: from now on the user places the window
    }
    return QMainWindow::event(event);
}

QString TMainForm::statusText(int panel) const
{
    return m_panels[panel]->text();
}

void TMainForm::showRecoveryNote(const QString &text)
{
    m_recoveryNote->setText(text);
}

void TMainForm::setStatusText(int panel, const QString &text)
{
    QLabel *label = m_panels[panel];
    label->setText(text);
    // A longer text widens its panel for good: no digit is ever cut off, and the bar doesn't jitter.
    const int needed = panelWidthFor(label, text);
    if (needed > label->width())
        label->setFixedWidth(needed);
}

QMdiSubWindow *TMainForm::addEditor(TEditForm *editor)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    // Ctrl+W is the window's own Close (with its questions); the frame's menu keeps its Ctrl+F4. With
    // two frames offering Ctrl+W, it would close none.
    if (QMenu *frameMenu = sub->systemMenu()) {
        for (QAction *action : frameMenu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                action->setShortcuts(keys);
        }
    }
    connect(editor->sessionControl(), &SessionControl::activeChanged, this, [this] { showSessionBar(); });
    sub->show();
    // The window's outer size, frame and title included; the text control's size hint must not win.
    sub->setGeometry(QRect(freeCorner(sub), QSize(478, 291)));
    m_mdi->setActiveSubWindow(sub);
    editor->setFocus();
    mergeMenus();
    return sub;
}

// The top left corner of the client area, or, where a window kept from before stands, a title bar's
// height further down and right: a window kept after New or Open is never hidden behind the new one.
QPoint TMainForm::freeCorner(const QMdiSubWindow *placed) const
{
    // The height of a window's title bar and top edge: where its text begins.
    const int step = std::max(placed->widget() ? placed->widget()->geometry().top() : 0,
                              style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, placed));
    QPoint corner(0, 0);
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    auto taken = [&] {
        return std::any_of(windows.cbegin(), windows.cend(), [&](const QMdiSubWindow *w) {
            return w != placed && w->isVisible() && !w->isMinimized() && w->pos() == corner;
        });
    };
    while (taken())
        corner += QPoint(step, step);
    return corner;
}

TEditForm *TMainForm::createEditor()
{
    auto *editor = new TEditForm(this);
    addEditor(editor);
    return editor;
}

TEditForm *TMainForm::createOwnedEditor(TEditForm *owner)
{
    auto *editor = new TEditForm(this);
    owner->adopt(addEditor(editor));
    return editor;
}

void TMainForm::startRun(TEditForm *model)
{
    EditorServices::startRun(model, GpssPath, this);
}

void TMainForm::startExperiment(TEditForm *model)
{
    EditorServices::startExperiment(model, GpssPath, this);
}

ModelSession *TMainForm::startSession(TEditForm *model)
{
    return EditorServices::startSession(model, GpssPath, this);
}

QString TMainForm::functionStatement(QWidget *parent)
{
    return EditorServices::functionStatement(parent);
}

QList<TEditForm *> TMainForm::editors() const
{
    QList<TEditForm *> list;
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder)) {
        if (auto *editor = qobject_cast<TEditForm *>(sub->widget()))
            list.prepend(editor); // most recently active first
    }
    return list;
}

TEditForm *TMainForm::activeEditor() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<TEditForm *>(sub->widget()) : nullptr;
}

void TMainForm::CloseAllChildren()
{
    QList<QPointer<TEditForm>> list;
    for (TEditForm *editor : editors())
        list << editor;
    for (const QPointer<TEditForm> &editor : list) {
        if (editor)
            editor->Close1Click();
    }
}

void TMainForm::New1Click()
{
    CloseAllChildren();
    FUntitled = true;
    createEditor();
}

void TMainForm::Open1Click()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Открыть файл GPSS...");
    request.filter = kOpenFilter;
    request.selectedFilter = m_openFilter;
    if (!m_openPath.isEmpty()) {
        request.directory = QFileInfo(m_openPath).absolutePath();
        request.fileName = QFileInfo(m_openPath).fileName();
    }
    // The examples are one click away in the sidebar; the dialog still starts where it always does.
    const QString examples = GpssExamplesFolder(GpssPath);
    if (!examples.isEmpty())
        request.places << examples;
    const Dialogs::FileAnswer answer = Dialogs::provider().openFile(this, request);
    if (!answer.accepted)
        return;
    m_openPath = answer.path;
    m_openFilter = answer.selectedFilter;
    CloseAllChildren();
    FUntitled = false;
    TEditForm *editor = createEditor();
    try {
        editor->LoadFile(answer.path);
    } catch (...) {
        // No window for a file it can't show: its Save would write an empty text over the file.
        editor->Close1Click();
        throw;
    }
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::Contents1Click()
{
    Help::showFinder(this);
}

void TMainForm::About1Click()
{
    TAbBox box(this);
    box.exec();
}

// Tiles the windows one above the other, each the full width of the client area, the heights shared
// out (the topmost window first). Minimized windows stay where they are.
void TMainForm::tileChildren()
{
    QList<QMdiSubWindow *> windows;
    const QList<QMdiSubWindow *> stacking = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        if ((*it)->isVisible() && !(*it)->isMinimized())
            windows << *it;
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const auto count = int(windows.size());
    int top = area.top();
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow *window = windows.at(i);
        if (window->isMaximized())
            window->showNormal();
        const int bottom = area.top() + area.height() * (i + 1) / count;
        window->setGeometry(area.left(), top, area.width(), bottom - top);
        top = bottom;
    }
}
// Overlaps the windows from the back one to the topmost, each offset by a title bar, all of one size
// that stays readable however many there are (cascadeLayout). Minimized windows stay where they are.
void TMainForm::cascadeChildren()
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    }
    if (windows.isEmpty())
        return;
    const int step =
        m_mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.constFirst()) +
        m_mdi->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, windows.constFirst());
    const QList<QRect> places = cascadeLayout(m_mdi->viewport()->rect(), int(windows.size()), step);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows.at(i)->isMaximized())
            windows.at(i)->showNormal();
        windows.at(i)->setGeometry(places.at(i));
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Every document window is asked in turn; the first refusal stops the shutdown.
    for (TEditForm *editor : editors()) {
        bool agreed = false;
        if (!ErrorGuard::run([&] { agreed = editor->FormCloseQuery(); }) || !agreed) {
            event->ignore();
            return;
        }
    }
    event->accept();
    qApp->quit();
}
