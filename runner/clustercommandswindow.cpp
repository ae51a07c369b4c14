/*
 * Lays out a dialog with a label naming the prepared folder, a read-only text of commands and a
 * close button. The constructor puts the commands into m_text, and the later settings change only
 * how they look and are selected, so commands() can read them back from the widget instead of
 * keeping a second copy.
 */
#include "clustercommandswindow.h"

#include "experimenthelp.h"
#include "helpkey.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

ClusterCommandsWindow::ClusterCommandsWindow(const QString &folder, const QString &commands, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(commands, this))
{
    setObjectName(QStringLiteral("ClusterCommandsWindow"));
    setWindowTitle(QStringLiteral("Эксперимент для кластера"));

    auto *label = new QLabel(QStringLiteral("Эксперимент подготовлен в папке %1.\n"
                                            "Команды, которые отправляют его в Slurm:")
                                 .arg(QDir::toNativeSeparators(folder)),
                             this);
    // Lets the user copy the folder's path from the label as well.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);

    m_text->setObjectName(QStringLiteral("ClusterCommandsText"));
    m_text->setReadOnly(true);
    // Read-only text selects by mouse only; the keyboard's Ctrl+A and Ctrl+C serve as well.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long paths wrap on screen only: a copied command is still one line.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for about 100 columns. This has to follow setFont, since fontMetrics() measures the
    // font in force at the time of the call.
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 100);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // The Close button has the reject role, so the box emits rejected for it, never accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    Help::addHelpKey(this, ExperimentHelp::Cluster);
}

QString ClusterCommandsWindow::commands() const
{
    return m_text->toPlainText();
}
