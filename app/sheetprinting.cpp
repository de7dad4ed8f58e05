#include "app/sheetprinting.h"

#include "mapview/sheet.h"
#include "table/mapdocument.h"
#include "table/session.h"

#include <QPrinter>

void printBuildersSheet(Session &session)
{
    const QString title = session.sheetTitle();
    const SheetOptions options;
    // Read once, and a cell the sheet cannot read told before any dialog.
    SheetContent content;
    if (!session.guarded([&] { content = sheetContent(session.document().table(), options); }))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("terkepszerkeszto"));
    setSheetPage(printer, content, options);
    if (!session.prompts().choosePrinter(printer, session.sheetFileName()))
        return;
    // Qt's PDF output reports no failed write: the file is written as a map is.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QByteArray pdf;
        if (session.guarded([&] { pdf = buildersSheet(content, title, options); }))
            session.writeSheet(printer.outputFileName(), pdf);
        return;
    }
    session.guarded([&] {
        if (!paintBuildersSheet(printer, content, title, options)) {
            session.showError(QStringLiteral("A nyomtatás nem sikerült: a nyomtató (%1) nem fogadta a lapokat")
                                      .arg(printer.printerName()));
            return;
        }
        session.tell(QStringLiteral("Kinyomtatva: %1").arg(title));
    });
}
