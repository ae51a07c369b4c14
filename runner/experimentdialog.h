#pragma once

#include <QDialog>

class QComboBox;
class QSpinBox;

// Asks how to run an experiment: how many replications, the confidence level, how many runs at once.
// "Для кластера..." asks for the experiment to be prepared to run elsewhere instead.
class ExperimentDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        int replications = 10;
        int confidence = 95; // per cent: 90, 95 or 99
        int atOnce = 1;
    };

    explicit ExperimentDialog(QWidget *parent = nullptr);

    Choice choice() const;

    // Defaults: 10 replications, 95 %, as many runs at once as the machine has cores.
    static Choice defaults();

signals:
    void clusterRequested();

private:
    QSpinBox *m_replications;
    QComboBox *m_confidence;
    QSpinBox *m_atOnce;
};
