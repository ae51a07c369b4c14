/*
 * Draws chosen model attributes as lines over model time while a simulation session runs, and lets
 * the user add, remove, zoom, pan and export them. A typed attribute is normalised and sent to the
 * session, and gets its line once the session accepts it. Session changes append new points to
 * m_points, widen m_extent and mark the chart undrawn; draw then fits the axes and gives each
 * series a thinned part of its points. m_points is the full data, while a series holds just what
 * the last drawing needed. Zooming and panning change m_span and force a drawing.
 */
#include "livechartwindow.h"

#include "apperror.h"
#include "chartdata.h"
#include "chartexport.h"
#include "dialogs.h"
#include "editunit.h"
#include "errorguard.h"
#include "helpkey.h"
#include "linedecimation.h"
#include "modelsession.h"
#include "sessionhelp.h"
#include "sessionview.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QPushButton *button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

// The points of a line that a stretch of time shows, with the one either side of it, so that the line
// runs on to the edges.
QList<QPointF> shownPart(const QList<QPointF> &points, double left, double right)
{
    const auto before = [](const QPointF &p, double x) { return p.x() < x; };
    const auto after = [](double x, const QPointF &p) { return x < p.x(); };
    // Both searches need points sorted by time. For times 0, 10, 20, 30, 40 and a stretch from 12
    // to 28 they select just 20; one step outwards on each side makes it 10, 20, 30.
    auto first = std::lower_bound(points.begin(), points.end(), left, before);
    auto last = std::upper_bound(first, points.end(), right, after);
    // Returning the list itself shares its data instead of copying every point.
    if (first == points.begin() && last == points.end())
        return points;
    if (first != points.begin())
        --first;
    if (last != points.end())
        ++last;
    return QList<QPointF>(first, last);
}

} // namespace

