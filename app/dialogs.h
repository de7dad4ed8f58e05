/*
 * Puts the questions of the Prompts interface to the user in boxes that each run to their end
 * before the call returns the answer.
 */
#pragma once

#include "table/prompts.h"

class QWidget;

// The real Qt boxes, each modal to the window they belong to.
class QtDialogs : public Prompts
{
public:
    explicit QtDialogs(QWidget *parent) : m_parent(parent) {}

    // Cancel gives initial back, the same answer as accepting the text unchanged.
    QString inputBox(const QString &title, const QString &prompt, const QString &initial) override;
    bool confirm(const QString &message) override;
    Answer askToSave(const QString &caption, const QString &message) override;
    bool ask(const QString &caption, const QString &message, Answer byDefault = Answer::Yes) override;
    // On false, fileName is left as it was.
    bool execute(FileDialogState &dialog) override;
    void messageBox(const QString &caption, const QString &text, Severity severity) override;
    bool choosePrinter(QPrinter &printer, const QString &pdfName) override;

private:
    QWidget *m_parent;
};
