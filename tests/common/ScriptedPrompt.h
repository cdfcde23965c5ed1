#pragma once
// A Prompt whose answers are scripted by the test and which records every
// question it was asked.

#include "document/Prompt.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

namespace vl::test {

class ScriptedPrompt : public Prompt {
public:
    QList<Answer> answers;       // consumed front to back; when empty, `fallback`
    Answer fallback = Answer::OK;
    QList<PromptRequest> asked;  // every request, in order
    QStringList openNames, saveNames; // consumed front to back; empty: cancelled
    QList<int> choices;          // answers of choose(), front to back; when empty, -1 (Cancel)
    QList<QStringList> offered;  // the choices of every choose(), in order
    int filterIndex = 0;              // the file type the dialogs report as chosen
    std::function<void(const PromptRequest &)> onAsk; // acts at a question (the radio going away)
    QList<QPair<QString, bool>> checkShown; // the check box of every askWithCheck() as shown: caption, ticked
    QList<bool> checks;          // how the user leaves those check boxes, front to back; when empty, as shown

    Answer ask(const PromptRequest &req) override
    {
        asked.append(req);
        if (onAsk) onAsk(req);
        return answers.isEmpty() ? fallback : answers.takeFirst();
    }
    using Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override
    {
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString saveFileName(const QString &, const QString &, const QString &) override
    {
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    int choose(const PromptRequest &req, const QStringList &offer) override
    {
        asked.append(req);
        offered.append(offer);
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }
    Answer askWithCheck(const PromptRequest &req, const QString &check, bool &checked) override
    {
        checkShown.append({check, checked});
        if (!checks.isEmpty()) checked = checks.takeFirst();
        return ask(req);
    }
    int lastFilterIndex() const override { return filterIndex; }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &r : asked) t << r.text;
        return t;
    }
};

} // namespace vl::test
