#pragma once
// vl::Prompt shown as message boxes and file dialogs.

#include "document/Prompt.h"

class QWidget;

namespace vl {

class GuiPrompt : public Prompt {
public:
    explicit GuiPrompt(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    Answer ask(const PromptRequest &req) override;
    using Prompt::ask;
    QString openFileName(const QString &title, const QString &filter, const QString &startPath) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &startPath) override;
    int choose(const PromptRequest &req, const QStringList &choices) override;
    Answer askWithCheck(const PromptRequest &req, const QString &check, bool &checked) override;
    int lastFilterIndex() const override { return lastFilter_; }

    // "Label (*.dat)|*.dat" (description|pattern pairs) -> "Label (*.dat)" for Qt's dialogs.
    static QString QtFilter(const QString &filter);

private:
    Answer run(const PromptRequest &req, const QString &check, bool *checked);

    QWidget *parent_;
    int lastFilter_ = 0;
};

} // namespace vl
