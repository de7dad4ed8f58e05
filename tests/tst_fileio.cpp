/*
 * Runs the fileio layer on real temporary files and compares both the failure's message and what
 * is left on the disk. A typical test puts known bytes in place, does one save or load inside
 * failureOf, which gives the thrown message or an empty string, and then reads the file and its
 * folder back. Errors come either from the system itself, through permissions, a small tmpfs,
 * pipes and device nodes, or from a FaultyCalls object that stands in for SystemCalls and makes a
 * chosen call fail. Where a test needs rights or mounts the user does not have, it takes another
 * way or skips itself.
 */
#include "support/faultycalls.h"
#include "support/files.h"
#include "support/maps.h"
#include "table/failure.h"
#include "table/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the tests write: any bytes would do.
const QByteArray known = QByteArray("a map file's bytes\0\1\2", 21);

} // namespace

// The checked file layer: a file is replaced as a whole or not at all, and
// only regular files are read or written.
class TestFileIo : public QObject
{
    Q_OBJECT
private slots:
    void readOnlyFolderKeepsFile();
    void diskFullKeepsFile();
    void ioMessages_data();
    void ioMessages();
    void writeFaults_data();
    void writeFaults();
    void readFaults_data();
    void readFaults();
    void readsToTheEnd_data();
    void readsToTheEnd();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void symbolicLinkIsFollowed();
    void writeKeepsPermissions_data();
    void writeKeepsPermissions();
    void unwritableFileIsNotReplaced();
    void makePath_data();
    void makePath();
    void aCommittedSaveRemovesNothingAfter();
};

