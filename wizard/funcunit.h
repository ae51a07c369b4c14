#pragma once

#include "extended.h"

#include <QDialog>
#include <QString>

class PointGrid;
class PointTableModel;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

// The function wizard: a FUNCTION statement from a formula sampled over an interval or from a typed
// table. Page 0 takes the parameters, page 1 the table, page 2 the formula's coefficients. The
// dialog ends with a statement (FHeader not empty) or without one; its controls carry the names
// they are known by (FFNameEdit, FFStrGrid, AEdit...).
class TFuncForm : public QDialog
{
    Q_OBJECT
public:
    // What a button press leaves behind: none keeps the dialog open.
    enum ModalResult
    {
        mrNone = 0,
        mrOk = 1,
        mrCancel = 2,
        mrAbort = 3
    };

    explicit TFuncForm(QWidget *owner = nullptr);
    ~TFuncForm() override;

    // The statement's first line and its point lines; empty unless a statement was built.
    const QString &header() const { return FHeader; }
    const QString &body() const { return FBody; }
    int modalResult() const { return m_modalResult; }
    // The decimal separator the dialog reads and writes numbers with (the locale's).
    QChar separator() const { return m_separator; }

    void reject() override; // the title bar's close button

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createParametersPage();
    void createTablePage();
    void createFormulaPage();
    void setHelpContexts();
    // A button of the given kind: sets the result, runs the handler, ends the dialog unless the
    // result is none again.
    void connectButton(QPushButton *button, ModalResult kind, void (TFuncForm::*handler)());
    void showPage(int page);
    bool showContextHelp(QWidget *widget);

    void FormCreate();
    void FFArgBoxChange();
    void FFArgIntClick();
    void FFArgFloatClick();
    void FFBtnOkClick();
    void FFOKTableClick();
    void OkMFuncClick();
    void FFBackClick();
    void FFBtnCancelClick();

    void SetArgControlsEnabled(bool v);
    void SetStepMode(bool v);
    void ValidateInput();
    void ReportInvalid(const QString &word);
    void ShowFormulaPage();
    void ShowTablePage();
    void ComputePoints(Extended A, Extended B);
    int CheckTable();
    void BuildStatement();
    void ClearResult();
    int pointCountFromSpin() const;

    Extended FStart = 0;
    Extended FEnd = 0;
    Extended FStep = 0;
    qint32 FPointCount = 2;
    bool FValid = false;
    QString FHeader;
    QString FBody;

    int m_modalResult = mrNone;
    QChar m_separator;

    QStackedWidget *FFNotbk = nullptr;
    // Parameters page
    QFrame *FFPanel = nullptr;
    QLabel *FFNameLbl = nullptr;
    QLineEdit *FFNameEdit = nullptr;
    QLabel *FFWordLbl = nullptr;
    QLabel *FFArgLbl = nullptr;
    QComboBox *FFArgBox = nullptr;
    QLabel *FFjLbl = nullptr;
    QLineEdit *FFjEdit = nullptr;
    QGroupBox *FFGrBox = nullptr;
    QRadioButton *FFArgInt = nullptr;
    QRadioButton *FFArgFloat = nullptr;
    QLabel *FFTypeLbl = nullptr;
    QComboBox *FFTypeBox = nullptr;
    QLabel *FFVidLbl = nullptr;
    QComboBox *FFVidBox = nullptr;
    QLabel *FFPointsLbl = nullptr;
    QSpinBox *FFPointsSpin = nullptr;
    QLabel *FFIntvalLbl = nullptr;
    QLineEdit *FFIntStart = nullptr;
    QLabel *FF3pLbl = nullptr;
    QLineEdit *FFIntEnd = nullptr;
    QLabel *FFStepLbl = nullptr;
    QSpinBox *FFStepSpEd = nullptr;
    QPushButton *FFBtnOk = nullptr;
    QPushButton *FFBtnCancel = nullptr;
    // Table page
    PointGrid *FFStrGrid = nullptr;
    PointTableModel *m_points = nullptr;
    QPushButton *FFOKTable = nullptr;
    QPushButton *FFCancTable = nullptr;
    QPushButton *FFBack = nullptr;
    // Formula page
    QFrame *PanMFuncs = nullptr;
    QLabel *CommView = nullptr;
    QLabel *FuncView = nullptr;
    QLabel *ALbl = nullptr;
    QLineEdit *AEdit = nullptr;
    QLabel *BLbl = nullptr;
    QLineEdit *BEdit = nullptr;
    QPushButton *OkMFunc = nullptr;
    QPushButton *BackMFuncs = nullptr;
    QPushButton *CancMFuncs = nullptr;
};
