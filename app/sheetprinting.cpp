#include "app/sheetprinting.h"

#include "mapview/sheet.h"
#include "table/mapdocument.h"
#include "table/session.h"

#include <QPrinter>

void printBuildersSheet(Session &session)
{
    const ObjectTable &table = session.document().table();
    const QString title = session.sheetTitle();
    const SheetOptions options;
    // A cell the sheet cannot read is told before any dialog.
    if (!session.guarded([&] { requireSheetCells(table); }))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("terkepszerkeszto"));
    setSheetPage(printer, options);
    if (!session.prompts().choosePrinter(printer, session.sheetFileName()))
        return;
    // Qt's PDF output reports no failed write: the file is written as a map is.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QByteArray pdf;
        if (session.guarded([&] { pdf = buildersSheet(table, title, options); }))
            session.writeSheet(printer.outputFileName(), pdf);
        return;
    }
    session.guarded([&] {
        if (!paintBuildersSheet(printer, table, title, options)) {
            session.showError(QStringLiteral("A nyomtatás nem sikerült: a nyomtató (%1) nem fogadta a lapokat")
                                      .arg(printer.printerName()));
            return;
        }
        session.tell(QStringLiteral("Kinyomtatva: %1").arg(title));
    });
}
