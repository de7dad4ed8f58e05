#include "app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// The confirmation and input boxes open in the middle of the screen, not of
// the window. A dialog that has been moved is not centred on its parent again.
void centreOnScreen(QDialog &box, QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    box.adjustSize();
    box.move(screen->availableGeometry().center() - box.rect().center());
}

} // namespace

QString QtDialogs::inputBox(QWidget *parent, const QString &title, const QString &prompt,
                            const QString &initial)
{
    QInputDialog box(parent);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(initial);
    if (auto *edit = box.findChild<QLineEdit *>()) {
        edit->setMaxLength(255);
        edit->selectAll();
    }
    centreOnScreen(box, parent);
    return box.exec() == QDialog::Accepted ? box.textValue() : initial;
}

bool QtDialogs::confirm(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), message, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    centreOnScreen(box, parent);
    box.exec();
    return box.clickedButton() == yes;
}

Dialogs::Answer QtDialogs::askToSave(QWidget *parent, const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::Question, caption, message, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    return box.clickedButton() == no ? Answer::No : Answer::Cancel;
}

bool QtDialogs::ask(QWidget *parent, const QString &caption, const QString &message, Answer byDefault)
{
    QMessageBox box(QMessageBox::Question, caption, message, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(byDefault == Answer::Yes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool QtDialogs::execute(QWidget *parent, FileDialogState &dialog)
{
    QFileDialog box(parent);
    // Qt's own dialog looks the same on every desktop and can be driven by tests.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilter(dialog.filter);
    box.setFileMode(QFileDialog::AnyFile);
    if (dialog.mode == FileDialogState::Save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        box.setAcceptMode(QFileDialog::AcceptOpen);
    }
    const QFileInfo offered(dialog.fileName);
    if (offered.isAbsolute())
        box.setDirectory(offered.absolutePath());
    box.selectFile(offered.fileName());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = box.selectedFiles().constFirst();
    return true;
}

void QtDialogs::errorBox(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

template<class Box>
auto TrackedDialogs::open(Box &&box)
{
    struct Open
    {
        int &count;
        explicit Open(int &c) : count(++c) {}
        ~Open() { --count; }
    } open(m_open);
    return box();
}

QString TrackedDialogs::inputBox(QWidget *parent, const QString &title, const QString &prompt, const QString &initial)
{
    return open([&] { return m_boxes.inputBox(parent, title, prompt, initial); });
}

bool TrackedDialogs::confirm(QWidget *parent, const QString &message)
{
    return open([&] { return m_boxes.confirm(parent, message); });
}

Dialogs::Answer TrackedDialogs::askToSave(QWidget *parent, const QString &caption, const QString &message)
{
    return open([&] { return m_boxes.askToSave(parent, caption, message); });
}

bool TrackedDialogs::ask(QWidget *parent, const QString &caption, const QString &message, Answer byDefault)
{
    return open([&] { return m_boxes.ask(parent, caption, message, byDefault); });
}

bool TrackedDialogs::execute(QWidget *parent, FileDialogState &dialog)
{
    return open([&] { return m_boxes.execute(parent, dialog); });
}

void TrackedDialogs::errorBox(QWidget *parent, const QString &caption, const QString &text)
{
    open([&] { m_boxes.errorBox(parent, caption, text); });
}

QString applicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
