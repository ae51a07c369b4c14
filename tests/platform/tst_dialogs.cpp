// The dialogs seam with Qt's own message boxes: a question taken back while it is open.
#include "dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void withdrawClosesOnlyItsTopicsQuestions();
};

// Two questions open, one inside the other as when a question comes while another waits: the outer
// one's topic is withdrawn from within the inner one. The outer one goes at once and answers
// NoButton; the inner one stays until it is answered.
void TestDialogs::withdrawClosesOnlyItsTopicsQuestions()
{
    QObject outerTopic;
    QObject innerTopic;
    QWidget parent;
    parent.show();
    QPointer<QMessageBox> outerBox;
    bool outerSeen = false;
    QMessageBox::StandardButton inner = QMessageBox::NoButton;
    bool outerGoneWhileInnerOpen = false;
    QTimer::singleShot(0, this, [&] {
        outerBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        outerSeen = outerBox && outerBox->text() == QStringLiteral("outer");
        Dialogs::Message second(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("inner"),
                                QMessageBox::Yes | QMessageBox::No);
        second.topic = &innerTopic;
        QTimer::singleShot(0, this, [&] {
            auto *innerBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            Dialogs::withdraw(&outerTopic);
            outerGoneWhileInnerOpen = outerBox && !outerBox->isVisible() && innerBox &&
                                      innerBox != outerBox && innerBox->isVisible();
            // Left open, the outer question would hold the test until its time is up.
            if (outerBox && outerBox->isVisible())
                outerBox->done(QMessageBox::Cancel);
            if (innerBox)
                innerBox->button(QMessageBox::Yes)->click();
        });
        inner = Dialogs::provider().message(&parent, second);
    });
    const QMessageBox::StandardButton outer =
        Dialogs::confirm(&parent, QStringLiteral("outer"), QMessageBox::Yes | QMessageBox::No, &outerTopic);
    QVERIFY2(outerSeen, "the outer question was not seen open");
    QVERIFY2(outerGoneWhileInnerOpen, "withdraw did not close the outer question, or closed the inner one");
    QCOMPARE(outer, QMessageBox::NoButton);
    QCOMPARE(inner, QMessageBox::Yes);
    // Nothing open any more: withdrawing again is harmless.
    Dialogs::withdraw(&outerTopic);
    Dialogs::withdraw(nullptr);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
