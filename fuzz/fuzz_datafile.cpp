// libFuzzer target for the data-file reader: the input is split into a data
// file and its channel file, opened through the full checked procedure, and
// whatever parses is sent through the JSON form and back, which must give
// the same bytes.
#include "document/DocumentJson.h"
#include "document/ModFreFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

class SilentPrompt : public vl::Prompt {
public:
    vl::Answer ask(const vl::PromptRequest &) override { return vl::Answer::No; }
    using vl::Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

void writeFile(const QString &path, const char *data, qsizetype n)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(data, n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString datPath = dir.filePath(QStringLiteral("f.dat"));
    static const QString frePath = dir.filePath(QStringLiteral("f.fre"));
    if (size < 1) return 0;

    // First byte: data-file length around one record (or short), rest: channel file.
    const qsizetype rest = qsizetype(size) - 1;
    const qsizetype wanted = data[0] < 8 ? data[0] * 200 : vl::kDocumentRecordSize - 1 + data[0] % 3;
    const qsizetype datLen = std::min(rest, wanted);
    const char *p = reinterpret_cast<const char *>(data + 1);
    const QByteArray dat(p, datLen);
    const QByteArray fre(p + datLen, rest - datLen);

    vl::DocumentRecord rec;
    vl::ChannelTable channels;
    if (vl::ParseDataPair(dat, fre, rec, channels) == vl::PairError::None) {
        vl::DocumentRecord rec2;
        vl::ChannelTable channels2;
        QString error;
        if (!vl::DocumentFromJson(vl::DocumentToJson(rec, channels), rec2, channels2, &error)) std::abort();
        if (vl::toBytes(rec2) != vl::toBytes(rec)) std::abort();
        if (vl::ChannelFileBytes(rec2, channels2) != vl::ChannelFileBytes(rec, channels)) std::abort();
    }

    writeFile(datPath, dat.constData(), dat.size());
    if (data[0] & 0x80) QFile::remove(frePath);
    else writeFile(frePath, fre.constData(), fre.size());

    static vl::RadioDocument doc;
    static vl::VersionList versions = [] {
        vl::VersionList v;
        v.Firm = {{"V200", "V200"}};
        return v;
    }();
    SilentPrompt prompt;
    doc.DocumentPath = datPath;
    vl::OpenContext ctx{versions, prompt, 1, dir.path(), QStringLiteral("none"),
                        [](const QString &) { return false; }};
    vl::OpenDataFile(doc, ctx);
    (void)vl::IsDocumentChanged(doc);
    return 0;
}
