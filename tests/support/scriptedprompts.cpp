/*
 * Plays the user at the modal boxes: a call records what it was asked, then takes the first answer
 * off its queue and returns without showing anything. When a queue has run out, inputBox gives
 * back its initial text and the other questions count as refused or cancelled.
 */
#include "support/scriptedprompts.h"

QString ScriptedDialogs::inputBox(const QString &title, const QString &prompt, const QString &initial)
{
    asked.append({ title, prompt, initial });
    // Runs before the queue is read, so the callback can still add the answer to this very box.
    if (whileAsking)
        whileAsking();
    return inputs.isEmpty() ? initial : inputs.takeFirst();
}

bool ScriptedDialogs::confirm(const QString &message)
{
    confirmed << message;
    return !confirms.isEmpty() && confirms.takeFirst();
}

Prompts::Answer ScriptedDialogs::askToSave(const QString &caption, const QString &message)
{
    savePrompts.append({ caption, message });
    return saveAnswers.isEmpty() ? Answer::Cancel : saveAnswers.takeFirst();
}

bool ScriptedDialogs::ask(const QString &caption, const QString &message, Answer byDefault)
{
    questions.append({ caption, message });
    // The default is only recorded; it does not stand in for a missing answer.
    questionDefaults.append(byDefault);
    return !answers.isEmpty() && answers.takeFirst();
}

bool ScriptedDialogs::execute(FileDialogState &dialog)
{
    // Noted before the answer overwrites fileName, so offered keeps what the caller proposed.
    offered << dialog.fileName;
    filters << dialog.filter;
    const std::optional<QString> file = files.isEmpty() ? std::nullopt : files.takeFirst();
    if (!file)
        return false;
    dialog.fileName = *file;
    return true;
}

void ScriptedDialogs::messageBox(const QString &caption, const QString &text, Severity severity)
{
    errors.append({ caption, text });
    severities.append(severity);
    if (onError)
        onError();
}

bool ScriptedDialogs::choosePrinter(QPrinter &printer, const QString &pdfName)
{
    proposedPdf.append(pdfName);
    const std::function<void(QPrinter &)> answer = printers.isEmpty() ? nullptr : printers.takeFirst();
    if (!answer)
        return false;
    answer(printer);
    return true;
}