LiveChartWindow::LiveChartWindow(ModelSession *session, const QString &title, QWidget *parent)
    : QWidget(parent), m_session(session), m_attribute(new QComboBox), m_list(new QListWidget),
      m_view(new QChartView), m_chart(new QChart), m_time(new QValueAxis), m_values(new QValueAxis),
      m_whole(button(QStringLiteral("wholeRun"), QStringLiteral("Весь прогон")))
{
    setObjectName(QStringLiteral("LiveChartWindow"));
    setWindowTitle(QStringLiteral("График: ") + title);
    // Files are named after the model: "График_bank.png".
    m_stem = QStringLiteral("График_") + QFileInfo(title).completeBaseName();
    m_modelName = QFileInfo(title).fileName();
    // Without a TEditForm as parent m_model keeps its initial value, and the exports get that.
    if (const auto *model = qobject_cast<const TEditForm *>(parent))
        m_model = model->fileName();

    m_attribute->setObjectName(QStringLiteral("attribute"));
    m_attribute->setEditable(true);
    // Enter must not put typed text into the list: sessionChanged takes an empty list as the sign
    // that the offers are still to be fetched.
    m_attribute->setInsertPolicy(QComboBox::NoInsert);
    m_attribute->setMinimumContentsLength(12);
    m_attribute->setToolTip(QStringLiteral("Атрибут в записи модели: Q$LINE, S$POOL, X$COUNT, FR$CPU, C1"));
    QPushButton *add = button(QStringLiteral("add"), QStringLiteral("Добавить"));
    QPushButton *remove = button(QStringLiteral("remove"), QStringLiteral("Убрать"));
    connect(add, &QPushButton::clicked, this, guarded([this] { addAttribute(m_attribute->currentText()); }));
    connect(m_attribute->lineEdit(), &QLineEdit::returnPressed, this,
            guarded([this] { addAttribute(m_attribute->currentText()); }));
    connect(remove, &QPushButton::clicked, this, guarded([this] {
                if (const QListWidgetItem *item = m_list->currentItem())
                    removeAttribute(item->text());
            }));
    m_list->setObjectName(QStringLiteral("watched"));

    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_time->setTitleText(QStringLiteral("модельное время"));
    m_time->setLabelFormat(QStringLiteral("%g"));
    m_values->setLabelFormat(QStringLiteral("%g"));
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_values, Qt::AlignLeft);
    // The view comes with an empty chart of its own, which setChart gives back rather than deletes.
    QChart *unused = m_view->chart();
    m_view->setChart(m_chart);
    delete unused;
    // A line of many thousand points drawn smooth would take most of the time the run has.
    m_view->setRenderHint(QPainter::Antialiasing, false);
    m_view->setMinimumSize(420, 300);
    // The wheel, a drag and the keys move along model time.
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setDragMode(QGraphicsView::NoDrag);
    // Mouse and wheel events arrive at the viewport, key presses at the view itself, so both are
    // watched by the same filter.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_view->setToolTip(QStringLiteral("Колесо мыши меняет масштаб времени, перетаскивание сдвигает его; "
                                      "«Весь прогон» (Home) показывает весь прогон."));
    m_whole->setEnabled(false);
    connect(m_whole, &QPushButton::clicked, this, guarded([this] { showWholeRun(); }));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Атрибут:")));
    top->addWidget(m_attribute, 1);
    top->addWidget(add);
    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addWidget(m_list);
    sideColumn->addWidget(remove);
    auto *split = new QSplitter;
    split->addWidget(side);
    split->addWidget(m_view);
    split->setStretchFactor(1, 4);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_whole);
    bottom->addStretch();
    for (const QString &format : {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("csv")}) {
        QPushButton *save = button(format, QStringLiteral("Сохранить в %1...").arg(format.toUpper()));
        connect(save, &QPushButton::clicked, this, guarded([this, format] { exportTo(format); }));
        bottom->addWidget(save);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    Help::addHelpKey(this, SessionHelp::Chart);

    // Connected before the remembered attributes are asked for below, so that no answer can arrive
    // unheard.
    if (m_session) {
        connect(m_session, &ModelSession::changed, this, guarded([this] { sessionChanged(); }));
        connect(m_session, &ModelSession::watchAnswered, this,
                guarded([this](const QString &attribute, const QString &refusal) {
                    watchAnswered(attribute, refusal);
                }));
    }
    // What this model's chart drew in its last run is asked for again.
    m_attributes = ChartAttributes::remembered(memoryKey());
    if (m_session && !m_session->isFinished()) {
        for (const QString &attribute : m_attributes.waiting())
            m_session->watch({attribute});
    } else {
        m_attributes.dropWaiting();
    }
    offerAttributes();
    fitAxes();
    resize(760, 480);
}

LiveChartWindow::~LiveChartWindow()
{
    // The session samples for nobody once the chart is gone.
    if (m_session && !m_session->isFinished() && !m_attributes.drawn().isEmpty())
        m_session->unwatch(m_attributes.drawn());
}

// Throws AppError when the text does not normalise or the session is missing or over. The
// connections in the constructor wrap the call in guarded; a new caller has to deal with the
// exception as well.
void LiveChartWindow::addAttribute(const QString &typed)
{
    QString problem;
    const QString attribute = WatchAttributes::normalize(typed, &problem);
    if (attribute.isEmpty()) {
        // Comes before the throw, which ends the method, so the rejected text stands selected for
        // retyping.
        selectTyped();
        throw AppError(problem);
    }
    // Checked before the session, so asking again for a drawn attribute after the run has ended
    // clears the field without an error.
    if (m_attributes.drawn().contains(attribute)) {
        m_attribute->clearEditText();
        return;
    }
    if (!m_session || m_session->isFinished())
        throw AppError(QStringLiteral("Моделирование закончено: новый атрибут наблюдать нельзя."));
    // Drawn once the simulator says it watches it; the field keeps the text until then.
    if (m_attributes.ask(attribute) == ChartAttributes::Asked::Send)
        m_session->watch({attribute});
}

