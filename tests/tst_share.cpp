#include "app/mapimage.h"
#include "app/displaywindow.h"
#include "mapview/mapstyle.h"
#include "support/fastclock.h"
#include "support/files.h"
#include "support/pixels.h"
#include "support/maps.h"
#include "table/editorcore.h"
#include "table/filefollower.h"
#include "table/mapsession.h"
#include "table/objecttablemodel.h"
#include "support/scriptedcore.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

// The ground centre's display on a machine of its own: the organisers'
// folder mounted through FUSE (bindfs, which no inotify here hears when the
// folder underneath is written, as with NFS, SMB or sshfs), written
// underneath as the organisers' machine writes it.
class TestShare : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyWholeVersionIsShown_data();
    void everyWholeVersionIsShown();
    void aShareThatHangsIsToldAndNeverFreezes();
    void theWallGoesOnWhileTheShareHangs();
    void anEditorFollowsAnotherOrganisersSaves_data();
    void anEditorFollowsAnotherOrganisersSaves();

private:
    QString under(const QString &name) const { return m_dir->filePath(QStringLiteral("under/") + name); }
    QString mounted(const QString &name) const { return m_dir->filePath(QStringLiteral("share/") + name); }
    void renameInto(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_bindfs;
    bool m_mounted = false;
};

void TestShare::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        QSKIP("needs bindfs (scripts/setup test installs it)");
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        QSKIP("needs /dev/fuse, which only root may open here");
    m_dir = std::make_unique<QTemporaryDir>();
    QDir().mkpath(under(QString()));
    QDir().mkpath(mounted(QString()));
    writeAll(under(QStringLiteral("map.bin")), record(1, 100, 100, 10));
    // In the foreground, so that the test holds its process and can stop it.
    // A share's own attribute cache (NFS's acregmin, FUSE's attr_timeout of
    // a second) comes on top of the display's poll: taken out here, so that
    // what is measured is the display's part.
    m_bindfs = std::make_unique<QProcess>();
    m_bindfs->start(QStringLiteral("bindfs"), { QStringLiteral("-f"), QStringLiteral("-o"),
                                               QStringLiteral("attr_timeout=0,entry_timeout=0"), under(QString()),
                                               mounted(QString()) });
    QVERIFY(m_bindfs->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mounted(QStringLiteral("map.bin"))), 5000);
    m_mounted = true;
}

void TestShare::cleanup()
{
    if (!m_bindfs)
        return;
    // Whatever failed, the mount ends: a stopped bindfs is let go on first.
    ::kill(pid_t(m_bindfs->processId()), SIGCONT);
    if (m_mounted)
        QProcess::execute(QStringLiteral("fusermount"), { QStringLiteral("-u"), QStringLiteral("-z"), mounted(QString()) });
    m_bindfs->terminate();
    if (!m_bindfs->waitForFinished(3000))
        m_bindfs->kill();
    m_bindfs.reset();
    m_mounted = false;
    m_dir.reset();
}

namespace {

// The follower's polls, rests and waits for an answer ten times as fast,
// while the share stays real.
void hurry(FileFollower &follower)
{
    follower.setClock(fastClock());
    follower.setPollClocks(fastClock(), fastClock());
}

} // namespace

void TestShare::renameInto(const QByteArray &bytes)
{
    const QString temporary = under(QStringLiteral(".map.bin.new"));
    writeAll(temporary, bytes);
    QCOMPARE(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(under(QStringLiteral("map.bin"))).constData()), 0);
}

void TestShare::everyWholeVersionIsShown_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("saved by rename") << false;
    QTest::newRow("written in place") << true;
}

void TestShare::everyWholeVersionIsShown()
{
    QFETCH(bool, inPlace);
    ScriptedCore display(m_dir->filePath(QStringLiteral("recovery")), EditorCore::Mode::Display, fileio::SystemCalls::system());
    EditorCore &core = display.core;
    hurry(core.follower());
    core.start(mounted(QStringLiteral("map.bin")));
    QCOMPARE(core.document().table().cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(core.follower().polling());
    // The inotify a local file would get never hears these changes: the
    // share's poll finds each (how soon, bench_follow measures).
    for (quint16 n = 2; n <= 4; ++n) {
        if (inPlace)
            writeAll(under(QStringLiteral("map.bin")), record(n, 100, 100, 10));
        else
            renameInto(record(n, 100, 100, 10));
        const QString name = QStringLiteral("szikla %1").arg(n);
        QTRY_COMPARE_WITH_TIMEOUT(core.document().table().cell(ObjectTable::Name, 1), name, 4000);
    }
    QVERIFY(!core.display()->statusFailing());
}

void TestShare::anEditorFollowsAnotherOrganisersSaves_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved: taken unasked") << false;
    QTest::newRow("unsaved changes: asked first") << true;
}