void TestFileIo::readOnlyFolderKeepsFile()
{
    const QByteArray before = record(1, 2, 3, 4);

    // Root writes past permissions, so there a read-only file system stands
    // in for them; a normal user meets the permissions themselves.
    Tmpfs fs(QStringLiteral("size=64k"));
    // Made even when the tmpfs is used; only the branch for a normal user puts a file in it.
    QTemporaryDir plain;
    QString path;
    QString expected;
    // Declared after plain, so it runs before plain's destructor, which could not delete map.bin
    // from a folder without write permission. As a guard it also runs when a failed QVERIFY
    // returns early.
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(plain.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (fs.mounted()) {
        path = fs.path(QStringLiteral("map.bin"));
        // The file has to be written first, since nothing can be created once the file system is
        // read-only.
        writeAll(path, before);
        QVERIFY(fs.makeReadOnly());
        expected = QStringLiteral("File access denied – the file system is read-only");
    } else if (geteuid() != 0) {
        path = plain.filePath(QStringLiteral("map.bin"));
        writeAll(path, before);
        // Without write permission on the folder no temporary file can be made beside map.bin;
        // execute permission stays so that the path can still be resolved.
        QVERIFY(QFile::setPermissions(plain.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        expected = QStringLiteral("File access denied");
    } else {
        QSKIP("running as root where no tmpfs can be mounted");
    }
    // The two expected texts differ because a read-only file system is EROFS, whose message gets
    // an explanation, while plain permissions give EACCES, whose message stands alone.
    QCOMPARE(failureOf([&] { fileio::AtomicFile(path, fileio::SystemCalls::system()).write(known); }), expected);
    QCOMPARE(readAll(path), before);
}

void TestFileIo::diskFullKeepsFile()
{
    // Small enough to fill at once, yet with room for the original file, which must exist before
    // the disk is full.
    Tmpfs fs(QStringLiteral("size=8k"));
    if (!fs.mounted())
        QSKIP("needs root and a tmpfs mount to fill a disk");
    const QString path = fs.path(QStringLiteral("map.bin"));
    const QByteArray before = record(1, 2, 3, 4);
    writeAll(path, before);
    {
        // Fill what is left of the disk.
        QFile filler(fs.path(QStringLiteral("filler")));
        // Unbuffered, so that each write reaches the file system and the one that finds no room
        // comes up short here rather than in a later flush.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'x');
        // Ends at the first short or failed write. The filler stays on the disk after its QFile is
        // closed, so the save below finds no space.
        while (filler.write(block) == block.size()) {
        }
    }
    QCOMPARE(failureOf([&] { fileio::AtomicFile(path, fileio::SystemCalls::system()).write(QByteArray(99 * 8, 'x')); }), QStringLiteral("Disk full – no space is left on the disk that holds the file"));
    QCOMPARE(readAll(path), before);
}

void TestFileIo::ioMessages_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");
    // What follows the message where it alone would mislead.
    QTest::addColumn<QString>("words");
    QTest::newRow("ENOENT") << ENOENT << "File not found" << "the file or a folder on its path does not exist";
    QTest::newRow("ENOTDIR") << ENOTDIR << "Invalid filename" << "";
    QTest::newRow("EMFILE") << EMFILE << "Too many open files" << "";
    QTest::newRow("EACCES") << EACCES << "File access denied" << "";
    QTest::newRow("EROFS") << EROFS << "File access denied" << "the file system is read-only";
    QTest::newRow("EISDIR") << EISDIR << "File access denied" << "a folder stands in the file's place";
    QTest::newRow("ENOSPC") << ENOSPC << "Disk full" << "no space is left on the disk that holds the file";
    QTest::newRow("EDQUOT") << EDQUOT << "Disk full" << "";
    // An errno without a message of its own is shown by number with the system's text for it. The
    // numbers in these rows are Linux's.
    QTest::newRow("ELOOP") << ELOOP << "I/O error 40 (Too many levels of symbolic links)"
                           << "its path is a loop of symbolic links";
    // Numbers that are also the codes of known causes name no cause of theirs.
    QTest::newRow("EIO") << EIO << "I/O error 5 (Input/output error)" << "";
    QTest::newRow("ENETDOWN") << ENETDOWN << "I/O error 100 (Network is down)" << "";
    QTest::newRow("ENETUNREACH") << ENETUNREACH << "I/O error 101 (Network is unreachable)" << "";
    QTest::newRow("EISCONN") << EISCONN << "I/O error 106 (Transport endpoint is already connected)" << "";
}

void TestFileIo::ioMessages()
{
    QFETCH(int, err);
    QFETCH(QString, message);
    QFETCH(QString, words);
    QCOMPARE(fileio::errorMessage(err), message);
    // failureText is errorMessage followed, where there are words, by a dash and those words; with
    // none, no dash may be left behind.
    QCOMPARE(fileio::failureText(err), words.isEmpty() ? message : message + QStringLiteral(" – ") + words);
}

void TestFileIo::writeFaults_data()
{
    // A row reads: the nth call of this kind fails with err, while chunk limits how many bytes a
    // write takes at once. replaced tells whether the new bytes are expected in the file
    // afterwards.
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("replaced");

    const QString eio = QStringLiteral("I/O error 5 (Input/output error)");
    QTest::newRow("look at the target") << int(FaultyCalls::Stat) << 1 << EACCES << 0 << "File access denied" << false;
    QTest::newRow("create the temporary file") << int(FaultyCalls::Open) << 1 << EMFILE << 0 << "Too many open files" << false;
    QTest::newRow("keep the permissions") << int(FaultyCalls::Fchmod) << 1 << EPERM << 0 << "File access denied" << false;
    QTest::newRow("first write") << int(FaultyCalls::Write) << 1 << EIO << 0 << eio << false;
    // The 21 known bytes go out in pieces of 8, 8 and 5, so the third write fails with 16 bytes
    // already in the temporary file.
    QTest::newRow("write after part") << int(FaultyCalls::Write) << 3 << ENOSPC << 8 << "Disk full – no space is left on the disk that holds the file" << false;
    // An err of 0 makes the call report no bytes written rather than an error. That has to count
    // as a full disk, since repeating such a write could go on for ever.
    QTest::newRow("write takes nothing") << int(FaultyCalls::Write) << 2 << 0 << 8 << "Disk full – no space is left on the disk that holds the file" << false;
    QTest::newRow("unknown errno") << int(FaultyCalls::Write) << 1 << ENETDOWN << 0 << "I/O error 100 (Network is down)" << false;
    QTest::newRow("sync to disk") << int(FaultyCalls::Fdatasync) << 1 << EIO << 0 << eio << false;
    // Some file systems report a failed write only at close, so an error there must stop the save
    // before the rename.
    QTest::newRow("close") << int(FaultyCalls::Close) << 1 << EIO << 0 << eio << false;
    QTest::newRow("close over quota") << int(FaultyCalls::Close) << 1 << EDQUOT << 0 << "Disk full" << false;
    QTest::newRow("rename") << int(FaultyCalls::Rename) << 1 << EIO << 0 << eio << false;
    // After the rename the new file is in place, and the message says so.
    const QString unsynced = QStringLiteral("Saved, but the folder could not be synced: %1. A power cut may still undo the save.");
    // The first open makes the temporary file and the second opens the folder; the same order
    // explains the second close below.
    QTest::newRow("open the folder") << int(FaultyCalls::Open) << 2 << EIO << 0 << unsynced.arg(eio) << true;
    QTest::newRow("sync the folder") << int(FaultyCalls::Fsync) << 1 << EIO << 0 << unsynced.arg(eio) << true;
    QTest::newRow("close the folder") << int(FaultyCalls::Close) << 2 << EIO << 0 << unsynced.arg(eio) << true;
}

void TestFileIo::writeFaults()
{
    QFETCH(int, call);
    QFETCH(int, nth);
    QFETCH(int, err);
    QFETCH(int, chunk);
    QFETCH(QString, message);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray before = record(7, 7, 7, 7);
    writeAll(path, before);
    FaultyCalls calls(FaultyCalls::Call(call), nth, err, size_t(chunk));
    QCOMPARE(failureOf([&] { fileio::AtomicFile(path, calls).write(known); }), message);
    // Proves that the fault was really reached. If the code made fewer calls of this kind, the row
    // would otherwise test nothing.
    QVERIFY(calls.failed());
    QCOMPARE(readAll(path), replaced ? known : before);
    // Only map.bin may remain, whether the save failed or went through. Hidden files are listed
    // too, so that a temporary file with a leading dot does not escape notice.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{ "map.bin" });
}

void TestFileIo::readFaults_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");

    const int read = FaultyCalls::Read;
    const QString eio = QStringLiteral("I/O error 5 (Input/output error)");
    // Reads move 100 records at a time, so these fail partway through.
    QTest::newRow("read error after 100 of 150") << 150 << read << 2 << EIO << eio;
    QTest::newRow("read error after 100 of 200") << 200 << read << 2 << EIO << eio;
    // The file holds 150 * 8 = 1200 bytes and the first read gives 800. The second gives 0
    // although 400 are outstanding, which must be a failure and not a shorter map.
    QTest::newRow("file ends before its size") << 150 << read << 2 << 0 << "Read beyond end of file";
    QTest::newRow("first read") << 3 << read << 1 << ENETUNREACH << "I/O error 101 (Network is unreachable)";
    QTest::newRow("look at the file") << 3 << int(FaultyCalls::Stat) << 1 << EACCES << "File access denied";
    QTest::newRow("open") << 3 << int(FaultyCalls::Open) << 1 << EMFILE << "Too many open files";
    QTest::newRow("look at the open file") << 3 << int(FaultyCalls::Fstat) << 1 << EIO << eio;
    QTest::newRow("close") << 3 << int(FaultyCalls::Close) << 1 << EIO << eio;
}

void TestFileIo::readFaults()
{
    QFETCH(int, records);
    QFETCH(int, call);
    QFETCH(int, nth);
    QFETCH(int, err);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("faults.bin"));
    writeAll(path, record(1, 2, 3, 4).repeated(records));
    // Records are 8 bytes long, so this chunk is 100 of them. The limit of 1000 records below is
    // larger than any file in the table and plays no part in the outcome.
    FaultyCalls calls(FaultyCalls::Call(call), nth, err, 100 * 8);
    QCOMPARE(failureOf([&] { fileio::readRegularFile(path, 1000 * 8, calls); }), message);
    QVERIFY(calls.failed());
}

