#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// Real files on real folders, for the tests of the file layer and the commands.

QByteArray readAll(const QString &path);
// Fails the running test when the file cannot be written.
void writeAll(const QString &path, const QByteArray &bytes);
// The message of the Failure work throws, or nothing.
QString failureOf(const std::function<void()> &work);

// A small file system of its own, for a disk that fills up or refuses writes.
// Needs root; tests that need it skip elsewhere.
class Tmpfs
{
public:
    explicit Tmpfs(const QString &options);
    ~Tmpfs();
    bool mounted() const { return m_mounted; }
    bool makeReadOnly();
    bool makeWritable();
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
