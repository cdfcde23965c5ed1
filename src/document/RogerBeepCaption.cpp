#include "document/RogerBeepCaption.h"

#include "document/ModMsg.h"

#include <utility>

namespace vl {

namespace {

constexpr std::pair<int, Caption> kCaptions[] = {
    {10221, {u"&Roger Beep", u"RB音(&R)"}},
    {12014, {u"Roger Beep", u"RB音"}},
    {29000, {u"Roger Beep", u"RB音"}},
    {29001, {u"RB Tone", u"RB音"}},
    {29002, {u"Recycle Times", u"循环次数"}},
    {29003, {u"Inter Time[ms]", u"间隔时间[ms]"}},
    {29004, {u"Frequency[Hz]", u"频率[Hz]"}},
    {29005, {u"Tone Long[ms]", u"音长[ms]"}},
    // Not P and S: the window sits inside the main window, whose Program and Setup menus own them.
    {29006, {u"Pl&ay", u"播放(&A)"}},
    {29007, {u"St&op", u"停止(&O)"}},
    {29100, {u"First Tone", u"第一个音"}},
    {29101, {u"Second Tone", u"第二个音"}},
    {29102, {u"Third Tone", u"第三个音"}},
    {29103, {u"Fourth Tone", u"第四个音"}},
    {29104, {u"Fifth Tone", u"第五个音"}},
    {29105, {u"Sixth Tone", u"第六个音"}},
    {29106, {u"Seventh Tone", u"第七个音"}},
    {29107, {u"Eighth Tone", u"第八个音"}},
    {29108, {u"Ninth Tone", u"第九个音"}},
    {29109, {u"Tenth Tone", u"第十个音"}},
    {29110, {u"Eleventh Tone", u"第十一个音"}},
    {29111, {u"Twelfth Tone", u"第十二个音"}},
    {29112, {u"Thirteenth Tone", u"第十三个音"}},
    {29113, {u"Fourteenth Tone", u"第十四个音"}},
    {29200, {u"Off", u"关"}},
    {29201, {u"None", u"无"}},
};

} // namespace

QString RogerBeepCaption(int id, int languageIndex)
{
    for (const auto &[key, caption] : kCaptions)
        if (key == id) return caption(languageIndex == 2 ? 2 : 1);
    return {};
}

} // namespace vl
