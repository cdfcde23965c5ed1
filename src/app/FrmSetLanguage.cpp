#include "app/FrmSetLanguage.h"

#include "app/ModMain.h"
#include "document/ModMsg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace vl {

FrmSetLanguage::FrmSetLanguage(Settings &settings, int &lastApplied, QWidget *parent)
    : QDialog(parent), settings_(settings), lastApplied_(lastApplied)
{
    setObjectName(QStringLiteral("FrmSetLanguage"));
    const int L = settings_.LanguageIndex;
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setMinimumWidth(120);
    setWindowTitle(Msg::LanguageSetupCaption(L));
    Label1 = new QLabel(Msg::LanguageModeLabel(L), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(Combo1);
    Combo1->addItem(LanguageName(2 * L - 1));
    QDialogButtonBox *buttons = OkCancelButtons(*this, "Command1", Command1, "Command2", Command2);
    CaptionDialogButtons(*this, 2, L);
    const int i = Combo1->findText(LanguageName(3 * L - 2));
    Combo1->setCurrentIndex(i >= 0 ? i : 0);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, Qt::AlignRight);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);

    connect(Command1, &QPushButton::clicked, this, &FrmSetLanguage::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmSetLanguage::Command2_Click);
}

void FrmSetLanguage::keyPressEvent(QKeyEvent *e)
{
    // Enter in the list moves on to the next control instead of closing the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Combo1->hasFocus()) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmSetLanguage::Command1_Click()
{
    try {
        const int L = settings_.LanguageIndex;
        const QString text = Combo1->currentText();
        const int chosen = text == LanguageName(2 * L - 1) ? 1 : text == LanguageName(2 * L) ? 2 : 0;
        // A text that names no language would leave every caption empty: keep the current one.
        if (chosen != 0 && chosen != L) {
            lastApplied_ = L;
            settings_.LanguageIndex = chosen;
        }
        settings_.writeKey(QStringLiteral("CurrentLanguage"), QString::number(settings_.LanguageIndex));
    } catch (const std::exception &) {
    }
    accept();
}

void FrmSetLanguage::Command2_Click()
{
    reject();
}

} // namespace vl
