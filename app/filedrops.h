#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

// Takes drops on a window: the drop cursor says at once whether a drop
// would load anything, and one local file dropped is handed on.
class FileDrops : public QObject
{
    Q_OBJECT
public:
    explicit FileDrops(QWidget *window);

    // The one local file a drop brings, or nothing.
    static QString droppedFile(const QMimeData *data);

signals:
    void dropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
