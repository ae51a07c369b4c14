// Number fields select their text on focus, so that what is typed replaces the number shown.
#include "dialogs.h"
#include "numberfields.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

class TestNumberFields : public QObject
{
    Q_OBJECT

private slots:
    // Done once for the whole run, before a field exists. The spin box below is never marked, so
    // the installation itself has to cover it.
    void initTestCase() { NumberFields::install(); }

    void focusSelectsANumberFieldsText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("selected");
        QTest::newRow("spin box, Tab") << "spin" << int(Qt::TabFocusReason) << true;
        QTest::newRow("spin box, click") << "spin" << int(Qt::MouseFocusReason) << true;
        QTest::newRow("spin box, set") << "spin" << int(Qt::OtherFocusReason) << true;
        // Focus that comes back from a closing menu was never given up by the user, so the text
        // must not be selected anew.
        QTest::newRow("spin box, menu closed") << "spin" << int(Qt::PopupFocusReason) << false;
        QTest::newRow("marked edit, Tab") << "marked" << int(Qt::TabFocusReason) << true;
        QTest::newRow("marked edit, click") << "marked" << int(Qt::MouseFocusReason) << true;
        // A line edit selects itself on Tab; clicked, only a number field does.
        QTest::newRow("plain edit, click") << "plain" << int(Qt::MouseFocusReason) << false;
    }

    void focusSelectsANumberFieldsText()
    {
        QFETCH(QString, field);
        QFETCH(int, reason);
        QFETCH(bool, selected);
        QWidget window;
        // Takes the focus first. Without it the field under test might already have the focus when
        // the window opens, and setFocus() would then bring no event with the wanted reason.
        auto *start = new QLineEdit(QStringLiteral("start"), &window);
        auto *spin = new QSpinBox(&window);
        spin->setRange(0, 1000);
        spin->setValue(10);
        auto *marked = new QLineEdit(QStringLiteral("10"), &window);
        NumberFields::mark(marked);
        auto *plain = new QLineEdit(QStringLiteral("10"), &window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(start), static_cast<QWidget *>(spin),
                           static_cast<QWidget *>(marked), static_cast<QWidget *>(plain)})
            layout->addWidget(w);
        window.show();
        // A widget gets the focus only while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());

        QWidget *target = field == QLatin1String("spin")     ? static_cast<QWidget *>(spin)
                          : field == QLatin1String("marked") ? static_cast<QWidget *>(marked)
                                                             : static_cast<QWidget *>(plain);
        // A spin box keeps the focus itself but shows its number in an inner line edit, so keys go
        // to the box and the selection is read from the edit.
        QLineEdit *edit = field == QLatin1String("spin") ? spin->findChild<QLineEdit *>()
                                                         : qobject_cast<QLineEdit *>(target);
        QVERIFY(edit);
        target->setFocus(Qt::FocusReason(reason));
        QVERIFY(target->hasFocus());
        if (selected) {
            // The selection may come only after the focus event, hence the retry. The typing then
            // proves its use: "20" replaces "10", where an unselected text would end as a mix such
            // as "1020".
            QTRY_COMPARE(edit->selectedText(), QStringLiteral("10"));
            QTest::keyClicks(target, QStringLiteral("20"));
            QCOMPARE(edit->text(), QStringLiteral("20"));
        } else {
            // Gives a selection that comes late the time to appear. An immediate check would pass
            // before it had a chance to fail.
            QTest::qWait(50);
            QCOMPARE(edit->selectedText(), QString());
        }
    }

    // The number question of the dialogs seam: the number proposed is selected as it opens.
    void numberQuestionTakesTheNumberTyped()
    {
        bool typed = false;
        QString selectedOnOpen;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(10);
        // number() does not return while the question is open, so the typing is done from a timer
        // that fires inside the dialog's own event loop.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!typed && dialog) {
                auto *spin = dialog->findChild<QSpinBox *>();
                auto *edit = spin ? spin->findChild<QLineEdit *>() : nullptr;
                // The dialog can be up before its field has focus and selection. Until both are
                // there the poll tries again, and after five seconds it closes the dialog so that
                // the test fails instead of hanging.
                if (edit && spin->hasFocus() && !edit->selectedText().isEmpty()) {
                    typed = true;
                    selectedOnOpen = edit->selectedText();
                    QTest::keyClicks(spin, QStringLiteral("20"));
                    QTest::keyClick(spin, Qt::Key_Return);
                    return;
                }
            }
            if (waited.elapsed() > 5000) {
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            }
        });
        poll.start();
        // Proposes 10 in the range 1 to 1000. The answer is 20 only if the typed digits replace
        // the proposal, since "1020" would be out of range.
        const Dialogs::NumberAnswer answer = Dialogs::provider().number(
            nullptr, {QStringLiteral("Шаг"), QStringLiteral("Число шагов:"), 10, 1, 1000});
        poll.stop();
        // Comes first, so that a question closed by the time limit is reported as such and not as
        // a wrong number.
        QVERIFY2(typed, "the proposed number was never selected in the open question");
        QCOMPARE(selectedOnOpen, QStringLiteral("10"));
        QVERIFY(answer.accepted);
        QCOMPARE(answer.value, 20);
    }
};

QTEST_MAIN(TestNumberFields)
#include "tst_numberfields.moc"
