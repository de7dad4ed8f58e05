#include "support/files.h"
#include "support/maps.h"
#include "table/filefollower.h"
#include "table/mapdocument.h"
#include "table/objecttable.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Another program's new versions of the followed file, with and without
// unsaved changes in the table, and while the question about one is open.
class TestFileFollower : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void declinedVersionIsNotAskedAgain();
    void versionWrittenWhileAskingLoadsAfterwards();
    void writeInPlaceAfterARenameSave();

private:
    // Another program's safe save: a temporary file renamed over the followed one.
    void replace(const QByteArray &bytes);
    QString name() { return m_table.cell(ObjectTable::Name, 1); }
    void makeUnsaved() { m_table.setCell(ObjectTable::Name, 5, QStringLiteral("szikla 9")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    MemoryTable m_table;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<FileFollower> m_follower;
    QStringList m_asked;
};

void TestFileFollower::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("map.bin"));
    writeAll(m_path, record(1, 100, 100, 10));
    m_table = MemoryTable();
    m_document = std::make_unique<MapDocument>(m_table, fileio::SystemCalls::system());
    m_follower = std::make_unique<FileFollower>(*m_document, fileio::SystemCalls::system());
    m_asked.clear();
    m_document->load(m_path);
    m_follower->follow(m_path);
}

void TestFileFollower::cleanup()
{
    m_follower.reset();
    m_document.reset();
    m_dir.reset();
}

void TestFileFollower::replace(const QByteArray &bytes)
{
    const QString temporary = m_dir->filePath(QStringLiteral(".map.bin.new"));
    writeAll(temporary, bytes);
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), { temporary, m_path }), 0);
}

void TestFileFollower::declinedVersionIsNotAskedAgain()
{
    m_follower->setQuestion([this](const QString &path) {
        m_asked << path;
        return false;
    });
    makeUnsaved();
    replace(record(2, 200, 200, 20));
    QTRY_COMPARE_WITH_TIMEOUT(m_asked.size(), 1, 1000);
    // The same content once more, as a program saving again unchanged writes it.
    replace(record(2, 200, 200, 20));
    QTest::qWait(500);
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(name(), QStringLiteral("szikla 1"));
    // Another version is asked about again.
    replace(record(3, 200, 200, 20));
    QTRY_COMPARE_WITH_TIMEOUT(m_asked.size(), 2, 1000);
    QCOMPARE(m_asked, QStringList(2, m_path));
}

void TestFileFollower::versionWrittenWhileAskingLoadsAfterwards()
{
    m_follower->setQuestion([this](const QString &) {
        m_asked << name();
        if (m_asked.size() > 1)
            return false; // a question on top of the open one
        // While the box is open another version arrives and settles.
        replace(record(3, 300, 300, 30));
        QTest::qWait(500);
        return true;
    });
    makeUnsaved();
    replace(record(2, 200, 200, 20));
    QTRY_COMPARE_WITH_TIMEOUT(m_asked.size(), 1, 1000);
    // One question, never a second on top of the open one; the version
    // asked about loads, then the one that came meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(name(), QStringLiteral("szikla 3"), 1000);
    QCOMPARE(m_asked, QStringList{ QStringLiteral("szikla 1") });
    QVERIFY(!m_document->isModified());
}

void TestFileFollower::writeInPlaceAfterARenameSave()
{
    QSignalSpy reloaded(m_follower.get(), &FileFollower::reloaded);
    replace(record(2, 200, 200, 20));
    QTRY_COMPARE_WITH_TIMEOUT(name(), QStringLiteral("szikla 2"), 1000);
    // The file in place now is another one than was watched: writing into
    // it changes nothing the folder's watch sees.
    writeAll(m_path, record(3, 300, 300, 30));
    QTRY_COMPARE_WITH_TIMEOUT(name(), QStringLiteral("szikla 3"), 1000);
    QCOMPARE(reloaded.size(), 2);
}

QTEST_GUILESS_MAIN(TestFileFollower)
#include "tst_filefollower.moc"
