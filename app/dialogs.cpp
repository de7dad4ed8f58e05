#include "app/dialogs.h"

#include "table/fileio.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <sys/stat.h>
#include <QScreen>

namespace {

// The confirmation and input boxes open in the middle of the screen, not of
// the window. A dialog that has been moved is not centred on its parent again.
void centreOnScreen(QDialog &box, QWidget *parent)
{
    // Without a parent the primary screen serves; if there is none either, the box stays where Qt
    // puts it.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The box has not been shown yet, so its size must be settled before its centre is taken. On a
    // free area of 1920 by 1080 at 0,0 the centre is 959,539; a box of 400 by 200 has its own at
    // 199,99 and goes to 760,440.
    box.adjustSize();
    box.move(screen->availableGeometry().center() - box.rect().center());
}

} // namespace

QString QtDialogs::inputBox(const QString &title, const QString &prompt, const QString &initial)
{
    QInputDialog box(m_parent);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(initial);
    // QInputDialog has no setter for the length, so its line edit is fetched from among its
    // children. It takes its text first, so that selectAll covers it and typing replaces it.
    if (auto *edit = box.findChild<QLineEdit *>()) {
        edit->setMaxLength(255);
        edit->selectAll();
    }
    centreOnScreen(box, m_parent);
    // Cancelling returns initial, which a caller cannot tell from accepting the text unchanged.
    return box.exec() == QDialog::Accepted ? box.textValue() : initial;
}

bool QtDialogs::confirm(const QString &message)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), message, QMessageBox::NoButton, m_parent);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape and the close box count as No, although Enter means Yes.
    box.setEscapeButton(no);
    centreOnScreen(box, m_parent);
    box.exec();
    // For buttons added by hand the value exec() returns has no defined meaning, so the clicked
    // button is compared instead.
    return box.clickedButton() == yes;
}

Prompts::Answer QtDialogs::askToSave(const QString &caption, const QString &message)
{
    // Qt's standard buttons, so that its catalogue gives them in the user's language.
    QMessageBox box(QMessageBox::Question, caption, message, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Yes))
        return Answer::Yes;
    // Whatever is neither Yes nor No is Cancel, which covers Escape and the close box through the
    // escape button set above.
    return box.clickedButton() == box.button(QMessageBox::No) ? Answer::No : Answer::Cancel;
}

bool QtDialogs::ask(const QString &caption, const QString &message, Answer byDefault)
{
    QMessageBox box(QMessageBox::Question, caption, message, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(byDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Escape answers No even when byDefault makes Yes the default button.
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

// dialog is both input and output: its fileName is offered first and is overwritten only when the
// user accepts, so a cancelled dialog leaves it as it was.
bool QtDialogs::execute(FileDialogState &dialog)
{
    QFileDialog box(m_parent);
    // Qt's own dialog looks the same on every desktop and can be driven by tests.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilter(dialog.filter);
    // AnyFile lets a name that does not exist through, for opening as well as for saving.
    box.setFileMode(QFileDialog::AnyFile);
    if (dialog.mode == FileDialogState::Save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's own overwrite question is off, so a path accepted for saving may name an existing
        // file.
        box.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        box.setAcceptMode(QFileDialog::AcceptOpen);
    }
    // "/maps/a.dat" opens the dialog in /maps with a.dat selected; of a relative "maps/a.dat" only
    // a.dat is used, and the directory is not set.
    const QFileInfo offered(dialog.fileName);
    if (offered.isAbsolute())
        box.setDirectory(offered.absolutePath());
    box.selectFile(offered.fileName());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = box.selectedFiles().constFirst();
    return true;
}

void QtDialogs::messageBox(const QString &caption, const QString &text, Severity severity)
{
    // Whatever is neither Information nor Warning is shown as Critical.
    const QMessageBox::Icon icon = severity == Severity::Information ? QMessageBox::Information
            : severity == Severity::Warning                          ? QMessageBox::Warning
                                                                     : QMessageBox::Critical;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, m_parent);
    box.exec();
}


namespace {

// Qt's print dialog checks a file it is to print to by opening it, which
// blocks on a FIFO, and asks its own question before replacing one; its
// Print button runs that check before accept(). The sheet's own writer
// looks at the file without opening it, and asks; so a file to print to is
// taken here, in place of Qt's check, and only a FIFO, a device or a socket
// is refused at once. A printer still gets Qt's own check.
class SheetPrintDialog : public QPrintDialog
{
public:
    SheetPrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
    {
        if (auto *buttons = findChild<QDialogButtonBox *>()) {
            disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
            connect(buttons, &QDialogButtonBox::accepted, this, [this] {
                if (toFile() || !QMetaObject::invokeMethod(this, "_q_checkFields"))
                    accept();
            });
        }
    }

    void accept() override
    {
        auto *name = findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!toFile() || !name) {
            QPrintDialog::accept();
            return;
        }
        const QString path = fileio::absolutePath(name->text());
        struct stat there;
        if (::lstat(QFile::encodeName(path).constData(), &there) == 0 && !S_ISREG(there.st_mode)
            && !S_ISLNK(there.st_mode)) {
            QMessageBox box(QMessageBox::Critical, windowTitle(),
                            QStringLiteral("A(z) %1 nem közönséges fájl; a lapokat nem írom a helyére, hogy "
                                           "térképfájlt ne cseréljek le velük").arg(path),
                            QMessageBox::Ok, this);
            box.exec();
            return;
        }
        printer()->setOutputFormat(QPrinter::PdfFormat);
        printer()->setOutputFileName(path);
        QDialog::accept();
    }

private:
    // Print to a file is the last of the printers.
    bool toFile() const
    {
        const auto *printers = findChild<QComboBox *>(QStringLiteral("printers"));
        return printers && printers->currentIndex() == printers->count() - 1;
    }
};

} // namespace

bool QtDialogs::choosePrinter(QPrinter &printer, const QString &pdfName)
{
    SheetPrintDialog dialog(&printer, m_parent);
    // The sheet's pages belong together: no page range, current page or selection.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Qt proposes a file in the home or working folder; the sheet belongs
    // beside its map. Setting the printer's own file name instead would
    // make printing to a file the dialog's first choice.
    if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
        name->setText(pdfName);
    return dialog.exec() == QDialog::Accepted;
}
