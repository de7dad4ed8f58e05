#pragma once

#include "support/scriptedprompts.h"
#include "table/editorcore.h"

// An editor's or a display's core as its window composes it, without the
// window: its boxes answered by script, its recovery file kept in
// recoveryFolder, its file calls made by calls.
struct ScriptedCore
{
    ScriptedCore(const QString &recoveryFolder, EditorCore::Mode mode, fileio::SystemCalls &calls)
        : core(prompts, calls, mode, open, save, recoveryFolder)
    {
    }
    ScriptedDialogs prompts;
    FileDialogState open{ FileDialogState::Open };
    FileDialogState save{ FileDialogState::Save };
    EditorCore core;
};
