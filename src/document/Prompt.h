#pragma once
// Everything that asks the user something goes through Prompt: the GUI shows
// message boxes and file dialogs, the command-line tool answers from flags,
// tests script the answers.

#include <QString>
#include <QStringList>

namespace vl {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Critical, Question, Exclamation };
enum class Answer { OK, Cancel, Yes, No, Retry };

struct PromptRequest {
    QString text;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    QString title;  // empty: the application title
    QString detail; // extra explanation (for example why a port did not open)
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual Answer ask(const PromptRequest &req) = 0;
    // Empty result: cancelled.
    virtual QString openFileName(const QString &title, const QString &filter, const QString &startPath) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &startPath) = 0;
    // A question answered by one of `choices` (buttons with these texts, the
    // first the default) or Cancel: the index taken, -1 for Cancel. A prompt
    // that cannot offer them takes none.
    virtual int choose(const PromptRequest &, const QStringList &) { return -1; }
    // A question with one check box captioned `check`: `checked` is its state
    // when shown and as the user left it. A prompt that cannot show one leaves
    // `checked` as it was.
    virtual Answer askWithCheck(const PromptRequest &req, const QString &check, bool &checked)
    {
        (void)check;
        (void)checked;
        return ask(req);
    }
    // The file type chosen in the last file dialog: its position in the
    // filter's list of types, 0 where the dialog cannot tell.
    virtual int lastFilterIndex() const { return 0; }

    // Shorthands.
    void tell(const QString &text, Icon icon = Icon::None, const QString &detail = {})
    {
        ask({text, Buttons::OK, icon, {}, detail});
    }
    Answer ask(const QString &text, Buttons b, Icon icon = Icon::None) { return ask({text, b, icon, {}, {}}); }
};

} // namespace vl
