/*
 * Builds and runs a three-page dialog that turns typed parameters into a statement header and
 * body. OK on the parameters page stores the point count and the interval, validates the fields
 * and moves on to the table page or the formula page. There the points are either typed by the
 * user or computed from two coefficients, and BuildStatement writes the result from the same table
 * model in both cases. Button presses go through connectButton, where m_modalResult decides
 * whether the dialog ends: a handler keeps it open by setting mrNone. The second pages rely on
 * FStart, FEnd and FPointCount as the first page's OK left them.
 */
#include "funcunit.h"

#include "dialogs.h"
#include "errorguard.h"
#include "helpviewer.h"
#include "numberfields.h"
#include "numbertext.h"
#include "pointgrid.h"
#include "points.h"
#include "pointtablemodel.h"
#include "statement.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The values are indices into FFNotbk, so they must follow the order in which the constructor
// creates the pages.
enum Page
{
    MatFunc = 0,
    Table = 1,
    MakeFuncs = 2
};

// Dynamic property that holds a control's help number. A control without it takes the number of
// its nearest parent that has one.
const char *const kHelpContext = "helpContext";

// Returns the widget it was given, so that creation and naming fit in one expression. The widgets
// start without a parent and get one when a layout or the stack takes them.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *fieldLabel(const QString &text, const char *name)
{
    auto *label = named(new QLabel(text), name);
    QFont font = label->font();
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    return label;
}

QFrame *loweredPanel(const char *name)
{
    auto *panel = named(new QFrame, name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

QPushButton *okButton(const char *name)
{
    auto *button = named(new QPushButton(QStringLiteral("OK")), name);
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogOkButton));
    return button;
}

QPushButton *abortButton(const char *name)
{
    auto *button = named(new QPushButton(QStringLiteral("Отмена")), name);
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogCancelButton));
    return button;
}

QPushButton *backButton(const char *name)
{
    auto *button = named(new QPushButton(QStringLiteral("Назад")), name);
    button->setIcon(button->style()->standardIcon(QStyle::SP_ArrowBack));
    return button;
}

// The stretch comes first and takes up the spare width, which pushes the buttons to the right edge
// in the order given.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace

// The order of the steps matters: the pages are added in Page order, the help filter needs all
// their controls to exist, the size hint needs the finished layouts, and FormCreate comes last
// because it sets controls on several pages and fires their signals.
TFuncForm::TFuncForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FuncForm"));
    setWindowTitle(QStringLiteral("Новая функция"));
    const QString point = QLocale().decimalPoint();
    // One character is kept, since the number routines take a single separator; a locale that
    // reports none gets a comma.
    m_separator = point.isEmpty() ? QChar(u',') : point.at(0);

    FFNotbk = named(new QStackedWidget(this), "FFNotbk");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFNotbk);
    createParametersPage();
    createTablePage();
    createFormulaPage();
    setHelpContexts();

    // Fixed border: the design size, or what the platform's fonts need.
    setFixedSize(sizeHint().expandedTo(QSize(371, 219)));
    // Centring uses rect(), so it has to follow setFixedSize, which gives the dialog its final
    // size.
    if (const QScreen *screen = (owner ? owner->screen() : QDialog::screen()))
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

TFuncForm::~TFuncForm() = default;

