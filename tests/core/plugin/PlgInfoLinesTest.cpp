/*
 * The abilities of a plug-in, held in PlgInfo, are turned into the Japanese lines of a selection
 * list. Every case starts from a plug-in that can do everything, changes a few fields and compares
 * the whole list, so both wording and order are fixed. Most expectations are the full list with
 * single lines replaced by index.
 */
#include "core/plugin/PlgInfoLines.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using core::plugin::PlgInfo;
using core::plugin::plgInfoLines;

namespace {

PlgInfo everything()
{
    // CorpSwitch is 3 on purpose: unlike the Can flags, which count as possible at 1 but not at 2,
    // it is possible at both 1 and 3.
    PlgInfo info;
    info.CanDate = info.CanTime = info.CanRouteNo = info.CanStopName = info.CanBarcode = 1;
    info.BarcodeCount = 2;
    info.MaxRouteNo = 999;
    info.BarcodeRouteMode = 1;
    info.StopRangeFrom = 1;
    info.StopRangeTo = 300;
    info.CorpSwitch = 3;
    return info;
}

struct Case {
    const char *name;
    std::function<void(PlgInfo &)> change;
    QStringList lines;
};

TEST(PlgInfoLines, LinesOfTheSelectionList)
{
    const QStringList all{
        u"日付の印字 ---> 可能"_s,           u"時刻の印字 ---> 可能"_s,
        u"系統番号の印字 ---> 可能"_s,       u"停名の印字 ---> 可能"_s,
        u"バーコード印字 ---> 可能"_s,       u"バーコード本数 ---> 2"_s,
        u"バーコード系統方式 ---> 連番式"_s, u"設定可能な系統範囲 ---> 1 ～ 999"_s,
        u"停留所認識範囲 ---> 1 ～ 300"_s,   u"社名切り替え:---> 可能"_s,
    };
    // Works on a copy of the full list; each index must exist in it.
    auto with = [&](std::initializer_list<std::pair<int, QString>> replaced) {
        QStringList lines = all;
        for (const auto &[i, text] : replaced)
            lines[i] = text;
        return lines;
    };
    const Case cases[] = {
        {"every ability", [](PlgInfo &) {}, all},
        {"no bar codes: six lines",
         [](PlgInfo &i) { i.CanBarcode = 0; },
         {all[0], all[1], all[2], all[3], u"バーコード印字 ---> 不可"_s, all[9]}},
        {"CanBarcode 2 counts as no bar codes",
         [](PlgInfo &i) { i.CanBarcode = 2; },
         {all[0], all[1], all[2], all[3], u"バーコード印字 ---> 不可"_s, all[9]}},
        {"CanDate 2 is not possible", [](PlgInfo &i) { i.CanDate = 2; },
         with({{0, u"日付の印字 ---> 不可"_s}})},
        {"CanTime, CanRouteNo, CanStopName 0",
         [](PlgInfo &i) { i.CanTime = i.CanRouteNo = i.CanStopName = 0; },
         with({{1, u"時刻の印字 ---> 不可"_s},
               {2, u"系統番号の印字 ---> 不可"_s},
               {3, u"停名の印字 ---> 不可"_s}})},
        {"CorpSwitch 0", [](PlgInfo &i) { i.CorpSwitch = 0; }, with({{9, u"社名切り替え:---> 不可"_s}})},
        {"CorpSwitch 1", [](PlgInfo &i) { i.CorpSwitch = 1; }, all},
        {"route mode other than 1", [](PlgInfo &i) { i.BarcodeRouteMode = 2; },
         with({{6, u"バーコード系統方式 ---> 系統番号＋往復フラグ"_s}})},
        {"numbers in decimal",
         [](PlgInfo &i) {
             // The route range starts at a fixed 1 and takes its end from MaxRouteNo, while the
             // stop range prints both of its ends, negative ones included.
             i.BarcodeCount = 12, i.MaxRouteNo = 12345, i.StopRangeFrom = -3, i.StopRangeTo = 0;
         },
         with({{5, u"バーコード本数 ---> 12"_s},
               {7, u"設定可能な系統範囲 ---> 1 ～ 12345"_s},
               {8, u"停留所認識範囲 ---> -3 ～ 0"_s}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh so that no case sees the changes of another.
        PlgInfo info = everything();
        c.change(info);
        EXPECT_EQ(plgInfoLines(info), c.lines);
    }
}

} // namespace
