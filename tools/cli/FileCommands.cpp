// Placeholder until the file commands land.
#include "Commands.h"
#include <cstdio>
namespace vlcli {
static int notYet() { std::fputs("vl6200-cli: not implemented yet\n", stderr); return 1; }
int cmdNew(const QStringList &) { return notYet(); }
int cmdShow(const QStringList &) { return notYet(); }
int cmdExport(const QStringList &) { return notYet(); }
int cmdImport(const QStringList &) { return notYet(); }
}