// Lays out the first page and connects its signals. The connections are made after the lists are
// filled, so filling them does not run the handlers; FormCreate sets the starting values later,
// with the handlers active.
void TFuncForm::createParametersPage()
{
    auto *page = named(new QWidget, "MatFunc");
    FFPanel = loweredPanel("FFPanel");

    FFNameLbl = fieldLabel(QStringLiteral("Имя"), "FFNameLbl");
    FFNameEdit = named(new QLineEdit, "FFNameEdit");
    FFWordLbl = named(new QLabel(QStringLiteral("FUNCTION")), "FFWordLbl");
    QFont wordFont = FFWordLbl->font();
    wordFont.setBold(true);
    wordFont.setPointSizeF(wordFont.pointSizeF() * 1.5);
    FFWordLbl->setFont(wordFont);

    FFArgLbl = fieldLabel(QStringLiteral("Аргумент"), "FFArgLbl");
    FFArgBox = named(new QComboBox, "FFArgBox");
    FFArgBox->setEditable(true);
    // Names may be typed freely, but they are not added to the list, which keeps RN as its one
    // entry.
    FFArgBox->setInsertPolicy(QComboBox::NoInsert);
    FFArgBox->addItem(QStringLiteral("RN"));
    FFjLbl = fieldLabel(QStringLiteral("Имя аргумента"), "FFjLbl");
    FFjEdit = named(new QLineEdit, "FFjEdit");

    FFGrBox = named(new QGroupBox(QStringLiteral("Тип аргумента")), "FFGrBox");
    FFArgInt = named(new QRadioButton(QStringLiteral("Целый")), "FFArgInt");
    FFArgFloat = named(new QRadioButton(QStringLiteral("Вещественный")), "FFArgFloat");
    auto *radios = new QVBoxLayout(FFGrBox);
    radios->addWidget(FFArgInt);
    radios->addWidget(FFArgFloat);

    FFTypeLbl = fieldLabel(QStringLiteral("Тип"), "FFTypeLbl");
    FFTypeBox = named(new QComboBox, "FFTypeBox");
    FFTypeBox->addItems({QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("L"), QStringLiteral("E"),
                         QStringLiteral("M")});
    FFVidLbl = fieldLabel(QStringLiteral("Вид функции"), "FFVidLbl");
    FFVidBox = named(new QComboBox, "FFVidBox");
    FFVidBox->addItems(
        {FunctionPoints::kExp, FunctionPoints::kLn, FunctionPoints::kPower, FunctionPoints::kTable});

    FFPointsLbl = fieldLabel(QStringLiteral("Число точек"), "FFPointsLbl");
    FFPointsSpin = named(new QSpinBox, "FFPointsSpin");
    // With at least two points the first and the last lie in different rows, and the point count
    // minus one, used for the span, is not zero.
    FFPointsSpin->setRange(2, PointTable::kMaxPoints);
    FFPointsSpin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    FFIntvalLbl = fieldLabel(QStringLiteral("Интервал:"), "FFIntvalLbl");
    FFIntStart = named(new QLineEdit, "FFIntStart");
    FF3pLbl = named(new QLabel(QStringLiteral("..")), "FF3pLbl");
    FFIntEnd = named(new QLineEdit, "FFIntEnd");
    FFStepLbl = fieldLabel(QStringLiteral("Шаг"), "FFStepLbl");
    FFStepSpEd = named(new QSpinBox, "FFStepSpEd");
    FFStepSpEd->setRange(1, 999999);
    FFStepSpEd->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    NumberFields::mark(FFIntStart);
    NumberFields::mark(FFIntEnd);

    auto *grid = new QGridLayout(FFPanel);
    grid->addWidget(FFNameLbl, 0, 0);
    grid->addWidget(FFNameEdit, 0, 1);
    grid->addWidget(FFWordLbl, 0, 2, 1, 4);
    grid->addWidget(FFArgLbl, 1, 0);
    grid->addWidget(FFArgBox, 1, 1);
    grid->addWidget(FFjLbl, 1, 2);
    grid->addWidget(FFjEdit, 1, 3, 1, 3);
    grid->addWidget(FFGrBox, 2, 0, 1, 6);
    grid->addWidget(FFTypeLbl, 3, 0);
    grid->addWidget(FFTypeBox, 3, 1);
    grid->addWidget(FFVidLbl, 3, 2);
    grid->addWidget(FFVidBox, 3, 3, 1, 3);
    grid->addWidget(FFPointsLbl, 4, 0);
    grid->addWidget(FFPointsSpin, 4, 1);
    grid->addWidget(FFIntvalLbl, 4, 2);
    grid->addWidget(FFIntStart, 4, 3);
    grid->addWidget(FF3pLbl, 4, 4);
    grid->addWidget(FFIntEnd, 4, 5);
    grid->addWidget(FFStepLbl, 5, 2);
    grid->addWidget(FFStepSpEd, 5, 3);

    FFBtnOk = okButton("FFBtnOk");
    FFBtnCancel = abortButton("FFBtnCancel");
    auto *column = new QVBoxLayout(page);
    column->addWidget(FFPanel);
    column->addLayout(buttonRow({FFBtnOk, FFBtnCancel}));
    FFNotbk->addWidget(page);

    setTabOrder(FFNameEdit, FFArgBox);
    setTabOrder(FFArgBox, FFjEdit);
    setTabOrder(FFjEdit, FFArgInt);
    setTabOrder(FFArgInt, FFArgFloat);
    setTabOrder(FFArgFloat, FFTypeBox);
    setTabOrder(FFTypeBox, FFVidBox);
    setTabOrder(FFVidBox, FFPointsSpin);
    setTabOrder(FFPointsSpin, FFIntStart);
    setTabOrder(FFIntStart, FFIntEnd);
    setTabOrder(FFIntEnd, FFStepSpEd);
    setTabOrder(FFStepSpEd, FFBtnOk);
    setTabOrder(FFBtnOk, FFBtnCancel);

    // Listens to the text and not to the index, so that RN counts whether it is picked from the
    // list or typed.
    connect(FFArgBox, &QComboBox::editTextChanged, this, guarded([this] { FFArgBoxChange(); }));
    // As one group, the radio buttons are one tab stop: the selected one.
    for (QRadioButton *radio : {FFArgInt, FFArgFloat}) {
        connect(radio, &QRadioButton::toggled, radio,
                [radio](bool on) { radio->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
        // Both buttons are still off here. FormCreate then checks FFArgFloat, and the connection
        // above makes that one the tab stop.
        radio->setFocusPolicy(Qt::ClickFocus);
    }
    // Choosing one button switches the other off, so toggled fires for both; the test for on lets
    // just the newly chosen type set up the fields.
    connect(FFArgInt, &QRadioButton::toggled, this, guarded([this](bool on) {
                if (on)
                    FFArgIntClick();
            }));
    connect(FFArgFloat, &QRadioButton::toggled, this, guarded([this](bool on) {
                if (on)
                    FFArgFloatClick();
            }));
    // The mrOk given here does not survive the handler: FFBtnOkClick ends with mrNone both on an
    // error and when it opens the next page, so this button does not close the dialog.
    connectButton(FFBtnOk, mrOk, &TFuncForm::FFBtnOkClick);
    connectButton(FFBtnCancel, mrAbort, &TFuncForm::FFBtnCancelClick);
}

// Lays out the page for typed points. The model belongs to the dialog and not to the grid, because
// formula results are stored in it too and BuildStatement reads it for both kinds of function.
void TFuncForm::createTablePage()
{
    auto *page = named(new QWidget, "Table");
    m_points = new PointTableModel(this);
    FFStrGrid = named(new PointGrid, "FFStrGrid");
    FFStrGrid->setModel(m_points);
    FFOKTable = okButton("FFOKTable");
    FFCancTable = abortButton("FFCancTable");
    FFBack = backButton("FFBack");
    auto *column = new QVBoxLayout(page);
    column->addWidget(FFStrGrid);
    column->addLayout(buttonRow({FFOKTable, FFCancTable, FFBack}));
    FFNotbk->addWidget(page);

    setTabOrder(FFStrGrid, FFOKTable);
    setTabOrder(FFOKTable, FFCancTable);
    setTabOrder(FFCancTable, FFBack);

    connectButton(FFOKTable, mrOk, &TFuncForm::FFOKTableClick);
    connectButton(FFCancTable, mrAbort, &TFuncForm::FFBtnCancelClick);
    // Going back passes mrNone, so the press ends with the dialog still open unless the handler
    // sets something else.
    connectButton(FFBack, mrNone, &TFuncForm::FFBackClick);
}

void TFuncForm::createFormulaPage()
{
    auto *page = named(new QWidget, "MakeFuncs");
    PanMFuncs = loweredPanel("PanMFuncs");
    CommView = fieldLabel(QStringLiteral("Общий вид функции: "), "CommView");
    FuncView = named(new QLabel(QStringLiteral("y=")), "FuncView");
    ALbl = fieldLabel(QStringLiteral("A="), "ALbl");
    AEdit = named(new QLineEdit, "AEdit");
    BLbl = fieldLabel(QStringLiteral("B="), "BLbl");
    BEdit = named(new QLineEdit, "BEdit");
    NumberFields::mark(AEdit);
    NumberFields::mark(BEdit);
    auto *grid = new QGridLayout(PanMFuncs);
    grid->addWidget(CommView, 0, 0, 1, 2);
    grid->addWidget(FuncView, 0, 2, 1, 2);
    grid->addWidget(ALbl, 1, 0);
    grid->addWidget(AEdit, 1, 1);
    grid->addWidget(BLbl, 1, 2);
    grid->addWidget(BEdit, 1, 3);
    grid->setRowStretch(2, 1);

    OkMFunc = okButton("OkMFunc");
    BackMFuncs = backButton("BackMFuncs");
    CancMFuncs = abortButton("CancMFuncs");
    auto *column = new QVBoxLayout(page);
    column->addWidget(PanMFuncs);
    column->addLayout(buttonRow({OkMFunc, BackMFuncs, CancMFuncs}));
    FFNotbk->addWidget(page);

    // Tab runs from the buttons to the coefficients on this page, although showPage puts the focus
    // in AEdit first.
    setTabOrder(OkMFunc, BackMFuncs);
    setTabOrder(BackMFuncs, CancMFuncs);
    setTabOrder(CancMFuncs, AEdit);
    setTabOrder(AEdit, BEdit);

    connectButton(OkMFunc, mrOk, &TFuncForm::OkMFuncClick);
    connectButton(BackMFuncs, mrNone, &TFuncForm::FFBackClick);
    // Without a handler the press goes straight to done with mrAbort.
    connectButton(CancMFuncs, mrAbort, nullptr);
}

// Needs all three pages to be in place: findChildren sees the controls that exist at this moment,
// and one added later would not get the event filter. Both ends of the interval share help number
// 210.
void TFuncForm::setHelpContexts()
{
    const std::pair<QWidget *, int> contexts[] = {
        {FFNameEdit, 200},   {FFArgBox, 201},   {FFjEdit, 208},  {FFTypeBox, 202},  {FFVidBox, 203},
        {FFPointsSpin, 209}, {FFIntStart, 210}, {FFIntEnd, 210}, {FFStepSpEd, 211},
    };
    for (const auto &[widget, context] : contexts)
        widget->setProperty(kHelpContext, context);
    // F1 and the title bar's help button reach whichever control is under them, inner parts of
    // combo boxes and spin edits included.
    for (QWidget *widget : findChildren<QWidget *>())
        widget->installEventFilter(this);
}

// The result is set before the handler runs, so the handler has the last word. For example, OK on
// the table page starts as mrOk; a row that is not a number makes FFOKTableClick set mrNone, and
// done is not called.
void TFuncForm::connectButton(QPushButton *button, ModalResult kind, void (TFuncForm::*handler)())
{
    connect(button, &QPushButton::clicked, this, [this, kind, handler] {
        m_modalResult = kind;
        if (handler && !ErrorGuard::run([&] { (this->*handler)(); }))
            m_modalResult = mrNone; // a failed command leaves the dialog open with everything typed
        if (m_modalResult != mrNone)
            done(m_modalResult);
    });
}

// QDialog sends the title bar's close here, past connectButton, so the result is recorded in
// m_modalResult as well, to agree with the code passed to done.
void TFuncForm::reject()
{
    m_modalResult = mrCancel;
    QDialog::done(mrCancel);
}

void TFuncForm::keyPressEvent(QKeyEvent *event)
{
    // No Cancel-kind button: Escape does not end the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // Enter goes on to the base class, which clicks the default button that showPage chose for the
    // current page.
    QDialog::keyPressEvent(event);
}

// Watches the controls inside the dialog, since a key press goes to the focused control first. F1
// and the help click are consumed even when no help number is found.
bool TFuncForm::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            ErrorGuard::run([&] { showContextHelp(widget); });
            return true;
        }
        break;
    }
    case QEvent::WhatsThis:
        ErrorGuard::run([&] { showContextHelp(widget); });
        return true;
    case QEvent::QueryWhatsThis:
        // The same walk up the parents as in showContextHelp, so the cursor offers help just where
        // a click would find a number.
        for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
            if (w->property(kHelpContext).isValid()) {
                event->accept();
                return true;
            }
        }
        event->ignore();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Climbs from the control to the dialog and takes the first help number it meets. The edit field
