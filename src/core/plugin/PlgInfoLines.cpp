/*
 * Builds the display lines of a plug-in's information by joining constant label pieces with either
 * a verdict or a number. The labels already carry their arrows and spacing, so plgInfoLines only
 * decides the order of the lines and which are present, and ability words the yes-or-no flags. No
 * state is kept between calls.
 */
#include "core/plugin/PlgInfoLines.h"

using namespace Qt::StringLiterals;

namespace core::plugin {

namespace {

// The texts of the property list, kept together.
const QString kPossible = u"---> 可能"_s;
const QString kImpossible = u"---> 不可"_s;
const QString kDate = u"日付の印字 "_s;
const QString kTime = u"時刻の印字 "_s;
const QString kRouteNo = u"系統番号の印字 "_s;
const QString kStopName = u"停名の印字 "_s;
const QString kBarcode = u"バーコード印字 "_s;
const QString kBarcodeCount = u"バーコード本数 ---> "_s;
const QString kRouteMode = u"バーコード系統方式 "_s;
const QString kSerial = u"---> 連番式"_s;
const QString kRoutePlusFlag = u"---> 系統番号＋往復フラグ"_s;
const QString kRouteRange = u"設定可能な系統範囲 "_s;
const QString kRouteRangeFrom = u"---> 1 ～ "_s;
const QString kStopRange = u"停留所認識範囲 ---> "_s;
const QString kRangeTo = u" ～ "_s;
const QString kCorpSwitch = u"社名切り替え:"_s;

// 2 or −1 reads as not possible, like 0.
QString ability(std::int32_t flag)
{
    return flag == 1 ? kPossible : kImpossible;
}

} // namespace

QStringList plgInfoLines(const PlgInfo &info)
{
    QStringList lines{
        kDate + ability(info.CanDate),       kTime + ability(info.CanTime),
        kRouteNo + ability(info.CanRouteNo), kStopName + ability(info.CanStopName),
        kBarcode + ability(info.CanBarcode),
    };
    // Five lines come before this block and one after it, so the list has six lines without bar
    // codes and ten with them.
    if (info.CanBarcode == 1) {
        lines << kBarcodeCount + QString::number(info.BarcodeCount)
              << kRouteMode + (info.BarcodeRouteMode == 1 ? kSerial : kRoutePlusFlag)
              << kRouteRange + kRouteRangeFrom + QString::number(info.MaxRouteNo)
              << kStopRange + QString::number(info.StopRangeFrom) + kRangeTo +
                     QString::number(info.StopRangeTo);
    }
    // Tested with >= and not through ability(), which would show a CorpSwitch of 2 as not
    // possible.
    lines << kCorpSwitch + (info.CorpSwitch >= 1 ? kPossible : kImpossible);
    return lines;
}

} // namespace core::plugin
