#include "app/liveeditdelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QAbstractItemView>

QWidget *LiveEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Named as a screen reader would say the cell: its row's object and its column.
    const QString object = index.siblingAtColumn(0).data().toString();
    editor->setAccessibleName(QStringLiteral("%1, %2").arg(
            object.isEmpty() ? QStringLiteral("%1. sor").arg(index.row() + 1) : object,
            index.model()->headerData(index.column(), Qt::Horizontal).toString()));
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        // Not only typing: the editor's own undo and redo change its text too.
        connect(line, &QLineEdit::textChanged, this, &LiveEditDelegate::commitEditor);
    return editor;
}

void LiveEditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The focused cell stands out from a cell merely selected.
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    if (!(option.state & QStyle::State_HasFocus) || !view || !view->hasFocus())
        return;
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::WindowText), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

void LiveEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Each stored keystroke brings the cell's text back to its open editor;
    // setting the same text again would move the cursor to the end and
    // clear the editor's undo.
    const auto *line = qobject_cast<QLineEdit *>(editor);
    if (line && line->text() == index.data(Qt::EditRole).toString())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}

bool LiveEditDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The text is stored already. The grid takes the focus back, and
            // the key then moves it on to the next control, as it does there.
            emit closeEditor(editor, NoHint);
            if (auto *grid = qobject_cast<QWidget *>(parent()))
                QCoreApplication::sendEvent(grid, key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void LiveEditDelegate::commitEditor()
{
    auto *editor = qobject_cast<QWidget *>(sender());
    // The view fills a new editor before it takes it as its own, and lets
    // go of a closed one before it is gone: neither text is news to the cell.
    const auto *view = qobject_cast<QAbstractItemView *>(parent());
    if (!editor || !view || view->indexWidget(view->currentIndex()) != editor)
        return;
    emit commitData(editor);
}
