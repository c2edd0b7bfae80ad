#pragma once

#include <cstdint>

// What a ticket plug-in tells about itself: fourteen 32-bit values in this order (56 bytes). The
// caller clears it before asking; a flag counts only when it is exactly 1, CorpSwitch from 1 up.
namespace core::plugin {

struct PlgInfo {
    std::int32_t PlgReserved = 0;
    std::int32_t PrevWidth = 0; // ticket picture, pixels
    std::int32_t PrevHeight = 0;
    std::int32_t CanDate = 0;
    std::int32_t CanTime = 0;
    std::int32_t CanRouteNo = 0;
    std::int32_t CanStopName = 0;
    std::int32_t CanBarcode = 0;
    std::int32_t BarcodeCount = 0;
    std::int32_t MaxRouteNo = 0;
    std::int32_t BarcodeRouteMode = 0; // 1 = routes by serial number, else route number + return flag
    std::int32_t StopRangeFrom = 0;
    std::int32_t StopRangeTo = 0;
    std::int32_t CorpSwitch = 0;

    friend bool operator==(const PlgInfo &, const PlgInfo &) = default;
};
static_assert(sizeof(PlgInfo) == 56);

} // namespace core::plugin
