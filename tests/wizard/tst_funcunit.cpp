/*
 * Drives the wizard's dialog on its own, without an editor, through its three pages: parameters
 * (0), table (1) and formula (2). For most tests init builds a fresh form under the Russian locale
 * and a WizardDriver that types and clicks in it; tests that need another locale build their own
 * form. OK on the first page checks the fields and leads to the table or the formula, whose OK
 * builds the header and body of the statement. ScriptedDialogs holds the messages a step is
 * expected to show, so it has to be set up before the click that causes them.
 */
#include "funcunit.h"
#include "scripteddialogs.h"
#include "testsettings.h"
#include "wizardfixture.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

const QString kInterval = QStringLiteral("Неверно задан интервал!");
const QString kCoefficient = QStringLiteral("Неверно задан коэффициент!");
// Builds the message for a wrong field. The line break inside it is a lone \r, which is part of
// the expected text.
QString invalid(const QString &word)
{
    return QStringLiteral("Вы неверно задали \r") + word + QStringLiteral("!!!");
}

// A control's name, or the name of the control it is part of (a combo box's line edit).
QString controlName(QWidget *widget)
{
    // Climbs from the widget through its parents to the first one with a recognised name. The line
    // edit inside a spin box or combo box has no such name, so the search goes on to the control
    // itself; a null widget gives an empty string.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("FF")) ||
            w->objectName().endsWith(QLatin1String("Edit")))
            return w->objectName();
    }
    return QString();
}

} // namespace