void TestFileIo::readsToTheEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("whole"); // the whole file fits within the limit
    QTest::newRow("a pseudo-file of stated size 0") << "/proc/self/status" << qint64(1 << 20) << true;
    // The limit cuts the content off without a failure: exactly 10 bytes come back.
    QTest::newRow("a pseudo-file cut at the limit") << "/proc/self/status" << qint64(10) << false;
}

void TestFileIo::readsToTheEnd()
{
    QFETCH(QString, path);
    QFETCH(qint64, limit);
    QFETCH(bool, whole);
    QFileInfo info(path);
    if (!info.exists())
        QSKIP("this system has no such pseudo-file");
    // Confirms what the test rests on: the stated size is 0 although there is content, so a reader
    // that trusted the size would return nothing.
    QCOMPARE(info.size(), 0);
    const QByteArray bytes = fileio::readRegularFile(path, limit, fileio::SystemCalls::system());
    if (whole) {
        QVERIFY(bytes.startsWith("Name:"));
        QVERIFY(bytes.endsWith('\n'));
        // Fewer bytes than the limit show that the reading stopped at the file's end and not at
        // the limit.
        QVERIFY(bytes.size() < limit);
    } else {
        QCOMPARE(bytes.size(), limit);
    }
}

void TestFileIo::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("what");
    QTest::newRow("load a FIFO") << "fifo" << false << "a pipe";
    QTest::newRow("save over a FIFO") << "fifo" << true << "a pipe";
    QTest::newRow("load a device") << "device" << false << "a device";
    QTest::newRow("save over a device") << "device" << true << "a device";
    QTest::newRow("load a block device") << "block" << false << "a device";
    QTest::newRow("save over a block device") << "block" << true << "a device";
}

