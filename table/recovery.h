#pragma once

#include "table/failure.h"
#include "table/fileio.h"
#include "table/objecttable.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QStringList>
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

// The most a recovery file of the largest table can hold: every cell at the
// editor's own limit, each character escaped.
constexpr int CellLimit = 32767;
constexpr qint64 ReadLimit = qint64(ObjectTable::EntryRows * ObjectTable::ColumnCount) * (CellLimit * 6 + 3) + 4096;

// The recovery file of one running editor, in folder. It holds a lock for as
// long as it lives, so that two editors never take each other's file; the
// file an editor left when it stopped running is taken over by the next.
// Only a regular file of this program's is ever read or written: a link, a
// folder or a FIFO in a slot's place is left alone.
class File
{
public:
    // Takes the file a stopped editor left, when there is one, or a new one.
    // Throws Failure when the folder cannot be made or no lock can be taken.
    File(const QString &folder, fileio::SystemCalls &calls);
    ~File();

    // Whether the file holds what a stopped editor left.
    bool leftOver() const { return m_leftOver; }
    // What is in the file, for decode(). Throws Failure when it cannot be read.
    QByteArray readBytes() const;
    // What is in the file. Throws Failure when it cannot be read or is damaged.
    Contents read() const { return decode(readBytes()); }
    // Through the checked atomic write, never through a link. Throws
    // Failure; NotOurs when something else stands in the file's place.
    void write(const Contents &contents);
    // Removes the file, if there is one. Throws Failure.
    void remove();
    // Renames a file that cannot be read aside, so that it is kept and the
    // slot is free. Returns its new path. Throws Failure.
    QString setAside();
    // Leaves this slot, file and all, for the next free one. Throws Failure.
    void takeNextSlot();
    QString path() const { return m_path; }
    // The copies another host's editor holds, which no start here can take
    // over, each said in a sentence that names the file and the host.
    const QStringList &heldElsewhere() const { return m_heldElsewhere; }

    class NotOurs : public Failure
    {
    public:
        using Failure::Failure;
    };

private:
    bool take(int number);
    void noteHeldElsewhere(int number);

    QString m_folder;
    fileio::SystemCalls &m_calls;
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    bool m_leftOver = false;
    QStringList m_heldElsewhere;
};

} // namespace recovery