// inside FFPointsSpin has none of its own, so the walk reaches the spin box and shows 209 at its
// top left corner. Returns false when nothing is found.
bool TFuncForm::showContextHelp(QWidget *widget)
{
    for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        const QVariant context = w->property(kHelpContext);
        if (context.isValid()) {
            Help::showPopup(this, context.toInt(), w->mapToGlobal(QPoint(0, 0)));
            return true;
        }
    }
    return false;
}

// Switches the page first: the stack may move the focus by itself while doing so, and the explicit
// setFocus afterwards puts it on the control where typing should start.
void TFuncForm::showPage(int page)
{
    FFNotbk->setCurrentIndex(page);
    if (page == MakeFuncs)
        AEdit->setFocus();
    else if (page == Table)
        FFStrGrid->setFocus();
    else
        FFNameEdit->setFocus();
    // Enter presses the OK of the page on show. Cleared first: a button that became the default
    // by holding the focus would otherwise not be made the dialog's main default.
    QPushButton *pageOk = page == MatFunc ? FFBtnOk : page == Table ? FFOKTable : OkMFunc;
    pageOk->setDefault(false);
    pageOk->setDefault(true);
}

// Sets the starting values through the controls themselves, so the connected handlers run and
// bring the enabled states along.
void TFuncForm::FormCreate()
{
    FFNameEdit->setText(QStringLiteral("name1"));
    // Qt selects the first item added to an empty combo box. Index -1 undoes that here and for the
    // two lists below, so that ValidateInput can tell that nothing was chosen.
    FFArgBox->setCurrentIndex(-1);
    FFArgBox->setEditText(QString());
    FFjEdit->clear();
    FFArgFloat->setChecked(true);
    FFTypeBox->setCurrentIndex(-1);
    FFVidBox->setCurrentIndex(-1);
    FFPointsSpin->setValue(2);
    FFIntStart->setText(QStringLiteral("0"));
    FFIntEnd->setText(QStringLiteral("0"));
    FFStepSpEd->setValue(1);
    SetStepMode(false);
    AEdit->setText(QStringLiteral("1"));
    BEdit->setText(QStringLiteral("1"));
    showPage(MatFunc);
    ClearResult();
}

