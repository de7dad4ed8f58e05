#include "mapview/mappicture.h"
#include "support/files.h"
#include "support/manualclock.h"
#include "support/maps.h"
#include "app/qttranslation.h"
#include "support/windowfixture.h"
#include "table/editorcore.h"
#include "table/filefollower.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// The file last loaded or saved is followed on disk.
class TestWindowFollow : public WindowTestCase
{
    Q_OBJECT
private slots:
    void init();
    void anotherProgramsSave_data();
    void anotherProgramsSave();
    void aShrunkenVersionIsOneBox_data();
    void aShrunkenVersionIsOneBox();
    void quickReplacementsEndWithTheLast();
    void aBrokenVersionIsReportedOnce();
    void aRemovedFileIsNoLongerFollowed();
    void ownSavesAreNoChange();
    void noReloadInsideAnotherBox();

private:
    // Another program's safe save: a temporary file renamed over the followed one.
    void replace(const QByteArray &bytes);
    // Once the follower has heard of a change, its rests pass at once: each
    // look it asks for is made now, until it asks for none.
    void followerLooks();
    FileFollower &follower() { return form().findChild<EditorCore *>()->follower(); }
    QString m_path;
    ManualClock *m_clock = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowFollow::init()
{
    WindowTestCase::init();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("map.bin"));
    writeAll(m_path, record(1, 100, 100, 10));
    m_clock = new ManualClock;
    form().useClocks(nullptr, nullptr, std::unique_ptr<Clock>(m_clock));
}

void TestWindowFollow::followerLooks()
{
    QVERIFY(m_clock->passRests(FileFollower::LongestWaitMs));
}

// The temporary file lies in the same folder as the map, so mv is a plain rename and the map is
// never seen half written. A failing QCOMPARE here returns from this helper only; the calling test
// runs on, already marked as failed.
void TestWindowFollow::replace(const QByteArray &bytes)
{
    const QString temporary = m_dir->filePath(QStringLiteral(".map.bin.new"));
    writeAll(temporary, bytes);
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), { temporary, m_path }), 0);
}

void TestWindowFollow::anotherProgramsSave_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("nothing unsaved: loaded") << false << false << true;
    QTest::newRow("unsaved, yes: loaded") << true << true << true;
    QTest::newRow("unsaved, no: kept") << true << false << false;
}

void TestWindowFollow::anotherProgramsSave()
{
    QFETCH(bool, unsaved);
    QFETCH(bool, answer);
    QFETCH(bool, loaded);
    FormProbe p = probe();
    QVERIFY(showActive());
    dialogs().files << m_path;
    QTest::mouseClick(p.BitBtn1(), Qt::LeftButton);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    if (unsaved)
        p.setRow(2, { "e-kocka 1", "5", "5", "4" });
    const QVector<QString> before = p.table().cells();
    dialogs().answers << answer;

    replace(record(2, 200, 200, 20));
    followerLooks();
    if (loaded) {
        QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 2"));
        QCOMPARE(p.cell(ObjectTable::Name, 2), QString());
        QCOMPARE(p.map().mapcache().pixelColor(200, 590), QColor(Qt::black));
        // One step of the history: undo brings the table back as it was.
        QTest::keyClick(p.StringGrid1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.table().cells(), before);
    } else {
        QCOMPARE(dialogs().questions.size(), 1);
        QCOMPARE(p.table().cells(), before);
    }
    QCOMPARE(dialogs().questions.size(), unsaved ? 1 : 0);
    if (unsaved)
        QCOMPARE(dialogs().questions[0].text,
                 QStringLiteral("A(z) %1 megváltozott a lemezen. Betöltsem az új változatot?").arg(m_path));
    // Enter keeps the table.
    QCOMPARE(dialogs().questionDefaults, QList<Prompts::Answer>(unsaved ? 1 : 0, Prompts::Answer::No));
}

void TestWindowFollow::aShrunkenVersionIsOneBox_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved: a notice") << false;
    QTest::newRow("unsaved, yes: the question alone") << true;
}

