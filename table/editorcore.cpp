#include "table/editorcore.h"

EditorCore::EditorCore(Prompts &boxes, fileio::SystemCalls &calls, Mode mode, FileDialogState &open,
                       FileDialogState &save, const QString &recoveryFolder, QObject *parent)
    : QObject(parent),
      m_mode(mode),
      m_prompts(boxes),
      // Each a child as well, so the core's owner finds them all.
      m_document(calls, this),
      // A display keeps no recovery file: nothing in it can be unsaved.
      m_keeper(m_document, mode == Mode::Display ? QString() : recoveryFolder, calls, this),
      m_follower(m_document, calls, this)
{
    if (mode == Mode::Display) {
        m_document.setReadOnly(true);
        m_display = new DisplaySession(m_document, m_follower, m_prompts, open, this);
    } else {
        m_editing = new MapSession(m_document, m_follower, m_keeper, m_prompts, open, save, this);
    }
    // Neither timer runs inside a box: what a box's handler does next comes first.
    const auto busy = [this] { return m_prompts.isOpen(); };
    m_keeper.setBusy(busy);
    m_follower.setBusy(busy);
}
