#include "app/GuiPrompt.h"

#include "app/MainCaptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace vl {

namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning:
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Title, text, detail and icon of a request.
void fillBox(QMessageBox &box, const PromptRequest &req)
{
    box.setWindowTitle(req.title.isEmpty() ? Cap::kAppTitle : req.title);
    QString text = req.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    // A long detail (a list) unfolds on demand: its first paragraph stays in view.
    const int listStart = req.detail.indexOf(QStringLiteral("\n\n"));
    if (listStart > 0 && req.detail.count(QLatin1Char('\n')) > 8) {
        box.setInformativeText(req.detail.left(listStart));
        box.setDetailedText(req.detail.mid(listStart + 2));
    } else if (!req.detail.isEmpty()) {
        box.setInformativeText(req.detail);
    }
    box.setIcon(boxIcon(req.icon));
}

} // namespace

Answer GuiPrompt::ask(const PromptRequest &req)
{
    return run(req, {}, nullptr);
}

Answer GuiPrompt::askWithCheck(const PromptRequest &req, const QString &check, bool &checked)
{
    return run(req, check, &checked);
}

Answer GuiPrompt::run(const PromptRequest &req, const QString &check, bool *checked)
{
    QMessageBox box(parent_ ? parent_ : QApplication::activeWindow());
    fillBox(box, req);
    if (checked) {
        auto *cb = new QCheckBox(check, &box);
        cb->setChecked(*checked);
        box.setCheckBox(cb);
        QObject::connect(cb, &QCheckBox::toggled, [checked](bool on) { *checked = on; });
    }
    switch (req.buttons) {
    case Buttons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: break;
    }
    // Escape / window close: the safe answer of each button set.
    return req.buttons == Buttons::OK ? Answer::OK : req.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

int GuiPrompt::choose(const PromptRequest &req, const QStringList &choices)
{
    QMessageBox box(parent_ ? parent_ : QApplication::activeWindow());
    fillBox(box, req);
    QList<QAbstractButton *> buttons;
    for (const QString &c : choices) buttons << box.addButton(c, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    if (!buttons.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    // One answer a line, each as wide as its text: in a row, long answers
    // outgrow the width a message box allows itself on a small or scaled screen.
    if (auto *row = box.findChild<QDialogButtonBox *>()) row->setOrientation(Qt::Vertical);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString GuiPrompt::QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        if (parts[i].contains(QLatin1Char('('))) out << parts[i];
        else if (i + 1 < parts.size()) out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QStringLiteral(")");
        else out << parts[i];
    }
    return out.join(QStringLiteral(";;"));
}

QString GuiPrompt::openFileName(const QString &title, const QString &filter, const QString &startPath)
{
    const QString types = QtFilter(filter);
    QString chosen;
    const QString name = QFileDialog::getOpenFileName(parent_, title, startPath, types, &chosen);
    lastFilter_ = std::max(0, int(types.split(QStringLiteral(";;")).indexOf(chosen)));
    return name;
}

QString GuiPrompt::saveFileName(const QString &title, const QString &filter, const QString &startPath)
{
    // The dialog's own overwrite confirmation stays on: save-as must not replace a file unasked.
    QFileDialog dlg(parent_, title, startPath, QtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The channel file's name is derived from ".dat"; other files take their filter's first suffix.
    const QRegularExpressionMatch suffix = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    dlg.setDefaultSuffix(suffix.hasMatch() ? suffix.captured(1) : QStringLiteral("dat"));
    const int accepted = dlg.exec();
    lastFilter_ = std::max(0, int(QtFilter(filter).split(QStringLiteral(";;")).indexOf(dlg.selectedNameFilter())));
    if (accepted != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

} // namespace vl
