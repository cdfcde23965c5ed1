#include "app/AboutBox.h"

#include "app/MainCaptions.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace vl {

QString AboutBox::VersionText(const QString &buildVersion)
{
    const QStringList parts = buildVersion.split(QLatin1Char('.'));
    auto part = [&](int i) { return QString::number(i < parts.size() ? parts[i].toInt() : 0); };
    return part(0) + QLatin1Char('.') + part(1) + QLatin1Char('.') + part(2);
}

AboutBox::AboutBox(const QString &formName, int L, QWidget *parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(Cap::AboutCaption(L));
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    picIcon = label("picIcon", {});
    picIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    lblTitle = label("lblTitle", Cap::kAppTitle);
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    lblTitle->setFont(f);
    lblVersion = label("lblVersion", Cap::AboutVersion(L) + VersionText(QStringLiteral(VL_VERSION_TEXT)));
    lblDescription = label("lblDescription", Cap::AboutDescription(L));
    Label1 = label("Label1", Cap::AboutFor(L));
    lblDisclaimer = label("lblDisclaimer", Cap::AboutDisclaimer(L));
    lblDisclaimer->setWordWrap(true);
    cmdOK = new QPushButton(Msg::OkButton(L), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(picIcon, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(Label1, 3, 1);
    grid->addWidget(lblDisclaimer, 4, 0, 1, 2);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch();
    buttonRow_->addWidget(cmdOK);
    grid->addLayout(buttonRow_, 5, 0, 1, 2);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, &AboutBox::cmdOK_Click);
}

void AboutBox::cmdOK_Click()
{
    accept();
}

} // namespace vl