void TestWindowFollow::aShrunkenVersionIsOneBox()
{
    QFETCH(bool, unsaved);
    // As the editor runs: its messages in Hungarian.
    QVERIFY(installProgramTranslation(*qApp));
    const auto removeTranslation = qScopeGuard([] {
        for (QTranslator *translator : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(translator), delete translator;
    });
    writeAll(m_path, record(1, 100, 100, 10) + record(2, 200, 200, 10) + record(101, 300, 300, 4));
    FormProbe p = probe();
    QVERIFY(showActive());
    dialogs().files << m_path;
    QTest::mouseClick(p.BitBtn1(), Qt::LeftButton);
    if (unsaved)
        p.setRow(4, { "e-kocka 2", "5", "5", "4" });
    const QVector<QString> before = p.table().cells();
    dialogs().answers << true;
    replace(QByteArray());
    followerLooks();
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
    QCOMPARE(dialogs().questions.size(), unsaved ? 1 : 0);
    if (unsaved) {
        // Who said Yes chose the empty version: no second box, and the
        // next Ctrl+Z undoes the reload.
        QVERIFY(dialogs().errors.isEmpty());
        QTest::keyClick(p.StringGrid1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.table().cells(), before);
    } else {
        QCOMPARE(dialogs().errors.size(), 1);
        QCOMPARE(dialogs().severities[0], Prompts::Severity::Information);
        QCOMPARE(dialogs().errors[0].text,
                 QStringLiteral("A(z) %1 új változatában 0 objektum van, a táblázatban 3 volt; a térkép most ezt "
                                "mutatja.").arg(m_path));
    }
}

void TestWindowFollow::quickReplacementsEndWithTheLast()
{
    FormProbe p = probe();
    dialogs().files << m_path;
    p.load();
    // Each one heard before the next, and no rest passed between them.
    for (int n = 2; n <= 6; ++n) {
        replace(record(quint16(n), 300, 300, 30));
        QTRY_VERIFY(m_clock->waiting());
    }
    followerLooks();
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 6"));
    QVERIFY(dialogs().questions.isEmpty());
    QVERIFY(dialogs().errors.isEmpty());
}

void TestWindowFollow::aBrokenVersionIsReportedOnce()
{
    FormProbe p = probe();
    dialogs().files << m_path;
    p.load();
    // Versions broken the same way, each another file, each change looked at.
    for (quint16 x : { 1, 2, 3 }) {
        replace(record(0, x, 1, 1));
        followerLooks();
    }
    QCOMPARE(dialogs().errors.size(), 1);
    const QString text = dialogs().errors[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Record 1 of the map file has t = 0"))
                     && text.endsWith(QStringLiteral("(%1); a táblázat változatlan.").arg(m_path)),
             qPrintable(text));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // A version broken another way is another failure.
    replace(record(300, 1, 1, 1));
    followerLooks();
    QCOMPARE(dialogs().errors.size(), 2);
    QVERIFY(dialogs().errors[1].text.startsWith(QStringLiteral("Record 1 of the map file has t = 300")));
    // Once a version loads again, the first failure is shown again.
    replace(record(7, 1, 1, 1));
    followerLooks();
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 7"));
    replace(record(0, 1, 1, 1));
    followerLooks();
    QCOMPARE(dialogs().errors.size(), 3);
}

void TestWindowFollow::aRemovedFileIsNoLongerFollowed()
{
    FormProbe p = probe();
    dialogs().files << m_path;
    p.load();
    QVERIFY(QFile::remove(m_path));
    followerLooks();
    QCOMPARE(follower().path(), QString());
    // Written again, it is not looked at: nothing is waited for.
    writeAll(m_path, record(9, 1, 1, 1));
    QCoreApplication::processEvents();
    QVERIFY(!m_clock->waiting());
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(dialogs().errors.isEmpty());
}

void TestWindowFollow::ownSavesAreNoChange()
{
    FormProbe p = probe();
    dialogs().files << m_path << m_path;
    p.load();
    p.setRow(2, { "szikla 2", "5", "5", "5" });
    p.save();
    p.setRow(3, { "szikla 3", "6", "6", "6" });
    // Whatever the follower heard of the save's own rename, looked at: no question.
    QCoreApplication::processEvents();
    for (int i = 0; i < 20 && m_clock->waiting(); ++i)
        m_clock->advance(FileFollower::LongestWaitMs);
    QVERIFY(dialogs().questions.isEmpty());
    QCOMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("szikla 3"));
    // The saved file is followed now: another program's version after it is noticed.
    replace(record(4, 1, 1, 1));
    followerLooks();
    QCOMPARE(dialogs().questions.size(), 1);
}

void TestWindowFollow::noReloadInsideAnotherBox()
{
    FormProbe p = probe();
    dialogs().files << m_path;
    p.load();
    p.moveOverMap(650, 650);
    // While the diameter box is open another program writes a longer map.
    int questionsWhileOpen = -1;
    dialogs().whileAsking = [&] {
        replace(record(1, 1, 1, 1) + record(101, 2, 2, 4) + record(102, 3, 3, 4));
        // Its rests pass while the box is open: it waits on.
        QTRY_VERIFY(m_clock->waiting());
        for (int i = 0; i < 5; ++i)
            m_clock->advance(FileFollower::LongestWaitMs);
        questionsWhileOpen = dialogs().questions.size();
    };
    dialogs().inputs << QStringLiteral("25");
    dialogs().answers << true;
    p.press(Qt::LeftButton);
    QCOMPARE(questionsWhileOpen, 0);
    // The answer went to the rock the box was opened for.
    QCOMPARE(rowsOf(p.table()), (QVector<QStringList>{ { "szikla 1", "100", "100", "10" }, { "szikla 2", "650", "150", "25" } }));
    // Then the new version is asked about, and loads.
    followerLooks();
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("e-kocka 2"));
}

QTEST_MAIN(TestWindowFollow)
#include "tst_windowfollow.moc"