// RN in any letter case fixes the interval to 0..1 and locks it. Any other text unlocks the fields
// but leaves the numbers in them as they are.
void TFuncForm::FFArgBoxChange()
{
    if (FFArgBox->currentText().compare(QLatin1String("rn"), Qt::CaseInsensitive) == 0) {
        FFIntStart->setText(QStringLiteral("0"));
        FFIntEnd->setText(QStringLiteral("1"));
        SetArgControlsEnabled(false);
    } else {
        SetArgControlsEnabled(true);
    }
}

// Locks or frees the fields that describe the argument, then corrects the result for an integer
// one.
void TFuncForm::SetArgControlsEnabled(bool v)
{
    for (QWidget *widget : {static_cast<QWidget *>(FFArgInt), static_cast<QWidget *>(FFArgFloat),
                            static_cast<QWidget *>(FFIntvalLbl), static_cast<QWidget *>(FFIntStart),
                            static_cast<QWidget *>(FF3pLbl), static_cast<QWidget *>(FFIntEnd)})
        widget->setEnabled(v);
    // Must come after the loop, which has just treated FFIntEnd like the rest. With an integer
    // argument the step follows v, while the end stays locked because it is computed: for v true,
    // start and step are open and the end is not.
    if (FFArgInt->isChecked()) {
        FFStepSpEd->setEnabled(v);
        FFStepLbl->setEnabled(v);
        FFIntEnd->setEnabled(false);
        FF3pLbl->setEnabled(false);
    }
}