void LiveChartWindow::watchAnswered(const QString &attribute, const QString &refusal)
{
    if (!m_attributes.answer(attribute, refusal.isEmpty()))
        return;
    remember();
    if (refusal.isEmpty()) {
        addLine(attribute);
        // The field is cleared only while it still names this attribute; something else typed
        // during the wait is kept.
        if (WatchAttributes::normalize(m_attribute->currentText(), nullptr) == attribute)
            m_attribute->clearEditText();
        return;
    }
    // A refused attribute goes back into the field for correction, but never over text the user
    // has typed meanwhile.
    if (m_attribute->currentText().trimmed().isEmpty())
        m_attribute->setEditText(attribute);
    m_refusals << QStringLiteral("Атрибут не добавлен: %1.").arg(refusal);
    // Told once the answers at hand are read, and all of them in one message.
    if (m_refusals.size() == 1)
        QMetaObject::invokeMethod(this, &LiveChartWindow::tellRefusals, Qt::QueuedConnection);
}

void LiveChartWindow::tellRefusals()
{
    const QString text = m_refusals.join(u'\r');
    // Emptied before the message is shown: a refusal that comes while it is open is then the first
    // in the list again and queues a message of its own.
    m_refusals.clear();
    if (text.isEmpty())
        return;
    ErrorGuard::run([&] { Dialogs::error(this, text); });
    selectTyped();
}

void LiveChartWindow::selectTyped()
{
    m_attribute->setFocus(Qt::OtherFocusReason);
    m_attribute->lineEdit()->selectAll();
}

void LiveChartWindow::remember()
{
    ChartAttributes::remember(memoryKey(), m_attributes);
}

void LiveChartWindow::addLine(const QString &attribute)
{
    auto *line = new QLineSeries;
    line->setName(attribute);
    // The series has to be in the chart first: the theme colours a series as it is added, which
    // would override an earlier setColor, and attachAxis needs the series and the axis in the same
    // chart.
    m_chart->addSeries(line);
    // Its own colour, not the theme's next one (the theme has five).
    line->setColor(m_attributes.colour(attribute));
    line->attachAxis(m_time);
    line->attachAxis(m_values);
    // draw uses the series of each drawn attribute directly, so this entry must exist before
    // takePoints runs.
    m_series.insert(attribute, line);
    m_list->addItem(attribute);
    m_list->item(m_list->count() - 1)->setForeground(m_attributes.colour(attribute));
    // Points the session took for it earlier (an attribute watched before) are drawn too.
    m_points.insert(attribute, {});
    takePoints();
}

void LiveChartWindow::removeAttribute(const QString &attribute)
{
    QLineSeries *line = m_series.take(attribute);
    if (!line)
        return;
    // The name has to leave the drawn list before its series is deleted, because draw walks that
    // list and uses the series of each name.
    m_attributes.remove(attribute);
    remember();
    m_points.remove(attribute);
    m_undrawn = true;
    for (QListWidgetItem *item : m_list->findItems(attribute, Qt::MatchExactly))
        delete item;
    // removeSeries hands ownership back from the chart, hence the delete that follows.
    m_chart->removeSeries(line);
    delete line;
    if (m_session && !m_session->isFinished())
        m_session->unwatch({attribute});
    // The extent of what stays.
    m_empty = true;
    // widenTo can only enlarge the extent, so it is rebuilt from the remaining lines. With none
    // left m_empty stays true and fitAxes falls back to 0..1 on both axes.
    for (const QList<QPointF> &kept : std::as_const(m_points))
        widenTo(kept);
    draw(true);
}

QStringList LiveChartWindow::attributes() const
{
    return m_attributes.drawn();
}

// Gives the points of the last drawing, which for a long or zoomed line are fewer than m_points
// holds; series() returns the full data. An unknown attribute gives an empty list.
QList<QPointF> LiveChartWindow::points(const QString &attribute) const
{
    const QLineSeries *line = m_series.value(attribute);
    return line ? line->points() : QList<QPointF>();
}

