/*
 * Asks the user for a file and writes a chart or ready bytes to it. Both savers get a path from
 * askPath(), stop there if it is empty, and otherwise pass a writing function to writeWhole(),
 * which opens the file, runs the function and commits. PNG goes through image() and SVG through a
 * painter on the file, but both draw with paint(), so caption and chart are laid out alike.
 */
#include "chartexport.h"

#include "apperror.h"
#include "dialogs.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace ChartExport {
namespace {

// The path the user chose, empty when cancelled.
QString askPath(QWidget *parent, const QString &filter, const QString &fileName, const QString &suffix,
                const QString &model)
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить график");
    request.filter = filter;
    request.directory = startFolder(model);
    // Only a suggestion: the path used is the one in the answer.
    request.fileName = fileName;
    request.defaultSuffix = suffix;
    const Dialogs::FileAnswer answer = Dialogs::provider().saveFile(parent, request);
    return answer.accepted ? answer.path : QString();
}

// Writes through a temporary file renamed over path only when write succeeded.
void writeWhole(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    const AppError failed(QStringLiteral("Не удаётся записать файл %1").arg(path));
    QSaveFile file(path);
    // The order matters: commit() is reached only after a full write. On a throw the uncommitted
    // QSaveFile is destroyed, which drops the temporary file and leaves an earlier file at path as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw failed;
}

// The height of the caption's band, in the view's pixels.
int captionHeight(const QChartView *view)
{
    // Picture sizes and paint() both take the band from here; if they differed, the chart would be
    // cut off or leave a gap.
    return QFontMetrics(view->font()).height() * 2;
}

// The caption above the chart, in the view's pixels (the painter scales them).
void paint(QPainter &painter, QChartView *view, const QString &caption)
{
    const int band = captionHeight(view);
    // Covers band and view together, since an SVG starts without a background.
    painter.fillRect(QRect(0, 0, view->width(), band + view->height()), Qt::white);
    painter.setPen(Qt::black);
    QFont font = view->font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(8, 0, view->width() - 16, band), Qt::AlignLeft | Qt::AlignVCenter, caption);
    // Target and source have the same size, so the chart is only moved down by the band, and
    // enlarging is left to the painter's own scale.
    view->render(&painter, QRectF(0, band, view->width(), view->height()), view->rect());
}

} // namespace

QString startFolder(const QString &model)
{
    if (!model.isEmpty()) {
        const QFileInfo folder(QFileInfo(model).absolutePath());
        // A relative model path would be resolved against the current directory, which says
        // nothing about where the model lies, so it is turned down.
        if (QFileInfo(model).isAbsolute() && folder.isDir() && folder.isWritable())
            return folder.absoluteFilePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The standard location may be empty or name a folder that doesn't exist, hence the checks
    // before it is offered.
    if (!documents.isEmpty() && QFileInfo(documents).isDir() && QFileInfo(documents).isWritable())
        return documents;
    return QDir::homePath();
}

QImage image(QChartView *view, const QString &caption)
{
    // A view 640 wide is drawn at 1200 / 640 = 1.875; one of 1200 or more keeps its size. The
    // inner max avoids dividing by a zero width.
    const double scale = std::max(1.0, double(minimumPngWidth) / std::max(1, view->width()));
    // Rounded up, so that a product just under 1200 doesn't lose a pixel column.
    const QSize size(int(std::ceil(view->width() * scale)),
                     int(std::ceil((view->height() + captionHeight(view)) * scale)));
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until filled.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Scaling the painter, not a finished picture, redraws lines and text at the larger size, so
    // they stay sharp.
    painter.scale(scale, scale);
    paint(painter, view, caption);
    painter.end();
    picture.setText(QStringLiteral("Title"), caption);
    return picture;
}

void saveChart(QWidget *parent, QChartView *view, const QString &format, const QString &stem,
               const Picture &picture)
{
    // Any format but "svg" is written as PNG, while format itself becomes the file's suffix.
    const bool svg = format == QLatin1String("svg");
    const QString path =
        askPath(parent, svg ? QStringLiteral("Рисунок SVG (*.svg)") : QStringLiteral("Рисунок PNG (*.png)"),
                stem + QLatin1Char('.') + format, format, picture.model);
    if (path.isEmpty())
        return;
    // The function runs inside writeWhole(), before this call returns, so capturing by reference
    // is enough.
    writeWhole(path, [&](QIODevice &file) {
        if (!svg)
            return image(view, picture.caption).save(&file, "PNG");
        const QSize size(view->width(), view->height() + captionHeight(view));
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        // The view box equals the size, so one SVG unit is one pixel of the view and no scale is
        // needed.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(picture.caption);
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        paint(painter, view, picture.caption);
        // Ending the painter is what writes the SVG out to the file, so it must come before the
        // commit and its result decides success.
        return painter.end();
    });
}

void saveBytes(QWidget *parent, const QByteArray &bytes, const QString &filter, const QString &fileName,
               const QString &suffix, const QString &model)
{
    const QString path = askPath(parent, filter, fileName, suffix, model);
    if (path.isEmpty())
        return;
    // A short write counts as a failure, so a truncated file never replaces the old one; empty
    // bytes give an empty file.
    writeWhole(path, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

} // namespace ChartExport