void TestFileIo::onlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, saving);
    QFETCH(QString, what);
    QTemporaryDir dir;
    // The device is a node of the test's own, with the numbers of the null
    // device (a block device: of none): a save that wrongly went ahead would
    // replace only this node, never a device the system relies on.
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray name = QFile::encodeName(path);
    // Any user may make a FIFO, but device nodes take privileges, so only those rows can be
    // skipped.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(name.constData(), 0644), 0);
    else if (mknod(name.constData(), kind == QLatin1String("block") ? S_IFBLK | 0600 : S_IFCHR | 0600,
                   kind == QLatin1String("block") ? makedev(0, 0) : makedev(1, 3)) != 0)
        QSKIP("this user may not make a device node");
    // A FIFO nobody writes to would block an open or a read for good.
    const QString message = failureOf([&] {
        if (saving)
            fileio::AtomicFile(path, fileio::SystemCalls::system()).write(known);
        else
            fileio::readRegularFile(path, 1000, fileio::SystemCalls::system());
    });
    QCOMPARE(message, QLatin1Char('\'') + path + QStringLiteral("' is not a regular file, so it cannot hold a map – ") + what
                     + QStringLiteral(" stands in the file's place"));
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
    // A save that renamed its temporary file over the node would leave a regular file here, so the
    // node must still be of the kind it was made as.
    QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(info.st_mode)
                    : kind == QLatin1String("block") ? S_ISBLK(info.st_mode) : S_ISCHR(info.st_mode));
    // The node's own name, map.bin, does not contain ".map" and is filtered out; a name such as
    // .map.bin with something added would remain and fail the comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".map")),
             QStringList());
}

void TestFileIo::symbolicLinkIsFollowed()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.bin"));
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    writeAll(real, record(7, 7, 7, 7));
    QVERIFY(QFile::link(real, link));
    fileio::AtomicFile(link, fileio::SystemCalls::system()).write(known);
    // Renaming over the link's own path would turn the link into a regular file and leave real.bin
    // with its old bytes, so both are checked.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), known);
    QCOMPARE(fileio::readRegularFile(link, 1000, fileio::SystemCalls::system()), known);
}

void TestFileIo::writeKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    // Others may read but the group may not, a combination that a usual umask does not produce, so
    // it can only come from the old file.
    QTest::newRow("0604") << 0604;
    QTest::newRow("0444") << 0444;
}

namespace {

// The message of the Failure work throws when run by a user without root's
// powers: as itself when it is one, else in a child process that gives them
// up for good, once it owns dir. Nothing when work does not throw.
QString failureAsUnprivileged(const QString &dir, const std::function<void()> &work)
{
    // An ordinary user already meets the permissions, so no child is needed.
    if (geteuid() != 0)
        return failureOf(work);
    const uid_t nobody = 65534;
    // Only the folder changes hands. The child may then create and rename files in it, while the
    // files inside still belong to root, so their own permission bits decide whether they may be
    // written.
    if (chown(QFile::encodeName(dir).constData(), nobody, nobody) != 0)
        return QStringLiteral("chown failed");
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("pipe failed");
    // Root's powers cannot be taken back once given up, and the remaining tests still need them,
    // hence a child. It has a copy of the memory, so work can be called there as it is.
    const pid_t child = fork();
    if (child == 0) {
        ::close(channel[0]);
        // Sent unless the user change succeeds, so a failed change cannot pass for a result of
        // work.
        QByteArray message = "setuid failed";
        // The user id goes last: after setuid the process would no longer have the right to change
        // its groups.
        if (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0)
            message = failureOf(work).toUtf8();
        const bool sent = ::write(channel[1], message.constData(), size_t(message.size())) == message.size();
        // Ends the child on the spot, so that it neither runs on into the rest of the tests nor
        // flushes output buffers copied from the parent.
        _exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray message;
    char buffer[256];
    // The end of the pipe is seen only when every write end is closed, which is why the parent has
    // closed its own just above. Reading comes before waiting, so the child cannot block on a full
    // pipe.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, int(n));
    ::close(channel[0]);
    int status = 0;
    // An empty message means that work did not throw, so a child that failed to start, crashed or
    // could not send everything needs a text of its own here.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the unprivileged child failed");
    return QString::fromUtf8(message);
}

} // namespace

void TestFileIo::writeKeepsPermissions()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray before = record(7, 7, 7, 7);
    writeAll(path, before);
    // chmod is not subject to the umask, so the file gets exactly the mode of the row.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    const QString message = failureOf([&] { fileio::AtomicFile(path, fileio::SystemCalls::system()).write(known); });
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
    // Checked before the branch because the mode must hold both for a replaced file and for one
    // left alone. The mask 07777 also covers the set-id and sticky bits.
    QCOMPARE(int(info.st_mode & 07777), mode);
    // Only root may replace a file it may not write.
    if (!(mode & 0200) && geteuid() != 0) {
        QCOMPARE(message, QStringLiteral("File access denied"));
        QCOMPARE(readAll(path), before);
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(readAll(path), known);
    }
}