QList<WatchAttributes::Series> LiveChartWindow::series() const
{
    QList<WatchAttributes::Series> all;
    for (const QString &attribute : m_attributes.drawn())
        all.append({attribute, m_points.value(attribute)});
    return all;
}

// The CSV is written from series(), so it covers the full data whatever stretch of time is shown.
// The other formats are made from the chart view.
void LiveChartWindow::exportTo(const QString &format)
{
    if (format == QLatin1String("csv"))
        ChartExport::saveBytes(this, WatchAttributes::csv(series()), QStringLiteral("Таблица CSV (*.csv)"),
                               m_stem + QStringLiteral(".csv"), format, m_model);
    else
        ChartExport::saveChart(this, m_view, format, m_stem,
                               {QStringLiteral("Модель: ") + m_modelName, m_model});
}

void LiveChartWindow::sessionChanged()
{
    if (!m_session)
        return;
    // Over: what is still asked for will never be answered.
    if (m_session->isFinished())
        m_attributes.dropWaiting();
    takePoints();
    // Tried again on each change until the list has entries, since the session may have had no
    // state when the window opened.
    if (m_attribute->count() == 0)
        offerAttributes();
}

void LiveChartWindow::takePoints()
{
    if (!m_session)
        return;
    bool grown = false;
    for (const QString &attribute : m_attributes.drawn()) {
        QList<QPointF> &drawn = m_points[attribute];
        // The number of points already held tells the session where to go on: with 500 held, the
        // request starts from 500 and the answer is appended.
        const QList<QPointF> fresh = m_session->series(attribute, drawn.size());
        if (fresh.isEmpty())
            continue;
        drawn.append(fresh);
        widenTo(fresh);
        grown = true;
    }
    // Points whose drawing was put off stay marked, even when this call brings nothing new.
    m_undrawn = m_undrawn || grown;
    // A stopped or finished run is drawn at once: what is drawn is then all the session has.
    draw(m_session->view().paused || m_session->isFinished());
}

void LiveChartWindow::draw(bool now)
{
    if (!m_undrawn)
        return;
    // Returning here leaves m_undrawn set, so the points wait for a later session change or a
    // forced drawing.
    if (!now && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < m_drawPauseMs)
        return;
    QElapsedTimer took;
    took.start();
    // The axes come first, because their range decides below which points are cut out and how they
    // fall into pixel columns.
    fitAxes();
    // A long line is drawn through what its pixels need; the series keeps every point.
    const int columns = std::max(1, int(std::ceil(m_chart->plotArea().width())));
    for (const QString &attribute : m_attributes.drawn())
        m_series.value(attribute)->replace(
            LineDecimation::forDrawing(shownPart(m_points.value(attribute), m_time->min(), m_time->max()),
                                       m_time->min(), m_time->max(), columns));
    // repaint paints at once, whereas update would only queue a request and the time measured in
    // took would miss the painting.
    m_view->repaint();
    m_undrawn = false;
    // A long line takes long to draw: the next drawing waits nine times as long, so that the thread
    // that reads the simulator is free nine tenths of the time.
    m_drawPauseMs = 9 * took.elapsed();
    // Restarted after the painting, so the pause counts from its end: after 40 ms of work the next
    // unforced drawing waits at least 360 ms.
    m_sinceDrawn.start();
}

void LiveChartWindow::widenTo(const QList<QPointF> &points)
{
    for (const QPointF &p : points) {
        // QRectF::united drops a rectangle of no size, so a point is taken in by hand.
        if (m_empty) {
            // The first point sets all four edges. Points (2, 5) and then (4, 3) give left 2,
            // right 4, top 3 and bottom 5.
            m_extent = QRectF(p, QSizeF(0, 0));
            m_empty = false;
        } else {
            m_extent.setLeft(std::min(m_extent.left(), p.x()));
            m_extent.setRight(std::max(m_extent.right(), p.x()));
            // Here top is the lowest value and bottom the highest, the reverse of how they appear
            // on screen; fitAxes relies on this.
            m_extent.setTop(std::min(m_extent.top(), p.y()));
            m_extent.setBottom(std::max(m_extent.bottom(), p.y()));
        }
    }
}

