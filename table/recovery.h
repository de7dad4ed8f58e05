#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

// What the editor keeps of unsaved work, so that a crash loses nothing.
namespace recovery {

// Every cell of rows 1..198, also those the map file cannot hold, the map
// file last loaded or saved, if any, and what it held then, so that a
// restored session knows when another program has changed it since.
struct Contents
{
    QVector<QString> cells;
    QString mapFile;
    std::optional<QByteArray> mapBytes;
};

QByteArray encode(const Contents &contents);
// Throws Failure for anything but what encode writes: a recovery file is
// taken whole or not at all.
Contents decode(const QByteArray &bytes);

// The recovery file of one running editor, in folder. It holds a lock for as
// long as it lives, so that two editors never take each other's file; the
// file an editor left when it stopped running is taken over by the next.
class File
{
public:
    // Takes the file a stopped editor left, when there is one, or a new one.
    // Throws Failure when the folder cannot be made or no lock can be taken.
    explicit File(const QString &folder);
    ~File();

    // Whether the file holds what a stopped editor left.
    bool leftOver() const { return m_leftOver; }
    // What is in the file. Throws Failure when it cannot be read or is damaged.
    Contents read() const;
    // Through the checked atomic write. Throws Failure.
    void write(const Contents &contents);
    // Removes the file, if there is one. Throws Failure.
    void remove();
    QString path() const { return m_path; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    bool m_leftOver = false;
};

} // namespace recovery
