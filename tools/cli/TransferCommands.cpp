// Placeholder until the radio commands land.
#include "Commands.h"
#include <cstdio>
namespace vlcli {
static int notYet() { std::fputs("vl6200-cli: not implemented yet\n", stderr); return 1; }
int cmdRead(const QStringList &) { return notYet(); }
int cmdWrite(const QStringList &) { return notYet(); }
}