// An integer argument is described by a start and a step, so the interval label changes to name a
// starting point.
void TFuncForm::FFArgIntClick()
{
    SetStepMode(true);
    FFIntvalLbl->setText(QStringLiteral("Нач. точка:"));
}

void TFuncForm::FFArgFloatClick()
{
    SetStepMode(false);
    FFIntvalLbl->setText(QStringLiteral("Интервал:"));
}

// Step and end exclude each other: an integer argument has its step typed and its end computed, a
// real one has its end typed.
void TFuncForm::SetStepMode(bool v)
{
    FFStepLbl->setEnabled(v);
    FFStepSpEd->setEnabled(v);
    FFIntEnd->setEnabled(!v);
    FF3pLbl->setEnabled(!v);
}

int TFuncForm::pointCountFromSpin() const
{
    // A count typed out of range and confirmed with Enter is brought to the nearest bound here, as
    // the spin edit itself does when it loses the focus.
    bool whole = false;
    // Parsed as 64 bits and clamped before the cast to int, so that a long number cannot wrap.
    // Text that is not a whole number, an empty field included, gives the minimum of 2.
    const qlonglong typed = FFPointsSpin->cleanText().trimmed().toLongLong(&whole);
    if (!whole)
        return FFPointsSpin->minimum();
    return static_cast<int>(
        qBound(qlonglong(FFPointsSpin->minimum()), typed, qlonglong(FFPointsSpin->maximum())));
}

