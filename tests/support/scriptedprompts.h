#pragma once

#include "table/prompts.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

// Answers the modal boxes from queues and records what was asked.
class ScriptedDialogs : public Prompts
{
public:
    struct Asked
    {
        QString title, prompt, initial;
    };
    struct Box
    {
        QString caption, text;
    };

    QStringList inputs;                  // empty: the box is cancelled
    QList<bool> confirms;                // empty: No
    QList<Answer> saveAnswers;           // empty: Cancel
    QList<bool> answers;                 // for ask(); empty: No
    QList<std::optional<QString>> files; // empty or nullopt: cancelled
    std::function<void()> whileAsking;   // runs while an input box is "open"
    std::function<void()> onError;       // runs while an error box is "open"
    // For each print dialog, what is done on the printer before Print; an
    // empty list or an empty function is Cancel. It may also look at how the
    // printer was set when the dialog opened.
    QList<std::function<void(QPrinter &)>> printers;

    QList<Asked> asked;
    QStringList confirmed;
    QList<Box> savePrompts;
    QList<Box> questions;
    QList<Answer> questionDefaults;
    QStringList offered;
    QStringList filters;
    QList<Box> errors;                   // every message box, whatever its icon
    QList<Severity> severities;          // the icon of each
    QStringList proposedPdf;             // what each print dialog proposed for a file

    QString inputBox(const QString &title, const QString &prompt, const QString &initial) override;
    bool confirm(const QString &message) override;
    Answer askToSave(const QString &caption, const QString &message) override;
    bool ask(const QString &caption, const QString &message, Answer byDefault = Answer::Yes) override;
    bool execute(FileDialogState &dialog) override;
    void messageBox(const QString &caption, const QString &text, Severity severity) override;
    bool choosePrinter(QPrinter &printer, const QString &pdfName) override;
};
