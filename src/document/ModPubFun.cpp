#include "document/ModPubFun.h"

namespace vl {

const QStringList &ModeNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (const ModeLimits &m : kModeLimits) l << QString::fromLatin1(m.name.data(), qsizetype(m.name.size()));
        return l;
    }();
    return names;
}

QString ModeName(int modeIndex)
{
    return modeIndex >= 0 && modeIndex < ModeNames().size() ? ModeNames().at(modeIndex) : QString();
}

void FillModeList(QStringList &list, const Setup &setup, int withoutPA)
{
    list.clear();
    if (setup.ModeFM > 0) list << ModeName(ModeFMIndex);
    if (setup.ModeAM > 0) list << ModeName(ModeAMIndex);
    if (setup.ModeUSB > 0) list << ModeName(ModeUSBIndex);
    if (setup.ModeLSB > 0) list << ModeName(ModeLSBIndex);
    if (withoutPA == 0 && setup.ModePA > 0) list << ModeName(ModePAIndex);
    if (setup.ModeCW >= 1) list << ModeName(ModeCWIndex);
}

QStringList ModeList(const Setup &setup, int withoutPA)
{
    QStringList l;
    FillModeList(l, setup, withoutPA);
    return l;
}

QStringList ChannelModeList(const Setup &setup, int withoutPA)
{
    QStringList l = ModeList(setup, withoutPA);
    for (const ModeLimits &m : kModeLimits)
        if (!m.channelMode) l.removeAll(ModeName(m.index));
    return l;
}

QStringList GroupChannelModeList(const Setup &setup, int bank, int group)
{
    const GroupKindLimits *kind = LimitsOfGroupKind(KindOfGroup(bank, group));
    return ChannelModeList(setup, kind && !kind->offersPA ? 1 : 0);
}

int ChannelMode(int mode) { return IsChannelMode(mode) ? mode : ModeFMIndex; }
QString ChannelModeName(int mode) { return ModeName(ChannelMode(mode)); }
int ChannelModeOfText(const QString &text) { return ChannelMode(int(ModeNames().indexOf(text))); }

int ValidMode(const Setup &setup, int m)
{
    const bool allowed[5] = {setup.ModeFM > 0, setup.ModeAM > 0, setup.ModeUSB > 0, setup.ModeLSB > 0,
                             setup.ModePA > 0};
    int answer = 0;
    for (int i = 0; i < 5; ++i)
        if (allowed[i]) {
            answer = i;
            break;
        }
    if (m >= 0 && m <= 4 && allowed[m]) answer = m;
    return answer;
}

int ValidListMode(const Setup &setup, int m)
{
    const QStringList offered = ModeList(setup, 1);
    if (offered.isEmpty() || offered.contains(ModeName(m))) return m;
    return int(ModeNames().indexOf(offered.first()));
}

int SelectText(const QStringList &list, const QString &text)
{
    if (list.isEmpty()) return -1;
    const int i = int(list.indexOf(text));
    return i < 0 ? 0 : i;
}

int SelectIndex(const QStringList &list, int index)
{
    if (list.isEmpty()) return -1;
    return index < 0 || index >= list.size() ? 0 : index;
}

int SelectValue(const QStringList &list, int flag, int value)
{
    if (flag != 0) return SelectText(list, QString::number(value));
    return list.isEmpty() ? -1 : 0;
}

int SelectPosition(const QStringList &list, int flag, int position)
{
    if (flag != 0) return SelectIndex(list, position);
    return list.isEmpty() ? -1 : 0;
}

} // namespace vl