// Reads the numbers into FPointCount, FStart and FEnd, which the later pages use without reading
// the controls again. The count comes first because the end of an integer interval depends on it.
void TFuncForm::FFBtnOkClick()
{
    FPointCount = pointCountFromSpin();
    const bool interval = NumberText::read(FFIntStart->text(), m_separator, FStart) &&
                          NumberText::read(FFIntEnd->text(), m_separator, FEnd);
    if (!interval) {
        m_modalResult = mrNone;
        Dialogs::error(this, QStringLiteral("Неверно задан интервал!"));
        return;
    }
    // Start 5, step 2 and 4 points give a span of 2 * 3 = 6 and an end of 11. The product is
    // widened to 64 bits first, as it can exceed an int. The end is also written back as text,
    // because ShowTablePage copies the text into the last row.
    if (FFArgInt->isChecked()) {
        // The span is a whole number of at most 999999 * 65534: exact in an extended number.
        const qint64 span = static_cast<qint64>(FFStepSpEd->value()) * (FPointCount - 1);
        FEnd = FStart + static_cast<Extended>(span);
        FFIntEnd->setText(NumberText::general(FEnd, m_separator));
    }
    ValidateInput();
    if (!FValid)
        return;
    if (FFVidBox->currentText() == FunctionPoints::kTable)
        ShowTablePage();
    else
        ShowFormulaPage();
}

// Checks the fields in order and stops at the first bad one, so the user gets a single message per
// press. The outcome is left in FValid for FFBtnOkClick.
void TFuncForm::ValidateInput()
{
    FValid = true;
    if (FFNameEdit->text().isEmpty())
        ReportInvalid(QStringLiteral("имя"));
    else if (FFArgBox->currentText().isEmpty())
        ReportInvalid(QStringLiteral("аргумент"));
    else if (FFjEdit->text().isEmpty())
        ReportInvalid(QStringLiteral("имя аргумента"));
    else if (FFTypeBox->currentIndex() < 0)
        ReportInvalid(QStringLiteral("тип"));
    else if (FFVidBox->currentIndex() < 0)
        ReportInvalid(QStringLiteral("вид"));
    else if (FFVidBox->currentText() == FunctionPoints::kLn && FFIntStart->text() == QLatin1String("0"))
        ReportInvalid(QStringLiteral("начальную точку для логарифма"));
}

// Sets two things on purpose: mrNone keeps connectButton from ending the dialog, and FValid stops
// FFBtnOkClick from opening the next page. The word is the object of the sentence, so callers pass
// it in the accusative case.
void TFuncForm::ReportInvalid(const QString &word)
{
    m_modalResult = mrNone;
    Dialogs::error(this, QStringLiteral("Вы неверно задали \r") + word + QStringLiteral("!!!"));
    FValid = false;
}

// Shows the general form that matches the chosen kind. The table kind does not come here, as
// FFBtnOkClick sends it to ShowTablePage.
void TFuncForm::ShowFormulaPage()
{
    m_modalResult = mrNone;
    showPage(MakeFuncs);
    const QString kind = FFVidBox->currentText();
    if (kind == FunctionPoints::kExp)
        FuncView->setText(QStringLiteral("Y=A*exp(B*X)"));
    else if (kind == FunctionPoints::kLn)
        FuncView->setText(QStringLiteral("Y=A*ln(B*X)"));
    else if (kind == FunctionPoints::kPower)
        FuncView->setText(QStringLiteral("Y=A*(X^B)"));
}

