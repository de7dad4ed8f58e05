/*
 * Counts the boxes that are open, and shapes the caption and error texts. Each TrackedPrompts
 * method passes its call to open as a lambda, and isOpen holds for as long as that call runs.
 */
#include "table/prompts.h"

#include <QFileInfo>

template<class Box>
auto TrackedPrompts::open(Box &&box)
{
    struct Open
    {
        // A count and not a flag, since a second box may open while the first still waits: 1, 2,
        // 1, 0. The destructor lowers it even when the box throws.
        int &count;
        explicit Open(int &c) : count(++c) {}
        ~Open() { --count; }
    } open(m_open);
    return box();
}

QString TrackedPrompts::inputBox(const QString &title, const QString &prompt, const QString &initial)
{
    return open([&] { return m_boxes.inputBox(title, prompt, initial); });
}

bool TrackedPrompts::confirm(const QString &message)
{
    return open([&] { return m_boxes.confirm(message); });
}

Prompts::Answer TrackedPrompts::askToSave(const QString &caption, const QString &message)
{
    return open([&] { return m_boxes.askToSave(caption, message); });
}

bool TrackedPrompts::ask(const QString &caption, const QString &message, Answer byDefault)
{
    return open([&] { return m_boxes.ask(caption, message, byDefault); });
}

bool TrackedPrompts::execute(FileDialogState &dialog)
{
    return open([&] { return m_boxes.execute(dialog); });
}

void TrackedPrompts::messageBox(const QString &caption, const QString &text, Severity severity)
{
    open([&] { m_boxes.messageBox(caption, text, severity); });
}

bool TrackedPrompts::choosePrinter(QPrinter &printer, const QString &pdfName)
{
    return open([&] { return m_boxes.choosePrinter(printer, pdfName); });
}

QString applicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // "TABLE.2.exe" becomes "Table": the cut is at the first full stop, not the last.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString errorBoxText(const QString &message)
{
    // "Row 5" gets a full stop because digits and letters lie above it; "Stop!" stays as it is.
    // The empty check must come first, as back() needs a character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
