/*
 * Reads and writes whole files, catches a thrown Failure as its text, and runs mount and umount as
 * child processes to give a test a tmpfs over a temporary folder.
 */
#include "support/files.h"

#include "table/failure.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check returns from this helper only: the caller runs on, with the test already
    // marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

Tmpfs::Tmpfs(const QString &options)
{
    if (geteuid() != 0 || !m_dir.isValid())
        return;
    m_mounted = QProcess::execute(QStringLiteral("mount"), { "-t", "tmpfs", "-o", options, "tmpfs", m_dir.path() }) == 0;
}

Tmpfs::~Tmpfs()
{
    // The body runs before m_dir is destroyed, so the folder is no longer a mount point when
    // QTemporaryDir removes it.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), { m_dir.path() });
}

bool Tmpfs::makeReadOnly()
{
    return QProcess::execute(QStringLiteral("mount"), { "-o", "remount,ro", m_dir.path() }) == 0;
}

bool Tmpfs::makeWritable()
{
    return QProcess::execute(QStringLiteral("mount"), { "-o", "remount,rw", m_dir.path() }) == 0;
}
