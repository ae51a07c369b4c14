#include "aboutunit.h"

#include "resources.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, QPoint at, int pixelSize, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    l->move(at);
    l->adjustSize();
    return l;
}

} // namespace

TAbBox::TAbBox(QWidget *parent) : QDialog(parent)
{
    initZelvarResources();
    setWindowTitle(QStringLiteral("О программе..."));
    setFixedSize(409, 240);
    // A fixed dialog: a title and a close box, nothing to maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(14);
    setFont(font);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(2, 2, 407, 208);

    auto *image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(4, 4, 163, 200);
    image->setScaledContents(true);
    image->setPixmap(QPixmap(QStringLiteral(":/images/about.png")));

    auto *bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    bevel->setGeometry(170, 4, 2, 199);

    label(panel, "ProductName", QStringLiteral("Zelvar"), {176, 22}, 17, true);
    label(panel, "Version", QStringLiteral("Версия 1.0 b"), {176, 41}, 17, true);
    const char *names[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    const QString credits[] = {
        QStringLiteral("Рабочее место для моделей GPSS:"),
        QStringLiteral("редактор, запуск и отчёт,"),
        QStringLiteral("мастер функций."),
        QStringLiteral("Свой симулятор GPSS в комплекте."),
        QStringLiteral("Написано на C++ и Qt."),
        QStringLiteral("Разработчики Zelvar, 2026."),
    };
    const int ys[] = {80, 94, 108, 126, 144, 158};
    for (int i = 0; i < 6; ++i)
        label(panel, names[i], credits[i], {176, ys[i]}, 13, false);

    auto *ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setGeometry(326, 212, 81, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
