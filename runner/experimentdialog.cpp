/*
 * Collects the settings of an experiment in three fields that start from defaults(), and hands
 * them back through choice(). OK and Cancel end the dialog, while the cluster button only emits
 * clusterRequested and leaves the rest to whoever is connected.
 */
#include "experimentdialog.h"

#include "experimenthelp.h"
#include "helpkey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <algorithm>

namespace {
// ClusterExperiment::read() accepts just these levels, so a new one has to be added there too.
constexpr int levels[] = {90, 95, 99};
constexpr int mostAtOnce = 256;
} // namespace

ExperimentDialog::Choice ExperimentDialog::defaults()
{
    Choice c;
    // Keeps the start value within the spin box's range: 8 threads give 8, 512 give 256.
    c.atOnce = std::clamp(QThread::idealThreadCount(), 1, mostAtOnce);
    return c;
}

ExperimentDialog::ExperimentDialog(QWidget *parent)
    : QDialog(parent), m_replications(new QSpinBox(this)), m_confidence(new QComboBox(this)),
      m_atOnce(new QSpinBox(this))
{
    setObjectName(QStringLiteral("ExperimentDialog"));
    setWindowTitle(QStringLiteral("Эксперимент"));
    const Choice initial = defaults();

    m_replications->setObjectName(QStringLiteral("ReplicationsEdit"));
    m_replications->setRange(2, 1000);
    m_replications->setValue(initial.replications);
    m_confidence->setObjectName(QStringLiteral("ConfidenceBox"));
    // The number is stored as item data, so choice() needn't parse the "95 %" shown.
    for (int level : levels)
        m_confidence->addItem(QStringLiteral("%1 %").arg(level), level);
    // The default level must be in the list: findData() gives -1 for an absent one, which leaves
    // nothing selected.
    m_confidence->setCurrentIndex(m_confidence->findData(initial.confidence));
    m_atOnce->setObjectName(QStringLiteral("AtOnceEdit"));
    m_atOnce->setRange(1, mostAtOnce);
    m_atOnce->setValue(initial.atOnce);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // A button with the action role neither accepts nor rejects, so the dialog stays open while
    // the request is handled.
    QPushButton *cluster =
        buttons->addButton(QStringLiteral("Для &кластера..."), QDialogButtonBox::ActionRole);
    cluster->setObjectName(QStringLiteral("ClusterBtn"));
    connect(cluster, &QPushButton::clicked, this, &ExperimentDialog::clusterRequested);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Число &прогонов:"), m_replications);
    form->addRow(QStringLiteral("&Доверительная вероятность:"), m_confidence);
    form->addRow(QStringLiteral("Прогонов &одновременно:"), m_atOnce);
    form->addRow(buttons);
    Help::addHelpKey(this, ExperimentHelp::Experiment);
}

ExperimentDialog::Choice ExperimentDialog::choice() const
{
    // Filled by position in the order of Choice's fields. They are all int, so a swap would still
    // compile.
    return {m_replications->value(), m_confidence->currentData().toInt(), m_atOnce->value()};
}
