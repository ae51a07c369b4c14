#pragma once

#include "funcunit.h"
#include "helpviewer.h"
#include "pointgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QPoint>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

// Records what reaches the help file while it lives; a help file is set so that commands are sent.
class HelpRecorder final : public Help::Backend
{
public:
    struct Call
    {
        Help::Command command;
        int data;
        QPoint position;
    };

    HelpRecorder()
    {
        Help::setHelpFile(QStringLiteral("/nonexistent/zelvar-help.qch"));
        Help::setBackend(this);
    }
    ~HelpRecorder() override
    {
        Help::releaseBackend(this);
        Help::setHelpFile(QString());
    }
    void command(QWidget *, const QString &, Help::Command command, int data, QPoint position) override
    {
        calls.append({command, data, position});
    }

    QList<Call> calls;
};

// Sets the default locale for the lifetime of the object: "ru" reads and writes 2,5, "en" 2.5.
class LocaleScope
{
public:
    explicit LocaleScope(const QString &name) : m_old(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Reaches the wizard's controls by their names and works them as a user would.
class WizardDriver
{
public:
    explicit WizardDriver(TFuncForm *form) : form(form) {}

    template <class W> W *get(const char *name) const
    {
        W *widget = form->findChild<W *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit *edit(const char *name) const { return get<QLineEdit>(name); }
    QComboBox *combo(const char *name) const { return get<QComboBox>(name); }
    QSpinBox *spin(const char *name) const { return get<QSpinBox>(name); }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    PointGrid *grid() const { return get<PointGrid>("FFStrGrid"); }
    int page() const { return get<QStackedWidget>("FFNotbk")->currentIndex(); }

    void type(QLineEdit *edit, const QString &text) const
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void type(const char *name, const QString &text) const { type(edit(name), text); }
    void typeArgument(const QString &text) const
    {
        QComboBox *box = combo("FFArgBox");
        box->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void typeCount(const char *name, const QString &text) const
    {
        QSpinBox *box = spin(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void choose(const char *name, const QString &item) const
    {
        QComboBox *box = combo(name);
        const int index = box->findText(item);
        if (index < 0)
            qFatal("no item %s", qPrintable(item));
        box->setCurrentIndex(index);
    }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    // A radio button is pressed on its circle, whatever width the layout gives it.
    void select(const char *name) const
    {
        QWidget *radio = get<QWidget>(name);
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
    }

    // The parameters page filled in; kind is one of the list's items.
    void fill(const QString &kind, const QString &start, const QString &end, const QString &count) const
    {
        typeArgument(QStringLiteral("X"));
        type("FFjEdit", QStringLiteral("1"));
        choose("FFTypeBox", QStringLiteral("C"));
        choose("FFVidBox", kind);
        typeCount("FFPointsSpin", count);
        type("FFIntStart", start);
        type("FFIntEnd", end);
    }

    QString cell(int row, int column) const
    {
        QAbstractItemModel *model = grid()->model();
        return model->data(model->index(row - 1, column)).toString();
    }
    QString headerCell(int column) const
    {
        return grid()->model()->headerData(column, Qt::Horizontal).toString();
    }
    // Types into a cell of the grid (row counted as the table counts it: 1 is the first point).
    void typeCell(int row, int column, const QString &text) const
    {
        PointGrid *view = grid();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row - 1, column));
        if (text.isEmpty()) {
            QTest::keyClick(view, Qt::Key_F2);
        } else {
            QTest::keyClicks(view, text.left(1));
        }
        QWidget *editor = view->indexWidget(view->currentIndex());
        if (!editor)
            qFatal("no cell editor");
        if (text.isEmpty()) {
            if (auto *line = qobject_cast<QLineEdit *>(editor))
                line->clear();
        } else {
            QTest::keyClicks(editor, text.mid(1));
        }
        QTest::keyClick(editor, Qt::Key_Return);
    }

    TFuncForm *form;
};