// The locale scope, the form and the driver are replaced for each test, so a test starts with
// default fields and can't see what another one typed.
class TestFuncUnit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Set before the form is created, because the form takes its decimal separator from the
        // locale.
        m_locale.reset(new LocaleScope(QStringLiteral("ru_RU")));
        m_form.reset(new TFuncForm);
        m_form->show();
        m_form->activateWindow();
        // Focus changes and key presses reach the form only in an active window, so the test waits
        // for that before going on.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_wizard.reset(new WizardDriver(m_form.get()));
    }

    void cleanup()
    {
        // Released in the reverse order of creation: the driver points to the form, and the form
        // was built under the locale.
        m_wizard.reset();
        m_form.reset();
        m_locale.reset();
    }

    void startsWithTheDefaults()
    {
        WizardDriver &w = *m_wizard;
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Новая функция"));
        QVERIFY(m_form->windowFlags() & Qt::WindowContextHelpButtonHint);
        // Equal minimum and maximum sizes mean that the user can't resize the dialog.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize()); // fixed border
        QCOMPARE(w.page(), 0);
        QCOMPARE(w.edit("FFNameEdit")->text(), QStringLiteral("name1"));
        QCOMPARE(w.get<QLabel>("FFWordLbl")->text(), QStringLiteral("FUNCTION"));
        // The argument starts empty although the list holds RN, so the user has to type or choose
        // one; defaultsAskForTheArgument relies on this.
        QCOMPARE(w.combo("FFArgBox")->currentText(), QString());
        QCOMPARE(w.combo("FFArgBox")->count(), 1);
        QCOMPARE(w.combo("FFArgBox")->itemText(0), QStringLiteral("RN"));
        QVERIFY(w.combo("FFArgBox")->isEditable());
        QCOMPARE(w.edit("FFjEdit")->text(), QString());
        QCOMPARE(w.get<QGroupBox>("FFGrBox")->title(), QStringLiteral("Тип аргумента"));
        QVERIFY(!w.get<QRadioButton>("FFArgInt")->isChecked());
        QVERIFY(w.get<QRadioButton>("FFArgFloat")->isChecked());
        QCOMPARE(w.get<QRadioButton>("FFArgInt")->text(), QStringLiteral("Целый"));
        QCOMPARE(w.get<QRadioButton>("FFArgFloat")->text(), QStringLiteral("Вещественный"));
        // An index of -1 means that nothing is chosen, which the check on OK reports as a missing
        // type.
        QCOMPARE(w.combo("FFTypeBox")->currentIndex(), -1);
        QVERIFY(!w.combo("FFTypeBox")->isEditable());
        QStringList types, kinds;
        for (int i = 0; i < w.combo("FFTypeBox")->count(); ++i)
            types << w.combo("FFTypeBox")->itemText(i);
        for (int i = 0; i < w.combo("FFVidBox")->count(); ++i)
            kinds << w.combo("FFVidBox")->itemText(i);
        QCOMPARE(types, (QStringList{"C", "D", "L", "E", "M"}));
        QCOMPARE(kinds, (QStringList{"EXP", "Ln", "X^b", QStringLiteral("Таблица")}));
        QCOMPARE(w.combo("FFVidBox")->currentIndex(), -1);
        QCOMPARE(w.spin("FFPointsSpin")->value(), 2);
        QCOMPARE(w.spin("FFPointsSpin")->minimum(), 2);
        QCOMPARE(w.spin("FFPointsSpin")->maximum(), 65535);
        QCOMPARE(w.edit("FFIntStart")->text(), QStringLiteral("0"));
        QCOMPARE(w.edit("FFIntEnd")->text(), QStringLiteral("0"));
        QCOMPARE(w.spin("FFStepSpEd")->value(), 1);
        QCOMPARE(w.spin("FFStepSpEd")->minimum(), 1);
        QCOMPARE(w.spin("FFStepSpEd")->maximum(), 999999);
        // The step belongs to an integer argument and the interval's end to a real one. The real
        // type is selected at the start, so the step is disabled and the end is open.
        QVERIFY(!w.spin("FFStepSpEd")->isEnabled());
        QVERIFY(!w.get<QLabel>("FFStepLbl")->isEnabled());
        QVERIFY(w.edit("FFIntEnd")->isEnabled());
        QVERIFY(w.get<QLabel>("FF3pLbl")->isEnabled());
        QCOMPARE(w.get<QLabel>("FFIntvalLbl")->text(), QStringLiteral("Интервал:"));
        // Pairs of control name and caption. The formula label still shows its initial "y=", which
        // is replaced once a kind has been chosen and the formula page opens.
        const QList<QPair<const char *, QString>> labels = {
            {"FFNameLbl", "Имя"},
            {"FFArgLbl", "Аргумент"},
            {"FFjLbl", "Имя аргумента"},
            {"FFTypeLbl", "Тип"},
            {"FFVidLbl", "Вид функции"},
            {"FFPointsLbl", "Число точек"},
            {"FFStepLbl", "Шаг"},
            {"FF3pLbl", ".."},
            {"CommView", "Общий вид функции: "},
            {"FuncView", "y="},
            {"ALbl", "A="},
            {"BLbl", "B="},
        };
        for (const auto &[name, text] : labels)
            QCOMPARE(w.get<QLabel>(name)->text(), text);
        QCOMPARE(w.edit("AEdit")->text(), QStringLiteral("1"));
        QCOMPARE(w.edit("BEdit")->text(), QStringLiteral("1"));
        const QList<QPair<const char *, QString>> buttons = {
            {"FFBtnOk", "OK"},         {"FFBtnCancel", "Отмена"}, {"FFOKTable", "OK"},
            {"FFCancTable", "Отмена"}, {"FFBack", "Назад"},       {"OkMFunc", "OK"},
            {"BackMFuncs", "Назад"},   {"CancMFuncs", "Отмена"},
        };
        for (const auto &[name, text] : buttons)
            QCOMPARE(w.button(name)->text(), text);
        QVERIFY(w.button("FFBtnOk")->isDefault());
        // Both parts of the statement stay empty until the table or formula page is accepted,
        // which is how other tests tell that nothing was built.
        QVERIFY(m_form->header().isEmpty());
        QVERIFY(m_form->body().isEmpty());
        QCOMPARE(m_form->separator(), QChar(u','));
    }

    void tabOrderOfTheParametersPage()
    {
        WizardDriver &w = *m_wizard;
        w.edit("FFNameEdit")->setFocus();
        QTRY_COMPARE(controlName(QApplication::focusWidget()), QStringLiteral("FFNameEdit"));
        QStringList order;
        for (int i = 0; i < 10; ++i) {
            // The key goes to the widget that has the focus now, which is another one on each
            // pass.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << controlName(QApplication::focusWidget());
        }
        // The radio buttons make one stop, the selected one; the arrow keys move between them.
        QCOMPARE(order, (QStringList{"FFArgBox", "FFjEdit", "FFArgFloat", "FFTypeBox", "FFVidBox",
                                     "FFPointsSpin", "FFIntStart", "FFIntEnd", "FFBtnOk", "FFBtnCancel"}));
        w.get<QWidget>("FFArgFloat")->setFocus();
        // The arrow key moves to the other radio button and selects it as well, which also makes
        // the integer type active.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(w.get<QRadioButton>("FFArgInt")->isChecked());
        QCOMPARE(controlName(QApplication::focusWidget()), QStringLiteral("FFArgInt"));
        w.edit("FFjEdit")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(controlName(QApplication::focusWidget()), QStringLiteral("FFArgInt"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // After the selected integer button comes the type box and not the other radio button, so
        // the group remains one stop whichever button is selected.
        QCOMPARE(controlName(QApplication::focusWidget()), QStringLiteral("FFTypeBox"));
    }

    void defaultsAskForTheArgument()
    {
        ScriptedDialogs dialogs;
        // Registered before the click, since the message appears while the click is being handled.
        dialogs.message(invalid(QStringLiteral("аргумент")));
        m_wizard->click("FFBtnOk");
        VERIFY_DIALOGS(dialogs);
        const Dialogs::Message shown = dialogs.seen().constFirst().message;
        QCOMPARE(shown.caption, QStringLiteral("Error"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(m_form->isVisible());
        // A refused check must not set a result, as a modal dialog ends once its result is set.
        QCOMPARE(m_form->modalResult(), int(TFuncForm::mrNone));
        QCOMPARE(m_wizard->page(), 0);
    }

    // Only the exact letters RN, in either case, fix the interval; a blank in front makes it an
    // ordinary argument. The fixed column tells whether the interval fields end up disabled.
    void randomArgumentFixesTheInterval_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("interval");
        QTest::newRow("RN") << "RN" << true << "0..1";
        QTest::newRow("Rn") << "Rn" << true << "0..1";
        QTest::newRow("rN") << "rN" << true << "0..1";
        QTest::newRow("rn") << "rn" << true << "0..1";
        // Typed letter by letter it was RN on the way: the interval stays 0..1, the fields open again.
        QTest::newRow("RN1") << "RN1" << false << "0..1";
        QTest::newRow("blank before") << " RN" << false << "5..7";
        QTest::newRow("other") << "X$A" << false << "5..7";
    }

    void randomArgumentFixesTheInterval()
    {
        QFETCH(QString, argument);
        QFETCH(bool, fixed);
        QFETCH(QString, interval);
        WizardDriver &w = *m_wizard;
        // Typed before the argument, so that 5..7 shows an untouched interval and 0..1 one that RN
        // has overwritten.
        w.type("FFIntStart", QStringLiteral("5"));
        w.type("FFIntEnd", QStringLiteral("7"));
        w.typeArgument(argument);
        QCOMPARE(w.edit("FFIntStart")->text() + QStringLiteral("..") + w.edit("FFIntEnd")->text(), interval);
        // These six controls are disabled and enabled together; the control's name goes into the
        // message of a failed check.
        for (const char *name :
             {"FFArgInt", "FFArgFloat", "FFIntvalLbl", "FFIntStart", "FF3pLbl", "FFIntEnd"})
            QVERIFY2(w.get<QWidget>(name)->isEnabled() == !fixed, name);
        // Stays disabled for an ordinary argument too, because the real type is still selected.
        QVERIFY(!w.spin("FFStepSpEd")->isEnabled());
    }

    void randomArgumentChosenFromTheList()
    {
        WizardDriver &w = *m_wizard;
        // Choosing from the list has to have the same effect as typing the letters.
        w.choose("FFArgBox", QStringLiteral("RN"));
        QCOMPARE(w.combo("FFArgBox")->currentText(), QStringLiteral("RN"));
        QCOMPARE(w.edit("FFIntEnd")->text(), QStringLiteral("1"));
        QVERIFY(!w.edit("FFIntStart")->isEnabled());
    }

    void integerArgumentSwitchesToAStep()
    {
        WizardDriver &w = *m_wizard;
        w.select("FFArgInt");
        QVERIFY(w.get<QRadioButton>("FFArgInt")->isChecked());
        // With an integer argument only the start is entered, so the label changes from interval
        // to starting point and the end is disabled: the wizard calculates it.
        QCOMPARE(w.get<QLabel>("FFIntvalLbl")->text(), QStringLiteral("Нач. точка:"));
        QVERIFY(w.spin("FFStepSpEd")->isEnabled());
        QVERIFY(w.get<QLabel>("FFStepLbl")->isEnabled());
        QVERIFY(!w.edit("FFIntEnd")->isEnabled());
        QVERIFY(!w.get<QLabel>("FF3pLbl")->isEnabled());

        // RN disables the step too; RN1 brings it back, the end and ".." stay disabled.
        w.typeArgument(QStringLiteral("RN"));
        QVERIFY(!w.spin("FFStepSpEd")->isEnabled());
        QVERIFY(!w.edit("FFIntStart")->isEnabled());
        QVERIFY(w.get<QRadioButton>("FFArgInt")->isChecked());
        // Leaving RN opens the fields again according to the selected type and not all of them:
        // the integer type keeps the end disabled.
        w.typeArgument(QStringLiteral("RN1"));
        QVERIFY(w.spin("FFStepSpEd")->isEnabled());
        QVERIFY(w.get<QLabel>("FFStepLbl")->isEnabled());
        QVERIFY(w.edit("FFIntStart")->isEnabled());
        QVERIFY(!w.edit("FFIntEnd")->isEnabled());
        QVERIFY(!w.get<QLabel>("FF3pLbl")->isEnabled());

        w.select("FFArgFloat");
        QCOMPARE(w.get<QLabel>("FFIntvalLbl")->text(), QStringLiteral("Интервал:"));
        QVERIFY(!w.spin("FFStepSpEd")->isEnabled());
        QVERIFY(w.edit("FFIntEnd")->isEnabled());
    }

    void integerArgumentWithRandomReplacesTheEnd()
    {
        WizardDriver &w = *m_wizard;
        w.select("FFArgInt");
        w.typeArgument(QStringLiteral("RN"));
        w.type("FFjEdit", QStringLiteral("1"));
        w.choose("FFTypeBox", QStringLiteral("D"));
        w.choose("FFVidBox", QStringLiteral("EXP"));
        w.typeCount("FFPointsSpin", QStringLiteral("4"));
        w.click("FFBtnOk");
        // RN has set the interval to 0..1, but the integer type calculates the end on OK: start 0
        // plus step 1 times 4-1 gives 3.
        QCOMPARE(w.edit("FFIntEnd")->text(), QStringLiteral("3"));
        QCOMPARE(w.page(), 2);
    }

    // Each of the first rows fills in one more field than the one before, so the word in the
    // message shows which check comes next: name, argument, argument name, type, kind, and last
    // the start of a logarithm.
    void fieldsAreCheckedInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("argumentName");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("word");
        QTest::newRow("all missing") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "0"
                                     << "имя";
        QTest::newRow("argument first") << "f"
                                        << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "0"
                                        << "аргумент";
        QTest::newRow("argument name") << "f"
                                       << "X"
                                       << ""
                                       << ""
                                       << ""
                                       << "0"
                                       << "имя аргумента";
        QTest::newRow("type") << "f"
                              << "X"
                              << "1"
                              << ""
                              << ""
                              << "0"
                              << "тип";
        QTest::newRow("kind") << "f"
                              << "X"
                              << "1"
                              << "C"
                              << ""
                              << "0"
                              << "вид";
        QTest::newRow("Ln from 0") << "f"
                                   << "X"
                                   << "1"
                                   << "C"
                                   << "Ln"
                                   << "0"
                                   << "начальную точку для логарифма";
        // RN sets the start to 0 itself, so the logarithm is refused although no start was typed.
        QTest::newRow("Ln with RN") << "f"
                                    << "RN"
                                    << "1"
                                    << "C"
                                    << "Ln"
                                    << "0"
                                    << "начальную точку для логарифма";
        // The name is only checked for being empty, so a single blank is accepted.
        QTest::newRow("blank name passes") << " "
                                           << "X"
                                           << "1"
                                           << "C"
                                           << "EXP"
                                           << "0"
                                           << "";
        // The start is compared as text with "0". The text "0,0" passes here, and the zero is
        // found only when the logarithm is calculated.
        QTest::newRow("Ln from 0,0 passes") << "f"
                                            << "X"
                                            << "1"
                                            << "C"
                                            << "Ln"
                                            << "0,0"
                                            << "";
    }

    void fieldsAreCheckedInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, argument);
        QFETCH(QString, argumentName);
        QFETCH(QString, type);
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, word);
        WizardDriver &w = *m_wizard;
        w.type("FFNameEdit", name);
        w.typeArgument(argument);
        w.type("FFjEdit", argumentName);
        // The type and kind boxes can't be typed into, so an empty column means leaving them
        // without a choice.
        if (!type.isEmpty())
            w.choose("FFTypeBox", type);
        if (!kind.isEmpty())
            w.choose("FFVidBox", kind);
        // RN disables the interval fields and fills them with 0..1, so they are typed only for
        // other arguments.
        if (argument != QLatin1String("RN")) {
            w.type("FFIntStart", start);
            w.type("FFIntEnd", QStringLiteral("1"));
        }
        ScriptedDialogs dialogs;
        if (!word.isEmpty())
            dialogs.message(invalid(word));
        w.click("FFBtnOk");
        VERIFY_DIALOGS(dialogs);
        // The kinds used here are formulas, so a passed check leads to page 2; a refused one stays
        // on page 0.
        QCOMPARE(w.page(), word.isEmpty() ? 2 : 0);
        QVERIFY(m_form->isVisible());
    }

    // The argument is left empty in each row, so two checks would fail, and the message shows that
    // the interval's comes first.
    void intervalIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("start not a number") << false << "abc"
                                            << "1";
        QTest::newRow("end not a number") << false << "0"
                                          << "1..2";
        // A point is not accepted as a decimal separator while the locale uses a comma.
        QTest::newRow("point in a comma locale") << false << "0.5"
                                                 << "1";
        // The end is checked as a number even where the integer type is going to overwrite it.
        QTest::newRow("empty end under an integer argument") << true << "0"
                                                             << "";
    }

    void intervalIsCheckedFirst()
    {
        QFETCH(bool, integer);
        QFETCH(QString, start);
        QFETCH(QString, end);
        WizardDriver &w = *m_wizard;
        // Typed before the integer type is selected, because that disables the end field.
        w.type("FFIntStart", start);
        w.type("FFIntEnd", end);
        if (integer)
            w.select("FFArgInt");
        ScriptedDialogs dialogs;
        dialogs.message(kInterval); // before the missing argument
        w.click("FFBtnOk");
        VERIFY_DIALOGS(dialogs);
        // The calculated end is written only after the interval check has passed, so the wrong
        // text stays for the user to correct.
        QCOMPARE(w.edit("FFIntEnd")->text(), end);
        QCOMPARE(w.page(), 0);
        QVERIFY(m_form->isVisible());
    }

    // The end is start + step * (count - 1). For the row from 0,5 with step 2 and 3 points that is
    // 0,5 + 2 * 2 = 4,5, printed with the locale's separator.
    void integerArgumentWritesTheEnd_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("end");
        QTest::newRow("step 2, 5 points") << "ru_RU"
                                          << "0"
                                          << "2"
                                          << "5"
                                          << "8";
        QTest::newRow("from 0,5") << "ru_RU"
                                  << "0,5"
                                  << "2"
                                  << "3"
                                  << "4,5";
        QTest::newRow("from 0.5, point locale") << "en_US"
                                                << "0.5"
                                                << "2"
                                                << "3"
                                                << "4.5";
        // 999999 * 65534 = 65533934466, which is beyond 32 bits and has to be printed in full
        // without an exponent.
        QTest::newRow("largest step and count") << "ru_RU"
                                                << "0"
                                                << "999999"
                                                << "65535"
                                                << "65533934466";
        // Three steps of 3 from -10 lead to -1, so the sign has to survive both reading and
        // printing.
        QTest::newRow("negative start") << "en_US"
                                        << "-10"
                                        << "3"
                                        << "4"
                                        << "-1";
    }

    void integerArgumentWritesTheEnd()
    {
        QFETCH(QString, locale);
        QFETCH(QString, start);
        QFETCH(QString, step);
        QFETCH(QString, count);
        QFETCH(QString, end);
        // The form in m_form was created under the Russian locale, so a form for the row's locale
        // has to be built after this scope.
        LocaleScope scope(locale);
        TFuncForm form;
        form.show();
        WizardDriver w(&form);
        w.select("FFArgInt");
        w.type("FFIntStart", start);
        w.typeCount("FFStepSpEd", step);
        w.typeCount("FFPointsSpin", count);
        ScriptedDialogs dialogs;
        // The argument is left empty on purpose: the check for it fails and keeps the form on its
        // first page, after the end has been calculated.
        dialogs.message(invalid(QStringLiteral("аргумент")));
        w.click("FFBtnOk");
        VERIFY_DIALOGS(dialogs);
        // Written also when a check fails afterwards.
        QCOMPARE(w.edit("FFIntEnd")->text(), end);
    }

    // A and B have to be numbers in the locale's form. Besides that, B must not be zero for a
    // logarithm.
    void coefficients_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Ln with B 0") << "Ln"
                                     << "1"
                                     << "0" << false;
        // Here zero is recognised in both spellings, unlike the start of the interval, where "0,0"
        // passes.
        QTest::newRow("Ln with B 0,0") << "Ln"
                                       << "1"
                                       << "0,0" << false;
        // Zero is a valid B for the exponential: Y is then A at each point.
        QTest::newRow("EXP with B 0") << "EXP"
                                      << "1"
                                      << "0" << true;
        QTest::newRow("A not a number") << "EXP"
                                        << "a"
                                        << "1" << false;
        QTest::newRow("B empty") << "X^b"
                                 << "1"
                                 << "" << false;
        QTest::newRow("B with a point") << "X^b"
                                        << "1"
                                        << "0.5" << false;
    }

    void coefficients()
    {
        QFETCH(QString, kind);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, accepted);
        WizardDriver &w = *m_wizard;
        // The interval 1..2 is valid for all three formulas, so only the coefficients decide the
        // outcome.
        w.fill(kind, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 2);
        w.type("AEdit", a);
        w.type("BEdit", b);
        ScriptedDialogs dialogs;
        if (!accepted)
            dialogs.message(kCoefficient);
        w.click("OkMFunc");
        VERIFY_DIALOGS(dialogs);
        // An accepted formula closes the form and fills the header; a refused one does neither.
        QCOMPARE(m_form->isVisible(), !accepted);
        QCOMPARE(m_form->header().isEmpty(), !accepted);
        if (!accepted) {
            QCOMPARE(w.page(), 2);
            // The typed texts stay as they are, so the user can correct them.
            QCOMPARE(w.edit("AEdit")->text(), a);
            QCOMPARE(w.edit("BEdit")->text(), b);
        } else {
            QCOMPARE(m_form->result(), int(TFuncForm::mrOk));
        }
    }

    // The kind chosen on the first page decides the text of the formula label, which held "y="
    // before.
    void formulaPageShowsTheFormula_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("formula");
        QTest::newRow("EXP") << "EXP"
                             << "Y=A*exp(B*X)";
        QTest::newRow("Ln") << "Ln"
                            << "Y=A*ln(B*X)";
        QTest::newRow("X^b") << "X^b"
                             << "Y=A*(X^B)";
    }

    void formulaPageShowsTheFormula()
    {
        QFETCH(QString, kind);
        QFETCH(QString, formula);
        WizardDriver &w = *m_wizard;
        w.fill(kind, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 2);
        QCOMPARE(w.get<QLabel>("FuncView")->text(), formula);
        // The default button changes with the page, so Enter presses the OK of the page that is
        // shown.
        QVERIFY(w.button("OkMFunc")->isDefault());
        // Back keeps everything; the coefficients typed stay too.
        w.type("AEdit", QStringLiteral("2,5"));
        w.click("BackMFuncs");
        QCOMPARE(w.page(), 0);
        QCOMPARE(w.edit("FFIntEnd")->text(), QStringLiteral("2"));
        QCOMPARE(w.combo("FFVidBox")->currentText(), kind);
        // Going forward again opens the formula page anew, and that must not put the coefficients
        // back to 1.
        w.click("FFBtnOk");
        QCOMPARE(w.edit("AEdit")->text(), QStringLiteral("2,5"));
    }

    void formulaBuildsTheStatement_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("a");
        QTest::newRow("comma") << "ru_RU"
                               << "1,5";
        QTest::newRow("point") << "en_US"
                               << "1.5";
    }

    // The two rows differ only in the typed separator, and the same header and body are expected
    // from both.
    void formulaBuildsTheStatement()
    {
        QFETCH(QString, locale);
        QFETCH(QString, a);
        LocaleScope scope(locale);
        TFuncForm form;
        form.show();
        WizardDriver w(&form);
        w.typeArgument(QStringLiteral("RN"));
        w.type("FFjEdit", QStringLiteral("1"));
        w.choose("FFTypeBox", QStringLiteral("C"));
        w.choose("FFVidBox", QStringLiteral("EXP"));
        // Eleven points over RN's interval 0..1 give steps of 0.1.
        w.typeCount("FFPointsSpin", QStringLiteral("11"));
        w.click("FFBtnOk");
        w.type("AEdit", a);
        // With B=0 the exponential is 1 and each Y equals A, which leaves the X values and the
        // layout as what is being tested.
        w.type("BEdit", QStringLiteral("0"));
        w.click("OkMFunc");
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(TFuncForm::mrOk));
        // The form returns to its first page after OK, so a page number can't tell whether it was
        // accepted; result does.
        QCOMPARE(w.page(), 0);
        QCOMPARE(form.header(), QStringLiteral("name1 FUNCTION RN1,C11"));
        // In the statement the decimal sign is a point in either locale, since the comma separates
        // X from Y. Points are joined by "/", four to a line, and lines by \r\n, with no break
        // after the last one.
        QCOMPARE(form.body(),
                 QStringLiteral("0,1.5/0.1,1.5/0.2,1.5/0.3,1.5\r\n0.4,1.5/0.5,1.5/0.6,1.5/0.7,1.5\r\n"
                                "0.8,1.5/0.9,1.5/1,1.5"));
    }

    // Typed thousandths lie a hair below themselves as extended values; the statement keeps them.
    void formulaKeepsTypedThousandths_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("a");
        QTest::newRow("comma") << "ru_RU"
                               << "0,003"
                               << "0,002";
        QTest::newRow("point") << "en_US"
                               << "0.003"
                               << "0.002";
    }

    void formulaKeepsTypedThousandths()
    {
        QFETCH(QString, locale);
        QFETCH(QString, end);
        QFETCH(QString, a);
        LocaleScope scope(locale);
        TFuncForm form;
        form.show();
        WizardDriver w(&form);
        // Four points from 0 to 0.003 lie a thousandth apart, so the X values as well as A test
        // the third decimal.
        w.fill(QStringLiteral("EXP"), QStringLiteral("0"), end, QStringLiteral("4"));
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 2);
        w.type("AEdit", a);
        w.type("BEdit", QStringLiteral("0"));
        w.click("OkMFunc");
        QCOMPARE(form.result(), int(TFuncForm::mrOk));
        QCOMPARE(form.header(), QStringLiteral("name1 FUNCTION X1,C4"));
        // Cutting a value just below 0.002 without allowing for the nearness would give 0.001. The
        // expected text has whole thousandths in X and Y.
        QCOMPARE(form.body(), QStringLiteral("0,0.002/0.001,0.002/0.002,0.002/0.003,0.002"));
    }

    void tablePageKeepsEntries()
    {
        WizardDriver &w = *m_wizard;
        // The arguments are the kind, the start, the end and the number of points.
        w.fill(QStringLiteral("Таблица"), QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("5"));
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 1);
        // The model's rows are the points alone. The driver's cell numbers them from 1, with
        // column 0 for X and 1 for Y.
        QCOMPARE(w.grid()->model()->rowCount(), 5);
        QCOMPARE(w.headerCell(0), QStringLiteral("X[i]"));
        QCOMPARE(w.headerCell(1), QStringLiteral("Y[i]"));
        QCOMPARE(w.cell(1, 0), QStringLiteral("1"));
        QCOMPARE(w.cell(5, 0), QStringLiteral("9"));
        QVERIFY(w.button("FFOKTable")->isDefault());
        for (int row = 1; row <= 5; ++row) {
            w.typeCell(row, 1, QString::number(row * 10));
            // The X of the first and last row comes from the interval, so only rows 2 to 4 get one
            // typed: 2,5, 3,5 and 4,5.
            if (row > 1 && row < 5)
                w.typeCell(row, 0, QString::number(row) + QStringLiteral(",5"));
        }
        QVERIFY(m_form->isVisible()); // Enter in a cell stores the entry only
        w.click("FFBack");
        QCOMPARE(w.page(), 0);
        // Shrinks the table from five rows to three and changes the interval, to see which entries
        // the table page keeps.
        w.typeCount("FFPointsSpin", QStringLiteral("3"));
        w.type("FFIntStart", QStringLiteral("0"));
        w.type("FFIntEnd", QStringLiteral("7"));
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 1);
        QCOMPARE(w.grid()->model()->rowCount(), 3);
        QCOMPARE(w.cell(1, 0), QStringLiteral("0")); // written again
        // An inner row keeps its typed X. Row 3 has become the last one, so its 3,5 gives way to
        // the new end, 7.
        QCOMPARE(w.cell(2, 0), QStringLiteral("2,5"));
        QCOMPARE(w.cell(3, 0), QStringLiteral("7")); // written again
        QCOMPARE(w.cell(1, 1), QStringLiteral("10"));
        QCOMPARE(w.cell(2, 1), QStringLiteral("20"));
        QCOMPARE(w.cell(3, 1), QStringLiteral("30"));
        w.click("FFOKTable");
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->result(), int(TFuncForm::mrOk));
        QCOMPARE(m_form->header(), QStringLiteral("name1 FUNCTION X1,C3"));
        // The comma typed in 2,5 appears as a point in the statement.
        QCOMPARE(m_form->body(), QStringLiteral("0,10/2.5,20/7,30"));
    }

    void tableWithAGapIsRefused()
    {
        WizardDriver &w = *m_wizard;
        w.fill(QStringLiteral("Таблица"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("4"));
        w.click("FFBtnOk");
        // Leaves out row 4: its X is there from the interval, but its Y is empty.
        for (int row = 1; row <= 3; ++row) {
            w.typeCell(row, 0, QString::number(row));
            w.typeCell(row, 1, QString::number(row));
        }
        ScriptedDialogs dialogs;
        // An empty cell counts as not numeric, and the message names the row counted from 1.
        dialogs.message(QStringLiteral("В строке 4 присутствует\rнечисловое значение!"));
        w.click("FFOKTable");
        VERIFY_DIALOGS(dialogs);
        QVERIFY(m_form->isVisible());
        QCOMPARE(w.page(), 1);
        QVERIFY(m_form->header().isEmpty());

        // The same table completed with Enter: the first stores the cell, the second presses OK.
        w.typeCell(4, 1, QStringLiteral("16"));
        QVERIFY(m_form->isVisible());
        // Sent to the grid and not to a cell's editor, so nothing is being edited and Enter goes
        // to the page's default button.
        QTest::keyClick(w.grid(), Qt::Key_Return);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->body(), QStringLiteral("1,1/2,2/3,3/4,16"));
    }

    // Each row passes the checks of the fields and fails only while the points are calculated.
    // With three points the middle X lies halfway between start and end.
    void faultKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        QTest::newRow("Ln from 0,0") << "Ln"
                                     << "0,0"
                                     << "1"
                                     << "1"
                                     << "Floating point division by zero.";
        // The points are -1, 0 and 1. The first already fails, so the message is the one for a
        // negative number and not the division by zero that 0 would give.
        QTest::newRow("Ln through zero") << "Ln"
                                         << "-1"
                                         << "1"
                                         << "1"
                                         << "Invalid floating point operation.";
        QTest::newRow("X^b of a negative") << "X^b"
                                           << "-2"
                                           << "2"
                                           << "2"
                                           << "Invalid floating point operation.";
        // The points are 0, 10000 and 20000. The exponential of 10000 still fits an extended
        // number, that of 20000 does not.
        QTest::newRow("EXP too large") << "EXP"
                                       << "0"
                                       << "20000"
                                       << "1"
                                       << "Floating point overflow.";
    }

    void faultKeepsTheDialogOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, b);
        QFETCH(QString, message);
        WizardDriver &w = *m_wizard;
        // A table typed earlier must survive the failed computation.
        w.fill(QStringLiteral("Таблица"), start, end, QStringLiteral("3"));
        w.click("FFBtnOk");
        // Marks two cells, one Y and one inner X, that the wizard does not fill in by itself; they
        // are looked for again at the end.
        w.typeCell(1, 1, QStringLiteral("11"));
        w.typeCell(2, 0, QStringLiteral("22"));
        w.click("FFBack");
        // Only the kind changes, so the formula runs over the same interval and number of points
        // as the table.
        w.choose("FFVidBox", kind);
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 2);
        w.type("BEdit", b);
        ScriptedDialogs dialogs;
        dialogs.message(message);
        w.click("OkMFunc");
        VERIFY_DIALOGS(dialogs);
        // A fault has another caption than the field checks, whose messages are titled "Error".
        QCOMPARE(dialogs.seen().constFirst().message.caption, QStringLiteral("Zelvar"));
        QCOMPARE(dialogs.seen().constFirst().message.icon, QMessageBox::Critical);
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->modalResult(), int(TFuncForm::mrNone));
        QCOMPARE(w.page(), 2);
        // Although points before the failing one may have been calculated, no part of a statement
        // is left behind.
        QVERIFY(m_form->header().isEmpty());
        QCOMPARE(w.edit("BEdit")->text(), b);
        QCOMPARE(w.edit("AEdit")->text(), QStringLiteral("1"));
        w.click("BackMFuncs");
        QCOMPARE(w.edit("FFIntStart")->text(), start);
        QCOMPARE(w.edit("FFIntEnd")->text(), end);
        QCOMPARE(w.combo("FFVidBox")->currentText(), kind);
        w.choose("FFVidBox", QStringLiteral("Таблица"));
        w.click("FFBtnOk");
        QCOMPARE(w.cell(1, 1), QStringLiteral("11"));
        QCOMPARE(w.cell(2, 0), QStringLiteral("22"));
        // A cell never typed is still empty, so the calculated points were not written into the
        // table.
        QCOMPARE(w.cell(2, 1), QString());
    }

    // A count below the minimum of 2, or none at all, ends as 2 rows, and one in range is taken as
    // typed.
    void pointCountTypedOutOfRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("1") << "1" << 2;
        QTest::newRow("0") << "0" << 2;
        QTest::newRow("empty") << "" << 2;
        QTest::newRow("in range") << "7" << 7;
    }

    void pointCountTypedOutOfRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        WizardDriver &w = *m_wizard;
        w.fill(QStringLiteral("Таблица"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
        QSpinBox *spin = w.spin("FFPointsSpin");
        spin->setFocus();
        spin->selectAll();
        // Empties the field first, so an empty typed text leaves it without any number.
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return); // presses the page's OK
        QCOMPARE(w.page(), 1);
        QCOMPARE(w.grid()->model()->rowCount(), rows);
        // The interval's end stands in the last row of the corrected count and not in the fifth of
        // the count entered before.
        QCOMPARE(w.cell(rows, 0), QStringLiteral("2"));
    }

    // Text the spin edit has not corrected yet (it corrects when it loses the focus or on Enter).
    void pointCountReadFromTheText_data()
    {
        // The text is limited to 2..65535: 70000 becomes 65535, and a text that is no number
        // counts as the minimum.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("below") << "1" << 2;
        QTest::newRow("zero") << "0" << 2;
        QTest::newRow("above") << "70000" << 65535;
        QTest::newRow("not a number") << "abc" << 2;
    }

    void pointCountReadFromTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        WizardDriver &w = *m_wizard;
        w.fill(QStringLiteral("Таблица"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
        // Moves the focus away before the text is set. Otherwise the spin edit would correct the
        // text on losing the focus, and OK would not see it as it stands.
        w.edit("FFNameEdit")->setFocus();
        // Writes into the inner line edit directly, which lets in texts that key presses would
        // not, such as "abc".
        w.spin("FFPointsSpin")->findChild<QLineEdit *>()->setText(text);
        w.click("FFBtnOk");
        QCOMPARE(w.page(), 1);
        QCOMPARE(w.grid()->model()->rowCount(), rows);
        QCOMPARE(w.cell(1, 0), QStringLiteral("1"));
        QCOMPARE(w.cell(rows, 0), QStringLiteral("2"));
    }

    // Uses the highest count the spin edit allows, to show that the last row can be reached,
    // edited and read.
    void largestTable()
    {
        WizardDriver &w = *m_wizard;
        w.fill(QStringLiteral("Таблица"), QStringLiteral("1"), QStringLiteral("65535"),
               QStringLiteral("65535"));
        w.click("FFBtnOk");
        QCOMPARE(w.grid()->model()->rowCount(), 65535);
        QCOMPARE(w.cell(65535, 0), QStringLiteral("65535"));
        // Brings the last row into view before an entry is typed there.
        w.grid()->scrollToBottom();
        w.typeCell(65535, 1, QStringLiteral("5"));
        QCOMPARE(w.cell(65535, 1), QStringLiteral("5"));
        ScriptedDialogs dialogs;
        // Row 1 has its X from the interval but no Y, so the check stops at the first incomplete
        // row and never gets to the last one.
        dialogs.message(QStringLiteral("В строке 1 присутствует\rнечисловое значение!"));
        w.click("FFOKTable");
        VERIFY_DIALOGS(dialogs);
    }

    // The cancel buttons end with mrAbort, the close box with mrCancel. An empty button name
    // stands for the close box.
    void cancelEndsWithoutAStatement_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("parameters page") << 0 << "FFBtnCancel" << int(TFuncForm::mrAbort);
        QTest::newRow("table page") << 1 << "FFCancTable" << int(TFuncForm::mrAbort);
        QTest::newRow("formula page") << 2 << "CancMFuncs" << int(TFuncForm::mrAbort);
        QTest::newRow("close box on the formula page") << 2 << "" << int(TFuncForm::mrCancel);
    }

    void cancelEndsWithoutAStatement()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(int, result);
        WizardDriver &w = *m_wizard;
        // Pages 1 and 2 are reached through a valid first page, and the kind decides which of them
        // opens.
        if (page > 0) {
            w.fill(page == 1 ? QStringLiteral("Таблица") : QStringLiteral("EXP"), QStringLiteral("1"),
                   QStringLiteral("2"), QStringLiteral("2"));
            w.click("FFBtnOk");
            QCOMPARE(w.page(), page);
        }
        if (button.isEmpty())
            m_form->close();
        else
            w.click(qPrintable(button));
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->result(), result);
        // A cancelled dialog must hold no statement, whichever page it was on.
        QVERIFY(m_form->header().isEmpty());
        QVERIFY(m_form->body().isEmpty());
    }

    void escapeDoesNotEndTheDialog()
    {
        // A QDialog normally closes on Escape, so the form has to hold this key back itself.
        QTest::keyClick(m_wizard->edit("FFNameEdit"), Qt::Key_Escape);
        QVERIFY(m_form->isVisible());
    }

    // The numbers are help contexts, and 0 marks a control without help, for which no call may be
    // made. Both ends of the interval share one context.
    void contextHelp_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("context");
        QTest::newRow("name") << "FFNameEdit" << 200;
        QTest::newRow("argument") << "FFArgBox" << 201;
        QTest::newRow("argument name") << "FFjEdit" << 208;
        QTest::newRow("type") << "FFTypeBox" << 202;
        QTest::newRow("kind") << "FFVidBox" << 203;
        QTest::newRow("point count") << "FFPointsSpin" << 209;
        QTest::newRow("interval start") << "FFIntStart" << 210;
        QTest::newRow("interval end") << "FFIntEnd" << 210;
        QTest::newRow("step") << "FFStepSpEd" << 211;
        QTest::newRow("radio button") << "FFArgFloat" << 0;
        QTest::newRow("OK button") << "FFBtnOk" << 0;
        QTest::newRow("coefficient") << "AEdit" << 0;
    }

    void contextHelp()
    {
        QFETCH(QString, control);
        QFETCH(int, context);
        QWidget *widget = m_form->findChild<QWidget *>(control);
        QVERIFY(widget);
        // The step is disabled while the argument is real, and a disabled control can't take the
        // focus.
        widget->setEnabled(true);
        // The coefficient is on the formula page and can take the focus only when that page is
        // shown.
        if (control == QLatin1String("AEdit")) {
            m_wizard->fill(QStringLiteral("EXP"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("2"));
            m_wizard->click("FFBtnOk");
        }
        // Created after the page change, so it records just the calls of the two help requests
        // below.
        HelpRecorder help;
        // F1 where the keyboard is: inside a combo box or spin edit that is their line edit.
        widget->setFocus();
        // In a combo box or spin edit the inner line edit may hold the focus in place of the
        // control, so either counts.
        QTRY_VERIFY2(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QStringLiteral("the focus is not in %1").arg(widget->objectName())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // The title bar's help button, then a click on the control.
        QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &whatsThis);
        if (context == 0) {
            QCOMPARE(help.calls.size(), 0);
            return;
        }
        // Each of the two requests makes two calls: one sets the popup's position, the next opens
        // the context.
        QCOMPARE(help.calls.size(), 4);
        const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
        // The pairs start at 0 and 2. Both give the control's top left corner, although the help
        // click itself was at (2, 2) inside it.
        for (int i : {0, 2}) {
            QCOMPARE(help.calls[i].command, Help::SetPopupPos);
            QCOMPARE(help.calls[i + 1].command, Help::ContextPopup);
            QCOMPARE(help.calls[i + 1].data, context);
            QCOMPARE(help.calls[i + 1].position, corner);
        }
    }

private:
    // Owned here for the length of one test: filled by init and emptied by cleanup, which also
    // fixes the order of destruction.
    std::unique_ptr<LocaleScope> m_locale;
    std::unique_ptr<TFuncForm> m_form;
    std::unique_ptr<WizardDriver> m_wizard;
    // Lives as long as the test object, so the forms of all the tests see the temporary settings
    // folder.
    TestSettings m_settings;
};

// The form needs a full widget application, which this macro creates before the tests run.
QTEST_MAIN(TestFuncUnit)
#include "tst_funcunit.moc"
