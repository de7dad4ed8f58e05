#pragma once

class Session;

// Ctrl+P: the builders' sheet of the table as it stands, through the print
// dialog, on the sheet's own paper. Printed to a PDF file, it is the sheet
// terkep writes, written as a map is saved.
void printBuildersSheet(Session &session);