void TestFileIo::unwritableFileIsNotReplaced()
{
    // The folder may be written, the file itself may not: replacing it by a
    // rename would be allowed, and must not happen. Root may write anything,
    // so this runs as an ordinary user.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray before = record(7, 7, 7, 7);
    writeAll(path, before);
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
    // The folder is passed so that the child, when there is one, owns it; otherwise the folder's
    // permissions would refuse the save and the file's would go untested.
    const QString message = failureAsUnprivileged(dir.path(), [&] { fileio::AtomicFile(path, fileio::SystemCalls::system()).write(known); });
    QCOMPARE(message, QStringLiteral("File access denied"));
    QCOMPARE(readAll(path), before);
}

void TestFileIo::makePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("error"); // 0: made
    QTest::newRow("two levels new") << "a/b" << int(FaultyCalls::None) << 0;
    QTest::newRow("there already") << "." << int(FaultyCalls::None) << 0;
    QTest::newRow("a file in its place") << "file/b" << int(FaultyCalls::None) << ENOTDIR;
    // mkdir alone would report EEXIST for this, so the expected ENOTDIR asks for a check of what
    // stands at the path.
    QTest::newRow("a file named so") << "file" << int(FaultyCalls::None) << ENOTDIR;
    QTest::newRow("mkdir refused") << "a/b" << int(FaultyCalls::Mkdir) << EACCES;
}

// The recovery folder's path is made through the calls, and a folder that
// cannot be made says so with the system's reason.
void TestFileIo::makePath()
{
    QFETCH(QString, folder);
    QFETCH(int, fault);
    QFETCH(int, error);
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("file")), "x");
    FaultyCalls calls(FaultyCalls::Call(fault), 1, EACCES);
    const QString path = dir.path() + QLatin1Char('/') + folder;
    // Cleared so that a value left by an earlier call cannot be taken for makePath's reason.
    errno = 0;
    QCOMPARE(fileio::makePath(path, calls), error == 0);
    if (error) {
        QCOMPARE(errno, error);
    } else {
        QVERIFY(QFileInfo(path).isDir());
        // Qt's own resolution serves as the reference; with the folder "." it also shows that the
        // trailing dot is dropped.
        QCOMPARE(fileio::canonicalPath(path, calls), QFileInfo(path).canonicalFilePath());
    }
}

// Once renamed into place, the temporary's name is free: a file another
// save makes under it afterwards is that save's, and stays.
void TestFileIo::aCommittedSaveRemovesNothingAfter()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("map.bin"));
    QString temporary;
    {
        fileio::AtomicFile file(target, fileio::SystemCalls::system());
        // prepare writes the bytes under a temporary name and leaves the target alone. As map.bin
        // does not exist yet, the single file in the folder must be the temporary one, and its
        // name is learned from the listing.
        file.prepare(record(1, 2, 3, 4));
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names.size(), 1);
        temporary = dir.filePath(names[0]);
        file.commit();
        // Written while file is still in scope, so its destructor at the closing brace runs with a
        // foreign file under the old temporary name and must not delete it.
        writeAll(temporary, "another save's");
    }
    QCOMPARE(readAll(target), record(1, 2, 3, 4));
    QCOMPARE(readAll(temporary), QByteArray("another save's"));
}

// Nothing here draws, so the tests run on a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_fileio.moc"
