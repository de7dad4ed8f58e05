#pragma once

#include <QString>

class QWidget;

// What the window remembers of its open or save dialog between uses: the
// file name it offers next time, and its one filter.
struct FileDialogState
{
    enum Mode { Open, Save };
    explicit FileDialogState(Mode m) : mode(m) {}

    Mode mode;
    // Shown as its description only; the pattern still filters.
    QString filter = QStringLiteral("térképfájl (*.bin)");
    QString fileName = QStringLiteral("map.bin");
};

// Every modal box of the window goes through here, so tests can answer them
// without a modal loop.
class Dialogs
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;

    // The typed text on OK, the initial text otherwise.
    virtual QString inputBox(QWidget *parent, const QString &title, const QString &prompt,
                             const QString &initial) = 0;
    // True only for Yes.
    virtual bool confirm(QWidget *parent, const QString &message) = 0;
    // Yes, No or Cancel; Escape is Cancel.
    virtual Answer askToSave(QWidget *parent, const QString &caption, const QString &message) = 0;
    // A question with Yes and No; true only for Yes, Escape is No. Enter
    // answers the default, which is Yes or No.
    virtual bool ask(QWidget *parent, const QString &caption, const QString &message, Answer byDefault = Answer::Yes) = 0;
    // On OK stores the chosen full path in dialog.fileName and returns true.
    virtual bool execute(QWidget *parent, FileDialogState &dialog) = 0;
    virtual void errorBox(QWidget *parent, const QString &caption, const QString &text) = 0;
};

// The real Qt boxes.
class QtDialogs : public Dialogs
{
public:
    QString inputBox(QWidget *parent, const QString &title, const QString &prompt,
                     const QString &initial) override;
    bool confirm(QWidget *parent, const QString &message) override;
    Answer askToSave(QWidget *parent, const QString &caption, const QString &message) override;
    bool ask(QWidget *parent, const QString &caption, const QString &message, Answer byDefault = Answer::Yes) override;
    bool execute(QWidget *parent, FileDialogState &dialog) override;
    void errorBox(QWidget *parent, const QString &caption, const QString &text) override;
};

// Passes every box on to another implementation and knows whether one is
// open, so that what a timer starts waits until the handler that opened the
// box has finished.
class TrackedDialogs : public Dialogs
{
public:
    explicit TrackedDialogs(Dialogs &boxes) : m_boxes(boxes) {}
    bool isOpen() const { return m_open > 0; }

    QString inputBox(QWidget *parent, const QString &title, const QString &prompt,
                     const QString &initial) override;
    bool confirm(QWidget *parent, const QString &message) override;
    Answer askToSave(QWidget *parent, const QString &caption, const QString &message) override;
    bool ask(QWidget *parent, const QString &caption, const QString &message, Answer byDefault = Answer::Yes) override;
    bool execute(QWidget *parent, FileDialogState &dialog) override;
    void errorBox(QWidget *parent, const QString &caption, const QString &text) override;

private:
    template<class Box> auto open(Box &&box);

    Dialogs &m_boxes;
    int m_open = 0;
};

// The caption of every error box: the executable's name without folder and
// without everything from its first full stop, the letters after the first
// in lower case.
QString applicationTitle(const QString &executablePath);

// The text of an error box: the message with a full stop added unless it
// already ends in one or in a character whose code lies below it.
QString errorBoxText(const QString &message);
