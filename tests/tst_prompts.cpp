/*
 * Checks the text rules for message boxes, the wrapper that knows whether a box is open, and the
 * defaults of a file dialog. The wrapper stands in front of scripted boxes that answer from
 * prepared lists and call back while they are open, so its state can be sampled from inside a box
 * as well as before and after it.
 */
#include "support/scriptedprompts.h"
#include "table/prompts.h"

#include <QTest>

// The boxes' texts and captions, and the tracking of an open box.
class TestPrompts : public QObject
{
    Q_OBJECT
private slots:
    void applicationTitle_data();
    void applicationTitle();
    void errorBoxText_data();
    void errorBoxText();
    void trackedPromptsKnowWhatIsOpen_data();
    void trackedPromptsKnowWhatIsOpen();
    void dialogsOfferTheMapFormat();
};

void TestPrompts::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/terkepszerkeszto" << "terkepszerkeszto";
    QTest::newRow("extension") << "C:/Programs/TerkepSzerk.EXE" << "Terkepszerk";
    // The name is cut at its first full stop, not its last, so both ".Editor" and ".bin" go. What
    // is left gets a capital first letter and small ones after it.
    QTest::newRow("first full stop") << "/opt/Map.Editor.bin" << "Map";
    QTest::newRow("capitals") << "ABC" << "Abc";
    // Changing case must work beyond ASCII: the accented capitals become small ones, and the first
    // stays a capital.
    QTest::newRow("accented") << "/x/ÁRVÍZTŰRŐ" << "Árvíztűrő";
}

void TestPrompts::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // The leading colons reach the free function; without them the name would mean this test slot.
    QCOMPARE(::applicationTitle(path), title);
}

// The rows fit one rule by character code: a full stop is added if the last character comes after
// '.' in ASCII. Letters, digits and the slash do, while blank, quote, parenthesis, minus and the
// full stop itself do not. An empty message stays empty.
void TestPrompts::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Disk full" << "Disk full.";
    QTest::newRow("quote") << "'x' is not a valid integer value" << "'x' is not a valid integer value.";
    QTest::newRow("ends in full stop") << "Done." << "Done.";
    QTest::newRow("ends in blank") << "Trailing " << "Trailing ";
    QTest::newRow("ends in parenthesis") << "(0 to 65535)" << "(0 to 65535)";
    QTest::newRow("ends in minus") << "a -" << "a -";
    QTest::newRow("ends in quote") << "name 'x'" << "name 'x'";
    // Slash and minus are the neighbours of the full stop in ASCII, one on each side, so this row
    // and the one ending in minus pin the border.
    QTest::newRow("ends in slash") << "a/" << "a/.";
    QTest::newRow("ends in digit") << "I/O error 5" << "I/O error 5.";
    QTest::newRow("empty") << "" << "";
}

void TestPrompts::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(::errorBoxText(message), text);
}

void TestPrompts::trackedPromptsKnowWhatIsOpen_data()
{
    QTest::addColumn<int>("box");
    for (int box = 0; box < 6; ++box)
        QTest::newRow(QByteArray::number(box)) << box;
}

// Every box passes through to the boxes behind, answered as they answer,
// and counts as open exactly while it is, also when a box opens another.
void TestPrompts::trackedPromptsKnowWhatIsOpen()
{
    QFETCH(int, box);
    ScriptedDialogs boxes;
    TrackedPrompts tracked(boxes);
    QList<bool> openInside;
    boxes.whileAsking = [&] {
        openInside << tracked.isOpen();
        // A box opened from inside one, as a timer's report would.
        tracked.messageBox(QStringLiteral("c"), QStringLiteral("inner"), Prompts::Severity::Warning);
        openInside << tracked.isOpen();
    };
    // Runs while an error or message box is open, including the inner one that whileAsking opens.
    boxes.onError = [&] { openInside << tracked.isOpen(); };
    boxes.inputs = { QStringLiteral("42") };
    boxes.confirms = { true };
    boxes.saveAnswers = { Prompts::Answer::No };
    boxes.answers = { true };
    boxes.files = { QStringLiteral("/x/m.bin") };
    FileDialogState dialog(FileDialogState::Open);
    QVERIFY(!tracked.isOpen());
    switch (box) {
    case 0:
        QCOMPARE(tracked.inputBox(QStringLiteral("t"), QStringLiteral("p"), QString()), QStringLiteral("42"));
        // Sampled before, during and after the inner box. The last true is the telling one:
        // closing the inner box must not mark the outer one as closed.
        QCOMPARE(openInside, (QList<bool>{ true, true, true }));
        break;
    case 1:
        QVERIFY(tracked.confirm(QStringLiteral("m")));
        break;
    case 2:
        QCOMPARE(tracked.askToSave(QStringLiteral("c"), QStringLiteral("m")), Prompts::Answer::No);
        break;
    case 3:
        QVERIFY(tracked.ask(QStringLiteral("c"), QStringLiteral("m"), Prompts::Answer::No));
        // The default button has to reach the box behind unchanged; the answer alone would not
        // show that.
        QCOMPARE(boxes.questionDefaults, QList<Prompts::Answer>{ Prompts::Answer::No });
        break;
    case 4:
        QVERIFY(tracked.execute(dialog));
        // The dialog state carries data both ways: it starts with the default file name and comes
        // back with the chosen one.
        QCOMPARE(dialog.fileName, QStringLiteral("/x/m.bin"));
        break;
    case 5:
        tracked.errorBox(QStringLiteral("c"), QStringLiteral("m"));
        QCOMPARE(boxes.severities, QList<Prompts::Severity>{ Prompts::Severity::Error });
        // An error box asks nothing, so whileAsking does not run and there is a single sample.
        QCOMPARE(openInside, QList<bool>{ true });
        break;
    }
    QVERIFY(!tracked.isOpen());
}

void TestPrompts::dialogsOfferTheMapFormat()
{
    const FileDialogState open(FileDialogState::Open);
    QCOMPARE(open.filter, QStringLiteral("térképfájl (*.bin *.terkep)"));
    QCOMPARE(open.fileName, QStringLiteral("map.bin"));
}

QTEST_GUILESS_MAIN(TestPrompts)
#include "tst_prompts.moc"