void LiveChartWindow::offerAttributes()
{
    if (!m_session)
        return;
    const QStringList offered = WatchAttributes::offered(m_session->lastState());
    if (offered.size() <= 1)
        return; // no state yet: only the clock
    // Adding items to an empty combo box selects the first of them and overwrites the field, so
    // the typed text is saved and put back.
    const QString typed = m_attribute->currentText();
    m_attribute->addItems(offered);
    m_attribute->setEditText(typed);
}

void LiveChartWindow::fitAxes()
{
    if (m_empty) {
        m_time->setRange(0, 1);
        m_values->setRange(0, 1);
        return;
    }
    // Values from 0 when they are all above it, and a little air over the highest.
    const double low = std::min(0.0, m_extent.top());
    // Values from -10 to 30 give 30 + 40 * 0.05 = 32. A line flat at -3 gets the range -3 to -2,
    // since an axis needs some height. The result is used only when a value lies below 0.
    const double high =
        m_extent.bottom() > low ? m_extent.bottom() + (m_extent.bottom() - low) * 0.05 : low + 1;
    // The exact comparison works because low is the literal 0.0 or a negative value.
    if (low == 0) {
        setRoundScale(m_values, m_extent.bottom());
    } else {
        m_values->setLabelFormat(QStringLiteral("%g"));
        m_values->setTickCount(5);
        m_values->setRange(low, high);
    }
    // Model time starts at 0; its ticks are round numbers written whole, never in exponent form.
    m_time->setTickType(QValueAxis::TicksFixed);
    if (m_extent.left() >= 0) {
        setTimeScale(m_extent.right());
    } else {
        m_time->setRange(m_extent.left(),
                         m_extent.right() > m_extent.left() ? m_extent.right() : m_extent.left() + 1);
    }
    // At this point the time axis spans the whole run, and m_span takes its limits from it on
    // every fit, as the run may have grown. Only afterwards is the axis narrowed to the part
    // shown.
    m_span.setWhole(m_time->min(), m_time->max());
    m_whole->setEnabled(!m_span.isWhole());
    if (m_span.isWhole())
        return;
    // A part of the run: ticks at round times within it, five or so.
    const double step = ChartData::roundStep((m_span.high() - m_span.low()) / 5);
    // A step of 0.05 has the logarithm -1.3, floored to -2, so 2 decimals; a step of 20 needs
    // none. The tiny addition keeps a power of ten whose logarithm comes out a hair low from
    // getting one decimal too many.
    const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    m_time->setRange(m_span.low(), m_span.high());
    // Dynamic ticks lie at multiples of the interval from the anchor: with a step of 20, a part
    // from 37 to 130 is marked at 40, 60 and so on up to 120.
    m_time->setTickType(QValueAxis::TicksDynamic);
    m_time->setTickAnchor(0);
    m_time->setTickInterval(step);
    m_time->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + u'f');
}

void LiveChartWindow::zoomTime(double factor, double at)
{
    m_span.zoom(factor, at);
    // Even a forced draw returns at once unless this is set, though no new points have come.
    m_undrawn = true;
    draw(true);
}

void LiveChartWindow::panTime(double by)
{
    m_span.pan(by);
    m_undrawn = true;
    draw(true);
}

void LiveChartWindow::showWholeRun()
{
    m_span.showWhole();
    m_undrawn = true;
    draw(true);
}

double LiveChartWindow::timeAt(double x) const
{
    const QRectF plot = m_chart->plotArea();
    // A chart not laid out yet has no width to divide by; the middle of the shown time stands in.
    if (plot.width() <= 0)
        return (m_span.low() + m_span.high()) / 2;
    // With a plot from 50 to 450 that shows times 100 to 300, x = 150 gives 100 + 100 / 400 * 200
    // = 150.
    return m_span.low() + (x - plot.left()) / plot.width() * (m_span.high() - m_span.low());
}

