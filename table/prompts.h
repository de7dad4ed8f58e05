#pragma once

#include "table/mapformat.h"

#include <QString>

class QPrinter;

// What a window remembers of its open or save dialog between uses: the file
// name it offers next time, and its one filter, the map format's.
struct FileDialogState
{
    enum Mode { Open, Save };
    explicit FileDialogState(Mode m) : mode(m) {}

    Mode mode;
    QString filter = mapFormat().filter();
    QString fileName = mapFormat().defaultFileName();
};

// Every modal box the editor opens goes through here: the window answers
// with real boxes, tests with scripted answers, so no flow needs a modal loop.
class Prompts
{
public:
    enum class Answer { Yes, No, Cancel };
    // How a box that only tells something looks: a notice is no error.
    enum class Severity { Information, Warning, Error };

    virtual ~Prompts() = default;

    // The typed text on OK, the initial text otherwise.
    virtual QString inputBox(const QString &title, const QString &prompt, const QString &initial) = 0;
    // True only for Yes.
    virtual bool confirm(const QString &message) = 0;
    // Yes, No or Cancel; Escape is Cancel.
    virtual Answer askToSave(const QString &caption, const QString &message) = 0;
    // A question with Yes and No; true only for Yes, Escape is No. Enter
    // answers the default, which is Yes or No.
    virtual bool ask(const QString &caption, const QString &message, Answer byDefault = Answer::Yes) = 0;
    // On OK stores the chosen full path in dialog.fileName and returns true.
    virtual bool execute(FileDialogState &dialog) = 0;
    virtual void messageBox(const QString &caption, const QString &text, Severity severity) = 0;
    // The print dialog on printer, set up as the sheet wants it, printing to
    // a file proposing pdfName; true for Print.
    virtual bool choosePrinter(QPrinter &printer, const QString &pdfName) = 0;
    void errorBox(const QString &caption, const QString &text) { messageBox(caption, text, Severity::Error); }
};

// Passes every box on to another implementation and knows whether one is
// open, so that what a timer starts waits until the handler that opened the
// box has finished.
class TrackedPrompts : public Prompts
{
public:
    explicit TrackedPrompts(Prompts &boxes) : m_boxes(boxes) {}
    bool isOpen() const { return m_open > 0; }

    QString inputBox(const QString &title, const QString &prompt, const QString &initial) override;
    bool confirm(const QString &message) override;
    Answer askToSave(const QString &caption, const QString &message) override;
    bool ask(const QString &caption, const QString &message, Answer byDefault = Answer::Yes) override;
    bool execute(FileDialogState &dialog) override;
    void messageBox(const QString &caption, const QString &text, Severity severity) override;
    bool choosePrinter(QPrinter &printer, const QString &pdfName) override;

private:
    template<class Box> auto open(Box &&box);

    Prompts &m_boxes;
    int m_open = 0;
};

// The caption of every box: the executable's name without folder and
// without everything from its first full stop, the letters after the first
// in lower case.
QString applicationTitle(const QString &executablePath);

// The text of an error box: the message with a full stop added unless it
// already ends in one or in a character whose code lies below it.
QString errorBoxText(const QString &message);
