#pragma once

#include <QDialog>

// The About box: picture, product name, version and credits, closed with OK.
class TAbBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAbBox(QWidget *parent = nullptr);
};