bool LiveChartWindow::eventFilter(QObject *watched, QEvent *event)
{
    // With no points there is no time to move along, so events pass through untouched.
    if (m_empty)
        return QWidget::eventFilter(watched, event);
    const double shown = m_span.high() - m_span.low();
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Holds the raw angle, 120 for a usual notch. Dividing it inside the power makes two half
        // steps of 60 zoom as much as one whole notch.
        const int notches = wheel->angleDelta().y();
        if (notches == 0)
            break;
        // A notch away from the user zooms in by a fifth.
        zoomTime(std::pow(0.8, notches / 120.0), timeAt(wheel->position().x()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || watched != m_view->viewport())
            break;
        m_dragging = true;
        m_dragX = mouse->position().x();
        // Moves are reckoned from the state at the press, not from the previous move, so small
        // errors do not add up during a drag.
        m_dragLow = m_span.low();
        m_view->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            break;
        const double width = m_chart->plotArea().width();
        if (width > 0) {
            // The time under the pointer goes with it.
            const double target = m_dragLow - (mouse->position().x() - m_dragX) / width * shown;
            // panTime takes a difference, so the shift already made is subtracted. A drag of 100
            // pixels to the right over a 400-pixel plot showing 200 units aims at 50 below
            // m_dragLow.
            panTime(target - m_span.low());
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            break;
        m_dragging = false;
        return true;
    case QEvent::KeyPress: {
        if (watched != m_view)
            break;
        const double middle = m_span.low() + shown / 2;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Home:
            showWholeRun();
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomTime(0.8, middle);
            return true;
        case Qt::Key_Minus:
            // 1.25 is the inverse of 0.8, so a minus undoes the factor of a plus.
            zoomTime(1.25, middle);
            return true;
        case Qt::Key_Left:
            panTime(-shown / 10);
            return true;
        case Qt::Key_Right:
            panTime(shown / 10);
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LiveChartWindow::setTimeScale(double largest)
{
    // As many round intervals (five at most) as the labels leave room for: each label has an equal
    // share of the axis, one share more than there are labels.
    const double width = m_chart->plotArea().width();
    const QFontMetricsF metrics(m_time->labelsFont());
    double step = 1;
    double top = 1;
    // Stops at the first count whose labels fit. If none does, the values for one interval stay in
    // force.
    for (int intervals = 5; intervals >= 1; --intervals) {
        step = ChartData::roundStep(std::max(largest, 1e-9) / intervals);
        // Rounds the end up to a whole step: 230 with a step of 50 gives 250. When largest is 0
        // the product is 0, and taking at least one step keeps the range from being empty.
        top = std::max(step, std::ceil(largest / step) * step);
        const int labels = int(std::lround(top / step)) + 1;
        const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
        // The top is the longest number on the axis, so its width plus a gap of 8 pixels stands
        // for every label.
        const double label = metrics.horizontalAdvance(QString::number(top, 'f', decimals)) + 8;
        m_time->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + u'f');
        if (width <= 0 || label * (labels + 1) <= width)
            break;
    }
    m_time->setRange(0, top);
    // The tick count includes both ends: 250 in steps of 50 is five intervals and six ticks.
    m_time->setTickCount(int(std::lround(top / step)) + 1);
}

void LiveChartWindow::setRoundScale(QValueAxis *axis, double largest)
{
    const ChartData::Scale scale = ChartData::scale(largest, false);
    axis->setRange(0, scale.top);
    // Rounded, not truncated: 0.3 / 0.1 comes out just below 3 in floating point, and cutting it
    // to 2 would lose a tick and put the others at uneven values.
    axis->setTickCount(int(std::lround(scale.top / scale.step)) + 1);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + u'f');
}

LiveChartWindow *LiveChartWindow::showFor(QWidget *owner, ModelSession *session, const QString &title)
{
    return SessionView::showFor<LiveChartWindow>(owner, session, title, 1.0 / 2, 1.0 / 4);
}
