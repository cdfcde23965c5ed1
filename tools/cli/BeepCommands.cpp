// beep: a roger-beep pattern of a data file as a WAV file.
#include "Commands.h"

#include "document/FileAccess.h"
#include "document/ModRBTone.h"
#include "document/Records.h"

#include <cstdio>

namespace vlcli {


int cmdBeep(const QStringList &args)
{
    QStringList pos;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (i + 1 >= args.size()) break;
            output = args[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return badArgument("beep", a);
        } else {
            pos << a;
        }
    }
    if (pos.size() != 2 || output.isEmpty()) return usage("beep");
    bool ok = false;
    const int n = pos[1].toInt(&ok);
    if (!ok || n < 1 || n > 8) return failure(QStringLiteral("pattern number must be 1..8, not '%1'").arg(pos[1]));

    vl::DocumentRecord rec;
    vl::ChannelTable channels;
    QString error;
    if (!readPair(pos[0], false, rec, channels, error)) return failure(error);

    const QByteArray wav = vl::WavFile(vl::RenderSteps(vl::PreviewSequence(rec.RogerBeep(n))));
    QString why;
    if (!vl::WriteFileContents(output, wav, vl::Privacy::Shared, &why))
        return failure(output + QStringLiteral(": cannot be written (") + why + QLatin1Char(')'));
    return 0;
}

} // namespace vlcli
