/*
 * Holds the one list of commands, built on first use, and looks names up in it.
 */
#include "cli/commands.h"

namespace commands {

const std::vector<Command> &all()
{
    static const std::vector<Command> commands = {
        { "show", "the objects of a map file as a table (text, csv, tsv, json or jsonl)", false, show },
        { "check", "the editor's checks of map files, and warnings", false, check },
        { "render", "the map picture of a map file, as pixels, SVG or an occupancy map", true, render },
        { "sheet", "a PDF to build the track from: the map to scale and a table", true, sheet },
        { "import", "a map file from a CSV, TSV, JSON or JSON lines table", false, import },
    };
    return commands;
}

// The match is exact, case included, and an unknown name gives null. The pointer stays valid
// because the list is static and const.
const Command *find(const QString &name)
{
    for (const Command &command : all())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

} // namespace commands
