// Test helper: saves the pair SOURCE.dat holds into TARGET.dat once told to.
// It prints "ready" when the pair is read and waits for a line on its input,
// so that a test can start two of them at the same moment. Exit 0: saved;
// 2: another program was saving the pair; 1: any other failure.
#include "document/ModFreFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) return 1;
    vl::DocumentRecord rec;
    vl::ChannelTable channels;
    if (vl::ReadDataPair(QString::fromLocal8Bit(argv[1]), rec, channels) != vl::PairError::None) return 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    const vl::PairSaveResult r = vl::SaveDataPair(QString::fromLocal8Bit(argv[2]), rec, channels);
    if (!r.ok) std::fprintf(stderr, "%s\n", qPrintable(r.reason));
    return r.ok ? 0 : r.busy ? 2 : 1;
}
