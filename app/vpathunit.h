#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;

// True when dir + "gpsspc.exe" and dir + "gpssrept.exe" are both files. The names are joined as they
// stand, so dir must end with its separator; a relative dir counts from the current directory.
bool GpssProgramsPresent(const QString &dir);

// Finds the GPSS directory at start-up: the stored "gpsspath" when the programs are there (nothing is
// written then), otherwise what the user gives in a TGetPathForm owned by owner (empty when cancelled),
// which is stored. gpssPath is set before the store is written, so it holds the answer even when the
// write throws AppError. A stored value that can't be read throws before anything is asked.
void ResolveGpssPath(SettingsStore &store, QWidget *owner, QString &gpssPath);

// Asks where the GPSS programs are. Accepted only with a directory that holds both; a cancel empties
// the path and says that the workbench is not configured.
class TGetPathForm : public QDialog
{
    Q_OBJECT

public:
    explicit TGetPathForm(QWidget *owner = nullptr);

    QLineEdit *EditPath;
    QPushButton *ViewBtn;
    QPushButton *OKBtn;
    QLabel *Comment;
    QPushButton *CnclBtn;
    QLabel *Label1;

    void reject() override;

private:
    void ViewBtnClick();
    void OKBtnClick();
    void FormCloseQuery();
};
