#pragma once

#include <QStyledItemDelegate>

// Stores every keystroke of a cell editor in the cell at once, so a command
// started mid-edit sees what has been typed so far, and leaves the editor
// itself alone. Tab closes the editor and moves on to the next control.
class LiveEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private slots:
    void commitEditor();
};