// Row 0 holds the headings, so the points occupy rows 1 to FPointCount: 4 points need 5 rows, with
// the interval's start in row 1 and its end in row 4. The row count is set before the cells are
// written.
void TFuncForm::ShowTablePage()
{
    m_modalResult = mrNone;
    showPage(Table);
    m_points->setGridRowCount(FPointCount + 1);
    m_points->setCell(0, 0, QStringLiteral("X[i]"));
    m_points->setCell(0, 1, QStringLiteral("Y[i]"));
    m_points->setCell(1, 0, FFIntStart->text());
    m_points->setCell(FPointCount, 0, FFIntEnd->text());
}

void TFuncForm::OkMFuncClick()
{
    Extended A = 0;
    Extended B = 0;
    const QString kind = FFVidBox->currentText();
    // B = 0 is refused for the logarithm, since B*X would be 0 for every X and ln 0 does not
    // exist.
    if (!NumberText::read(AEdit->text(), m_separator, A) ||
        !NumberText::read(BEdit->text(), m_separator, B) || (kind == FunctionPoints::kLn && B == 0)) {
        m_modalResult = mrNone;
        Dialogs::error(this, QStringLiteral("Неверно задан коэффициент!"));
        return;
    }
    // A fault in the computation keeps the dialog open on this page with everything typed.
    m_modalResult = mrNone;
    // The points must be in the model before the statement is built from it.
    ComputePoints(A, B);
    BuildStatement();
    showPage(MatFunc);
    // Reached when both steps above have succeeded; this is what lets connectButton end the
    // dialog.
    m_modalResult = mrOk;
}

void TFuncForm::FFOKTableClick()
{
    // A cell still being edited is not in the model yet; without this CheckTable and
    // BuildStatement would work on its old content.
    FFStrGrid->commitOpenEditor();
    const int row = CheckTable();
    // Row 0 is the heading row, which leaves 0 free to mean that no bad row was found.
    if (row != 0) {
        m_modalResult = mrNone;
        Dialogs::error(this, FunctionPoints::nonNumericRowMessage(row));
        return;
    }
    BuildStatement();
    showPage(MatFunc);
}

// Serves the back buttons of both later pages. The open cell is committed first, so that what was
// typed there is kept.
void TFuncForm::FFBackClick()
{
    FFStrGrid->commitOpenEditor();
    showPage(MatFunc);
}

void TFuncForm::FFBtnCancelClick()
{
    ClearResult();
}

// Relies on FStart, FEnd and FPointCount from the first page, while the kind, the argument type
// and the step are read from the controls.
void TFuncForm::ComputePoints(Extended A, Extended B)
{
    FunctionPoints::Request request;
    request.kind = FFVidBox->currentText();
    request.integerArgument = FFArgInt->isChecked();
    request.integerStep = FFStepSpEd->value();
    request.start = FStart;
    request.end = FEnd;
    request.pointCount = FPointCount;
    request.separator = m_separator;
    // Computed aside and taken over whole, so that a fault leaves the table as the user left it.
    PointTable computed;
    FStep = FunctionPoints::compute(request, A, B, computed);
    m_points->table().takeRows(computed, FPointCount);
    // The rows were exchanged directly in the table and not through the model's own setters, so
    // the model has to be told.
    m_points->tableReplaced();
}

int TFuncForm::CheckTable()
{
    return FunctionPoints::firstNonNumericRow(m_points->table(), m_points->gridRowCount(), m_separator);
}

// Drops the old result first, so that a failure on the way cannot leave the previous statement
// behind. The table must already hold its final points; the remaining fields are taken from the
// first page as they stand.
void TFuncForm::BuildStatement()
{
    ClearResult();
    FunctionStatement::Fields fields;
    fields.name = FFNameEdit->text();
    fields.word = FFWordLbl->text();
    fields.argument = FFArgBox->currentText();
    fields.argumentName = FFjEdit->text();
    fields.type = FFTypeBox->currentText();
    fields.pointCount = FPointCount;
    FHeader = FunctionStatement::header(fields);
    FBody = FunctionStatement::body(m_points->table(), FPointCount);
}

void TFuncForm::ClearResult()
{
    FHeader.clear();
    FBody.clear();
}
