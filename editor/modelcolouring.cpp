#include "modelcolouring.h"

#include "document.h"
#include "settingsstore.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

const QString kSetting = QStringLiteral("GpssHighlight");

// One sender for the change of the shared choice, so every open window follows it.
class ColouringNews : public QObject
{
    Q_OBJECT
public:
    static ColouringNews &instance()
    {
        static ColouringNews news;
        return news;
    }
signals:
    void changed(bool on);
};

} // namespace

ModelColouring::ModelColouring(QPlainTextEdit *view, Document *document, QAction *toggle, QObject *parent)
    : QObject(parent), m_view(view), m_document(document), m_toggle(toggle)
{
    m_toggle->setCheckable(true);
    apply(isOn());
    connect(&ColouringNews::instance(), &ColouringNews::changed, this, [this](bool on) { apply(on); });
    connect(m_view, &QPlainTextEdit::updateRequest, this, [this] { showVisible(); });
}

bool ModelColouring::isOn()
{
    return SettingsStore().readString(kSetting) != QLatin1String("0");
}

void ModelColouring::setOn(bool on)
{
    SettingsStore().writeString(kSetting, on ? QStringLiteral("1") : QStringLiteral("0"));
    emit ColouringNews::instance().changed(on);
}

void ModelColouring::apply(bool on)
{
    m_toggle->setChecked(on);
    m_document->setHighlighting(on);
    showVisible();
}

void ModelColouring::showVisible()
{
    if (!m_document->isColoured())
        return;
    m_document->setDarkBackground(m_view->palette().color(QPalette::Base).lightness() < 128);
    const int first = m_view->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int last = m_view->cursorForPosition(QPoint(0, m_view->viewport()->height())).blockNumber();
    // A screen's worth either side, so that scrolling by a page finds its lines ready.
    const int page = last - first + 1;
    m_document->showLines(qMax(0, first - page), last + page);
}

#include "modelcolouring.moc"