// An organiser's editor on the share follows a second organiser's save
// made on another machine, as a display does.
void TestShare::anEditorFollowsAnotherOrganisersSaves()
{
    QFETCH(bool, unsaved);
    ScriptedCore editor(m_dir->filePath(QStringLiteral("recovery")), EditorCore::Mode::Edit, fileio::SystemCalls::system());
    EditorCore &core = editor.core;
    hurry(core.follower());
    core.start(mounted(QStringLiteral("map.bin")));
    QCOMPARE(core.document().table().cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(core.follower().polling());
    if (unsaved) {
        ObjectTableModel &table = core.document().table();
        QVERIFY(table.setData(table.index(0, ObjectTable::X), QStringLiteral("150")));
        core.document().recordCellEdit(ObjectTable::X, 1, QStringLiteral("100"), QStringLiteral("150"));
        QVERIFY(core.document().isModified());
    }
    editor.prompts.answers = { true };
    renameInto(record(2, 100, 100, 10));
    QTRY_COMPARE_WITH_TIMEOUT(core.document().table().cell(ObjectTable::Name, 1), QStringLiteral("szikla 2"), 4000);
    QCOMPARE(editor.prompts.questions.size(), unsaved ? 1 : 0);
    if (unsaved)
        QVERIFY(editor.prompts.questions[0].text.contains(QStringLiteral("megváltozott a lemezen")));
    QVERIFY(editor.prompts.errors.isEmpty());
}

void TestShare::aShareThatHangsIsToldAndNeverFreezes()
{
    ScriptedCore display(m_dir->filePath(QStringLiteral("recovery")), EditorCore::Mode::Display, fileio::SystemCalls::system());
    EditorCore &core = display.core;
    hurry(core.follower());
    core.start(mounted(QStringLiteral("map.bin")));
    QCOMPARE(core.document().table().cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // The server stops answering: every call on the share blocks.
    QVERIFY(::kill(pid_t(m_bindfs->processId()), SIGSTOP) == 0);
    renameInto(record(5, 100, 100, 10));
    // The event loop goes on meanwhile: a timer of the window's keeps firing.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer since;
    since.start();
    QTRY_VERIFY_WITH_TIMEOUT(core.display()->statusFailing(), 8000);
    QVERIFY2(core.display()->statusLine().contains(QStringLiteral("nem válaszol")), qPrintable(core.display()->statusLine()));
    QVERIFY2(core.display()->statusLine().contains(QStringLiteral("map.bin")), qPrintable(core.display()->statusLine()));
    QVERIFY2(ticks > 0, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(since.elapsed())));
    // And while the share still hangs.
    const int before = ticks;
    QTest::qWait(300);
    QVERIFY(ticks > before);
    // The last good map stays.
    QCOMPARE(core.document().table().cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // Answering again, its latest version is shown and the line is well.
    QVERIFY(::kill(pid_t(m_bindfs->processId()), SIGCONT) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(core.document().table().cell(ObjectTable::Name, 1), QStringLiteral("szikla 5"), 5000);
    QTRY_VERIFY(!core.display()->statusFailing());
}

// The same on the wall itself: the status line turns red while the window
// goes on painting, and the pointer with its crosshair still hides.
void TestShare::theWallGoesOnWhileTheShareHangs()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
    ScriptedDialogs prompts;
    DisplayWindow form(&prompts, fileio::SystemCalls::system());
    form.keepScreenAwake([](bool) {}, QDBusConnection(QString()));
    // The idle pointer's seconds run fast too.
    form.useClocks(nullptr, fastClock());
    hurry(form.findChild<EditorCore *>()->follower());
    form.resize(MapWindow::ClientWidth, MapWindow::ClientHeight);
    form.openWhenShown(mounted(QStringLiteral("map.bin")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *map = form.findChild<MapImage *>(QStringLiteral("Image1"));
    auto *status = form.findChild<QLabel *>(QStringLiteral("status"));
    const ObjectTable &shown = form.findChild<EditorCore *>()->document().table();
    QTRY_COMPARE(shown.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(::kill(pid_t(m_bindfs->processId()), SIGSTOP) == 0);
    renameInto(record(6, 100, 100, 10));
    const QPointF at = map->positionOf(QPoint(400, 400));
    QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    const QColor red = mapstyle::crosshairColour();
    QTRY_VERIFY(countPixels(map->grab().toImage(), red) > 400);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("nem válaszol")), 8000);
    // Painted red, and the idle pointer hid with its crosshair meanwhile.
    QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(countPixels(map->grab().toImage(), red), 0, 6000);
    QCOMPARE(form.cursor().shape(), Qt::BlankCursor);
    QVERIFY(::kill(pid_t(m_bindfs->processId()), SIGCONT) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(shown.cell(ObjectTable::Name, 1), QStringLiteral("szikla 6"), 6000);
    QTRY_VERIFY(!status->text().contains(QStringLiteral("nem válaszol")));
    QVERIFY(prompts.errors.isEmpty());
}

QTEST_MAIN(TestShare)
#include "tst_share.moc"
