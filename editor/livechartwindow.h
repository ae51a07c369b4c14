#pragma once

#include "chartattributes.h"
#include "timespan.h"
#include "watchattributes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QWidget>

class ModelSession;
class QChart;
class QChartView;
class QComboBox;
class QLineSeries;
class QListWidget;
class QPushButton;
class QValueAxis;

// "График": attributes of a watched run against model time, several in one chart, drawn as the points
// come (at most ten times a second), with their export to PNG, SVG and CSV. The wheel zooms the time
// axis and a drag moves along it; "Весь прогон" (or Home) shows the whole run again. The attributes
// are kept for the model's next run.
class LiveChartWindow : public QWidget
{
    Q_OBJECT

public:
    LiveChartWindow(ModelSession *session, const QString &title, QWidget *parent = nullptr);
    // Stops watching what this chart watched.
    ~LiveChartWindow() override;

    // The chart of owner's session, made beside owner or brought back; one per session.
    static LiveChartWindow *showFor(QWidget *owner, ModelSession *session, const QString &title);

    ModelSession *session() const { return m_session; }
    QChartView *chartView() const { return m_view; }
    QComboBox *attributeBox() const { return m_attribute; }

    // Asks the session to watch the attribute typed (or picked); it is drawn once the simulator
    // watches it, and the simulator's refusal is said. Throws AppError with the reason when it can't
    // be asked for. One already drawn or asked for is left as it is.
    void addAttribute(const QString &typed);
    // Stops drawing and watching it.
    void removeAttribute(const QString &attribute);
    // The attributes drawn, in the order the simulator took them.
    QStringList attributes() const;
    // Asked for, no answer yet.
    QStringList waiting() const { return m_attributes.waiting(); }
    QColor colour(const QString &attribute) const { return m_attributes.colour(attribute); }
    // The stretch of model time shown.
    const TimeSpan &timeSpan() const { return m_span; }
    QPushButton *wholeRunButton() const { return m_whole; }
    // The points drawn for an attribute: all the session has once the run stops or ends (a line of
    // more than four points a pixel column through those its pixels need).
    QList<QPointF> points(const QString &attribute) const;
    // Every series with all its points taken, for the CSV file.
    QList<WatchAttributes::Series> series() const;

    // Asks for a file and writes the chart there: "png", "svg" or "csv".
    void exportTo(const QString &format);

    // Zooms the time axis around the time at (factor < 1 narrows it), moves it, or shows the whole run.
    void zoomTime(double factor, double at);
    void panTime(double by);
    void showWholeRun();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAnswered(const QString &attribute, const QString &refusal);
    void addLine(const QString &attribute);
    void tellRefusals();
    // The field's text selected, so that the next attribute typed replaces it.
    void selectTyped();
    void remember();
    QString memoryKey() const { return m_model.isEmpty() ? m_modelName : m_model; }
    // The time at a view's x position.
    double timeAt(double x) const;
    void sessionChanged();
    void takePoints();
    // Hands the points taken to the chart; while the run goes on, only as often as drawing leaves the
    // user-interface thread free most of the time.
    void draw(bool now);
    void offerAttributes();
    void fitAxes();
    // The axis from 0 to a round top past largest, round ticks, no exponent form.
    static void setRoundScale(QValueAxis *axis, double largest);
    // The time axis from 0: round ticks, as many as their labels fit.
    void setTimeScale(double largest);
    // Takes points into the extent of what is drawn.
    void widenTo(const QList<QPointF> &points);

    QPointer<ModelSession> m_session;
    QComboBox *m_attribute;
    QListWidget *m_list;
    QChartView *m_view;
    QChart *m_chart;
    QValueAxis *m_time;
    QValueAxis *m_values;
    QPushButton *m_whole;
    ChartAttributes m_attributes;
    // The model's file: the attributes are kept under it for its next run.
    QString m_model;
    QString m_modelName;
    QHash<QString, QLineSeries *> m_series;
    // Every point of each series: handed to the chart whole, once an update, since points appended one
    // by one would each redraw the line.
    QHash<QString, QList<QPointF>> m_points;
    // The extent of every point drawn.
    QRectF m_extent;
    bool m_empty = true;
    // Points taken but not drawn yet, and when the chart may be drawn again.
    bool m_undrawn = false;
    QElapsedTimer m_sinceDrawn;
    qint64 m_drawPauseMs = 0;
    QString m_stem;
    TimeSpan m_span;
    // A drag along the time axis: where it started, and what was shown then.
    bool m_dragging = false;
    double m_dragX = 0;
    double m_dragLow = 0;
    // Refusals not told yet: those of one batch of answers are told in one message.
    QStringList m_refusals;
};
