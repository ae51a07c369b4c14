#pragma once

#include <QDialog>

class QPlainTextEdit;

// Shows where an experiment was prepared for a cluster and the commands that submit it, in a read-only
// text the user selects and copies.
class ClusterCommandsWindow : public QDialog
{
    Q_OBJECT

public:
    ClusterCommandsWindow(const QString &folder, const QString &commands, QWidget *parent = nullptr);

    QString commands() const;

private:
    QPlainTextEdit *m_text;
};
