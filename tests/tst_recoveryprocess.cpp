#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// A killed editor's unsaved work is offered to the next one, and two editors
// running at once keep to their own recovery files.
class TestRecoveryProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void killedEditorsWorkIsOffered_data();
    void killedEditorsWorkIsOffered();
    void runningEditorsKeepTheirFiles();
    void workIsKeptUnderAnOpenBox();

private:
    // Starts an editor on the test's data folder.
    QProcess *start(const QStringList &arguments);
    // Starts one that types text and waits until it says where its recovery file is.
    QString startTyping(const QString &text);
    QByteArray answer(const QString &yesOrNo);

    std::unique_ptr<QTemporaryDir> m_data;
    QList<QProcess *> m_running;
};

namespace {

// Whether a recovery file in folder holds text.
bool holds(const QDir &folder, const QByteArray &text)
{
    for (const QString &name : folder.entryList({ QStringLiteral("*.json") })) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

} // namespace

void TestRecoveryProcess::init()
{
    m_data = std::make_unique<QTemporaryDir>();
}

void TestRecoveryProcess::cleanup()
{
    for (QProcess *process : m_running) {
        process->kill();
        process->waitForFinished();
        delete process;
    }
    m_running.clear();
    m_data.reset();
}

QProcess *TestRecoveryProcess::start(const QStringList &arguments)
{
    auto *process = new QProcess;
    m_running << process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(TERKEP_EDITOR_PROCESS), arguments);
    return process;
}

QString TestRecoveryProcess::startTyping(const QString &text)
{
    QProcess *editor = start({ "type", text });
    if (!editor->waitForReadyRead(10000))
        return {};
    const QByteArray line = editor->readLine().trimmed();
    return line.startsWith("ready ") ? QString::fromUtf8(line.mid(6)) : QString();
}

QByteArray TestRecoveryProcess::answer(const QString &yesOrNo)
{
    QProcess *editor = start({ "answer", yesOrNo });
    if (!editor->waitForFinished(10000) || editor->exitCode() != 0)
        return "failed";
    return editor->readAllStandardOutput();
}

void TestRecoveryProcess::killedEditorsWorkIsOffered_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QByteArray>("firstRow");
    QTest::newRow("yes") << "yes" << QByteArray("szikla 9");
    QTest::newRow("no") << "no" << QByteArray();
}

void TestRecoveryProcess::killedEditorsWorkIsOffered()
{
    QFETCH(QString, reply);
    QFETCH(QByteArray, firstRow);
    const QString file = startTyping(QStringLiteral("szikla 9"));
    QVERIFY(!file.isEmpty());
    QProcess *killed = m_running.last();
    ::kill(pid_t(killed->processId()), SIGKILL);
    QVERIFY(killed->waitForFinished());
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(file));

    QCOMPARE(answer(reply), "asked: Az előző futás nem mentett adatai megmaradtak (1 kitöltött sor). Visszaállítsam őket?\n"
                            "row 1: " + firstRow + "\n");
    // Declined, the work is gone for good; taken, it stays the taker's until
    // its window is closed, which this one never was.
    QCOMPARE(QFile::exists(file), reply == QLatin1String("yes"));
}

void TestRecoveryProcess::runningEditorsKeepTheirFiles()
{
    const QString first = startTyping(QStringLiteral("szikla 1"));
    const QString second = startTyping(QStringLiteral("szikla 2"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(first != second);
    // A third editor beside them is offered neither one's work.
    QCOMPARE(answer(QStringLiteral("yes")), QByteArray("row 1: \n"));
    QVERIFY(QFile::exists(first) && QFile::exists(second));
}

void TestRecoveryProcess::workIsKeptUnderAnOpenBox()
{
    // A typed row, then a press whose diameter box nobody answers; killed
    // while it is open, the next editor still offers the typed row.
    QProcess *editor = start({ "place", "e-kocka 7" });
    QVERIFY(editor->waitForReadyRead(10000));
    QCOMPARE(editor->readLine().trimmed(), QByteArray("asking"));
    // The keeper's own write, under the box.
    const QDir folder(m_data->filePath(QStringLiteral("terkepszerkeszto")));
    QTRY_VERIFY_WITH_TIMEOUT(holds(folder, "e-kocka 7"), 5000);
    ::kill(pid_t(editor->processId()), SIGKILL);
    QVERIFY(editor->waitForFinished());
    QCOMPARE(answer(QStringLiteral("yes")),
             "asked: Az előző futás nem mentett adatai megmaradtak (1 kitöltött sor). Visszaállítsam őket?\n"
             "row 1: e-kocka 7\n");
}

QTEST_GUILESS_MAIN(TestRecoveryProcess)
#include "tst_recoveryprocess.moc"
