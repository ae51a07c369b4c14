#include "numberfields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace NumberFields {
namespace {

constexpr char kMark[] = "zelvarNumberField";

class FocusWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        // A closing menu gives the focus back: the user was not leaving the field.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!isNumberField(widget))
            return false;
        // After the event: a spin box, a click or a dialog's opening would place the caret over it.
        QTimer::singleShot(0, widget, [field = QPointer<QWidget>(widget)] {
            if (!field || !field->hasFocus())
                return;
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(field.data()))
                spin->selectAll();
            else if (auto *edit = qobject_cast<QLineEdit *>(field.data()))
                edit->selectAll();
        });
        return false;
    }
};

} // namespace

void install()
{
    static FocusWatch *watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new FocusWatch(qApp);
    qApp->installEventFilter(watch);
}

void mark(QLineEdit *edit)
{
    edit->setProperty(kMark, true);
}

bool isNumberField(const QWidget *widget)
{
    if (qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    return qobject_cast<const QLineEdit *>(widget) && widget->property(kMark).toBool();
}

} // namespace NumberFields
