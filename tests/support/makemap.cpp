// Writes the tests' 198-entry map file, for scripts that need one.
#include "support/maps.h"
#include "table/failure.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makemap FILE\n");
        return 2;
    }
    try {
        mapfile::writeFile(QFile::decodeName(argv[1]), fullMap(), fileio::SystemCalls::system());
    } catch (const Failure &failure) {
        std::fprintf(stderr, "makemap: %s\n", failure.what());
        return 1;
    }
    return 0;
}
